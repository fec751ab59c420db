#include "ui/GuardedApplication.h"

#include <exception>
#include <string>
#include <vector>

#include "notify/UserError.h"
#include "ui/Prompts.h"
#include "ui/SuiteStyle.h"
#include "ui/Translations.h"

namespace plat {

namespace {

// The messages of a failure that no handler took, in the program's language.
std::vector<std::string> ShownTexts(const std::exception* e) {
  if (CurrentUiLanguage() == UiLanguage::English) return UncaughtMessages(e, "Internal program error.", "Out of memory.");
  return UncaughtMessages(e);
}

void ShowUncaught(const std::exception* e) {
  static int showing = 0;  // an exception thrown while the box of another is up is not shown again
  if (showing) return;
  ++showing;
  try {
    for (const std::string& text : ShownTexts(e)) MessageBox(text, Buttons::Ok, Icon::Error);
  } catch (...) {
  }
  --showing;
}

}  // namespace

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) { InstallSuiteStyle(); }

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    ShowUncaught(&e);
  } catch (...) {
    ShowUncaught(nullptr);
  }
  return false;
}

}  // namespace plat
