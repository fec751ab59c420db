// Curve tables, curve files and the choice of the curve file for a project.
#include <cmath>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include "CalcFixtures.h"
#include "Fixtures.h"
#include "RebCurveFiles.h"
#include "archive/SafeFile.h"
#include "notify/Messages.h"
#include "text/TextFile.h"

namespace {

// Keys -1 | 0 | 1 | 2, rows at 20.0, 20.2, 20.4.
CRebTable SmallTable(float first = 20.0f) {
  CRebTable t;
  t.Build({-1, 0, 1, 2}, 3, 20.0f, 0.2f);
  const float cells[3][3] = {{11.0f, 12.0f, 10.0f}, {11.5f, 12.5f, 10.3f}, {11.7f, 12.9f, 11.26f}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) t.Row(r)[c + 1] = cells[r][c];
  t.m_First = first;
  return t;
}

std::string Bytes(const CRebCurve& c) {
  plat::ArchiveWriter w;
  c.Serialize(w);
  return w.Bytes();
}

void LoadFromBytes(CRebCurve& c, const std::string& bytes) {
  plat::ArchiveReader r(bytes.data(), bytes.size());
  c.Serialize(r);
}

// A curve with all four tables filled, a formula and undefined bytes after the texts' NULs.
CRebCurve FullCurve() {
  CRebCurve c = LinearCurve("我的曲线", "其他");
  c.m_Regulation = 0;
  c.m_UseFormula = 1;
  c.m_A = 0.025f;
  c.m_B = 2.0108f;
  c.m_C = -0.0358f;
  std::memcpy(c.m_Text, "note\0garbage", 12);
  c.m_Name[19] = 'x';  // a byte after the NUL
  c.m_Angle = SmallTable();
  c.m_Face = SmallTable();
  c.m_Pumping.Build({-1}, 0, 0, 0);  // one column, no rows
  return c;
}

}  // namespace

TEST(CurveTable, LookupCases) {
  const CRebTable t = SmallTable();
  struct Case {
    float x, key, expected;
  } cases[] = {
      {20.1f, 2.0f, 10.2f},    // halfway between 10.0 and 10.3, rounded to 0.1
      {20.1f, 7.0f, 11.2f},    // no column for the key: column 1 (halfway 11.25 -> 11.2)
      {20.1f, -1.0f, 11.2f},   // column 0's key never matches
      {20.0f, 1.0f, 12.0f},    // a row's own x gives its value
      {20.4f, 2.0f, 11.26f},   // the last row: its value as it stands
      {25.0f, 2.0f, 11.26f},   // beyond last: clamped to the last row
      {19.0f, 1.0f, 12.0f},    // below first: clamped to the first row
      {NAN, 1.0f, 0.0f},       // no row lies at or below x
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(t.Lookup(c.x, c.key), c.expected) << c.x << " key " << c.key;

  // first below the first row's x: the lookup finds no row below x
  EXPECT_EQ(SmallTable(19.0f).Lookup(19.5f, 1), 0.0f);
  CRebTable empty;
  EXPECT_EQ(empty.Lookup(30, 0), 0.0f);
  CRebTable keysOnly;  // rows without any value column
  keysOnly.Build({-1}, 3, 20, 1);
  EXPECT_EQ(keysOnly.Lookup(21, 0), 0.0f);
}

TEST(CurveTable, LookupScansTheRowsInTheirStoredOrder) {
  // rows keyed `xs`, column 1 holding 0, 1, 2, ...: the row search stops at the
  // first row above x, whatever the rows after it hold
  auto table = [](const std::vector<float>& xs) {
    CRebTable t;
    t.Build({-1, 0}, static_cast<int>(xs.size()), 0, 0);
    for (size_t r = 0; r < xs.size(); ++r) {
      t.Row(static_cast<int>(r))[0] = xs[r];
      t.Row(static_cast<int>(r))[1] = static_cast<float>(r);
    }
    t.m_First = 20;
    t.m_Last = 30;
    return t;
  };
  const struct {
    const char* what;
    std::vector<float> xs;
    float x, expected;
  } cases[] = {
      {"in order", {20, 21, 22, 23, 24}, 22.5f, 2.5f},
      {"a row out of order", {20, 25, 21, 22, 23}, 22.5f, 0.5f},  // rows 0 and 1
      {"falling rows", {24, 23, 22, 21, 20}, 22.5f, 0.0f},        // row 0 lies above x
      {"equal rows", {20, 22, 22, 22, 24}, 23.0f, 3.5f},          // past the equal rows
      {"a row not a number", {20, NAN, 22, 23, 24}, 23.5f, NAN},   // the scan stops at it
  };
  for (const auto& c : cases) {
    const float v = table(c.xs).Lookup(c.x, 0);
    if (std::isnan(c.expected)) EXPECT_TRUE(std::isnan(v)) << c.what;
    else EXPECT_FLOAT_EQ(v, c.expected) << c.what;
  }

  // rows changed between two lookups of the same table
  CRebTable t = table({20, 21, 22, 23, 24});
  EXPECT_FLOAT_EQ(t.Lookup(22.5f, 0), 2.5f);
  t.Row(1)[0] = 25;
  EXPECT_FLOAT_EQ(t.Lookup(22.5f, 0), 0.5f);
  t.Row(1)[0] = 21;
  EXPECT_FLOAT_EQ(t.Lookup(22.5f, 0), 2.5f);
  // and a table read again in place
  plat::ArchiveWriter w;
  table({20, 25, 21, 22, 23}).Serialize(w);
  plat::ArchiveReader r(w.Bytes().data(), w.Bytes().size());
  t.Serialize(r);
  EXPECT_FLOAT_EQ(t.Lookup(22.5f, 0), 0.5f);
}

TEST(CurveFile, LayoutAndByteExactRoundTrip) {
  const CRebCurve c = FullCurve();
  const std::string bytes = Bytes(c);
  // the head, then each table: cols, rows, first, last, keys, rows
  ASSERT_EQ(bytes.size(), 110u + (16 + 4 * 14 * 3) + 2 * (16 + 4 * 4 * 4) + (16 + 4));
  RawBytes raw;
  raw.b = bytes;
  EXPECT_EQ(bytes.substr(0, 8), plat::G("我的曲线"));
  EXPECT_EQ(bytes[19], 'x');
  EXPECT_EQ(bytes.substr(20, 4), plat::G("其他"));
  EXPECT_EQ(raw.GetI16(40), 0);
  EXPECT_EQ(raw.GetI16(44), 1);
  EXPECT_FLOAT_EQ(raw.GetF32(48), 0.025f);
  EXPECT_FLOAT_EQ(raw.GetF32(56), -0.0358f);
  EXPECT_EQ(bytes.substr(60, 12), std::string("note\0garbage", 12));
  EXPECT_EQ(raw.GetI16(110), 14);         // strength cols
  EXPECT_EQ(raw.GetI16(114), 2);          // rows
  EXPECT_FLOAT_EQ(raw.GetF32(118), 10);   // first
  EXPECT_FLOAT_EQ(raw.GetF32(122), 100);  // last
  EXPECT_FLOAT_EQ(raw.GetF32(126), -1);   // key of column 0
  EXPECT_FLOAT_EQ(raw.GetF32(126 + 56), 10);        // row 0, x
  EXPECT_FLOAT_EQ(raw.GetF32(126 + 56 + 56), 100);  // row 1, x

  CRebCurve back;
  LoadFromBytes(back, bytes);
  EXPECT_EQ(Bytes(back), bytes);
  EXPECT_NEAR(back.m_Angle.m_Step, 0.2f, 1e-5);  // computed on load
  EXPECT_EQ(back.m_Pumping.m_Cols, 1);
  EXPECT_EQ(back.m_Pumping.m_Step, 0.0f);
  EXPECT_EQ(back.CurveId(), 0);  // a dedicated curve named outside the table
  EXPECT_EQ(back.RegionIndex(), kRegionOther);

  // through a file, stored safely
  const std::string path = TempFolder() + "/round.cve";
  back.Store(path);
  EXPECT_EQ(plat::ReadFileBytes(path), bytes);
  CRebCurve fromFile;
  fromFile.Load(path);
  EXPECT_EQ(Bytes(fromFile), bytes);
}

TEST(CurveFile, ImpossibleFilesAreRefusedAndChangeNothing) {
  const std::string good = Bytes(FullCurve());
  const size_t angleAt = 110 + 16 + 4 * 14 * 3;  // start of the angle table
  auto withI32 = [&](size_t off, std::int32_t v) {
    std::string b = good;
    std::memcpy(&b[off], &v, 4);
    return b;
  };
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"head cut short", good.substr(0, 109)},
      {"table head cut short", good.substr(0, angleAt + 10)},
      {"rows cut short", good.substr(0, good.size() - 1)},
      {"negative columns", withI32(angleAt, -4)},
      {"negative rows", withI32(angleAt + 4, -1)},
      {"rows beyond the file", withI32(angleAt + 4, 0x7FFFFFFF)},
      {"columns beyond the file", withI32(angleAt, 0x7FFFFFFF)},
      {"rows without columns", withI32(110, 0)},
      // the largest table the editor and the curve text know, though the bytes are there
      {"columns past the largest table", withI32(angleAt, kCurveTableMaxColumns + 1) + std::string(1 << 20, '\0')},
      {"rows past the largest table", withI32(angleAt + 4, kCurveTableMaxRows + 1) + std::string(1 << 20, '\0')},
  };
  for (const auto& c : cases) {
    CRebCurve target = LinearCurve("全国普通");
    const std::string before = Bytes(target);
    try {
      LoadFromBytes(target, c.bytes);
      ADD_FAILURE() << c.what << " was accepted";
    } catch (const CurveFormatError& e) {
      EXPECT_STREQ(e.what(), kFormatMessage) << c.what;
      EXPECT_FALSE(e.Detail().empty());
    }
    EXPECT_EQ(Bytes(target), before) << c.what;
  }
}

// A curve file is no larger than its four largest tables: one that is larger
// (a real head whose strength table announces 20 x 13,421,770 rows, 1 GB) is
// refused unread, by the loader and by the list of the curve files, which
// reads only each file's head and the heads of its tables.
TEST(CurveFile, AFileLargerThanTheLargestCurveIsRefusedUnread) {
  const std::string dir = TempFolder() + "/huge-curves";
  std::filesystem::create_directories(dir);
  const auto peakKb = [] {
    struct rusage u {};
    ::getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
  };
  const long before = peakKb();
  CRebCurve largest = LinearCurve("最大曲线");
  largest.m_Strength.Build(std::vector<float>(kCurveTableMaxColumns, 0.0f), kCurveTableMaxRows, 0.0f, 0.1f);
  for (CRebTable* t : {&largest.m_Angle, &largest.m_Face, &largest.m_Pumping})
    t->Build(std::vector<float>(kCurveTableMaxColumns, 0.0f), kCurveTableMaxRows, 0.0f, 0.1f);
  largest.Store(dir + "/a.cve");
  ASSERT_EQ(std::filesystem::file_size(dir + "/a.cve"), kCurveFileMaxBytes);
  std::string head = Bytes(LinearCurve("全国规程")).substr(0, 126);
  const std::int32_t cols = 20, rows = 13421770;
  std::memcpy(&head[110], &cols, 4);
  std::memcpy(&head[114], &rows, 4);
  const std::string huge = dir + "/b.cve";
  plat::WriteFileSafely(huge, head);
  ASSERT_EQ(::truncate(huge.c_str(), static_cast<off_t>(std::uint64_t{1} << 30)), 0);  // sparse: no disk space
  const std::string bigger = dir + "/c.cve";
  plat::WriteFileSafely(bigger, plat::ReadFileBytes(dir + "/a.cve") + "x");

  CRebCurve loaded;
  loaded.Load(dir + "/a.cve");
  EXPECT_EQ(loaded.m_Pumping.m_Rows, kCurveTableMaxRows);
  for (const std::string& path : {huge, bigger}) {
    const std::string message =
        "文件格式不正确！\ncannot read " + path + ": larger than " + std::to_string(kCurveFileMaxBytes) + " bytes";
    try {
      loaded.Load(path);
      ADD_FAILURE() << path << " was loaded";
    } catch (const CurveFormatError& e) {
      EXPECT_EQ(std::string(e.what()), message);
    }
    try {
      ReadCurveHead(path);
      ADD_FAILURE() << path << " was listed";
    } catch (const CurveFormatError& e) {
      EXPECT_EQ(std::string(e.what()), message);
    }
  }
  const auto files = ListCurveFiles(dir, CurveOpenFailure::Report);
  ASSERT_EQ(files.files.size(), 1u);
  EXPECT_EQ(files.files[0].name, plat::G("最大曲线"));
  EXPECT_FALSE(files.openFailure);
  EXPECT_LT(peakKb() - before, 64 * 1024) << "a curve file was read past its head";
  std::filesystem::remove_all(dir);
}

// The list reads each file's head and its tables' heads only, and refuses
// exactly the files that the loader refuses, naming them.
TEST(CurveFiles, TheHeadOfAFileIsReadAsTheLoaderReadsIt) {
  const std::string dir = TempFolder() + "/heads";
  std::filesystem::create_directories(dir);
  const std::string good = Bytes(FullCurve());
  const size_t angleAt = 110 + 16 + 4 * 14 * 3;
  auto withI32 = [&](size_t off, std::int32_t v) {
    std::string b = good;
    std::memcpy(&b[off], &v, 4);
    return b;
  };
  const std::string files[] = {good,
                               good + "after the tables",
                               good.substr(0, good.size() - 1),
                               good.substr(0, 109),
                               withI32(angleAt + 4, 3),
                               withI32(angleAt, kCurveTableMaxColumns + 1),
                               withI32(110, 0)};
  for (const std::string& bytes : files) {
    const std::string path = dir + "/c.cve";
    plat::WriteFileSafely(path, bytes);
    CRebCurve curve;
    std::string loaded, listed;
    try {
      curve.Load(path);
    } catch (const CurveFormatError& e) {
      loaded = e.what();
    }
    CurveHead head;
    try {
      head = ReadCurveHead(path);
    } catch (const CurveFormatError& e) {
      listed = e.what();
    }
    EXPECT_EQ(listed, loaded) << bytes.size();
    if (loaded.empty()) {
      EXPECT_EQ(head.name, curve.NameText());
      EXPECT_EQ(head.regulation, curve.m_Regulation);
    } else {
      EXPECT_EQ(loaded.rfind("文件格式不正确！\n" + path + ": ", 0), 0u) << loaded;
    }
  }
}

TEST(CurveFiles, ListByKindAndChooseTheFileAHeaderNames) {
  const std::string dir = TempFolder() + "/curves";
  std::filesystem::create_directories(dir);
  auto write = [&](const std::string& file, const std::string& nameUtf8, int regulation, float a) {
    CRebCurve c = LinearCurve(nameUtf8);
    c.m_Regulation = regulation;
    c.m_A = a;  // tells the files apart
    c.Store(dir + "/" + file);
  };
  write("b.cve", "全国规程", 1, 2);
  write("a.cve", "全国规程", 1, 1);  // first in name order
  write("c.CVE", "全国规程", 0, 3);
  write("d.cve", "我的曲线", 0, 4);
  write("e.cve", "奇怪标志", 2, 5);  // a flag of neither kind
  plat::WriteFileSafely(dir + "/bad.cve", "not a curve");
  write("f.txt", "全国规程", 1, 6);

  const auto files = ListCurveFiles(dir, CurveOpenFailure::Report).files;
  ASSERT_EQ(files.size(), 5u);  // the unreadable file and the .txt are left out
  EXPECT_EQ(CurveNamesOfKind(files, 0), (std::vector<std::string>{plat::G("全国规程"), plat::G("全国规程")}));
  EXPECT_EQ(CurveNamesOfKind(files, 1), (std::vector<std::string>{plat::G("全国规程"), plat::G("我的曲线")}));

  const struct {
    const char* name;
    int kind;
    float a;  // 0: no file
  } cases[] = {
      {"全国规程", 0, 1}, {"全国规程", 1, 3}, {"我的曲线", 1, 4}, {"我的曲线", 0, 0},
      {"奇怪标志", 0, 0}, {"奇怪标志", 1, 0}, {"全国普通", 0, 0}, {"全国规程", 2, 0},
  };
  for (const auto& c : cases) {
    const CurveFileEntry* found = FindCurveFile(files, plat::G(c.name), c.kind);
    CHTFile f = ProjectOf(c.name, {});
    f.m_Header.m_CurveKind = static_cast<std::int16_t>(c.kind);
    CRebCurve curve;
    curve.m_A = -7;
    const bool loaded = LoadCurveFor(curve, dir, f.m_Header);
    EXPECT_EQ(loaded, c.a != 0) << c.name << " kind " << c.kind;
    EXPECT_EQ(found != nullptr, c.a != 0) << c.name << " kind " << c.kind;
    EXPECT_EQ(curve.m_A, c.a != 0 ? c.a : -7) << c.name << " kind " << c.kind;
  }
}

TEST(CurveFiles, AFileThatCannotBeOpenedEndsTheScan) {
  const std::string dir = TempFolder() + "/curves-open";
  std::filesystem::create_directories(dir);
  LinearCurve("全国规程").Store(dir + "/a.cve");
  LinearCurve("我的曲线").Store(dir + "/c.cve");
  const std::vector<std::string> paths = {dir + "/a.cve", dir + "/missing.cve", dir + "/c.cve"};
  const CurveFileList reported = ReadCurveEntries(paths, CurveOpenFailure::Report);
  EXPECT_EQ(reported.files.size(), 1u);
  EXPECT_EQ(reported.openFailure, (plat::UserMessage{"无法打开文件：" + dir + "/missing.cve", plat::Icon::Warning}));
  const CurveFileList silent = ReadCurveEntries(paths, CurveOpenFailure::Silent);
  EXPECT_EQ(silent.files.size(), 1u);
  EXPECT_FALSE(silent.openFailure);
}

TEST(CurveFiles, ShippedCurvesAreFormulaCurvesWithMatchingTables) {
  const std::string tools = std::string(SUITE_DIR) + "/Tools";
  const struct {
    const char* name;
    float a, b, c;
  } curves[] = {{"全国规程", 0.025f, 2.0108f, -0.0358f}, {"全国普通", 0.034488f, 1.94f, -0.0173f}};
  for (const auto& s : curves) {
    CRebCurve c;
    ASSERT_TRUE(LoadCurveFor(c, tools, plat::G(s.name), 0)) << s.name;
    EXPECT_EQ(c.m_Regulation, 1);
    EXPECT_NE(c.m_UseFormula, 0);
    EXPECT_FLOAT_EQ(c.m_A, s.a);
    EXPECT_FLOAT_EQ(c.m_B, s.b);
    EXPECT_FLOAT_EQ(c.m_C, s.c);
    // the strength table holds the formula's values
    for (float r : {20.0f, 33.4f, 47.0f, 60.0f})
      for (float d : {0.0f, 2.5f, 6.0f}) {
        const double f = s.a * std::pow(static_cast<double>(r), s.b) * std::pow(10.0, s.c * d);
        EXPECT_NEAR(c.m_Strength.Lookup(r, d), f, 0.1) << s.name << " R " << r << " d " << d;
      }
    // corrections: horizontal and side give none; upward lowers, the top face raises
    EXPECT_EQ(c.AngleCorrection(30, 0), 0.0f);
    EXPECT_FLOAT_EQ(c.AngleCorrection(30, 90), -5.0f);
    EXPECT_FLOAT_EQ(c.AngleCorrection(25, 90), -5.5f);
    EXPECT_EQ(c.FaceCorrection(30, 0), 0.0f);
    EXPECT_FLOAT_EQ(c.FaceCorrection(30, 1), 1.5f);
    EXPECT_FLOAT_EQ(c.FaceCorrection(20, 2), -3.0f);
  }
}
