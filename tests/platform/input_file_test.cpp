// Readers open their input without ever waiting: a FIFO, a device and a folder
// are refused at once; a regular file is read.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

#include "FifoWatchdog.h"
#include "archive/Archive.h"
#include "archive/RecordFile.h"
#include "archive/SafeFile.h"
#include "fs/InputFile.h"
#include "text/TextFile.h"

using namespace plat;
namespace fs = std::filesystem;

namespace {
// The folder is made on the first call and shared by every test here; the process id in its name
// keeps test programs running side by side apart.
fs::path Dir() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("input_file_test_" + std::to_string(::getpid()));
    // Process ids come round again, so whatever an earlier run left under the same name goes
    // before the folder is made.
    fs::remove_all(d);
    fs::create_directories(d);
    // The exit handler must be a plain function, which a lambda with captures cannot become, so it
    // builds the path again. The error code keeps a failed removal from throwing while the process
    // ends.
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(fs::temp_directory_path() / ("input_file_test_" + std::to_string(::getpid())), ec);
    });
    return d;
  }();
  return dir;
}
}  // namespace

TEST(InputFile, AFifoADeviceOrAFolderIsRefusedWithoutWaiting) {
  const std::string fifo = (Dir() / "fifo").string();
  ASSERT_TRUE(testing_fifo::MakeFifo(fifo));
  for (const std::string& path : {fifo, std::string("/dev/null"), Dir().string()}) {
    // Each path gets its own watchdog, on the FIFO even when the path is another one. It is
    // stopped after the last reader, so its one answer covers every call of the round.
    testing_fifo::FifoWatchdog watchdog(fifo);
    std::string why;
    InputFault fault = InputFault::None;
    EXPECT_EQ(OpenInputFile(path, nullptr, &why, &fault), -1) << path;
    EXPECT_EQ(why, "cannot open " + path + ": not a regular file");
    EXPECT_EQ(fault, InputFault::NotRegular);
    // On Linux an open for both reading and writing succeeds at once on a FIFO and on /dev/null,
    // so for these two the -1 has to come from a check of the file's type.
    EXPECT_EQ(OpenRegularFile(path, O_RDWR), -1) << path;
    // The old text shows that a refused read empties the caller's string, so stale bytes cannot
    // pass for the file's.
    std::string bytes = "stale";
    EXPECT_FALSE(ReadInputFile(path, bytes)) << path;
    EXPECT_EQ(bytes, "");
    EXPECT_THROW(ArchiveReader reader(path), ArchiveError) << path;
    EXPECT_THROW(ReadFileBytes(path), std::runtime_error) << path;
    char record[8] = {};
    EXPECT_FALSE(ReadRecordFile(path, record, sizeof record)) << path;
    EXPECT_FALSE(watchdog.Stop()) << "a reader waited on " << path;
  }
  std::string why;
  InputFault fault = InputFault::None;
  EXPECT_EQ(OpenInputFile((Dir() / "missing").string(), nullptr, &why, &fault), -1);
  EXPECT_EQ(why, "cannot open " + (Dir() / "missing").string() + ": " + std::strerror(ENOENT));
  EXPECT_EQ(fault, InputFault::Missing);
}

TEST(InputFile, ARegularFileIsReadWholeWithinItsLimit) {
  const std::string path = (Dir() / "data.bin").string();
  WriteFileSafely(path, "0123456789");
  std::uint64_t size = 0;
  const int fd = OpenInputFile(path, &size);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(size, 10u);
  char c = 0;
  EXPECT_EQ(::read(fd, &c, 1), 1);  // a blocking read as every reader expects
  ::close(fd);
  std::string bytes, why;
  // The limit is inclusive: ten bytes pass a limit of 10 and fail one of 9.
  EXPECT_TRUE(ReadInputFile(path, bytes, 10));
  EXPECT_EQ(bytes, "0123456789");
  InputFault fault = InputFault::None;
  EXPECT_FALSE(ReadInputFile(path, bytes, 9, &why, &fault));
  EXPECT_EQ(why, "cannot read " + path + ": larger than 9 bytes");
  EXPECT_EQ(fault, InputFault::TooLarge);
  try {
    ReadFileBytes(path, 9);
    ADD_FAILURE() << "read past its limit";
  } catch (const InputFileError& e) {
    EXPECT_EQ(e.Fault(), InputFault::TooLarge);
    EXPECT_EQ(e.Cause(), why);
    EXPECT_EQ(std::string(e.what()), "文件格式不正确！\n" + why);  // larger than its reader takes
  }
  // The record is larger than the file: ten bytes are replaced and the last six keep their 'x'. A
  // short file is thus a success, and the tail is neither cleared nor reported.
  char record[16];
  std::fill(std::begin(record), std::end(record), 'x');
  EXPECT_TRUE(ReadRecordFile(path, record, sizeof record));  // as far as the file goes
  EXPECT_EQ(std::string(record, 16), "0123456789xxxxxx");
}

// A regular file whose reads fail: the kernel's power attribute of its software
// device, while that device does not suspend itself. The record stays as it was.
TEST(InputFile, ARecordFileThatCannotBeReadIsAFailure) {
  const std::string path = "/sys/devices/software/power/autosuspend_delay_ms";
  const int fd = OpenInputFile(path);
  if (fd < 0) GTEST_SKIP() << "no " << path;
  char c = 0;
  // The case needs a file that opens but whose read fails, so one byte is tried first. A result of
  // 0, the end of the file, counts as readable too and skips the test.
  const ssize_t n = ::read(fd, &c, 1);
  ::close(fd);
  if (n >= 0) GTEST_SKIP() << path << " can be read here";
  char record[8];
  std::fill(std::begin(record), std::end(record), 'x');
  EXPECT_FALSE(ReadRecordFile(path, record, sizeof record));
  EXPECT_EQ(std::string(record, 8), "xxxxxxxx");
}
