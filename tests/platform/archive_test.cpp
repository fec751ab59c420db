#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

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
                                throw ArchiveError("disk full");
                              }),
               ArchiveError);
  EXPECT_EQ(ReadFileBytes(p.string()), "old contents");
  // no temporary file is left behind
  int entries = 0;
  for (auto& e : fs::directory_iterator(p.parent_path())) entries += e.path().filename().string().find("keep") != std::string::npos;
  EXPECT_EQ(entries, 1);
  WriteFileSafely(p.string(), "new contents");
  EXPECT_EQ(ReadFileBytes(p.string()), "new contents");
  // a folder that does not exist fails cleanly
  EXPECT_THROW(WriteFileSafely((TempDir() / "no" / "such" / "file").string(), "x"), ArchiveError);
}
