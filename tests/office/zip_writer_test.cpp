// The zip writer's archives, byte for byte: the records of the zip format
// with their fields in little-endian order.
#include <gtest/gtest.h>

#include <string>

#include "opc/ZipWriter.h"

namespace {

std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

TEST(ZipWriter, AStoredEntryByteForByte) {
  office::ZipWriter zip(0);
  zip.Add("a.txt", "hello");
  const std::string want = std::string(
      // local header: signature, version 2.0, flags, stored, time, date 1980-01-02
      "504b0304" "1400" "0000" "0000" "0000" "2200"
      // CRC-32 of "hello", packed and unpacked sizes, name length, no extra field
      "86a61036" "05000000" "05000000" "0500" "0000"
      // the name and the data
      "612e747874" "68656c6c6f"
      // central directory entry: made by and needed 2.0, flags, stored, time, date
      "504b0102" "1400" "1400" "0000" "0000" "0000" "2200"
      "86a61036" "05000000" "05000000" "0500"
      // extra, comment, disk, internal and external attributes, offset 0, name
      "0000" "0000" "0000" "0000" "00000000" "00000000" "612e747874"
      // end of the directory: one entry, directory of 51 bytes at 40, no comment
      "504b0506" "0000" "0000" "0100" "0100" "33000000" "28000000" "0000");
  EXPECT_EQ(Hex(zip.Finish()), want);
}

// More entries than the classic end record counts: the Zip64 end record and
// its locator come before it, with 64-bit counts, size and offsets.
TEST(ZipWriter, TheZip64EndRecordsByteForByte) {
  office::ZipWriter zip(0);
  for (int i = 0; i < 0xFFFF; ++i) zip.Add("", "");
  const std::string archive = zip.Finish();
  // 65535 local headers of 30 bytes, then the 65535 directory entries of 46.
  ASSERT_EQ(archive.size(), 0xFFFFu * 76 + 56 + 20 + 22);
  const std::string want = std::string(
      // Zip64 end: 44 bytes follow, versions 4.5, disks, the counts, the
      // directory's size (3014610) and offset (1966050)
      "504b0606" "2c00000000000000" "2d00" "2d00" "00000000" "00000000"
      "ffff000000000000" "ffff000000000000" "d2ff2d0000000000" "e2ff1d0000000000"
      // the locator: disk 0, the Zip64 end record at 4980660, one disk
      "504b0607" "00000000" "b4ff4b0000000000" "01000000"
      // the classic end: the counts saturated at FFFF, size and offset as above
      "504b0506" "0000" "0000" "ffff" "ffff" "d2ff2d00" "e2ff1d00" "0000");
  EXPECT_EQ(Hex(archive.substr(archive.size() - 98)), want);
}

}  // namespace
