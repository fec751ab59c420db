/*
 * Holds the buffer handling behind the reader's and writer's inline calls, which come here when
 * the buffer cannot serve a request. The reader's unread bytes lie between cur_ and end_, and
 * Position() follows from them and consumed_. The writer gathers bytes in buf_ and passes them to
 * the descriptor or to mem_ through Drain. Its destructor writes nothing, so a file writer needs a
 * Flush() at the end, before the caller closes the descriptor.
 */
#include "archive/Archive.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "fs/InputFile.h"

namespace plat {

namespace {
constexpr std::size_t kBufferSize = 1 << 16;
constexpr std::size_t kPageSize = 4096;
const char kShortRead[] = "unexpected end of file";
}

ArchiveReader::ArchiveReader(const std::string& path) {
  std::string why;
  fd_ = OpenInputFile(path, &total_, &why);  // never waits on a FIFO or a device
  if (fd_ < 0) throw ArchiveError(kOpenFailedMessage, why);
  buf_.resize(kBufferSize);
  // An empty span sends the first read of one or more bytes to the slow path, which fills the
  // buffer.
  cur_ = end_ = buf_.data();
}

ArchiveReader::ArchiveReader(const void* data, std::size_t size) {
  cur_ = static_cast<const unsigned char*>(data);
  end_ = cur_ + size;
  // All bytes count as consumed from the start, so Position() begins at 0: for 10 bytes, 10 - 10.
  consumed_ = total_ = size;
}

ArchiveReader::~ArchiveReader() {
  if (fd_ >= 0) ::close(fd_);
}

// Overwrites buf_ from its start, so it is called only when cur_ has reached end_. False means the
// end of the data; a memory reader has no more to fetch.
bool ArchiveReader::Fill() {
  if (fd_ < 0) return false;
  for (;;) {
    ssize_t n = ::read(fd_, buf_.data(), buf_.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw ArchiveError(kOpenFailedMessage, std::string("read error: ") + std::strerror(errno));
    if (n == 0) return false;
    cur_ = buf_.data();
    end_ = cur_ + n;
    consumed_ += static_cast<std::uint64_t>(n);
    return true;
  }
}

void ArchiveReader::ReadSlow(void* dst, std::size_t n) {
  auto* out = static_cast<unsigned char*>(dst);
  while (n > 0) {
    if (cur_ == end_ && !Fill()) throw ArchiveError(kShortRead);
    std::size_t take = std::min<std::size_t>(n, end_ - cur_);
    std::memcpy(out, cur_, take);
    cur_ += take;
    out += take;
    n -= take;
  }
}

const unsigned char* ArchiveReader::ReadBlockSlow(std::size_t n) {
  // Checked before the resize, so a wrong length in the data throws instead of allocating that
  // much memory.
  if (n > Remaining()) throw ArchiveError(kShortRead);
  block_.resize(n);
  ReadSlow(block_.data(), n);
  return block_.data();
}

void ArchiveReader::Skip(std::size_t n) {
  // Past the buffer a file is not read but sought: what is skipped costs
  // neither time nor memory, however large.
  if (n > Remaining()) throw ArchiveError(kShortRead);
  const std::size_t buffered = static_cast<std::size_t>(end_ - cur_);
  if (fd_ >= 0 && n > buffered) {
    // The descriptor already stands behind the buffered bytes, so only the rest is sought. With
    // 100 bytes buffered, a skip of 300 seeks 200, and Position() still moves by 300.
    const std::uint64_t beyond = n - buffered;
    if (::lseek(fd_, static_cast<off_t>(beyond), SEEK_CUR) >= 0) {
      cur_ = end_;
      consumed_ += beyond;
      return;
    }
  }
  // Serves memory readers, skips within the buffer, and files whose seek failed; a failed seek has
  // changed nothing yet.
  while (n > 0) {
    if (cur_ == end_ && !Fill()) throw ArchiveError(kShortRead);
    std::size_t take = std::min<std::size_t>(n, end_ - cur_);
    cur_ += take;
    n -= take;
  }
}

ArchiveWriter::ArchiveWriter(int fd, std::string name) : fd_(fd), name_(std::move(name)) { buf_.resize(kBufferSize); }
ArchiveWriter::ArchiveWriter() { buf_.resize(kBufferSize); }
ArchiveWriter::~ArchiveWriter() = default;

void ArchiveWriter::Flush() { Drain(used_); }

void ArchiveWriter::Drain(std::size_t count) {
  if (fd_ < 0) {
    mem_.append(reinterpret_cast<const char*>(buf_.data()), count);
  } else {
    const unsigned char* p = buf_.data();
    std::size_t left = count;
    while (left > 0) {
      ssize_t n = ::write(fd_, p, left);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        const std::string cause = n < 0 ? std::strerror(errno) : "nothing was written";
        throw FileFailure(kSaveFailedMessage, {}, (name_.empty() ? "write error" : "cannot write " + name_) + ": " + cause);
      }
      p += n;
      left -= static_cast<std::size_t>(n);
    }
  }
  // Moving count from used_ to written_ leaves Written() the same. Both change only after all the
  // bytes are out.
  written_ += count;
  used_ -= count;
  if (used_ > 0) std::memmove(buf_.data(), buf_.data() + count, used_);
}

void ArchiveWriter::WriteSlow(const void* src, std::size_t n) {
  auto* in = static_cast<const unsigned char*>(src);
  while (n > 0) {
    // Flushes only a full buffer, so a run of small writes reaches the file in large pieces.
    if (used_ == buf_.size()) Flush();
    std::size_t take = std::min(n, buf_.size() - used_);
    std::memcpy(buf_.data() + used_, in, take);
    used_ += take;
    in += take;
    n -= take;
  }
}

unsigned char* ArchiveWriter::WriteBlockSlow(std::size_t n) {
  // The whole pages go to the file and the rest of the last one stays, so
  // that the file is still written in whole pages at page offsets.
  Drain(used_ - used_ % kPageSize);
  // With 65000 bytes used, Drain writes 61440 and keeps 3560. A block of 70000 then needs 73560
  // bytes, rounded up to 18 pages, 73728.
  if (n > buf_.size() - used_) buf_.resize((used_ + n + kPageSize - 1) / kPageSize * kPageSize);
  // Taken after the resize, which may move the buffer.
  unsigned char* p = buf_.data() + used_;
  used_ += n;
  return p;
}

const std::string& ArchiveWriter::Bytes() {
  // mem_ lacks the bytes still in buf_ until they are drained. For a file writer it stays empty.
  Flush();
  return mem_;
}

}  // namespace plat
