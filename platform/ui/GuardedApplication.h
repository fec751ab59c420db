// The application object of programs with windows: no exception thrown while
// an event is delivered (an event handler, a slot it calls, a timer) leaves
// the event loop. It is shown as an error message and the program goes on:
// a plat::UserError as its own message, std::bad_alloc as "内存不足。", any
// other as "程序内部错误。" with its what() on a line below (in English
// where the program speaks English, see CurrentUiLanguage). Its windows are
// drawn in the suite's style (SuiteStyle).
#pragma once
#include <QApplication>

namespace plat {

class GuardedApplication : public QApplication {
 public:
  GuardedApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace plat
