// Pellisor: uploads a firmware image into an H476 rebound hammer.
#include "PellisorDlg.h"
#include "PellisorResources.h"
#include "fs/FileSizeSignal.h"
#include "fs/Paths.h"
#include "notify/Messages.h"
#include "ui/GuardedApplication.h"
#include "ui/Icons.h"
#include "ui/Prompts.h"
#include "ui/Translations.h"

int main(int argc, char** argv) {
  plat::IgnoreFileSizeSignal();  // a write past the file-size limit fails instead of ending the program
  plat::GuardedApplication app(argc, argv);  // an exception of a command becomes a message
  QApplication::setApplicationName("Pellisor");
  QApplication::setWindowIcon(plat::SuiteIcon("firmware-update"));
  plat::InstallQtTranslations(plat::UiLanguage::Chinese);  // every text shown is Chinese
  RegisterPellisorResources();
  plat::SetMessageCaption("Pellisor");
  plat::UiMessageSink sink;
  plat::SetMessageSink(&sink);

  std::string commandLine;
  for (int i = 1; i < argc; ++i) commandLine += (i > 1 ? " " : "") + std::string(argv[i]);
  // The language file is noted and never read.
  [[maybe_unused]] const std::string langPath = SetUpPellisorLanguage(plat::ProgramFolder(), commandLine);
  {
    CPellisorDlg dlg;
    dlg.DoModal();
  }
  plat::SetMessageSink(nullptr);
  return 0;
}
