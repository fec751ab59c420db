// The application profile lies where $SUITE_PROFILE_DIR says and keeps texts
// and numbers, and a file that cannot be a profile is not used; the
// recent-file list keeps 16 entries, most recent first.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <functional>

#include "../platform/FifoWatchdog.h"
#include "ui/Profile.h"

namespace {

TEST(Profile, KeepsValuesPerProgramInTheFolderTheEnvironmentNames) {
  QTemporaryDir dir;
  qputenv("SUITE_PROFILE_DIR", dir.path().toUtf8());
  {
    plat::Profile p("Sample");
    EXPECT_EQ(p.FilePath(), dir.path().toStdString() + "/Sample.ini");
    EXPECT_EQ(p.GetString("Rebound", "PassWord", "none"), "none");
    EXPECT_EQ(p.GetInt("SplitterWnd", "Panes_0", -5), -5);
    p.WriteString("Rebound", "DefaultDir", "/数据/工程 1");
    p.WriteString("Rebound", "PassWord", "");
    p.WriteInt("SplitterWnd", "Panes_0", 150);
  }
  plat::Profile again("Sample");
  EXPECT_EQ(again.GetString("Rebound", "DefaultDir"), "/数据/工程 1");
  EXPECT_TRUE(again.Contains("Rebound", "PassWord"));
  EXPECT_EQ(again.GetString("Rebound", "PassWord", "x"), "");
  EXPECT_EQ(again.GetInt("SplitterWnd", "Panes_0", 0), 150);
  plat::Profile other("Other");
  EXPECT_FALSE(other.Contains("Rebound", "DefaultDir"));
  qunsetenv("SUITE_PROFILE_DIR");
}

// A profile that is no regular file, or larger than a profile can be, is
// checked without waiting and neither read nor written: the values live in
// memory for the run, and Problem() names the file and the cause.
TEST(Profile, AFileThatIsNoProfileIsNeitherReadNorWritten) {
  QTemporaryDir dir;
  qputenv("SUITE_PROFILE_DIR", dir.path().toUtf8());
  const std::string path = dir.path().toStdString() + "/Sample.ini";
  const std::string notRead = "无法读取配置文件，程序使用默认设置，本次运行中的设置不会保存。\n";
  struct Case {
    const char* what;
    std::function<void()> make;
    std::string cause;
  } cases[] = {
      {"a FIFO", [&] { ASSERT_TRUE(testing_fifo::MakeFifo(path)); }, "cannot open " + path + ": not a regular file"},
      {"a folder", [&] { ASSERT_TRUE(QDir().mkpath(QString::fromStdString(path))); },
       "cannot open " + path + ": not a regular file"},
      {"larger than a profile", [&] {
         std::ofstream(path) << "[Rebound]\nDefaultDir=/old\n";
         std::filesystem::resize_file(path, plat::kProfileMaxBytes + 1);  // sparse: no disk space
       },
       "cannot read " + path + ": larger than " + std::to_string(plat::kProfileMaxBytes) + " bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.make();
    testing_fifo::FifoWatchdog watchdog(path);
    {
      plat::Profile p("Sample");
      EXPECT_EQ(p.Problem(), notRead + c.cause);
      EXPECT_EQ(p.GetString("Rebound", "DefaultDir", "none"), "none");
      EXPECT_FALSE(p.WriteString("Rebound", "DefaultDir", "/new"));  // kept for the run only
      EXPECT_EQ(p.GetString("Rebound", "DefaultDir"), "/new");
      EXPECT_TRUE(p.Contains("Rebound", "DefaultDir"));
      EXPECT_EQ(p.GetInt("SplitterWnd", "Panes_0", -5), -5);
      p.WriteInt("SplitterWnd", "Panes_0", 150);
      EXPECT_EQ(p.GetInt("SplitterWnd", "Panes_0", -5), 150);
      p.Remove("SplitterWnd", "Panes_0");
      EXPECT_FALSE(p.Contains("SplitterWnd", "Panes_0"));
      p.Flush();
    }
    EXPECT_FALSE(watchdog.Stop()) << "the profile was waited on";
    // nothing was written: the file is what it was
    const std::filesystem::file_status st = std::filesystem::status(path);
    if (std::string(c.what) == "a FIFO") EXPECT_EQ(st.type(), std::filesystem::file_type::fifo);
    if (std::string(c.what) == "a folder") EXPECT_TRUE(std::filesystem::is_empty(path));
    if (std::string(c.what) == "larger than a profile")
      EXPECT_EQ(std::filesystem::file_size(path), plat::kProfileMaxBytes + 1);
    std::filesystem::remove_all(path);
  }
  // the largest profile is read
  {
    std::ofstream out(path);
    out << "[Rebound]\nDefaultDir=/kept\n;" << std::string(plat::kProfileMaxBytes - 30, 'x') << "\n";
  }
  ASSERT_LE(std::filesystem::file_size(path), plat::kProfileMaxBytes);
  plat::Profile p("Sample");
  EXPECT_EQ(p.Problem(), "");
  EXPECT_EQ(p.GetString("Rebound", "DefaultDir"), "/kept");
  qunsetenv("SUITE_PROFILE_DIR");
}

TEST(RecentFileList, MostRecentFirstAtMostSixteen) {
  QTemporaryDir dir;
  qputenv("SUITE_PROFILE_DIR", dir.path().toUtf8());
  plat::Profile p("Recent");
  {
    plat::RecentFileList list(p, 16);
    for (int i = 0; i < 20; ++i) list.Add("/f" + std::to_string(i) + ".htd");
    list.Add("/f10.htd");
    list.Remove(1);  // "/f19.htd"
  }
  plat::RecentFileList list(p, 16);
  list.Load();
  ASSERT_EQ(list.Entries().size(), 15u);
  EXPECT_EQ(list.Entries()[0], "/f10.htd");
  EXPECT_EQ(list.Entries()[1], "/f18.htd");
  EXPECT_EQ(list.Entries().back(), "/f4.htd");
  // An entry given from the working folder is kept from the root, and is the same entry.
  const std::string cwd = QDir::currentPath().toStdString();
  list.Add("rel/a.htd");
  list.Add(cwd + "/rel/a.htd");
  EXPECT_EQ(list.Entries()[0], cwd + "/rel/a.htd");
  EXPECT_EQ(list.Entries()[1], "/f10.htd");
  qunsetenv("SUITE_PROFILE_DIR");
}

}  // namespace
