// Dunmere: lists the components stored on an H476 rebound hammer, fetches
// them into a rebound data file and deletes them on the instrument; its
// settings dialog reads and writes the instrument's settings.
#include "DunmereApp.h"
#include "DunmereDlg.h"
#include "DunmereResources.h"
#include "DunmereStart.h"
#include "LanguageFiles.h"
#include "SystemConfigureDlg.h"
#include "fs/FileSizeSignal.h"
#include "fs/Paths.h"
#include "notify/Messages.h"
#include "ui/GuardedApplication.h"
#include "ui/Icons.h"
#include "ui/Prompts.h"

int main(int argc, char** argv) {
  plat::IgnoreFileSizeSignal();  // a write past the file-size limit fails instead of ending the program
  plat::GuardedApplication app(argc, argv);  // an exception of a command becomes a message
  QApplication::setApplicationName("Dunmere");
  QApplication::setWindowIcon(plat::SuiteIcon("rebound-input"));
  RegisterDunmereResources();
  plat::SetMessageCaption("Dunmere");
  plat::UiMessageSink sink;
  plat::SetMessageSink(&sink);

  std::string commandLine;
  for (int i = 1; i < argc; ++i) commandLine += (i > 1 ? " " : "") + std::string(argv[i]);
  const std::string langPath = SetUpDunmereLanguage(plat::ProgramFolder(), commandLine);
  InstallDunmereTranslations(ChoosesEnglish(commandLine));
  {
    CDunmereDlg dlg(langPath);
    dlg.SetSettingsRunner(SettingsDialogRunner(langPath));
    dlg.DoModal();
  }
  plat::SetMessageSink(nullptr);
  return 0;
}
