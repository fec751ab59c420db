// excel: the workbook of Rebound's 生成Excel表 commands, written from a data
// file as stored (nothing is recalculated).
#include "Command.h"
#include "ExcelExport.h"
#include "HTFile.h"
#include "text/CFormat.h"

namespace {

int Excel(const Args& given) {
  Args args = given;
  const std::string templatePath = TakeOption(args, "--template");
  if (args.size() != 3) return Fail("usage: htdtool excel FORMAT IN.HTD OUT.xlsx [--template FILE]");
  const int format = plat::ParseInt(args[0]);
  if (format < 1 || format > 5 || args[0] != std::to_string(format)) return Fail("the format is 1 to 5");
  CHTFile file;
  file.Load(args[1]);
  // a template that cannot be used (ExcelExportError) and a workbook that cannot
  // be saved (plat::FileFailure) carry their messages to main
  ExportExcelFile(file, format, templatePath.empty() ? ExcelTemplatePath(format) : templatePath, args[2]);
  return 0;
}

RegisterCommand excel({"excel", "excel FORMAT IN OUT [--template FILE]  the Excel workbook of format 1..5", Excel});

}  // namespace
