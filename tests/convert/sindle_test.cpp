// Sindle's dialog driven by control id: the file list and its count, the
// source kind question, the conversion run on its worker under the progress
// window, the summary, and the start of Tolvane.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>

#include "../platform_ui/DialogSteps.h"
#include "../platform_ui/QtTestEnv.h"
#include "../platform_ui/WindowTest.h"
#include "ConvertFixtures.h"
#include "Resource.h"
#include "SindleDlg.h"
#include "archive/SafeFile.h"
#include "fs/Paths.h"
#include "text/TextFile.h"
#include "ui/Prompts.h"

namespace {

// The whole program runs on an offscreen screen of 800x600, the smallest a user of the suite has.
class SmallScreen : public QtEnvironment<QApplication> {
 public:
  void SetUp() override {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen") {
      config_ = (std::filesystem::temp_directory_path() / ("sindle-screen-" + std::to_string(::getpid()) + ".json")).string();
      plat::WriteFileSafely(config_, R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": 800, "height": 600,
                                      "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
      qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + QByteArray::fromStdString(config_));
    }
    QtEnvironment::SetUp();
  }
  void TearDown() override {
    QtEnvironment::TearDown();
    if (!config_.empty()) std::filesystem::remove(config_);
  }

 private:
  std::string config_;
};
[[maybe_unused]] auto* const g_env = ::testing::AddGlobalTestEnvironment(new SmallScreen);

// The scripted prompts, noting every message shown while a progress window of the conversion exists.
class ProgressWatch : public plat::ScriptedPrompts {
 public:
  plat::Answer Message(const plat::MessageRequest& request) override {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<CProgressDlg*>(w) && w->isVisible()) underProgress_.push_back(request.text);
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
  // Converts the .qvz `files` to layout 1 with 开始转换: the progress window shows at once and
  // takes `progress`, then the summary box (where files failed) takes `summary`. `prepare` sees the
  // dialog first.
  int Convert(const std::vector<std::string>& files, plat::ScriptedPrompts::DialogStep progress,
              plat::ScriptedPrompts::DialogStep summary = {}, const std::function<void(CSindleDlg&)>& prepare = {}) {
    return RunDialog([&](CSindleDlg& d) {
      if (prepare) prepare(d);
      d.SetProgressDelay(0);
      d.Click(sid::SourceQvz);
      script_.QueueFiles(files);
      d.Click(sid::SelectFiles);
      script_.QueueDialog(sdlg::Progress, std::move(progress));
      if (summary) script_.QueueDialog(sdlg::Summary, std::move(summary));
      d.Click(plat::kIdOk);
    });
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
  // progress window (which would block the message) is up.
  const std::string a = Write("data/a.qvz", convertfx::QvzWithBcdDates(0x31, 0x12, 0x14));
  const std::string bad = Write("data/bad.qvz", std::string(300, '\0'));
  int rangeEnd = -1, lastPos = -1;
  int result = RunDialog([&](CSindleDlg& d) {
    // OK with an empty list: the message, the dialog stays.
    d.Click(plat::kIdOk);
    EXPECT_FALSE(d.IsEnded());
    d.Click(sid::SourceQvz);
    d.Click(sid::Target2);
    script_.QueueFiles({bad, a});
    d.Click(sid::SelectFiles);
    script_.QueueDialog(sdlg::Progress, UntilEnded([&](plat::Dialog& p) {
                          rangeEnd = static_cast<CProgressDlg&>(p).RangeMax();
                          lastPos = static_cast<CProgressDlg&>(p).Pos();
                        }));
    script_.QueueDialog(sdlg::Summary, [&](plat::Dialog& box) {
      EXPECT_EQ(box.windowTitle().toStdString(), "Sindle");
      EXPECT_EQ(box.GetItemText(sid::SummaryText), "共选择2个文件，有1个文件转换失败!");
      EXPECT_EQ(box.GetItemText(sid::SummaryFailures), "该文件中没有有效数据！\n" + bad + ": no component record in it");
      QTest::keyClick(&box, Qt::Key_Return);
      EXPECT_EQ(box.Result(), plat::kIdOk);
    });
    d.SetProgressDelay(0);
    d.Click(plat::kIdOk);
  });
  EXPECT_EQ(result, plat::kIdOk);
  EXPECT_TRUE(script_.AllAnswersUsed());
  EXPECT_TRUE(script_.Unexpected().empty());
  EXPECT_EQ(script_.MessageTexts(), std::vector<std::string>{"请先选择待转换的数据文件！"});
  EXPECT_EQ(rangeEnd, 2);
  EXPECT_EQ(lastPos, 2);
  EXPECT_TRUE(script_.underProgress_.empty());
  EXPECT_TRUE(std::filesystem::exists(folder_ + "/data/a.HTD"));
  EXPECT_FALSE(plat::ReadFileBytes(folder_ + "/data/a.txt").empty());
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/data/bad.txt"));
}

// Holds the worker at a file until the test lets it go on.
class FileGate {
 public:
  // On the worker.
  void Hold() {
    std::unique_lock lock(mutex_);
    reached_ = true;
    opened_.wait(lock, [this] { return open_; });
  }
  bool Reached() {
    std::lock_guard lock(mutex_);
    return reached_;
  }
  void Open() {
    {
      std::lock_guard lock(mutex_);
      open_ = true;
    }
    opened_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  bool reached_ = false;
  bool open_ = false;
};

// A long run is stopped through its progress window, by Escape or its close box, while its third
// file converts: that file is finished, the window stays until it is, what was converted stays,
// the rest is not touched, and the summary says how many were left.
TEST_F(SindleTest, ALongRunStopsAfterTheFileBeingConverted) {
  using Leave = std::function<void(CProgressDlg&)>;
  const std::pair<const char*, Leave> ways[] = {
      {"Escape", [](CProgressDlg& p) { QTest::keyClick(&p, Qt::Key_Escape); }},
      {"the close box", [](CProgressDlg& p) { p.close(); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.first);
    const Leave& leave = way.second;
    script_.Clear();
    std::filesystem::remove_all(folder_ + "/many");
    std::vector<std::string> files;
    for (int i = 0; i < 8; ++i)
      files.push_back(Write("many/f" + std::to_string(i) + ".qvz", convertfx::QvzWithBcdDates(0x31, 0x12, 0x14)));
    FileGate gate;
    const auto holdFile2 = [&gate](CSindleDlg& d) {
      d.SetFileStartHook([&gate](int index) {
        if (index == 2) gate.Hold();
      });
    };
    const int result = Convert(files, [&](plat::Dialog& d) {
      struct OpenOnExit {
        FileGate& gate;
        ~OpenOnExit() { gate.Open(); }
      } openOnExit{gate};
      auto& p = static_cast<CProgressDlg&>(d);
      EXPECT_EQ(p.RangeMax(), 8);
      ASSERT_TRUE(WaitUntil([&] { return gate.Reached() && p.Pos() == 2; }));
      leave(p);
      EXPECT_FALSE(p.IsEnded());
      gate.Open();
      ASSERT_TRUE(WaitUntil([&] { return p.IsEnded(); }));
      EXPECT_EQ(p.Pos(), 3);
    }, {}, holdFile2);
    EXPECT_EQ(result, plat::kIdOk);
    for (int i = 0; i < 8; ++i) {
      EXPECT_EQ(std::filesystem::exists(folder_ + "/many/f" + std::to_string(i) + ".txt"), i < 3) << i;
      EXPECT_EQ(std::filesystem::exists(folder_ + "/many/f" + std::to_string(i) + ".HTD"), i < 3) << i;
    }
    EXPECT_EQ(script_.MessageTexts(),
              std::vector<std::string>{"转换已停止：共选择8个文件，成功转换3个文件，有5个文件未转换!"});
    EXPECT_TRUE(script_.underProgress_.empty());
    EXPECT_TRUE(script_.AllAnswersUsed());
    EXPECT_TRUE(script_.Unexpected().empty());
  }
}

// A run shows its progress window only once it has lasted the delay. While it waits for that,
// the window's close box does nothing: the run goes on to its summary.
TEST_F(SindleTest, TheProgressWindowShowsOnlyForARunThatLasts) {
  std::vector<std::string> files;
  for (int i = 0; i < 2; ++i)
    files.push_back(Write("quick/f" + std::to_string(i) + ".qvz", convertfx::QvzWithBcdDates(0x31, 0x12, 0x14)));
  const auto converted = [&] {
    return std::filesystem::exists(folder_ + "/quick/f0.txt") && std::filesystem::exists(folder_ + "/quick/f1.txt");
  };

  // Ended long before the delay: no progress window.
  RunDialog([&](CSindleDlg& d) {
    d.SetProgressDelay(60 * 60 * 1000);
    d.Click(sid::SourceQvz);
    script_.QueueFiles(files);
    d.Click(sid::SelectFiles);
    d.Click(plat::kIdOk);
  });
  EXPECT_TRUE(converted());
  EXPECT_EQ(script_.MessageTexts(), std::vector<std::string>{"成功转换2个文件!"});
  for (const auto& e : script_.Events()) EXPECT_NE(e.dialogId, sdlg::Progress);
  EXPECT_TRUE(script_.Unexpected().empty());

  // Held at its first file: the progress window shows after the delay, and lets the run go on.
  script_.Clear();
  std::filesystem::remove_all(folder_ + "/quick/f0.txt");
  std::filesystem::remove_all(folder_ + "/quick/f1.txt");
  FileGate gate;
  bool closeRefused = false;
  const int result = RunDialog([&](CSindleDlg& d) {
    d.SetProgressDelay(50);
    d.SetFileStartHook([&gate](int index) {
      if (index == 0) gate.Hold();
    });
    d.Click(sid::SourceQvz);
    script_.QueueFiles(files);
    d.Click(sid::SelectFiles);
    script_.QueueDialog(sdlg::Progress, [&](plat::Dialog& p) {
      gate.Open();
      UntilEnded()(p);
    });
    // the close box while the run waits for its progress window
    QTimer::singleShot(0, &d, [&] {
      d.close();
      closeRefused = !d.IsEnded() && d.isVisible();
    });
    d.Click(plat::kIdOk);
    gate.Open();
  });
  EXPECT_EQ(result, plat::kIdOk);
  EXPECT_TRUE(closeRefused);
  EXPECT_TRUE(converted());
  EXPECT_EQ(script_.MessageTexts(), std::vector<std::string>{"成功转换2个文件!"});
  EXPECT_TRUE(script_.AllAnswersUsed());
  EXPECT_TRUE(script_.Unexpected().empty());
}

// The summary lists every failed file in an area that scrolls, inside a box that fits the screen
// (800x600 here): few failures show whole, many scroll, and 确定 is on the screen either way.
TEST_F(SindleTest, TheSummaryFitsTheScreen) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  ASSERT_EQ(screen.size(), QSize(800, 600));
  struct Case {
    int bad;
    bool scrolls;
  };
  for (const Case c : {Case{1, false}, Case{12, false}, Case{60, true}}) {
    SCOPED_TRACE(c.bad);
    script_.Clear();
    std::filesystem::remove_all(folder_ + "/bad");
    std::vector<std::string> files;
    std::string failures;
    for (int i = 0; i < c.bad; ++i) {
      files.push_back(Write("bad/b" + std::to_string(i) + ".qvz", std::string(300, '\0')));
      failures += std::string(i ? "\n" : "") + "该文件中没有有效数据！\n" + files.back() + ": no component record in it";
    }
    files.push_back(Write("bad/good.qvz", convertfx::QvzWithBcdDates(0x31, 0x12, 0x14)));
    Convert(files, UntilEnded(), [&](plat::Dialog& d) {
      EXPECT_EQ(d.GetItemText(sid::SummaryText),
                "共选择" + std::to_string(c.bad + 1) + "个文件，有" + std::to_string(c.bad) + "个文件转换失败!");
      EXPECT_EQ(d.GetItemText(sid::SummaryFailures), failures);
      auto* area = d.ItemAs<QPlainTextEdit>(sid::SummaryFailures);
      auto* ok = d.ItemAs<QPushButton>(plat::kIdOk);
      ASSERT_TRUE(area && ok);
      QCoreApplication::processEvents();
      EXPECT_TRUE(screen.contains(d.frameGeometry())) << d.frameGeometry().height();
      EXPECT_TRUE(ok->isVisible());
      EXPECT_TRUE(screen.contains(QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size())));
      EXPECT_TRUE(d.rect().contains(area->geometry()));
      EXPECT_EQ(area->verticalScrollBar()->maximum() > 0, c.scrolls);
      QTest::mouseClick(ok, Qt::LeftButton);
      EXPECT_EQ(d.Result(), plat::kIdOk);
    });
    EXPECT_TRUE(script_.MessageTexts().empty());
    EXPECT_TRUE(script_.AllAnswersUsed());
    EXPECT_TRUE(script_.Unexpected().empty());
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
