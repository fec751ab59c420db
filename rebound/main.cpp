// Rebound: keeps, evaluates and reports rebound test data.
#include "ReboundApp.h"
#include "fs/FileSizeSignal.h"
#include "print/PrintJob.h"
#include "ui/GuardedApplication.h"
#include "ui/Translations.h"

int main(int argc, char** argv) {
  plat::IgnoreFileSizeSignal();  // a write past the file-size limit fails instead of ending the program
  plat::KeepPrintMemory();
  plat::GuardedApplication qapp(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Rebound"));
  plat::InstallQtTranslations(plat::UiLanguage::Chinese);
  CReboundApp app;
  for (int i = 1; i < argc; ++i) app.m_Args.push_back(argv[i]);
  if (!app.InitInstance()) return 1;
  const int code = QApplication::exec();
  app.CloseAll();
  return code;
}
