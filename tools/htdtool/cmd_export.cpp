// export: the text report and the text layouts of a rebound data file.
#include "Command.h"
#include "DatabaseExport.h"
#include "HTFile.h"
#include "TextExportChoices.h"
#include "text/TextFile.h"

namespace {

// The layout is settled before anything is loaded, so an unknown word fails without reading IN.
int Export(const Args& args) {
  if (args.size() != 3) return Fail("usage: htdtool export report|ndh|text1|text2|db IN OUT");
  if (args[0] == "db") {
    CHTFile file;
    file.Load(args[1]);
    ExportDatabase(file, args[2]);
    return 0;
  }
  int mode = -1;
  if (args[0] == "report") mode = 0;
  else if (args[0] == "ndh") mode = 1;
  else if (args[0] == "text1") mode = 2;
  else if (args[0] == "text2") mode = 3;
  else return Fail("the layout is report, ndh, text1, text2 or db");
  CHTFile file;
  file.Load(args[1]);
  plat::TextFileWriter out;
  // Mode 0 has its own routine and takes default choices, since this command has no options for
  // them; ExportText gets modes 1 to 3.
  if (mode == 0) file.ExportReport(out, TextExportChoices{});
  else file.ExportText(out, mode);
  // The writer gets its path only here, so an exception while loading or exporting leaves OUT as
  // it was.
  out.Save(args[2]);
  return 0;
}

RegisterCommand exportText({"export", "export report|ndh|text1|text2|db IN OUT  write a text export, or the database, of IN", Export});

}  // namespace
