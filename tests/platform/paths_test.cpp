/*
 * Checks the path helpers first as plain text, split and joined with either separator, and then
 * against real folders, where links, letter case and the files present decide the answer. The
 * tests that write files work in a folder of their own under the temporary directory, named with
 * the process id and removed as their last step. The program folder is state of the whole process:
 * ProgramPath and SuiteFolder answer from the last one set, so the test that changes it sets it
 * once more before it ends.
 */
#include <filesystem>
#include <gtest/gtest.h>

#include "archive/SafeFile.h"
#include "fs/Paths.h"

using namespace plat;

TEST(Paths, HelpersAcceptBothSeparators) {
  // The last separator of either kind ends the folder, which is given without it, and only the
  // last dot of the name starts the extension. So "f.tar.gz" has the extension "gz" and keeps
  // "f.tar", while "name." loses its dot although its extension is empty.
  struct Case {
    const char* path;
    const char* folder;
    const char* withoutExt;
    const char* name;
    const char* ext;
  } cases[] = {
      {"C:\\a.b\\c", "C:\\a.b", "C:\\a.b\\c", "c", ""},  // a folder's dot starts no extension
      {"/data/site.v2/proj", "/data/site.v2", "/data/site.v2/proj", "proj", ""},
      {"/data/site.v2/C001.Ht", "/data/site.v2", "/data/site.v2/C001", "C001.Ht", "Ht"},
      {"name.", "", "name", "name.", ""},
      {"/tmp/x/data.HTD", "/tmp/x", "/tmp/x/data", "data.HTD", "HTD"},
      {"abc", "", "abc", "abc", ""},
      {"d:/mixed\\path/f.tar.gz", "d:/mixed\\path", "d:/mixed\\path/f.tar", "f.tar.gz", "gz"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(GetFolderOfPath(c.path), c.folder);
    EXPECT_EQ(GetPathWithoutExt(c.path), c.withoutExt);
    EXPECT_EQ(GetFileName(c.path), c.name);
    EXPECT_EQ(GetFileExt(c.path), c.ext);
  }
}

TEST(Paths, SuitePathsMapIntoTheProgramFolder) {
  // A leading backslash does not make the second part absolute. Backslashes become slashes and
  // ".exe" is dropped, while other extensions such as ".ini" stay.
  EXPECT_EQ(JoinPath("/opt/suite", "\\Tools\\Tolvane.exe"), "/opt/suite/Tools/Tolvane");
  EXPECT_EQ(JoinPath("/opt/suite/", "Sindle.exe"), "/opt/suite/Sindle");
  EXPECT_EQ(JoinPath("/opt/suite", "\\rebound.ini"), "/opt/suite/rebound.ini");
  // This has to come before the calls below that set a folder, or it would only show what the test
  // itself had put there.
  EXPECT_FALSE(ProgramFolder().empty());
  SetProgramFolder("/somewhere");
  // The wildcard passes through as text; nothing is looked up on disk.
  EXPECT_EQ(ProgramPath("\\Tools\\*.cve"), "/somewhere/Tools/*.cve");
  // The programs in the suite's Tools folder find the suite above it.
  const struct {
    // The last folder is taken off only when its whole name is "Tools", in either case shown:
    // "/opt/MyTools" stays as it is, and "/Tools" leaves "/" and not an empty path.
    const char* program;
    const char* suite;
  } suites[] = {{"/somewhere", "/somewhere"}, {"/opt/suite/Tools", "/opt/suite"}, {"/opt/suite/tools", "/opt/suite"},
                {"/Tools", "/"}, {"/opt/MyTools", "/opt/MyTools"}};
  for (const auto& c : suites) {
    SetProgramFolder(c.program);
    EXPECT_EQ(SuiteFolder(), c.suite) << c.program;
  }
  // Keeps the last folder of the table from reaching tests that run later in the same process.
  SetProgramFolder("");
}

TEST(Paths, SameFileFollowsLinksAndSpellings) {
  namespace fs = std::filesystem;
  const fs::path d = fs::temp_directory_path() / ("same_file_" + std::to_string(::getpid()));
  fs::create_directories(d / "sub");
  WriteFileSafely((d / "a.HTD").string(), "x");
  fs::create_symlink(d / "a.HTD", d / "link.HTD");
  EXPECT_TRUE(SameFile((d / "a.HTD").string(), (d / "sub/../a.HTD").string()));
  EXPECT_TRUE(SameFile((d / "a.HTD").string(), (d / "link.HTD").string()));
  // Here one file exists and the other does not, so they cannot be the same.
  EXPECT_FALSE(SameFile((d / "a.HTD").string(), (d / "b.HTD").string()));
  // Files not yet on disk: the same path however it is spelled.
  EXPECT_TRUE(SameFile((d / "new.HTD").string(), (d / "sub/../new.HTD").string()));
  // The equal file name is not enough: the folders differ once the paths are resolved.
  EXPECT_FALSE(SameFile((d / "new.HTD").string(), (d / "sub/new.HTD").string()));
  fs::remove_all(d);
}

// A target is one file whatever the case of its name.
TEST(Paths, ATargetDifferingOnlyInCaseIsThatFile) {
  namespace fs = std::filesystem;
  const fs::path d = fs::temp_directory_path() / ("target_case_" + std::to_string(::getpid()));
  fs::create_directories(d / "site.v2");
  const std::string folder = (d / "site.v2").string();
  WriteFileSafely(folder + "/C002.htd", "x");
  EXPECT_EQ(ExistingCaseOf(folder + "/C002.HTD"), folder + "/C002.htd");
  EXPECT_EQ(ExistingCaseOf(folder + "/C002.htd"), folder + "/C002.htd");
  EXPECT_EQ(ExistingCaseOf(folder + "/C003.HTD"), folder + "/C003.HTD");  // none: as named
  // From here both spellings exist, which takes a file system that tells case apart; the exact
  // name must then win over the other.
  WriteFileSafely(folder + "/C002.HTD", "y");
  EXPECT_EQ(ExistingCaseOf(folder + "/C002.HTD"), folder + "/C002.HTD");  // its own name first
  // Neither file exists, so the answer comes from the paths: the ".." is resolved and the case of
  // the name ignored. The next two checks show that another folder or another extension still
  // makes another target.
  EXPECT_TRUE(SameTarget(folder + "/new.HTD", folder + "/../site.v2/NEW.htd"));
  EXPECT_FALSE(SameTarget(folder + "/new.HTD", d.string() + "/new.HTD"));
  EXPECT_FALSE(SameTarget(folder + "/new.HTD", folder + "/new.HTA"));
  fs::remove_all(d);
}

TEST(Paths, AbsolutePathsStartAtTheRoot) {
  const std::string cwd = std::filesystem::current_path().string();
  EXPECT_EQ(AbsolutePath("Samples/sample.HTD"), cwd + "/Samples/sample.HTD");
  // The "a/.." pair cancels out although the test never makes a folder "a", and the backslash
  // counts as a separator.
  EXPECT_EQ(AbsolutePath("./a/../Samples\\x.HTD"), cwd + "/Samples/x.HTD");
  EXPECT_EQ(AbsolutePath("/data/工程 1/./p.HTD"), "/data/工程 1/p.HTD");
  // A closing slash is dropped, except where it is the whole path, as in the next check.
  EXPECT_EQ(AbsolutePath("/data/folder/"), "/data/folder");
  EXPECT_EQ(AbsolutePath("/"), "/");
  EXPECT_EQ(AbsolutePath(""), "");
}

TEST(Paths, ListsFilesCaseInsensitively) {
  namespace fs = std::filesystem;
  fs::path d = fs::temp_directory_path() / ("paths_test_" + std::to_string(::getpid()));
  fs::create_directories(d / "tools");
  WriteFileSafely((d / "b.CVE").string(), "x");
  WriteFileSafely((d / "a.cve").string(), "x");
  WriteFileSafely((d / "c.txt").string(), "x");
  // The pattern in lower case also finds "b.CVE". "a.cve" is written second but expected first, so
  // the list has to come back in order of name.
  auto files = ListFiles(d.string(), "*.cve");
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(GetFileName(files[0]), "a.cve");
  // The answer carries the spelling on disk, not the one asked for.
  EXPECT_EQ(GetFileName(FindEntryNoCase(d.string(), "Tools")), "tools");
  EXPECT_TRUE(FileExists(files[0]));
  EXPECT_FALSE(FileExists((d / "none").string()));
  fs::remove_all(d);
}
