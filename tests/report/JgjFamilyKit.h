// What the tests of the JGJ-family and Xiangxi reports share: data files with
// the fields those reports read beyond the common fixture, a report made and
// opened in one step, and the texts of a table's rows.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "ReportFixtures.h"
#include "archive/SafeFile.h"
#include "text/GbkText.h"

namespace jgj {

inline std::string Out(const std::string& name) { return TempFolder() + "/" + name; }

struct Extra {
  std::string structureName;  // the extension's first text (versions 2 and 3)
  int validAreas = -1;        // the header's valid test-area count; -1 leaves the fixture's
};

inline std::string WriteData(const std::string& name, const FileSpec& content, const Extra& extra = {}) {
  RawBytes f;
  f.b = BuildDataFile(content);
  if (content.version >= 2 && !extra.structureName.empty()) f.Text(1116, plat::G(extra.structureName));
  if (extra.validAreas >= 0) f.I16(26, static_cast<std::int16_t>(extra.validAreas));
  const std::string path = Out(name);
  plat::WriteFileSafely(path, f.b);
  return path;
}

// Makes a report of a format from a data file and opens it; no message is expected.
inline std::unique_ptr<office::docx::Document> Make(int format, const std::string& data, const std::string& name) {
  const RunResult r = RunReport(format, data, Out(name + ".docx"));
  EXPECT_TRUE(r.written) << name;
  EXPECT_TRUE(r.messages.empty()) << name << ": " << (r.messages.empty() ? "" : r.messages.front());
  return OpenReport(Out(name + ".docx"));
}

inline std::unique_ptr<office::docx::Document> Make(int format, const FileSpec& content, const std::string& name,
                                                    const Extra& extra = {}) {
  return Make(format, WriteData(name + ".HTD", content, extra), name);
}

// Valid, not valid, valid with results not computed and below the bounds,
// valid above the upper bound: three valid members among four.
inline FileSpec FourMembers(int validFlagOfThird = 1) {
  FileSpec s = ThreeMembers();
  s.members[2].valid = validFlagOfThird;
  s.validCount = 3;
  return s;
}

// The texts of rows `from` to `to` (1-based) of a table.
inline std::vector<std::string> Rows(office::docx::Table t, int from, int to) {
  const auto all = TableRows(t);
  return std::vector<std::string>(all.begin() + (from - 1), all.begin() + to);
}

inline const std::string kDashes = "—|——|—|—|—|—";

}  // namespace jgj
