// report: the Word or Excel report of a data file, as Carrow makes it.
#include <cstdio>
#include <cstdlib>

#include "Command.h"
#include "Report.h"
#include "fs/Paths.h"
#include "notify/UserError.h"

namespace {

int Report(const Args& argsIn) {
  Args args = argsIn;
  const std::string templates = TakeOption(args, "--templates");
  const std::string date = TakeOption(args, "--date");
  const bool trace = TakeFlag(args, "--trace");
  if (args.size() != 3) return Fail("usage: htdtool report FORMAT IN OUT [--templates DIR] [--date TEXT] [--trace]");
  char* end = nullptr;
  const long format = std::strtol(args[0].c_str(), &end, 10);
  if (args[0].empty() || *end != '\0' || format < 0 || format >= report::kFormatCount)
    return Fail("the format is a number from 0 to 14");
  report::ReportRequest request;
  request.format = static_cast<int>(format);
  request.dataFile = args[1];
  request.reportPath = args[2];
  request.templateDir = templates.empty() ? plat::ProgramFolder() : templates;
  request.reportDate = date;
  if (trace)
    request.tracer = [](const office::docx::TraceEvent& e) {
      std::fprintf(stderr, "%s: %s\n", e.where.c_str(), e.text.c_str());
    };
  // a report whose section failed is written as the window writes it, but the
  // command exits non-zero as for any failure (the section's message is on stderr)
  const report::ReportResult result = report::MakeReport(request);
  plat::ShowMessages(result.messages);
  return result.outcome == report::ReportOutcome::Written ? 0 : 1;
}

RegisterCommand reportCommand(
    {"report", "report FORMAT IN OUT [--templates DIR] [--date TEXT] [--trace]  Carrow's report (format 0-14) of IN",
     Report});

}  // namespace
