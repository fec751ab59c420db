// Marlock: makes and edits strength curve files (*.cve).
#include "MarlockApp.h"
#include "fs/FileSizeSignal.h"
#include "ui/GuardedApplication.h"
#include "ui/Translations.h"

int main(int argc, char** argv) {
  plat::IgnoreFileSizeSignal();  // a write past the file-size limit fails instead of ending the program
  // an exception of a command (a row operation short of memory) becomes a message
  plat::GuardedApplication qapp(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Marlock"));
  plat::InstallQtTranslations(plat::UiLanguage::Chinese);
  CMarlockApp app;
  for (int i = 1; i < argc; ++i) app.m_Args.push_back(argv[i]);
  if (!app.InitInstance()) return 1;
  const int code = QApplication::exec();
  app.CloseAll();
  return code;
}
