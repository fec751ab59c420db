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
#include <functional>
#include <thread>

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
