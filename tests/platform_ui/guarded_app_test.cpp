// The guarded application object: an exception thrown while an event is
// delivered becomes an error message of the suite's own, and the event loop
// goes on.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <new>
#include <stdexcept>

#include "QtTestEnv.h"
#include "ScriptedPrompts.h"
#include "notify/UserError.h"
#include "ui/GuardedApplication.h"
#include "ui/Prompts.h"
#include "ui/SuiteStyle.h"
#include "ui/Translations.h"

namespace {

[[maybe_unused]] auto* const g_env = ::testing::AddGlobalTestEnvironment(new QtEnvironment<plat::GuardedApplication>);

// A window whose handler of user events throws what the event asks for.
class ThrowingWidget : public QWidget {
 public:
  static constexpr QEvent::Type kUserError = QEvent::Type(QEvent::User + 1);
  static constexpr QEvent::Type kStdException = QEvent::Type(QEvent::User + 2);
  static constexpr QEvent::Type kNoMemory = QEvent::Type(QEvent::User + 3);
  static constexpr QEvent::Type kOther = QEvent::Type(QEvent::User + 4);
  bool event(QEvent* e) override {
    if (e->type() == kUserError)
      throw plat::UserError({{"第一条", plat::Icon::Warning}, {"文件格式不正确！\nx.HTD: cut short", plat::Icon::None}});
    if (e->type() == kStdException) throw std::runtime_error("vector::_M_range_check");
    if (e->type() == kNoMemory) throw std::bad_alloc();
    if (e->type() == kOther) throw 42;
    return QWidget::event(e);
  }
};

std::vector<std::string> Shown(ThrowingWidget& w, QEvent::Type type) {
  plat::ScriptedPrompts script;
  plat::ScopedPrompts use(&script);
  QEvent e(type);
  EXPECT_FALSE(QApplication::sendEvent(&w, &e));
  for (const auto& event : script.Events()) EXPECT_EQ(event.message.icon, plat::Icon::Error);
  return script.MessageTexts();
}

TEST(GuardedApplication, ExceptionsOfEventHandlersBecomeMessagesAndTheLoopGoesOn) {
  ThrowingWidget w;
  // A failure that carries the user's messages shows them as they are; any
  // other shows the suite's text, its own words (never alone) below it.
  EXPECT_EQ(Shown(w, ThrowingWidget::kUserError),
            (std::vector<std::string>{"第一条", "文件格式不正确！\nx.HTD: cut short"}));
  EXPECT_EQ(Shown(w, ThrowingWidget::kStdException),
            std::vector<std::string>{"程序内部错误。\nvector::_M_range_check"});
  EXPECT_EQ(Shown(w, ThrowingWidget::kNoMemory), std::vector<std::string>{"内存不足。"});
  EXPECT_EQ(Shown(w, ThrowingWidget::kOther), std::vector<std::string>{"程序内部错误。"});

  // Posted events, a timer's slot and the running loop: each exception is one
  // message, and the loop still quits when it is told to.
  plat::ScriptedPrompts script;
  plat::ScopedPrompts use(&script);
  QEventLoop loop;
  QApplication::postEvent(&w, new QEvent(ThrowingWidget::kOther));
  QTimer::singleShot(0, &w, [] { throw std::logic_error("timer"); });
  QTimer::singleShot(0, &loop, [&] { loop.quit(); });
  loop.exec();
  EXPECT_EQ(script.MessageTexts(), (std::vector<std::string>{"程序内部错误。", "程序内部错误。\ntimer"}));
}

// A program that speaks English says so in English.
TEST(GuardedApplication, TheGeneralTextsFollowTheProgramsLanguage) {
  ThrowingWidget w;
  plat::InstallQtTranslations(plat::UiLanguage::English);
  const auto other = Shown(w, ThrowingWidget::kStdException);
  const auto memory = Shown(w, ThrowingWidget::kNoMemory);
  plat::InstallQtTranslations(plat::UiLanguage::Chinese);
  EXPECT_EQ(other, std::vector<std::string>{"Internal program error.\nvector::_M_range_check"});
  EXPECT_EQ(memory, std::vector<std::string>{"Out of memory."});
}

// Its windows are drawn in the suite's style, over the style Qt chose (the
// user's, or Fusion where there is no desktop).
TEST(GuardedApplication, DrawsInTheSuitesStyleOverQtsOwn) {
  const auto* style = dynamic_cast<plat::SuiteStyle*>(QApplication::style());
  ASSERT_NE(style, nullptr);
  const QString chosen = qEnvironmentVariable("QT_STYLE_OVERRIDE", QStringLiteral("fusion"));
  EXPECT_EQ(style->baseStyle()->name().toLower(), chosen.toLower());
}

}  // namespace
