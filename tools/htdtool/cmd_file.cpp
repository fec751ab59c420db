// store, dump and make: reading, writing and describing rebound data files.
#include <cstdio>

#include "Command.h"
#include "HTFile.h"
#include "HTJson.h"
#include "text/CFormat.h"
#include "text/TextFile.h"

namespace {

int Store(const Args& in) {
  // TakeOption removes the option from the list it is given, so it works on a copy and the size
  // check below counts just IN and OUT.
  Args args = in;
  std::string version = TakeOption(args, "--version");
  if (args.size() != 2 || version.empty()) return Fail("usage: htdtool store IN OUT --version N");
  int v = plat::ParseInt(version);
  if (v < 1 || v > 3) return Fail("the version written is 1, 2 or 3");
  CHTFile file;
  file.Load(args[0]);
  // Set after Load, so the version asked for decides the layout written, whatever version IN had.
  file.m_WriteVersion = v;
  file.Store(args[1]);
  return 0;
}

int Dump(const Args& args) {
  if (args.size() != 1) return Fail("usage: htdtool dump IN");
  CHTFile file;
  file.Load(args[0]);
  std::string json = DumpJson(file);
  // Written by length and with no newline added, so stdout holds exactly the JSON bytes.
  std::fwrite(json.data(), 1, json.size(), stdout);
  return 0;
}

int Make(const Args& in) {
  Args args = in;
  std::string version = TakeOption(args, "--version");
  if (args.size() != 2) return Fail("usage: htdtool make DESCRIPTION.json OUT [--version N]");
  CHTFile file;
  const std::string description = plat::ReadFileBytes(args[0], kMaxDescriptionBytes);
  try {
    BuildFromJson(file, description);
  } catch (const DataFormatError& e) {
    // BuildFromJson sees text and no path, so the file's name is added to the error here.
    throw e.InFile(args[0]);
  }
  // Without --version the file is written in version 3. The range is checked before Store, so a
  // bad number leaves OUT untouched.
  file.m_WriteVersion = version.empty() ? 3 : plat::ParseInt(version);
  if (file.m_WriteVersion < 1 || file.m_WriteVersion > 3) return Fail("the version written is 1, 2 or 3");
  file.Store(args[1]);
  return 0;
}

RegisterCommand store({"store", "store IN OUT --version N    load IN (any version), write OUT in version N", Store});
RegisterCommand dump({"dump", "dump IN                      the whole file as JSON", Dump});
RegisterCommand make({"make", "make DESC.json OUT [--version N]  build a file from a JSON description", Make});

}  // namespace
