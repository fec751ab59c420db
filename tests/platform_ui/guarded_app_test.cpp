// The guarded application object: an exception thrown while an event is
// delivered becomes an error message, and the event loop goes on.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <stdexcept>

#include "QtTestEnv.h"
#include "ui/GuardedApplication.h"
#include "ui/Prompts.h"

namespace {

[[maybe_unused]] auto* const g_env = ::testing::AddGlobalTestEnvironment(new QtEnvironment<plat::GuardedApplication>);

// A window whose handler of user events throws what the event asks for.
class ThrowingWidget : public QWidget {
 public:
  static constexpr QEvent::Type kStdException = QEvent::Type(QEvent::User + 1);
  static constexpr QEvent::Type kOther = QEvent::Type(QEvent::User + 2);
  bool event(QEvent* e) override {
    if (e->type() == kStdException) throw std::runtime_error("文件格式不正确！");
    if (e->type() == kOther) throw 42;
    return QWidget::event(e);
  }
};

TEST(GuardedApplication, ExceptionsOfEventHandlersBecomeMessagesAndTheLoopGoesOn) {
  plat::ScriptedPrompts script;
  plat::ScopedPrompts use(&script);
  ThrowingWidget w;

  QEvent direct(ThrowingWidget::kStdException);
  EXPECT_FALSE(QApplication::sendEvent(&w, &direct));
  EXPECT_EQ(script.MessageTexts(), std::vector<std::string>{"文件格式不正确！"});

  // Posted events, a timer's slot and the running loop: each exception is one
  // message, and the loop still quits when it is told to.
  script.Clear();
  QEventLoop loop;
  QApplication::postEvent(&w, new QEvent(ThrowingWidget::kOther));
  QTimer::singleShot(0, &w, [] { throw std::logic_error("timer"); });
  QTimer::singleShot(0, &loop, [&] { loop.quit(); });
  loop.exec();
  EXPECT_EQ(script.MessageTexts(), (std::vector<std::string>{"程序内部错误。", "timer"}));
  EXPECT_EQ(script.Events().at(0).message.icon, plat::Icon::Error);
}

}  // namespace
