// Carrow: makes a testing unit's report from a rebound data file and a
// region's report template.
#include "ReportDlg.h"
#include "fs/FileSizeSignal.h"
#include "notify/Messages.h"
#include "ui/GuardedApplication.h"
#include "ui/Prompts.h"

int main(int argc, char** argv) {
  plat::IgnoreFileSizeSignal();  // a write past the file-size limit fails instead of ending the program
  plat::GuardedApplication app(argc, argv);  // an exception of a command becomes a message
  QApplication::setApplicationName("Carrow");
  plat::UiMessageSink sink;
  plat::SetMessageSink(&sink);
  // Rebound passes the data file as the command line.
  std::string commandLine;
  for (int i = 1; i < argc; ++i) commandLine += (i > 1 ? " " : "") + std::string(argv[i]);
  const int code = RunCarrow(commandLine);
  plat::SetMessageSink(nullptr);
  return code;
}
