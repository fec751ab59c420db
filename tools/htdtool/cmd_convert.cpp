// convert: Sindle's conversion over a list of files.
#include <cstdio>

#include "Command.h"
#include "DataConverter.h"

namespace {

// Turns the two leading words into the converter's numbers and hands the remaining arguments to
// ConvertFiles as one run, whose messages go to stderr and whose summary goes to stdout.
int Convert(const Args& given) {
  Args args = given;
  const char* usage = "usage: htdtool convert htd|qvz text1|text2 FILE...";
  if (args.size() < 3) return Fail(usage);
  // -1 means no word matched, so a misspelt kind or target ends in the usage text before the
  // conversion starts.
  std::int32_t kind = -1, target = -1;
  if (args[0] == "htd") kind = CDataConverter::kSourceHtd;
  else if (args[0] == "qvz") kind = CDataConverter::kSourceQvz;
  if (args[1] == "text1") target = 0;
  else if (args[1] == "text2") target = 1;
  if (kind < 0 || target < 0) return Fail(usage);
  const std::vector<std::string> files(args.begin() + 2, args.end());
  const ConversionRun run = ConvertFiles(files, kind, target);
  for (const std::string& m : run.messages) std::fprintf(stderr, "%s\n", m.c_str());
  std::printf("%s\n", ConversionSummary(run).c_str());
  // A single failed file makes the exit code 1, even if others were converted.
  return run.failed == 0 ? 0 : 1;
}

RegisterCommand convert({"convert",
                         "convert htd|qvz text1|text2 FILE...  convert files as Sindle does: FILE.txt beside each "
                         "(and FILE.HTD, version 2, beside a .qvz); exit 1 when any failed",
                         Convert});

}  // namespace
