// import: instrument files (.qvz, .HT, .HTA) into a new rebound data file.
#include "Command.h"
#include "HTFile.h"
#include "InstrumentFileReader.h"
#include "TextImport.h"

namespace {

int Import(const Args& args) {
  if (args.size() < 3) return Fail("usage: htdtool import qvz|ht|hta|text OUT FILE...");
  if (args[0] == "text") {
    // One text file through the routine of Rebound's text import (so with its
    // messages, on stderr), into OUT. A command line cannot ask: an existing
    // OUT is replaced, as every verb replaces its output.
    if (args.size() != 3) return Fail("usage: htdtool import text OUT.HTD IN.TXT");
    ImportTextFile(args[2], args[1], nullptr);
    return 0;
  }
  std::int16_t kind = -1;
  if (args[0] == "qvz") kind = CInstrumentFileReader::kKindQvz;
  else if (args[0] == "ht") kind = CInstrumentFileReader::kKindHt;
  else if (args[0] == "hta") kind = CInstrumentFileReader::kKindHta;
  else return Fail("the kind is qvz, ht or hta");
  CHTFile file;
  for (size_t i = 2; i < args.size(); ++i) {
    CInstrumentFileReader reader;
    reader.m_Path = args[i];
    reader.m_Kind = kind;
    reader.SetTarget(&file);
    reader.Import();
  }
  file.m_WriteVersion = 3;
  file.Store(args[1]);
  return 0;
}

RegisterCommand import({"import", "import qvz|ht|hta OUT FILE... | import text OUT IN.TXT  import instrument files, or convert a text file, into a new file OUT", Import});

}  // namespace
