/*
 * Sizes, checks and rebuilds an instrument file by walking its 16-byte blocks until as many marks
 * are met as the head announces, or the bytes run out. ComputeSendSize and HoldsAllRecords share
 * WalkBlocks; BuildSendCopy makes its own walk, which steps over the settings block after each
 * mark.
 */
#include "SendCopy.h"

#include <unistd.h>

#include "text/TextFile.h"

namespace sendcopy {
namespace {

// Reading past the end gives 0, so callers can look at fixed offsets in a short file. The unsigned
// cast lets bytes from 0x80 up compare equal to values such as 0xD9.
unsigned char At(std::string_view s, std::size_t i) { return i < s.size() ? static_cast<unsigned char>(s[i]) : 0; }

std::size_t RecordCount(std::string_view file) { return At(file, 6) * 256u + At(file, 7); }

bool IsMark(std::string_view file, std::size_t at) {
  return at + 1 < file.size() && At(file, at) == 0xD9 && At(file, at + 1) == 0x98;
}

// Integer division rounds the depth blocks up: c = 17 gives 17 + 2 + 2 = 21. Counted from the end
// of a mark block, the last 2 are the settings block and the end block.
std::size_t TailBlocks(unsigned c) { return c + (c + 15) / 16 + 2; }

// The walk over the blocks: the offset after the last block read, the marks
// counted and the offset of the last block read.
struct Walk {
  std::size_t end = kBlock;
  std::size_t marks = 0;
  std::size_t last = 0;
};

Walk WalkBlocks(std::string_view file) {
  Walk w;
  const std::size_t records = RecordCount(file);
  while (w.end < file.size() && w.marks < records) {
    w.last = w.end;
    if (IsMark(file, w.end)) ++w.marks;
    w.end += kBlock;
  }
  return w;
}

}  // namespace

std::uint64_t LargestFile(std::size_t records) {
  constexpr std::uint64_t kFileHeader = 256;  // the head and the 15 blocks after it
  return kFileHeader + std::uint64_t{records} * kLargestRecordBytes;
}

std::string ReadSendFile(const std::string& path) {
  std::string why;
  plat::InputFault fault = plat::InputFault::None;
  const int fd = plat::OpenInputFile(path, nullptr, &why, &fault);
  if (fd < 0) throw plat::InputFileError(why, fault);
  char head[8] = {};
  const ssize_t n = ::pread(fd, head, sizeof head, 0);
  ::close(fd);
  // A short or failed read counts as no records, which leaves a limit of 256 bytes for the full
  // read.
  const std::size_t records = n == static_cast<ssize_t>(sizeof head) ? RecordCount(std::string_view(head, n)) : 0;
  return plat::ReadFileBytes(path, LargestFile(records));
}

std::size_t ComputeSendSize(std::string_view file) {
  if (file.size() < kBlock || RecordCount(file) == 0) return 0;
  const Walk w = WalkBlocks(file);
  return w.end + TailBlocks(At(file, w.last + 10)) * kBlock;
}

bool HoldsAllRecords(std::string_view file) {
  if (file.size() < kBlock || RecordCount(file) == 0) return false;
  const Walk w = WalkBlocks(file);
  return w.marks == RecordCount(file) && file.size() + kBlock >= ComputeSendSize(file);
}

std::string BuildSendCopy(std::string_view file) {
  if (file.size() < kBlock || RecordCount(file) == 0) return {};
  auto block = [&](std::size_t at) {
    std::string b(kBlock, '\0');
    if (at < file.size()) b.replace(0, std::min(kBlock, file.size() - at), file.substr(at, kBlock));
    return b;
  };
  std::string copy(file.substr(0, kBlock));
  const std::size_t records = RecordCount(file);
  std::size_t at = kBlock, marks = 0;
  unsigned c = 0;
  while (at < file.size() && marks < records) {
    const std::string b = block(at);
    copy += b;
    at += kBlock;
    if (!IsMark(file, at - kBlock)) continue;
    c = At(b, 10);
    ++marks;
    std::string settings = block(at);
    at += kBlock;
    settings[8] = b[15];
    for (int i = 0; i < 6; ++i) settings[9 + i] = settings[i];
    copy += settings;
  }
  // c belongs to the last mark met; with no mark it is 0 and two blocks are still added.
  for (std::size_t i = 0; i < TailBlocks(c); ++i, at += kBlock) copy += block(at);
  return copy;
}

}  // namespace sendcopy
