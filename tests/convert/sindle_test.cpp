// Sindle's dialog driven by control id: the file list and its count, the
// source kind question, the conversion run and its summary, and the start of
// Tolvane.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QProgressDialog>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>

#include "../platform_ui/WindowTest.h"
#include "ConvertFixtures.h"
#include "Resource.h"
#include "SindleDlg.h"
#include "archive/SafeFile.h"
#include "fs/Paths.h"
#include "text/TextFile.h"
#include "ui/Prompts.h"

namespace {

// The scripted prompts, noting every message shown while a progress window of the conversion exists.
class ProgressWatch : public plat::ScriptedPrompts {
 public:
  plat::Answer Message(const plat::MessageRequest& request) override {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<QProgressDialog*>(w)) underProgress_.push_back(request.text);
    return ScriptedPrompts::Message(request);
  }
  std::vector<std::string> underProgress_;
};

class SindleTest : public WindowTest<ProgressWatch> {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    UseProgramFolder(folder_);
  }

  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string p = Path(name);
    plat::WriteFileSafely(p, bytes);
    return p;
  }
  // Runs the dialog with `step`; returns its result.
  int RunDialog(const std::function<void(CSindleDlg&)>& step) {
    script_.QueueDialog(sdlg::Main, [step](plat::Dialog& d) { step(dynamic_cast<CSindleDlg&>(d)); });
    CSindleDlg dlg;
    return dlg.DoModal();
  }
};

TEST_F(SindleTest, StartsWithDataFilesAndLayout1) {
  RunDialog([](CSindleDlg& d) {
    EXPECT_EQ(d.windowTitle().toStdString(), "回弹数据转换");
    EXPECT_EQ(d.GetCheck(sid::SourceHtd), 1);
    EXPECT_EQ(d.GetCheck(sid::Target1), 1);
    EXPECT_EQ(d.GetItemText(sid::Count), "");
    EXPECT_EQ(d.ListCount(sid::FileList), 0);
    d.Click(2);
  });
  EXPECT_TRUE(script_.Unexpected().empty());
}

TEST_F(SindleTest, FilesListedInOrderAndCleared) {
  RunDialog([&](CSindleDlg& d) {
    script_.QueueFiles({"/x/b.HTD", "/x/a.HTD"});
    d.Click(sid::SelectFiles);
    script_.QueueFiles({"/x/b.HTD"});  // listed again
    d.Click(sid::SelectFiles);
    EXPECT_EQ(d.Files(), (std::vector<std::string>{"/x/b.HTD", "/x/a.HTD", "/x/b.HTD"}));
    EXPECT_EQ(d.GetItemText(sid::Count), "（共选择3个数据文件）");
    const plat::FileDialogRequest r = script_.FileRequests().back();
    EXPECT_EQ(r.filter, "数据文件 (*.Htd)|*.Htd||");
    EXPECT_TRUE(r.multiSelect);
    EXPECT_TRUE(r.mustExist);
    script_.QueueFileCancel();
    d.Click(sid::SelectFiles);
    EXPECT_EQ(d.ListCount(sid::FileList), 3);
    // A double click asks; No keeps the list, Yes empties it.
    auto* list = d.ItemAs<QListWidget>(sid::FileList);
    script_.QueueAnswer(plat::Answer::No);
    emit list->itemDoubleClicked(list->item(0));
    EXPECT_EQ(d.ListCount(sid::FileList), 3);
    script_.QueueAnswer(plat::Answer::Yes);
    emit list->itemDoubleClicked(list->item(1));
    EXPECT_EQ(d.ListCount(sid::FileList), 0);
    EXPECT_EQ(d.GetItemText(sid::Count), "（共选择0个数据文件）");
    d.Click(2);
  });
  EXPECT_EQ(script_.MessageTexts(), (std::vector<std::string>{"确实要清除列表吗?", "确实要清除列表吗?"}));
}

TEST_F(SindleTest, SwitchingTheSourceKind) {
  RunDialog([&](CSindleDlg& d) {
    // An empty list: no question.
    d.Click(sid::SourceQvz);
    EXPECT_EQ(d.m_nSourceKind, 1);
    EXPECT_TRUE(script_.MessageTexts().empty());
    script_.QueueFiles({"/x/a.qvz"});
    d.Click(sid::SelectFiles);
    EXPECT_EQ(script_.FileRequests().back().filter, "数据文件 (*.qvz)|*.qvz||");
    // No: the list and the old radio stay.
    script_.QueueAnswer(plat::Answer::No);
    d.Click(sid::SourceHtd);
    EXPECT_EQ(d.ListCount(sid::FileList), 1);
    EXPECT_EQ(d.m_nSourceKind, 1);
    EXPECT_EQ(d.GetCheck(sid::SourceQvz), 1);
    EXPECT_EQ(d.GetCheck(sid::SourceHtd), 0);
    // Yes: the list goes.
    script_.QueueAnswer(plat::Answer::Yes);
    d.Click(sid::SourceHtd);
    EXPECT_EQ(d.ListCount(sid::FileList), 0);
    EXPECT_EQ(d.m_nSourceKind, 0);
    EXPECT_EQ(d.GetItemText(sid::Count), "（共选择0个数据文件）");
    d.Click(2);
  });
  EXPECT_EQ(script_.MessageTexts(),
            (std::vector<std::string>{"切换数据类型后，会清除列表！\n确实要切换数据类型?",
                                      "切换数据类型后，会清除列表！\n确实要切换数据类型?"}));
}

TEST_F(SindleTest, ConversionRunWithABadFile) {
  // A bad file first: why it failed is told after the run, with the summary, never while the
  // window-modal progress (which would block the message) exists.
  const std::string a = Write("data/a.qvz", convertfx::QvzWithBcdDates(0x31, 0x12, 0x14));
  const std::string bad = Write("data/bad.qvz", std::string(300, '\0'));
  int result = RunDialog([&](CSindleDlg& d) {
    // OK with an empty list: the message, the dialog stays.
    d.Click(plat::kIdOk);
    EXPECT_FALSE(d.IsEnded());
    d.Click(sid::SourceQvz);
    d.Click(sid::Target2);
    script_.QueueFiles({bad, a});
    d.Click(sid::SelectFiles);
    d.Click(plat::kIdOk);
  });
  EXPECT_EQ(result, plat::kIdOk);
  const std::vector<std::string> texts = script_.MessageTexts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts.front(), "请先选择待转换的数据文件！");
  EXPECT_EQ(texts.back(), "共选择2个文件，有1个文件转换失败!\n\n该文件中没有有效数据！\n" + bad + ": no component record in it");
  EXPECT_TRUE(script_.underProgress_.empty()) << script_.underProgress_.front();
  EXPECT_TRUE(std::filesystem::exists(folder_ + "/data/a.HTD"));
  EXPECT_FALSE(plat::ReadFileBytes(folder_ + "/data/a.txt").empty());
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/data/bad.txt"));
}

// A run of many files is left through its progress window, by Escape or its close box: the
// file being converted is finished, what was converted stays, the rest is not touched, and the
// summary says how many were left.
TEST_F(SindleTest, TheProgressOfALongRunCanBeLeft) {
  using Leave = std::function<void(QProgressDialog&)>;
  const std::pair<const char*, Leave> ways[] = {
      {"Escape", [](QProgressDialog& p) { QTest::keyClick(&p, Qt::Key_Escape); }},
      {"the close box", [](QProgressDialog& p) { p.close(); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.first);
    const Leave& leave = way.second;
    script_.Clear();
    std::filesystem::remove_all(folder_ + "/many");
    std::vector<std::string> files;
    for (int i = 0; i < 8; ++i)
      files.push_back(Write("many/f" + std::to_string(i) + ".qvz", convertfx::QvzWithBcdDates(0x31, 0x12, 0x14)));
    // the user, as soon as the progress window shows
    QTimer watch;
    watch.setInterval(0);
    bool left = false;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<QProgressDialog*>(w); p && p->isVisible() && !left) {
          left = true;
          leave(*p);
        }
    });
    const int result = RunDialog([&](CSindleDlg& d) {
      d.SetProgressDelay(0);
      d.Click(sid::SourceQvz);
      script_.QueueFiles(files);
      d.Click(sid::SelectFiles);
      watch.start();
      d.Click(plat::kIdOk);
      watch.stop();
    });
    EXPECT_EQ(result, plat::kIdOk);
    ASSERT_TRUE(left);
    int converted = 0;
    while (converted < 8 && std::filesystem::exists(folder_ + "/many/f" + std::to_string(converted) + ".txt")) ++converted;
    for (int i = converted; i < 8; ++i) {
      EXPECT_FALSE(std::filesystem::exists(folder_ + "/many/f" + std::to_string(i) + ".txt")) << i;
      EXPECT_FALSE(std::filesystem::exists(folder_ + "/many/f" + std::to_string(i) + ".HTD")) << i;
    }
    EXPECT_GE(converted, 1);
    EXPECT_LT(converted, 8);
    EXPECT_EQ(script_.MessageTexts(),
              std::vector<std::string>{"转换已停止：共选择8个文件，成功转换" + std::to_string(converted) + "个文件，有" +
                                       std::to_string(8 - converted) + "个文件未转换!"});
    EXPECT_TRUE(script_.underProgress_.empty());
  }
}

TEST_F(SindleTest, TolvaneStartedFromTheToolsFolder) {
  RunDialog([](CSindleDlg& d) {
    d.Click(sid::DataTransfer);
    d.Click(2);
  });
  EXPECT_EQ(script_.MessageTexts(),
            (std::vector<std::string>{"请先使用传输线将回弹仪与本计算机相连！", "数据传输软件不存在！"}));

  // The folder in another case: found all the same, and Tolvane started without arguments.
  QDir().mkpath(QString::fromStdString(folder_ + "/tools"));
  const std::string tolvane = folder_ + "/tools/Tolvane";
  ASSERT_TRUE(QFile::copy(QStringLiteral(ARG_RECORDER), QString::fromStdString(tolvane)));
  EXPECT_EQ(CSindleDlg::TolvanePath(), tolvane);
  script_.Clear();
  RunDialog([](CSindleDlg& d) {
    d.Click(sid::DataTransfer);
    d.Click(2);
  });
  EXPECT_EQ(script_.MessageTexts(), (std::vector<std::string>{"请先使用传输线将回弹仪与本计算机相连！"}));
  const std::string args = tolvane + ".args";
  ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(args); }));
  EXPECT_EQ(plat::ReadFileBytes(args), "");
}

}  // namespace
