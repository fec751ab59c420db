#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "archive/Archive.h"
#include "archive/SafeFile.h"
#include "text/TextFile.h"

using namespace plat;
namespace fs = std::filesystem;

namespace {
fs::path TempDir() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("archive_test_" + std::to_string(::getpid()));
    fs::create_directories(d);
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(fs::temp_directory_path() / ("archive_test_" + std::to_string(::getpid())), ec);
    });
    return d;
  }();
  return dir;
}
}  // namespace

TEST(Archive, LittleEndianRoundTripAndShortRead) {
  ArchiveWriter w;
  w.WriteI16(-2);
  w.WriteI32(0x01020304);
  w.WriteF32(1.5f);
  w.WriteU8(0xAB);
  const std::string bytes = w.Bytes();
  ASSERT_EQ(bytes.size(), 11u);
  EXPECT_EQ(bytes.substr(0, 6), std::string("\xFE\xFF\x04\x03\x02\x01", 6));

  ArchiveReader r(bytes.data(), bytes.size());
  EXPECT_EQ(r.ReadI16(), -2);
  EXPECT_EQ(r.ReadI32(), 0x01020304);
  EXPECT_EQ(r.ReadF32(), 1.5f);
  EXPECT_EQ(r.Remaining(), 1u);
  EXPECT_THROW(r.ReadI16(), ArchiveError);
}

TEST(Archive, FileReaderCrossesBufferBoundaries) {
  fs::path p = TempDir() / "big.bin";
  std::string data(200000, '\0');
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
  WriteFileSafely(p.string(), data);
  ArchiveReader r(p.string());
  EXPECT_EQ(r.Size(), data.size());
  std::string got(data.size() - 3, '\0');
  r.Read(&got[0], 1);
  r.Read(&got[1], got.size() - 1);
  EXPECT_EQ(got, data.substr(0, got.size()));
  EXPECT_EQ(r.Remaining(), 3u);
  char four[4];
  EXPECT_THROW(r.Read(four, 4), ArchiveError);
  EXPECT_THROW(ArchiveReader((TempDir() / "missing").string()), ArchiveError);
}

// What cannot be read is a failure of the input in the suite's words, the
// cause below them.
TEST(Archive, ReadFailuresCarryTheSuitesMessageAndTheCause) {
  const std::string missing = (TempDir() / "missing").string();
  const auto failure = [](const std::function<void()>& read) -> std::pair<std::string, std::string> {
    try {
      read();
    } catch (const InputFailure& e) {
      return {e.what(), e.Cause()};
    }
    return {};
  };
  const auto [opened, openCause] = failure([&] { ArchiveReader r(missing); });
  EXPECT_EQ(openCause, "cannot open " + missing + ": " + std::strerror(ENOENT));
  EXPECT_EQ(opened, "打开文件失败！\n" + openCause);
  const std::string two = "ab";
  const auto [shortRead, shortCause] = failure([&] {
    ArchiveReader r(two.data(), two.size());
    r.ReadI32();
  });
  EXPECT_EQ(shortRead, "文件格式不正确！\nunexpected end of file");
  EXPECT_EQ(shortCause, "unexpected end of file");
}

TEST(Archive, BlocksAcrossFillsAndLargerThanTheBuffer) {
  fs::path p = TempDir() / "blocks.bin";
  std::string data(300000, '\0');
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 13 + 1);
  // Blocks of every size up to one larger than the writer's buffer.
  const size_t sizes[] = {1, 80, 653, 65536, 70000, 3};
  SaveFileSafely(p.string(), [&](ArchiveWriter& w) {
    size_t at = 0;
    for (size_t n : sizes) {
      std::memcpy(w.WriteBlock(n), data.data() + at, n);
      at += n;
    }
    w.Write(data.data() + at, data.size() - at);
  });
  ASSERT_EQ(ReadFileBytes(p.string()), data);

  ArchiveReader r(p.string());
  size_t at = 0;
  for (size_t n : sizes) {
    ASSERT_EQ(std::string(reinterpret_cast<const char*>(r.ReadBlock(n)), n), data.substr(at, n)) << n;
    at += n;
  }
  r.Skip(data.size() - at - 10);
  EXPECT_THROW(r.ReadBlock(11), ArchiveError);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.ReadBlock(10)), 10), data.substr(data.size() - 10));

  ArchiveReader m(data.data(), 5);
  EXPECT_EQ(m.ReadBlock(5), reinterpret_cast<const unsigned char*>(data.data()));
  EXPECT_THROW(m.ReadBlock(1), ArchiveError);
}

TEST(SafeFile, KeepsTheOldFileWhenTheWriteFails) {
  fs::path p = TempDir() / "keep.txt";
  WriteFileSafely(p.string(), "old contents");
  EXPECT_THROW(SaveFileSafely(p.string(),
                              [](ArchiveWriter& w) {
                                w.Write("new", 3);
                                throw FileFailure(kSaveFailedMessage, {}, "disk full");
                              }),
               FileFailure);
  EXPECT_EQ(ReadFileBytes(p.string()), "old contents");
  // no temporary file is left behind
  int entries = 0;
  for (auto& e : fs::directory_iterator(p.parent_path())) entries += e.path().filename().string().find("keep") != std::string::npos;
  EXPECT_EQ(entries, 1);
  WriteFileSafely(p.string(), "new contents");
  EXPECT_EQ(ReadFileBytes(p.string()), "new contents");
  // a folder that does not exist fails cleanly
  EXPECT_THROW(WriteFileSafely((TempDir() / "no" / "such" / "file").string(), "x"), FileFailure);
}

// ---- the last mile of a safe save -------------------------------------------
// fsync and rename are wrapped at link time (see CMakeLists.txt), so the test
// sees what a save asks of the file system, in order.

namespace {
std::vector<std::string>* g_calls = nullptr;

std::string PathOfFd(int fd) {
  char link[64], path[4096];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = ::readlink(link, path, sizeof path - 1);
  return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : "?";
}

std::vector<std::string> Entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

fs::path FreshDir(const std::string& name) {
  fs::path d = TempDir() / name;
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}
}  // namespace

extern "C" int __real_fsync(int fd);
extern "C" int __real_rename(const char* from, const char* to);
extern "C" int __wrap_fsync(int fd) {
  if (g_calls) g_calls->push_back("fsync " + PathOfFd(fd));
  return __real_fsync(fd);
}
extern "C" int __wrap_rename(const char* from, const char* to) {
  if (g_calls) g_calls->push_back(std::string("rename ") + fs::path(from).filename().string() + " " + to);
  return __real_rename(from, to);
}

TEST(SafeFile, SyncsTheFileThenRenamesThenSyncsTheFolder) {
  const fs::path dir = fs::canonical(FreshDir("sync"));
  const std::string target = (dir / "t.HTD").string();
  std::vector<std::string> calls;
  g_calls = &calls;
  WriteFileSafely(target, "contents");
  g_calls = nullptr;
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].rfind("fsync " + (dir / ".t.HTD.").string(), 0), 0u) << calls[0];
  EXPECT_EQ(calls[1].rfind("rename .t.HTD.", 0), 0u) << calls[1];
  EXPECT_EQ(calls[1].substr(calls[1].size() - target.size()), target);
  EXPECT_EQ(calls[2], "fsync " + dir.string());
}

TEST(SafeFile, TheNextSaveRemovesWhatAKilledSaveLeft) {
  const fs::path dir = FreshDir("killed");
  const std::string target = (dir / "t.HTD").string();
  WriteFileSafely(target, "old");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    SaveFileSafely(target, [](ArchiveWriter& w) {
      w.Write(std::string(100000, 'n').data(), 100000);
      w.Flush();
      ::kill(::getpid(), SIGKILL);
    });
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  std::vector<std::string> left = Entries(dir);
  ASSERT_EQ(left.size(), 2u);  // the target and the killed save's temporary file
  EXPECT_EQ(left[0].rfind(".t.HTD.", 0), 0u);
  EXPECT_EQ(ReadFileBytes(target), "old");

  // Files of other patterns, a folder, and a temporary file whose save still
  // runs (it holds its lock) stay.
  const std::vector<std::string> others = {".t.HTD.ab12", ".u.HTD.AbC123", "t.HTD.AbC123", ".t.HTD.Ab-123"};
  for (const std::string& name : others) std::ofstream(dir / name) << "x";
  fs::create_directory(dir / ".t.HTD.Dir123");
  const int busy = ::open((dir / ".t.HTD.Busy99").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
  ASSERT_GE(busy, 0);
  ASSERT_EQ(::flock(busy, LOCK_EX | LOCK_NB), 0);

  WriteFileSafely(target, "new");
  ::close(busy);
  EXPECT_EQ(ReadFileBytes(target), "new");
  std::vector<std::string> expected = others;
  expected.insert(expected.end(), {".t.HTD.Busy99", ".t.HTD.Dir123", "t.HTD"});
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Entries(dir), expected);
}

TEST(SafeFile, TheNextSaveRemovesTheJournalsOfKilledSaves) {
  const fs::path dir = FreshDir("journals");
  const std::string target = (dir / "t.db").string();
  // A killed save's temporary file with its journal, a journal whose file is
  // gone: removed. A running save's file with its journal, and names of other
  // patterns: kept.
  for (const char* name : {".t.db.AbC123", ".t.db.AbC123-journal", ".t.db.Gone99-journal", ".t.db.Ab-123-journal",
                           ".t.db.AbC123-journal2", ".t.db.AbC12-journal", ".u.db.AbC123-journal", ".t.db.Busy99-journal"})
    std::ofstream(dir / name) << "x";
  const int busy = ::open((dir / ".t.db.Busy99").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
  ASSERT_GE(busy, 0);
  ASSERT_EQ(::flock(busy, LOCK_EX | LOCK_NB), 0);
  WriteFileSafely(target, "new");
  ::close(busy);
  EXPECT_EQ(Entries(dir), (std::vector<std::string>{".t.db.Ab-123-journal", ".t.db.AbC12-journal", ".t.db.AbC123-journal2",
                                                    ".t.db.Busy99", ".t.db.Busy99-journal", ".u.db.AbC123-journal", "t.db"}));
}

// A failed save leaves neither its temporary file nor the journal a database
// engine kept beside it: the folder holds the old file alone.
TEST(SafeFile, AFailedSaveRemovesItsJournalToo) {
  const fs::path dir = FreshDir("failed-journal");
  const std::string target = (dir / "t.db").string();
  WriteFileSafely(target, "old");
  {
    SafeFile file(target);
    std::ofstream(file.TempPath() + "-journal") << "journal";
  }
  EXPECT_EQ(Entries(dir), std::vector<std::string>{"t.db"});
  EXPECT_EQ(ReadFileBytes(target), "old");
}

// A link is saved through: the file it leads to takes the bytes and keeps its
// mode, in its own folder, and the link stays. A link to a device, a device
// itself and a link that leads nowhere are refused, naming the target.
TEST(SafeFile, ALinkIsSavedThroughAndADeviceIsRefused) {
  const fs::path dir = FreshDir("links"), elsewhere = FreshDir("links-target");
  const std::string real = (elsewhere / "real.HTD").string(), link = (dir / "link.HTD").string();
  WriteFileSafely(real, "old");
  ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
  fs::create_symlink(real, link);
  WriteFileSafely(link, "new");
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadFileBytes(real), "new");
  struct stat st {};
  ASSERT_EQ(::stat(real.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(Entries(dir), std::vector<std::string>{"link.HTD"});
  EXPECT_EQ(Entries(elsewhere), std::vector<std::string>{"real.HTD"});

  const std::string null = (dir / "null.HTD").string(), nowhere = (dir / "nowhere.HTD").string();
  fs::create_symlink("/dev/null", null);
  fs::create_symlink(dir / "missing" / "x.HTD", nowhere);
  const struct {
    std::string target, cause;
  } refused[] = {
      {null, "cannot replace " + null + ": not a regular file"},
      {"/dev/null", "cannot replace /dev/null: not a regular file"},
      {nowhere, "cannot replace " + nowhere + ": the file its link leads to: " + std::strerror(ENOENT)},
  };
  for (const auto& r : refused) {
    try {
      WriteFileSafely(r.target, "new");
      ADD_FAILURE() << r.target << " was written";
    } catch (const FileFailure& e) {
      EXPECT_EQ(std::string(e.what()), "保存文件失败！\n" + r.cause);
    }
  }
  EXPECT_TRUE(fs::is_symlink(null));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_EQ(Entries(dir), (std::vector<std::string>{"link.HTD", "nowhere.HTD", "null.HTD"}));
}

TEST(SafeFile, AReadOnlyTargetIsRefusedAndKept) {
  const fs::path dir = FreshDir("readonly");
  const std::string target = (dir / "t.HTD").string();
  WriteFileSafely(target, "marked read-only");
  ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
  try {
    WriteFileSafely(target, "new");
    ADD_FAILURE() << "a read-only file was replaced";
  } catch (const FileFailure& e) {
    EXPECT_EQ(std::string(e.what()), "保存文件失败！\ncannot replace " + target + ": the file is read-only");
  }
  EXPECT_EQ(ReadFileBytes(target), "marked read-only");
  EXPECT_EQ(Entries(dir), std::vector<std::string>{"t.HTD"});
  ::chmod(target.c_str(), 0644);
}

TEST(SafeFile, AWriteErrorNamesTheFileAndTheCause) {
  // a full disk
  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  {
    ArchiveWriter w(full, "/data/p.HTD");
    w.Write("x", 1);
    try {
      w.Flush();
      ADD_FAILURE() << "no error";
    } catch (const FileFailure& e) {
      EXPECT_EQ(e.Cause(), "cannot write /data/p.HTD: " + std::string(std::strerror(ENOSPC)));
    }
  }
  ::close(full);

  // a save that meets the end of the space it may use
  const fs::path dir = FreshDir("limit");
  const std::string target = (dir / "t.HTD").string();
  WriteFileSafely(target, "old");
  struct rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct rlimit small = saved;
  small.rlim_cur = 4096;
  auto* const oldHandler = ::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string message;
  try {
    WriteFileSafely(target, std::string(200000, 'n'));
  } catch (const FileFailure& e) {
    message = e.Cause();
  }
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(message, "cannot write " + target + ": " + std::strerror(EFBIG));
  EXPECT_EQ(ReadFileBytes(target), "old");
  EXPECT_EQ(Entries(dir), std::vector<std::string>{"t.HTD"});
}

// Every name the folder takes can be saved: a target whose name leaves no
// room for ".NAME.XXXXXX" (or its journal) gets a temporary file of a cut
// name, and the next save of the same target removes what a killed one left.
TEST(SafeFile, NamesUpToTheFoldersLimitAreSaved) {
  const fs::path dir = FreshDir("long");
  const long most = ::pathconf(dir.c_str(), _PC_NAME_MAX);
  ASSERT_GT(most, 20);
  std::vector<std::string> names;
  for (long n : {most - 17, most - 16, most - 8, most - 7, most - 1, most}) names.push_back(std::string(n, 'a'));
  std::string chinese;  // three bytes a character: the cut never splits one
  while (chinese.size() + 3 <= static_cast<std::size_t>(most)) chinese += "测";
  names.push_back(chinese);
  for (const std::string& name : names) {
    const std::string target = (dir / name).string();
    WriteFileSafely(target, "old");
    WriteFileSafely(target, "new " + name);
    EXPECT_EQ(ReadFileBytes(target), "new " + name) << name.size();
    EXPECT_EQ(Entries(dir), std::vector<std::string>{name}) << name.size();
    fs::remove(target);
  }
  // what a killed save of a long name left is removed by the next save
  const std::string name(most, 'b');
  const std::string target = (dir / name).string();
  const std::string stale = "." + name.substr(0, most - 16) + ".AbC123";
  std::ofstream(dir / stale) << "x";
  std::ofstream(dir / (stale + "-journal")) << "x";
  WriteFileSafely(target, "new");
  EXPECT_EQ(Entries(dir), std::vector<std::string>{name});
  // a name longer than the folder takes fails with the cause
  try {
    WriteFileSafely((dir / std::string(most + 1, 'c')).string(), "x");
    ADD_FAILURE() << "a name past the limit was saved";
  } catch (const FileFailure& e) {
    EXPECT_NE(e.Cause().find(std::strerror(ENAMETOOLONG)), std::string::npos) << e.what();
  }
  EXPECT_EQ(Entries(dir), std::vector<std::string>{name});
}
