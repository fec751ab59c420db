// Raw rebound data files written byte by byte at the offsets of the layout,
// independently of the reader under test.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "../platform/RunCommand.h"
#include "HTFile.h"
#include "notify/UserError.h"

struct RawBytes {
  std::string b;
  explicit RawBytes(size_t n = 0) : b(n, '\0') {}
  RawBytes& I16(size_t off, std::int16_t v);
  RawBytes& I32(size_t off, std::int32_t v);
  RawBytes& F32(size_t off, float v);
  RawBytes& U8(size_t off, std::uint8_t v);
  RawBytes& Text(size_t off, const std::string& gbk);  // writes the bytes, NUL after
  RawBytes& Append(const RawBytes& o) {
    b += o.b;
    return *this;
  }
  std::int16_t GetI16(size_t off) const;
  float GetF32(size_t off) const;
};

// A header of `versionText` with valid dates, the default settings and `comps` components.
RawBytes RawHeader(const std::string& versionText, int comps, const std::string& curveGbk = "");
// The 320-byte extension.
RawBytes RawExtension(std::int16_t hasDataBlocks = 0, std::int16_t low = 100, std::int16_t high = 600);
// A 279-byte prefix with the defaults (16 readings per area, 0xFF carbonation).
RawBytes RawPrefix();
// A 374-byte body.
RawBytes RawBody(const std::string& nameGbk, int areas, int hasOriginal = 1, int origAreas = -1);
// An 80-byte test area with readings base..base+15.
RawBytes RawArea(int base, float carbonation = -1, float core = 0);
// A whole file: header (+ extension for v2/3) and `comps` components of `areas` areas
// with originals.
std::string RawFile(int version, int comps, int areas, float carbonation = 1.5f);

// Loads bytes into a file object.
void LoadBytes(CHTFile& f, const std::string& bytes);
// Stores a file object in a version and returns the bytes.
std::string StoreBytes(CHTFile& f, int version);

// The messages of the plat::UserError that `work` throws, in their order;
// none when it throws none.
template <class Work> std::vector<plat::UserMessage> ErrorMessages(Work&& work) {
  try {
    work();
  } catch (const plat::UserError& e) {
    return e.Messages();
  }
  return {};
}
// Their texts alone.
template <class Work> std::vector<std::string> ErrorTexts(Work&& work) {
  std::vector<std::string> texts;
  for (const plat::UserMessage& m : ErrorMessages(work)) texts.push_back(m.text);
  return texts;
}

// What the instrument file reader made of the file `path` read as `kind`:
// result 1, or 0 with the messages of the error it threw.
struct ImportRun {
  int result;
  std::vector<std::string> messages;
  std::string path;  // the file imported
};
ImportRun ImportInstrumentFile(CHTFile& f, const std::string& path, std::int16_t kind);

// A temporary folder removed at the end of the test program.
std::string TempFolder();

// What htdtool of the built program folder did with `args` (given to the
// shell: quote paths with blanks): its exit code and its stdout and stderr.
using HtdtoolRun = testing_shell::CommandRun;
HtdtoolRun RunHtdtoolCommand(const std::string& args);
