// The database export: its two tables as declared, and the rows read back
// with SQLite for the cases that matter (area limits, blanks, ages).
#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "DatabaseExport.h"
#include "Fixtures.h"
#include "archive/SafeFile.h"
#include "db/Database.h"
#include "text/TextFile.h"

namespace {

using Row = std::vector<std::optional<std::string>>;

CompData Component(const char* name, int areas, float sd) {
  CompData c;
  plat::SetFieldUtf8(c.m_Name, name);
  plat::SetFieldUtf8(c.m_Code, "K1");
  plat::SetFieldUtf8(c.m_CastDate, "2024年03月10日");
  // The test date lies nine days before the casting date, so the exported age has to be -9 and is
  // neither clamped nor left blank.
  plat::SetFieldUtf8(c.m_TestDate, "2024年03月01日");
  plat::SetFieldUtf8(c.m_HammerNo, "H-9");
  c.m_DesignGrade = 35;
  // 21.25 has an exact binary value midway between two tenths; the row test expects 21.2 for it.
  c.m_Min = 21.25f;
  c.m_Sd = sd;
  c.m_Mean = 30.04f;
  c.m_Estimate = 25.56f;
  c.m_Carbonation = 1.7f;
  // The stored count and the length of the vector are kept equal, as both describe the same areas.
  c.m_AreaCount = static_cast<std::int16_t>(areas);
  c.m_Areas.resize(areas);
  for (int i = 0; i < areas; ++i) {
    for (int k = 0; k < 16; ++k) c.m_Areas[i].m_Readings[k] = static_cast<std::int16_t>(i + k);
    // A depth of -1 stands for "no depth" and is expected as a single space, while the first
    // area's depth of 0 is a real value and is expected as "0".
    c.m_Areas[i].m_Carbonation = i == 1 ? -1.0f : 0.5f * i;
  }
  return c;
}

CHTFile Project() {
  CHTFile f;
  CommonInfo& h = f.m_Header;
  plat::SetFieldUtf8(h.m_ProjectName, "滨江大桥");
  plat::SetFieldUtf8(h.m_ClientUnit, "委托方");
  // Twelve areas exceed the ten that the table has columns for, and three leave columns unused.
  // The second component's standard deviation of 0 tests the blank written for it.
  f.m_Components = {Component("柱一", 12, 2.345f), Component("梁", 3, 0.0f)};
  f.m_Components[1].m_Valid = 0;
  h.m_CompCount = 2;
  return f;
}

TEST(DatabaseExport, TablesHaveTheirFieldsTypesAndSizes) {
  const std::string path = TempFolder() + "/tables.db";
  ASSERT_NO_THROW(ExportDatabase(Project(), path));
  plat::db::Database db(path, false);
  const auto report = plat::db::TableFields(db, "报表数据");
  EXPECT_EQ(report, (std::vector<std::pair<std::string, std::string>>{{"项目栏", "VARCHAR(80)"}, {"项目值", "VARCHAR(80)"}}));
  const auto comp = plat::db::TableFields(db, "构件数据");
  // 13 leading columns (0 to 12), ten of readings (13 to 22), one depth of the component (23) and
  // ten depths of areas (24 to 33) make 34.
  ASSERT_EQ(comp.size(), 34u);
  EXPECT_EQ(comp[0], (std::pair<std::string, std::string>{"序号", "INTEGER"}));
  EXPECT_EQ(comp[12], (std::pair<std::string, std::string>{"测区数", "VARCHAR(80)"}));
  EXPECT_EQ(comp[13], (std::pair<std::string, std::string>{"测区01回弹数据", "VARCHAR(160)"}));
  EXPECT_EQ(comp[22], (std::pair<std::string, std::string>{"测区10回弹数据", "VARCHAR(160)"}));
  EXPECT_EQ(comp[23], (std::pair<std::string, std::string>{"构件碳化深度", "VARCHAR(80)"}));
  EXPECT_EQ(comp[33], (std::pair<std::string, std::string>{"测区10碳化深度", "VARCHAR(80)"}));
}

TEST(DatabaseExport, RowsReadBack) {
  const std::string path = TempFolder() + "/rows.db";
  // an existing file is replaced as a whole
  plat::WriteFileSafely(path, "not a database");
  ASSERT_NO_THROW(ExportDatabase(Project(), path));
  plat::db::Database db(path, false);

  const auto report = plat::db::ReadTable(db, "报表数据");
  ASSERT_EQ(report.rows.size(), 7u);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"仪器编号", "H-9"}, {"传感器编号", " "}, {"委托单位", "委托方"}, {"委托编号", " "},
      {"导入时间", ""},    {"工程名称", "滨江大桥"}, {"构件总数", "2"}};
  // value_or("null") keeps an SQL NULL apart from an empty or blank text, so a missing value fails
  // the comparison. Row 4 holds the time of the export, which changes with each run; only its form
  // is checked below.
  for (size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(report.rows[i][0].value_or("null"), expected[i].first);
    if (i != 4) EXPECT_EQ(report.rows[i][1].value_or("null"), expected[i].second);
  }
  EXPECT_TRUE(std::regex_match(*report.rows[4][1], std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)")));

  const auto comps = plat::db::ReadTable(db, "构件数据");
  ASSERT_EQ(comps.rows.size(), 2u);  // the invalid component too
  const Row& a = comps.rows[0];
  // Columns 0 to 12 in order, with the test date before the casting date. The last one gives 10
  // areas although the component has 12, matching the number of area columns.
  const Row head = {"1", "柱一", "K1", "2024年03月01日", "2024年03月10日", "-9", "C35", "0110", "21.2", "2.35", "30.0", "25.6", "10"};
  for (size_t i = 0; i < head.size(); ++i) EXPECT_EQ(a[i], head[i]) << comps.fields[i];
  EXPECT_EQ(a[13], "00 01 02 03 04 05 06 07 08 09 10 11 12 13 14 15 ");
  EXPECT_EQ(a[22], "09 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 ");  // area 10 of 12
  // Depths are written as whole tenths of a millimetre: 1.7 mm gives 17.
  EXPECT_EQ(a[23], "17");
  EXPECT_EQ(a[24], "0");   // 0 mm
  EXPECT_EQ(a[25], " ");   // no depth
  EXPECT_EQ(a[26], "10");  // 1.0 mm
  EXPECT_EQ(a[33], "45");  // area 10: 4.5 mm

  const Row& b = comps.rows[1];
  EXPECT_EQ(b[0], "2");
  EXPECT_EQ(b[9], " ");  // standard deviation 0
  EXPECT_EQ(b[12], "3");
  // Three areas fill columns 13 to 15 and 24 to 26. The columns of absent areas are NULL, unlike
  // the single space for an area that exists but has no depth.
  for (size_t i = 16; i <= 22; ++i) EXPECT_FALSE(b[i].has_value()) << comps.fields[i];
  for (size_t i = 27; i <= 33; ++i) EXPECT_FALSE(b[i].has_value()) << comps.fields[i];

  // no components: an empty instrument number, an empty table
  CHTFile empty;
  ASSERT_NO_THROW(ExportDatabase(empty, path));
  // A new connection is needed here, because `db` was opened on the file that this export has just
  // replaced.
  plat::db::Database again(path, false);
  EXPECT_EQ(plat::db::ReadTable(again, "报表数据").rows[0][1], " ");
  EXPECT_TRUE(plat::db::ReadTable(again, "构件数据").rows.empty());
}

TEST(DatabaseExport, DepthsAreTheTenthsTheWindowShows) {
  // Depths with more than one decimal are written as the window shows them, rounded.
  CHTFile f = Project();
  // 1.26 mm is 12.6 tenths and must give 13, and 0.26 mm below must give 3; cutting off the
  // decimals would give 12 and 2. 2.34 mm checks the other direction, 23.4 tenths giving 23.
  f.m_Components[0].m_Carbonation = 1.26f;
  f.m_Components[0].m_Areas[0].m_Carbonation = 0.26f;
  f.m_Components[0].m_Areas[2].m_Carbonation = 2.34f;
  const std::string path = TempFolder() + "/depths.db";
  ASSERT_NO_THROW(ExportDatabase(f, path));
  plat::db::Database db(path, false);
  // at(0) throws if the table came back empty, so the test fails there instead of reading a row
  // that does not exist.
  const Row a = plat::db::ReadTable(db, "构件数据").rows.at(0);
  EXPECT_EQ(a[23], "13");
  EXPECT_EQ(a[24], "3");
  EXPECT_EQ(a[26], "23");
}

TEST(DatabaseExport, FailureLeavesNoFileAndKeepsTheOld) {
  const auto messages = ErrorMessages([] { ExportDatabase(Project(), TempFolder() + "/no/such/folder/x.db"); });
  ASSERT_EQ(messages.size(), 1u);
  // rfind with position 0 matches only at the start of the text, so this checks the prefix and
  // leaves the cause after it open.
  EXPECT_EQ(messages[0].text.rfind("  创建数据库失败！ 原因：", 0), 0u) << messages[0].text;
  EXPECT_EQ(messages[0].icon, plat::Icon::Error);
  // The export must not create the missing folders of its target path.
  EXPECT_FALSE(std::filesystem::exists(TempFolder() + "/no"));

  // the target is a folder: the rename fails, the folder stays, no temporary file is left
  const std::string dir = TempFolder() + "/dbfolder";
  std::filesystem::create_directories(dir + "/target.db");
  EXPECT_EQ(ErrorMessages([&] { ExportDatabase(Project(), dir + "/target.db"); }).size(), 1u);
  EXPECT_TRUE(std::filesystem::is_directory(dir + "/target.db"));
  // The one entry counted is target.db itself, so a leftover temporary file would make it two.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
}

// Every name the folder takes: the temporary database and its engine's
// journal fit beside a target of the longest name.
TEST(DatabaseExport, NamesUpToTheFoldersLimitAreWritten) {
  const std::string dir = TempFolder() + "/long";
  std::filesystem::create_directories(dir);
  const long most = ::pathconf(dir.c_str(), _PC_NAME_MAX);
  // The temporary name adds 8 characters to the target's (a dot before, a dot and six characters
  // after) and "-journal" adds 8 more. At most - 16 both still fit unshortened, at most - 15 the
  // journal's name is one too long, at most - 8 only the temporary name fits, and at most neither
  // does.
  for (const long n : {most - 16, most - 15, most - 8, most}) {
    // The three characters of ".db" are part of n, so the whole file name is exactly n bytes long.
    const std::string target = dir + "/" + std::string(n - 3, 'd') + ".db";
    ASSERT_NO_THROW(ExportDatabase(Project(), target)) << n;
    plat::db::Database db(target, false);
    EXPECT_EQ(plat::db::ReadTable(db, "构件数据").rows.size(), 2u) << n;
    // The target goes first, so that anything still in the folder is a leftover of the export.
    std::filesystem::remove(target);
    EXPECT_TRUE(std::filesystem::is_empty(dir)) << n;
  }
}

// A write past the file-size limit: the message names the file and the
// system's cause, the old file stays and nothing is left beside it.
TEST(DatabaseExport, AWritePastTheFileSizeLimitNamesTheFileAndTheCause) {
  const std::string dir = TempFolder() + "/fsize";
  std::filesystem::create_directories(dir);
  const std::string target = dir + "/limited.db";
  plat::WriteFileSafely(target, "old");
  CHTFile big = Project();
  // 400 copies of the twelve-area component make the database outgrow the 32768 bytes allowed
  // below.
  big.m_Components.assign(400, big.m_Components[0]);
  big.m_Header.m_CompCount = 400;
  struct rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Copying the saved limits keeps the hard limit as it was; lowering only the soft one lets the
  // process raise it again afterwards.
  struct rlimit small = saved;
  small.rlim_cur = 32768;
  // By default SIGXFSZ ends the process. Ignored, it lets the write fail with EFBIG, so it has to
  // be ignored before the limit is lowered.
  auto* const oldHandler = ::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const auto messages = ErrorMessages([&] { ExportDatabase(big, target); });
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, oldHandler);
  // The checks wait until the limit and the handler are restored, since a failing ASSERT returns
  // from the test at once and would leave later tests under the small limit.
  ASSERT_EQ(messages.size(), 1u);
  // the suite's message, the engine's cause inside it
  EXPECT_EQ(messages[0].text.rfind("  创建数据库失败！ 原因：cannot write " + target + ": " + std::strerror(EFBIG), 0), 0u)
      << messages[0].text;
  EXPECT_EQ(plat::ReadFileBytes(target), "old");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
}

TEST(DatabaseExport, TheNextExportRemovesWhatAKilledOneLeft) {
  const std::string dir = TempFolder() + "/killed";
  std::filesystem::create_directories(dir);
  const std::string target = dir + "/out.db";
  // An export killed in the middle of writing its rows: the temporary file
  // and the engine's journal beside it stay behind.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    CDatabaseExport db;
    try {
      db.CreateDatabase(target);
    } catch (const plat::UserError&) {
      ::_exit(1);
    }
    // After CreateDatabase, m_strPath names the temporary file and not the target; the rows go
    // there through a second connection.
    plat::db::Database open(db.m_strPath, false);
    // The transaction is never committed, so the journal is still on disk when SIGKILL ends the
    // child without running any destructor.
    open.Begin();
    open.Execute("INSERT INTO \"构件数据\" DEFAULT VALUES");
    ::kill(::getpid(), SIGKILL);
    ::_exit(2);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Only death by a signal counts: the exits with 1 (creation failed) and 2 (the kill returned)
  // are normal ends and fail here.
  ASSERT_TRUE(WIFSIGNALED(status));
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(dir)) left.push_back(e.path().filename().string());
  // Directory order is unspecified. Sorting puts the temporary file before its journal, whose name
  // is the same with a suffix.
  std::sort(left.begin(), left.end());
  ASSERT_EQ(left.size(), 2u);
  EXPECT_TRUE(std::regex_match(left[0], std::regex(R"(\.out\.db\.[A-Za-z0-9]{6})"))) << left[0];
  EXPECT_EQ(left[1], left[0] + "-journal");

  ASSERT_NO_THROW(ExportDatabase(Project(), target));
  left.clear();
  for (const auto& e : std::filesystem::directory_iterator(dir)) left.push_back(e.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"out.db"});
}

}  // namespace
