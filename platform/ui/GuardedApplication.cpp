#include "ui/GuardedApplication.h"

#include <exception>
#include <string>

#include "ui/Prompts.h"

namespace plat {

namespace {

void ShowUncaught(const char* what) {
  static int showing = 0;  // an exception thrown while the box of another is up is not shown again
  if (showing) return;
  ++showing;
  try {
    MessageBox(what && *what ? what : "程序内部错误。", Buttons::Ok, Icon::Error);
  } catch (...) {
  }
  --showing;
}

}  // namespace

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    ShowUncaught(e.what());
  } catch (...) {
    ShowUncaught(nullptr);
  }
  return false;
}

}  // namespace plat
