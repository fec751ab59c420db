// Numbers in byte buffers, read and written in either byte order with every
// access checked against the buffer's end, and the check sums of the
// instrument links. No Qt and no I/O.
//
//   plat::ByteReader r(payload);            // front to back
//   const std::uint16_t count = r.Be16();
//   const std::uint32_t total = r.Be32();
//   if (!r.Ok()) ...                        // the payload was too short
//
//   std::vector<std::uint8_t> frame;
//   plat::ByteWriter(frame).U8(0xDE).Be16(len).Bytes(payload);
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace plat {

using ByteSpan = std::span<const std::uint8_t>;

// Reads numbers from a span, front to back. A read that does not fit in what
// is left reads nothing and returns 0 (an empty span for Bytes()), and it
// fails the reader: every later read fails too, so that a record can be read
// whole and Ok() checked once.
class ByteReader {
 public:
  ByteReader() = default;
  // Starts at `offset`; an offset past the end gives a failed reader.
  explicit ByteReader(ByteSpan bytes, std::size_t offset = 0)
      : bytes_(bytes), pos_(offset <= bytes.size() ? offset : bytes.size()), ok_(offset <= bytes.size()) {}
  ByteReader(const std::uint8_t* data, std::size_t size) : ByteReader(ByteSpan(data, size)) {}

  bool Ok() const { return ok_; }
  std::size_t Offset() const { return pos_; }
  std::size_t Remaining() const { return ok_ ? bytes_.size() - pos_ : 0; }
  bool Has(std::size_t n) const { return n <= Remaining(); }

  std::uint8_t U8() { return static_cast<std::uint8_t>(Number(1, true)); }
  std::uint16_t Be16() { return static_cast<std::uint16_t>(Number(2, true)); }
  std::uint32_t Be24() { return Number(3, true); }
  std::uint32_t Be32() { return Number(4, true); }
  std::uint16_t Le16() { return static_cast<std::uint16_t>(Number(2, false)); }
  std::uint32_t Le32() { return Number(4, false); }
  // The next n bytes.
  ByteSpan Bytes(std::size_t n);
  bool Skip(std::size_t n);

 private:
  std::uint32_t Number(std::size_t size, bool bigEndian);

  ByteSpan bytes_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

// Appends numbers to a byte vector, or to a string that holds bytes (a zip
// archive built in memory).
class ByteWriter {
 public:
  explicit ByteWriter(std::vector<std::uint8_t>& out) : bytes_(&out) {}
  explicit ByteWriter(std::string& out) : text_(&out) {}

  ByteWriter& U8(std::uint32_t x) { return Number(x, 1, true); }
  ByteWriter& Be16(std::uint32_t x) { return Number(x, 2, true); }
  ByteWriter& Be24(std::uint32_t x) { return Number(x, 3, true); }
  ByteWriter& Be32(std::uint32_t x) { return Number(x, 4, true); }
  ByteWriter& Le16(std::uint32_t x) { return Number(x, 2, false); }
  ByteWriter& Le32(std::uint32_t x) { return Number(x, 4, false); }
  ByteWriter& Le64(std::uint64_t x) { return Number(x, 8, false); }
  ByteWriter& Bytes(ByteSpan bytes);
  ByteWriter& Fill(std::size_t n, std::uint8_t value);
  std::size_t Size() const { return bytes_ ? bytes_->size() : text_->size(); }

 private:
  // The low `size` bytes of x; higher bits are dropped.
  ByteWriter& Number(std::uint64_t x, std::size_t size, bool bigEndian);
  void Append(const std::uint8_t* data, std::size_t n);

  std::vector<std::uint8_t>* bytes_ = nullptr;  // one of the two
  std::string* text_ = nullptr;
};

// Stores a number at `offset` of a span (a field patched after the fact, a
// fixed-size record); false, and nothing written, when it does not fit.
bool StoreBe16(std::span<std::uint8_t> bytes, std::size_t offset, std::uint32_t x);
bool StoreBe32(std::span<std::uint8_t> bytes, std::size_t offset, std::uint32_t x);
bool StoreLe16(std::span<std::uint8_t> bytes, std::size_t offset, std::uint32_t x);
bool StoreLe32(std::span<std::uint8_t> bytes, std::size_t offset, std::uint32_t x);

// The additive check sums of the link frames: the sum of the bytes, kept to
// 8 or 16 bits. `start` continues a sum over an earlier piece.
std::uint8_t Sum8(ByteSpan bytes, std::uint8_t start = 0);
std::uint16_t Sum16(ByteSpan bytes, std::uint16_t start = 0);

// CRC-16/XMODEM (polynomial 0x1021, initial value 0, no reflection, no final
// XOR), as YMODEM checks its blocks. "123456789" gives 0x31C3. `start`
// continues a CRC over an earlier piece.
std::uint16_t Crc16Xmodem(ByteSpan bytes, std::uint16_t start = 0);

}  // namespace plat
