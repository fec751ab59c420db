/*
 * Turns integers into bytes and back by shifting, so the result does not depend on the host's byte
 * order. Number reads go through Bytes(), which checks the end and moves the position; number
 * writes build their bytes in a small array and hand them to Append(), which picks the vector or
 * the string. The Store functions overwrite bytes in place, and the check sums take a start value
 * so that pieces can be chained.
 */
#include "bytes/Bytes.h"

#include <array>

namespace plat {

ByteSpan ByteReader::Bytes(std::size_t n) {
  if (!Has(n)) {
    ok_ = false;
    return {};
  }
  const ByteSpan out = bytes_.subspan(pos_, n);
  pos_ += n;
  return out;
}

bool ByteReader::Skip(std::size_t n) {
  if (!Has(n)) {
    ok_ = false;
    return false;
  }
  pos_ += n;
  return true;
}

// The most significant byte is taken first in either order, so little-endian data is walked from
// its end: 34 12 read with size 2 gives 0x12, then 0x1234.
std::uint32_t ByteReader::Number(std::size_t size, bool bigEndian) {
  const ByteSpan b = Bytes(size);
  if (b.empty()) return 0;
  std::uint32_t x = 0;
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint32_t byte = b[bigEndian ? i : size - 1 - i];
    x = x << 8 | byte;
  }
  return x;
}

void ByteWriter::Append(const std::uint8_t* data, std::size_t n) {
  if (bytes_) bytes_->insert(bytes_->end(), data, data + n);
  else text_->append(reinterpret_cast<const char*>(data), n);
}

ByteWriter& ByteWriter::Number(std::uint64_t x, std::size_t size, bool bigEndian) {
  std::uint8_t b[8];
  for (std::size_t i = 0; i < size; ++i) {
    const std::size_t shift = 8 * (bigEndian ? size - 1 - i : i);
    b[i] = static_cast<std::uint8_t>(x >> shift);
  }
  Append(b, size);
  return *this;
}

ByteWriter& ByteWriter::Bytes(ByteSpan bytes) {
  Append(bytes.data(), bytes.size());
  return *this;
}

ByteWriter& ByteWriter::Fill(std::size_t n, std::uint8_t value) {
  if (bytes_) bytes_->insert(bytes_->end(), n, value);
  else text_->append(n, static_cast<char>(value));
  return *this;
}

namespace {

bool Store(std::span<std::uint8_t> bytes, std::size_t offset, std::uint32_t x, std::size_t size, bool bigEndian) {
  // Testing the offset first keeps the subtraction from wrapping, and offset + size, which could
  // overflow, is never formed: 4 bytes at offset 3 of 6 are refused, as 6 - 3 = 3.
  if (offset > bytes.size() || size > bytes.size() - offset) return false;
  for (std::size_t i = 0; i < size; ++i) {
    const std::size_t shift = 8 * (bigEndian ? size - 1 - i : i);
    bytes[offset + i] = static_cast<std::uint8_t>(x >> shift);
  }
  return true;
}

// Entry i is the CRC of the single byte i: for 1, seven shifts take 0x0100 to 0x8000 and the
// eighth gives 0x1021.
std::array<std::uint16_t, 256> MakeCrcTable() {
  std::array<std::uint16_t, 256> table{};
  for (unsigned i = 0; i < 256; ++i) {
    std::uint16_t crc = static_cast<std::uint16_t>(i << 8);
    for (int bit = 0; bit < 8; ++bit)
      crc = static_cast<std::uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1);
    table[i] = crc;
  }
  return table;
}

}  // namespace

bool StoreBe16(std::span<std::uint8_t> b, std::size_t offset, std::uint32_t x) { return Store(b, offset, x, 2, true); }
bool StoreBe32(std::span<std::uint8_t> b, std::size_t offset, std::uint32_t x) { return Store(b, offset, x, 4, true); }
bool StoreLe16(std::span<std::uint8_t> b, std::size_t offset, std::uint32_t x) { return Store(b, offset, x, 2, false); }
bool StoreLe32(std::span<std::uint8_t> b, std::size_t offset, std::uint32_t x) { return Store(b, offset, x, 4, false); }

std::uint8_t Sum8(ByteSpan bytes, std::uint8_t start) {
  unsigned sum = start;
  for (std::uint8_t b : bytes) sum += b;
  return static_cast<std::uint8_t>(sum);
}

std::uint16_t Sum16(ByteSpan bytes, std::uint16_t start) {
  std::uint32_t sum = start;
  for (std::uint8_t b : bytes) sum += b;
  return static_cast<std::uint16_t>(sum);
}

std::uint16_t Crc16Xmodem(ByteSpan bytes, std::uint16_t crc) {
  static const std::array<std::uint16_t, 256> table = MakeCrcTable();
  // The cast drops the bits that the shift moves above 16, since the arithmetic is done in int.
  for (std::uint8_t b : bytes) crc = static_cast<std::uint16_t>(crc << 8 ^ table[(crc >> 8 ^ b) & 0xFF]);
  return crc;
}

}  // namespace plat
