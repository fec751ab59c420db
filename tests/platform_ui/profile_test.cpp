// The application profile lies where $SUITE_PROFILE_DIR says and keeps texts
// and numbers; the recent-file list keeps 16 entries, most recent first.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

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
