// Little-endian reader and writer of packed records over a buffered file or a
// memory buffer. A read past the end throws ArchiveError; nothing is read
// partially without the caller knowing. A write that fails throws FileFailure.
#pragma once
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "notify/UserError.h"

namespace plat {

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the archive assumes a little-endian host");

// Bytes that cannot be read as asked: a file that cannot be opened or read
// ("打开文件失败！"), or data that end before what is read from them or hold
// what their layout cannot ("文件格式不正确！"). Cause() says what went wrong
// (naming the file where it is known), for the caller's own message.
class ArchiveError : public InputFailure {
 public:
  explicit ArchiveError(const std::string& cause) : InputFailure(kFormatFailedMessage, {}, cause) {}
  ArchiveError(const std::string& message, const std::string& cause) : InputFailure(message, {}, cause) {}
};

class ArchiveReader {
 public:
  // Opens a regular file for reading (OpenInputFile); throws ArchiveError,
  // without waiting, when it cannot be opened or is not a regular file.
  explicit ArchiveReader(const std::string& path);
  // Reads from memory that outlives the reader.
  ArchiveReader(const void* data, std::size_t size);
  ~ArchiveReader();
  ArchiveReader(const ArchiveReader&) = delete;
  ArchiveReader& operator=(const ArchiveReader&) = delete;

  // Reads exactly n bytes or throws.
  void Read(void* dst, std::size_t n) {
    if (n <= static_cast<std::size_t>(end_ - cur_)) {
      std::memcpy(dst, cur_, n);
      cur_ += n;
      return;
    }
    ReadSlow(dst, n);
  }
  // Passes over n bytes (a file's are sought, not read); throws like Read
  // when fewer remain.
  void Skip(std::size_t n);

  // The next n bytes as one block, read past: a packed record whose bounds
  // are checked once, then decoded from memory. Throws like Read; the block
  // stays valid until the next call on the reader.
  const unsigned char* ReadBlock(std::size_t n) {
    if (n <= static_cast<std::size_t>(end_ - cur_)) {
      const unsigned char* p = cur_;
      cur_ += n;
      return p;
    }
    return ReadBlockSlow(n);
  }

  template <class T> T Get() {
    T v;
    Read(&v, sizeof v);
    return v;
  }
  std::int16_t ReadI16() { return Get<std::int16_t>(); }
  std::uint16_t ReadU16() { return Get<std::uint16_t>(); }
  std::int32_t ReadI32() { return Get<std::int32_t>(); }
  std::uint32_t ReadU32() { return Get<std::uint32_t>(); }
  std::uint8_t ReadU8() { return Get<std::uint8_t>(); }
  float ReadF32() { return Get<float>(); }

  // Bytes between the read position and the end of the data.
  std::uint64_t Remaining() const { return total_ - Position(); }
  std::uint64_t Position() const { return consumed_ - static_cast<std::uint64_t>(end_ - cur_); }
  std::uint64_t Size() const { return total_; }
  // Throws ArchiveError with `message` unless at least n bytes remain.
  void Require(std::uint64_t n, const char* message) const {
    if (n > Remaining()) throw ArchiveError(message);
  }

 private:
  void ReadSlow(void* dst, std::size_t n);
  const unsigned char* ReadBlockSlow(std::size_t n);
  bool Fill();

  int fd_ = -1;
  std::vector<unsigned char> buf_;
  std::vector<unsigned char> block_;  // a block that spans two fills of buf_
  const unsigned char* cur_ = nullptr;
  const unsigned char* end_ = nullptr;
  std::uint64_t consumed_ = 0;  // bytes taken from the source into the buffer so far
  std::uint64_t total_ = 0;
};

class ArchiveWriter {
 public:
  // Writes into a file descriptor that the caller owns; a failed write names
  // `name` (the file the bytes are meant for) and the cause.
  explicit ArchiveWriter(int fd, std::string name = {});
  // Writes into memory.
  ArchiveWriter();
  ~ArchiveWriter();
  ArchiveWriter(const ArchiveWriter&) = delete;
  ArchiveWriter& operator=(const ArchiveWriter&) = delete;

  void Write(const void* src, std::size_t n) {
    if (n <= static_cast<std::size_t>(buf_.size() - used_)) {
      std::memcpy(buf_.data() + used_, src, n);
      used_ += n;
      return;
    }
    WriteSlow(src, n);
  }
  // Room for the next n bytes, which the caller fills before any other call
  // on the writer: a packed record encoded straight into the buffer.
  unsigned char* WriteBlock(std::size_t n) {
    if (n <= static_cast<std::size_t>(buf_.size() - used_)) {
      unsigned char* p = buf_.data() + used_;
      used_ += n;
      return p;
    }
    return WriteBlockSlow(n);
  }
  template <class T> void Put(const T& v) { Write(&v, sizeof v); }
  void WriteI16(std::int16_t v) { Put(v); }
  void WriteU16(std::uint16_t v) { Put(v); }
  void WriteI32(std::int32_t v) { Put(v); }
  void WriteU32(std::uint32_t v) { Put(v); }
  void WriteU8(std::uint8_t v) { Put(v); }
  void WriteF32(float v) { Put(v); }

  // Pushes buffered bytes to the file; throws FileFailure on failure.
  void Flush();
  // Memory writers: everything written so far.
  const std::string& Bytes();
  std::uint64_t Written() const { return written_ + used_; }

 private:
  void WriteSlow(const void* src, std::size_t n);
  unsigned char* WriteBlockSlow(std::size_t n);
  // Writes out the first `count` buffered bytes and keeps the others.
  void Drain(std::size_t count);

  int fd_ = -1;
  std::string name_;
  std::string mem_;
  std::vector<unsigned char> buf_;
  std::size_t used_ = 0;
  std::uint64_t written_ = 0;
};

}  // namespace plat
