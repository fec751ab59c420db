// Sindle: converts rebound data files and the older hammers' binary files
// into the other vendor's text layouts. One dialog; the program ends with it.
#include "Resource.h"
#include "SindleDlg.h"
#include "fs/FileSizeSignal.h"
#include "notify/Messages.h"
#include "ui/GuardedApplication.h"
#include "ui/Icons.h"
#include "ui/Prompts.h"
#include "ui/Translations.h"

int main(int argc, char** argv) {
  plat::IgnoreFileSizeSignal();  // a write past the file-size limit fails instead of ending the program
  plat::GuardedApplication qapp(argc, argv);  // an exception of a command becomes a message
  QApplication::setApplicationName(QStringLiteral("Sindle"));
  QApplication::setWindowIcon(plat::SuiteIcon("sindle"));
  plat::InstallQtTranslations(plat::UiLanguage::Chinese);
  plat::SetMessageCaption(kSindleTitle);
  // The converter's messages become message boxes.
  plat::UiMessageSink sink;
  plat::ScopedMessageSink useSink(&sink);
  CSindleDlg dlg;
  dlg.DoModal();
  return 0;
}
