#include <ctime>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

#include "TransferUtil.h"
#include "archive/SafeFile.h"
#include "text/CFormat.h"
#include "text/GbkText.h"

namespace fs = std::filesystem;
using plat::G;

namespace {

std::string GbkDate(int y, int m, int d) { return G(plat::Format("%04d年%02d月%02d日", y, m, d)); }

std::tm Today() {
  std::time_t t = std::time(nullptr);
  std::tm tm {};
  localtime_r(&t, &tm);
  return tm;
}

}  // namespace

TEST(TransferUtil, PathParts) {
  struct Case {
    const char* path;
    const char* folder;
    const char* title;
  } cases[] = {
      {"C:\\a\\b.txt", "C:\\a", "b"},
      {"b.txt", "", "b"},
      {"C:\\a\\b.c.txt", "C:\\a", "b.c"},
      {"C:\\a\\readme", "C:\\a", ""},
      {"C:\\x.y\\name", "C:\\x.y", ""},  // the dot of a folder is no extension
      {"/tmp/out/A.QRW", "/tmp/out", "A"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetFolderOfPath(c.path), c.folder) << c.path;
    EXPECT_EQ(GetFileTitleOfPath(c.path), c.title) << c.path;
  }
  EXPECT_EQ(GetFileNameOfPath("C:\\a\\b.txt"), "b.txt");
  EXPECT_EQ(GetFileNameOfPath("b.txt"), "b.txt");
}

TEST(TransferUtil, PathExists) {
  EXPECT_TRUE(PathExists("C:\\"));   // a drive root, without looking at the disk
  EXPECT_TRUE(PathExists("Y:\\"));
  EXPECT_FALSE(PathExists("A:\\"));  // A and Z are no roots
  EXPECT_FALSE(PathExists("c:\\"));  // searched for, and not found
  EXPECT_FALSE(PathExists(""));
  const fs::path dir = fs::temp_directory_path() / ("util_test_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  EXPECT_TRUE(PathExists(dir.string()));  // folders count
  plat::WriteFileSafely((dir / "f.ini").string(), "x");
  EXPECT_TRUE(PathExists((dir / "f.ini").string()));
  EXPECT_FALSE(PathExists((dir / "g.ini").string()));

  // unique paths: A.QTW, A-1.QTW, A-1-1.QTW
  const std::string a = (dir / "A.QTW").string();
  EXPECT_EQ(MakeUniqueFilePath(a), a);
  plat::WriteFileSafely(a, "x");
  EXPECT_EQ(MakeUniqueFilePath(a), (dir / "A-1.QTW").string());
  plat::WriteFileSafely((dir / "A-1.QTW").string(), "x");
  EXPECT_EQ(MakeUniqueFilePath(a), (dir / "A-1-1.QTW").string());
  fs::remove_all(dir);
}

TEST(TransferUtil, TextConversions) {
  char buf[8];
  std::string empty;
  CStringToAnsi(buf, empty, sizeof buf);
  EXPECT_STREQ(buf, " ");  // an empty text yields a single blank, and so does the caller's text
  EXPECT_EQ(empty, " ");
  std::string chinese = "ab钢筋数据";
  CStringToAnsi(buf, chinese, 5);  // 4 bytes fit: "ab" + one character, never half of one
  EXPECT_EQ(std::string(buf), "ab" + G("钢"));
  CStringToAnsi(buf, chinese, 6);  // 5 bytes: still only one whole character
  EXPECT_EQ(std::string(buf), "ab" + G("钢"));
  std::string out;
  AnsiToCString(G("构件列表").c_str(), out);
  EXPECT_EQ(out, "构件列表");

  EXPECT_EQ(MakeSafeFileName("A.B/C"), "A-B-C");
  EXPECT_EQ(MakeSafeFileName("x*y?z\\w"), "x-y-z-w");
  EXPECT_EQ(MakeSafeFileName(""), "");
  EXPECT_EQ(MakeSafeFileName(std::string(60, 'n') + "构件构件构件构件构件构件构件构件构件构件构件"),
            std::string(60, 'n') + "构件构件构件构件构件构件构件构件构件构");  // 99 bytes at most
}

TEST(TransferUtil, NormalizeDateText) {
  const std::tm now = Today();
  const int year = now.tm_year + 1900, month = now.tm_mon + 1, day = now.tm_mday;
  struct Case {
    std::string in;
    int mode;
    std::string out;
  } cases[] = {
      {GbkDate(2015, 12, 31), 1, GbkDate(2015, 12, 30)},
      {GbkDate(2015, 3, 1), 1, GbkDate(2015, 2, 28)},
      {GbkDate(2016, 3, 1), 1, GbkDate(2016, 2, 29)},   // the day before, also in leap years
      {GbkDate(2015, 1, 1), 1, GbkDate(2014, 12, 31)},  // into the year before
      {GbkDate(2015, 1, 20), 2, GbkDate(2014, 12, 20)}, // a month back from January
      {GbkDate(2015, 3, 31), 2, GbkDate(2015, 2, 28)},  // a day February lacks
      {GbkDate(2016, 3, 30), 2, GbkDate(2016, 2, 29)},
      {GbkDate(2015, 7, 9), 3, GbkDate(2015, 7, 9)},
      {G("2015年 7月 9日"), 3, GbkDate(2015, 7, 9)},     // the G386's blank-padded form
      {G("1800年06月40日"), 3, GbkDate(year, 6, day)},   // parts out of range come from today
      {"", 3, GbkDate(year, month, day)},
      {G("junk"), 0, GbkDate(year, month, day)},
      {G("05月03日"), 3, GbkDate(year, 5, 3)},           // no year: the month is read from the start
  };
  for (const Case& c : cases) {
    std::string t = c.in;
    NormalizeDateText(t, c.mode);
    EXPECT_EQ(plat::GbkToUtf8(t), plat::GbkToUtf8(c.out)) << plat::GbkToUtf8(c.in) << " mode " << c.mode;
  }
  // a text without a month is not stepped back: today
  for (int mode : {1, 2}) {
    std::string t;
    NormalizeDateText(t, mode);
    EXPECT_EQ(t, GbkDate(year, month, day)) << mode;
  }
}

TEST(TransferUtil, DateCheckIsTheDataLibrarysOne) {
  EXPECT_TRUE(IsValidDateText(GbkDate(2016, 2, 29)));
  EXPECT_FALSE(IsValidDateText(GbkDate(2015, 2, 29)));
  EXPECT_FALSE(IsValidDateText(GbkDate(1999, 6, 1)));
}
