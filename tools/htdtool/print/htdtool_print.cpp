// htdtool-print: `htdtool print`, Rebound's printed report of a data file as
// a PDF file, drawn by the same code as the printer and the print preview.
// A program of its own so that htdtool's other commands load no Qt;
// htdtool runs it in its place.
#include <QGuiApplication>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "Command.h"
#include "HTFile.h"
#include "PrintSetInfo.h"
#include "ReboundReport.h"
#include "fs/FileSizeSignal.h"
#include "fs/Paths.h"
#include "notify/UserError.h"
#include "print/PrintJob.h"

namespace {

// Paints need a GUI application; a tool never needs a display.
std::unique_ptr<QGuiApplication> MakeApplication() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "htdtool";
  static char* argv[] = {name, nullptr};
  return std::make_unique<QGuiApplication>(argc, argv);
}

int Print(Args args) {
  const std::string settings = TakeOption(args, "--settings");
  const bool outliers = TakeFlag(args, "--outliers");
  if (args.size() != 2) return Fail("usage: htdtool print IN.HTD OUT.pdf [--settings printset.ini] [--outliers]");
  CHTFile file;
  file.Load(args[0]);
  PrintSetInfo record;
  std::string why;
  if (!settings.empty() && !LoadPrintSet(settings, record, &why))
    std::fprintf(stderr, "%s: cannot be read, the default print settings are used\n%s\n", settings.c_str(),
                 why.c_str());
  // The signature bitmaps lie in Rebound's folder, the parent of Tools.
  plat::SetProgramFolder(plat::SuiteFolder());
  auto app = MakeApplication();
  CReboundReport report(file, record, outliers);
  plat::PageSetup setup = report.PageSetup();
  setup.title = GetFileName(args[0]);
  std::string error;
  if (!plat::PrintToPdf(report, setup, args[1], error)) return Fail(error);
  for (const std::string& why : report.SignatureProblems())
    std::fprintf(stderr, "%s\n", plat::FailureText(kSignatureLeftOutMessage, {}, why).c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  plat::IgnoreFileSizeSignal();  // a write past the file-size limit fails instead of ending the program
  plat::KeepPrintMemory();
  try {
    return Print(Args(argv + 1, argv + argc));
  } catch (const plat::UserError& e) {
    plat::ShowError(e);  // each of its messages, one a line on stderr
    return 1;
  } catch (const std::exception& e) {
    for (const std::string& text : plat::UncaughtMessages(&e)) Fail(text);
    return 1;
  }
}
