// The prompt service: scripted answers and records, the filters and default
// extension of file dialogs, and messages from other threads reaching the
// user-interface thread.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <unistd.h>

#include "QtWait.h"
#include "ScriptedPrompts.h"
#include "ui/Prompts.h"
#include "ui/Translations.h"

namespace {

TEST(Prompts, ScriptAnswersInOrderAndRecordsEveryRequest) {
  plat::ScriptedPrompts script;
  plat::ScopedPrompts use(&script);
  script.QueueAnswer(plat::Answer::No);
  script.QueueFiles({"/data/a", "/data/b.htd"});
  script.QueueFolder("/data/out");

  EXPECT_EQ(plat::MessageBox("是否要修改数据？", plat::Buttons::YesNo), plat::Answer::No);
  EXPECT_EQ(plat::MessageBox("第二个", plat::Buttons::YesNoCancel), plat::Answer::Yes);  // queue empty: first choice
  plat::FileDialogRequest r;
  r.defaultExt = "HTD";
  r.filter = "数据文件 (*.HTD)|*.HTD||";
  auto files = plat::Prompts().ChooseFiles(r);
  ASSERT_TRUE(files);
  EXPECT_EQ(*files, (std::vector<std::string>{"/data/a.HTD", "/data/b.htd"}));
  EXPECT_FALSE(plat::Prompts().ChooseFiles(r));  // nothing queued: cancelled
  EXPECT_EQ(plat::Prompts().ChooseFolder({"选择目标文件夹", ""}).value_or(""), "/data/out");
  EXPECT_FALSE(plat::Prompts().ChooseFolder({}));

  EXPECT_EQ(script.MessageTexts(), (std::vector<std::string>{"是否要修改数据？", "第二个"}));
  ASSERT_EQ(script.FileRequests().size(), 2u);
  EXPECT_EQ(script.FileRequests()[0].filter, r.filter);
  EXPECT_EQ(script.Events().size(), 6u);
  EXPECT_TRUE(script.AllAnswersUsed());
}

// A question before a destructive step names No as its default: Enter on
// the real box gives No, and so does the script when given no answer; a step
// queued meanwhile runs while the box or dialog is shown, before its answer.
TEST(Prompts, TheDefaultAnswerIsWhatEnterGives) {
  plat::QtPrompts real;
  const struct {
    std::optional<plat::Answer> preferred;
    Qt::Key key;
    plat::Answer expected;
  } cases[] = {{plat::Answer::No, Qt::Key_Return, plat::Answer::No},
               {std::nullopt, Qt::Key_Return, plat::Answer::Yes},
               {plat::Answer::No, Qt::Key_Escape, plat::Answer::No}};
  for (const auto& c : cases) {
    WhenShown<QMessageBox>([&](QMessageBox* box) {
      QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier);
      QApplication::sendEvent(box, &press);
    });
    EXPECT_EQ(real.Message({"删除？", "Dunmere", plat::Buttons::YesNo, plat::Icon::Question, c.preferred}), c.expected);
  }

  plat::ScriptedPrompts script;
  plat::ScopedPrompts use(&script);
  std::vector<std::string> order;
  script.QueueMeanwhile([&] { order.push_back("meanwhile " + std::to_string(script.MessageTexts().size())); });
  script.QueueMeanwhile([&] { order.push_back("meanwhile files"); });
  EXPECT_EQ(plat::MessageBox("删除？", plat::Buttons::YesNo, plat::Icon::Question, plat::Answer::No), plat::Answer::No);
  EXPECT_FALSE(plat::Prompts().ChooseFiles({}));
  EXPECT_EQ(order, (std::vector<std::string>{"meanwhile 1", "meanwhile files"}));
  EXPECT_EQ(script.Events().front().message.defaultAnswer, plat::Answer::No);
  EXPECT_TRUE(script.AllAnswersUsed());
}

TEST(Prompts, FiltersBecomeQtFiltersInBothCases) {
  EXPECT_EQ(plat::ToQtFilter("回弹数据文件 (*.HTD)|*.HTD|数据文件(*.qvz)|*.qvz||"),
            "回弹数据文件 (*.HTD *.htd);;数据文件 (*.qvz *.QVZ)");
  EXPECT_EQ(plat::ToQtFilter("Rebound 文件 (*.htd)|*.htd;*.hts|"), "Rebound 文件 (*.htd *.HTD *.hts *.HTS)");
  EXPECT_EQ(plat::ApplyDefaultExtension("/a/b", "HTD"), "/a/b.HTD");
  EXPECT_EQ(plat::ApplyDefaultExtension("/a.x/b.htd", ".HTD"), "/a.x/b.htd");
  EXPECT_EQ(plat::ApplyDefaultExtension("/a.x/b", ".HTD"), "/a.x/b.HTD");
}

TEST(Prompts, MessagesFromOtherThreadsAreShownOnTheUserInterfaceThread) {
  plat::ScriptedPrompts script;
  plat::ScopedPrompts use(&script);
  plat::UiMessageSink sink;
  plat::ScopedMessageSink useSink(&sink);

  // The scripted service records on which thread it was asked.
  struct ThreadCheck : plat::ScriptedPrompts {
    std::atomic<bool> onUiThread{false};
    plat::Answer Message(const plat::MessageRequest& r) override {
      onUiThread = QThread::currentThread() == qApp->thread();
      return plat::ScriptedPrompts::Message(r);
    }
  } checked;
  plat::ScopedPrompts useChecked(&checked);
  checked.QueueAnswer(plat::Answer::Cancel);

  std::atomic<bool> done{false};
  plat::Answer answer = plat::Answer::Ok;
  std::thread worker([&] {
    answer = plat::ShowMessage("与设备通信失败！", plat::Buttons::OkCancel);
    done = true;
  });
  while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  worker.join();
  EXPECT_EQ(answer, plat::Answer::Cancel);
  EXPECT_TRUE(checked.onUiThread);
  EXPECT_EQ(checked.MessageTexts(), std::vector<std::string>{"与设备通信失败！"});
  EXPECT_TRUE(script.MessageTexts().empty());
}

// A message with a short text is still wide enough for its whole caption.
TEST(QtPrompts, AMessageBoxHasRoomForItsCaption) {
  plat::QtPrompts real;
  int width = 0, caption = 0;
  WhenShown<QMessageBox>([&](QMessageBox* box) {
    width = box->width();
    caption = box->fontMetrics().horizontalAdvance(box->windowTitle());
    box->button(QMessageBox::No)->click();
  });
  EXPECT_EQ(real.Message({"是否要修改数据？", "Rebound", plat::Buttons::YesNo, plat::Icon::Question}), plat::Answer::No);
  EXPECT_GE(width, caption + 100);
}

// Qt's own dialogs speak the program's language: Chinese with the zh_CN
// translations, English without any.
// A save to a name that an entry of the folder bears in other case is a save
// to that entry ("c002.htd" replaces "C002.HTD", as on the file system the
// suite's names come from): asked first where the dialog asks before
// replacing a file, and chosen again when the answer is No.
TEST(Prompts, ASaveToANameInOtherCaseIsASaveToThatFile) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("prompts_case_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string existing = (dir / "C002.HTD").string(), typed = (dir / "c002").string();
  std::ofstream(existing) << "x";
  plat::FileDialogRequest r;
  r.save = true;
  r.defaultExt = "htd";

  plat::ScriptedPrompts script;
  script.QueueFiles({typed});
  EXPECT_EQ(script.ChooseFiles(r).value_or(std::vector<std::string>{}), std::vector<std::string>{existing});
  EXPECT_TRUE(script.MessageTexts().empty());  // the dialog replaces without asking
  r.confirmOverwrite = true;
  script.QueueFiles({typed});
  script.QueueAnswer(plat::Answer::Yes);
  EXPECT_EQ(script.ChooseFiles(r).value_or(std::vector<std::string>{}), std::vector<std::string>{existing});
  ASSERT_EQ(script.Events().size(), 3u);
  EXPECT_EQ(script.Events()[2].text, "C002.HTD already exists.\nDo you want to replace it?");
  EXPECT_EQ(script.Events()[2].message.defaultAnswer, plat::Answer::No);
  // A name of its own, and an open, are taken as chosen.
  script.QueueFiles({(dir / "c003").string()});
  EXPECT_EQ(script.ChooseFiles(r).value_or(std::vector<std::string>{}), std::vector<std::string>{(dir / "c003.htd").string()});
  plat::FileDialogRequest open;
  script.QueueFiles({(dir / "c002.htd").string()});
  EXPECT_EQ(script.ChooseFiles(open).value_or(std::vector<std::string>{}), std::vector<std::string>{(dir / "c002.htd").string()});

  // The real dialog: No chooses again, Yes takes the entry.
  plat::QtPrompts real;
  int dialogs = 0;
  std::function<void(QFileDialog*)> type = [&](QFileDialog* d) {
    ++dialogs;
    d->selectFile(QString::fromStdString(typed));
    WhenShown<QMessageBox>([&](QMessageBox* box) {
      if (dialogs == 1) {
        WhenShown<QFileDialog>(type);
        box->button(QMessageBox::No)->click();
      } else {
        box->button(QMessageBox::Yes)->click();
      }
    });
    static_cast<QDialog*>(d)->accept();
  };
  WhenShown<QFileDialog>(type);
  EXPECT_EQ(real.ChooseFiles(r).value_or(std::vector<std::string>{}), std::vector<std::string>{existing});
  EXPECT_EQ(dialogs, 2);
  std::filesystem::remove_all(dir);
}

TEST(QtPrompts, StandardDialogsSpeakTheProgramsLanguage) {
  ASSERT_TRUE(plat::InstallQtTranslations(plat::UiLanguage::Chinese));
  plat::QtPrompts real;
  QStringList buttons, titles;
  auto look = [&](QFileDialog* d) {
    for (QPushButton* b : d->findChildren<QPushButton*>()) buttons << b->text();
    titles << d->windowTitle();
    d->reject();
  };
  WhenShown<QFileDialog>(look);
  plat::FileDialogRequest r;
  r.save = true;
  r.filter = "回弹数据文件 (*.HTD)|*.HTD||";
  EXPECT_FALSE(real.ChooseFiles(r));
  EXPECT_TRUE(buttons.contains("取消")) << buttons.join('|').toStdString();
  EXPECT_TRUE(buttons.contains("保存(&S)")) << buttons.join('|').toStdString();
  plat::FileDialogRequest open;
  WhenShown<QFileDialog>(look);
  EXPECT_FALSE(real.ChooseFiles(open));
  QDialogButtonBox chinese(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  EXPECT_EQ(chinese.button(QDialogButtonBox::Cancel)->text(), "取消");
  // The overwrite question too.
  const char* question = "%1 already exists.\nDo you want to replace it?";
  EXPECT_NE(QFileDialog::tr(question), QString::fromLatin1(question));

  ASSERT_TRUE(plat::InstallQtTranslations(plat::UiLanguage::English));
  QDialogButtonBox english(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  EXPECT_EQ(english.button(QDialogButtonBox::Cancel)->text(), "Cancel");
  // the standard titles of the file dialogs follow
  WhenShown<QFileDialog>(look);
  EXPECT_FALSE(real.ChooseFiles(r));
  WhenShown<QFileDialog>(look);
  EXPECT_FALSE(real.ChooseFiles(open));
  EXPECT_EQ(titles, (QStringList{"另存为", "打开", "Save As", "Open"}));

  // The message boxes' buttons follow: Chinese captions only in Chinese.
  for (const auto language : {plat::UiLanguage::English, plat::UiLanguage::Chinese}) {
    ASSERT_TRUE(plat::InstallQtTranslations(language));
    QStringList texts;
    WhenShown<QMessageBox>([&](QMessageBox* box) {
      texts << box->button(QMessageBox::Yes)->text() << box->button(QMessageBox::No)->text();
      box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(real.Message({"?", "Rebound", plat::Buttons::YesNo, plat::Icon::Question}), plat::Answer::No);
    const QStringList expected = language == plat::UiLanguage::English ? QStringList{"&Yes", "&No"}
                                                                      : QStringList{"是(&Y)", "否(&N)"};
    EXPECT_EQ(texts, expected);
  }
}

}  // namespace
