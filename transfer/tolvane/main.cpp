// Tolvane: fetches the data of the rebar detectors and other instruments over
// a serial port and stores them as data files.
#include "TolvaneApp.h"
#include "TolvaneDlg.h"
#include "TolvaneResources.h"
#include "fs/FileSizeSignal.h"
#include "fs/Paths.h"
#include "notify/Messages.h"
#include "ui/GuardedApplication.h"
#include "ui/Prompts.h"

int main(int argc, char** argv) {
  plat::IgnoreFileSizeSignal();  // a write past the file-size limit fails instead of ending the program
  plat::GuardedApplication app(argc, argv);  // an exception of a command becomes a message
  QApplication::setApplicationName("Tolvane");
  RegisterTolvaneResources();
  plat::SetMessageCaption("Tolvane");
  plat::UiMessageSink sink;
  plat::SetMessageSink(&sink);

  std::string commandLine;
  for (int i = 1; i < argc; ++i) commandLine += (i > 1 ? " " : "") + std::string(argv[i]);
  const TolvaneLanguage lang = SetUpLanguage(plat::ProgramFolder(), commandLine);
  InstallTolvaneTranslations(lang);

  {
    CTolvaneDlg dlg(lang.langPath, lang.flag);
    dlg.DoModal();
  }
  plat::SetMessageSink(nullptr);
  return 0;
}
