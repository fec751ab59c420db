/*
 * Builds a zip archive in two growing buffers: the archive, which takes each entry's local header
 * and data, and the central directory, which lists the same entries with their offsets. Add writes
 * an entry to both; Finish joins them and closes the archive with the end records. Offsets and
 * sizes must fit 32 bits, and Zip64 records serve only a large entry count.
 */
#include "opc/ZipWriter.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

#include "bytes/Bytes.h"
#include "opc/Package.h"

namespace office {

namespace {

constexpr std::uint32_t kLocalHeader = 0x04034b50;
constexpr std::uint32_t kCentralHeader = 0x02014b50;
constexpr std::uint32_t kEndOfDirectory = 0x06054b50;
constexpr std::uint32_t kZip64End = 0x06064b50;
constexpr std::uint32_t kZip64Locator = 0x07064b50;
constexpr std::uint16_t kVersion = 20;        // 2.0: deflate
constexpr std::uint16_t kVersionZip64 = 45;   // 4.5: Zip64 end records
constexpr std::uint16_t kUtf8Names = 0x0800;  // general purpose flag bit 11
constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDeflated = 8;
// 1980-01-02 00:00 as an MS-DOS date and time, whatever the time zone.
constexpr std::uint16_t kDosDate = (0 << 9) | (1 << 5) | 2;
constexpr std::uint16_t kDosTime = 0;
constexpr std::uint64_t kMax32 = std::numeric_limits<std::uint32_t>::max();

// Fills in a 32-bit field of the archive written earlier.
void Patch32(std::string& out, std::size_t at, std::uint32_t v) {
  plat::StoreLe32(std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(out.data()), out.size()), at, v);
}

// zlib takes the length as a uInt, so the data goes through in pieces of at most 1 GiB, each
// continuing the CRC of the one before. Empty data gives 0.
std::uint32_t Crc(std::string_view data) {
  uLong crc = crc32(0L, Z_NULL, 0);
  for (std::size_t done = 0; done < data.size();) {
    const auto n = static_cast<uInt>(std::min<std::size_t>(data.size() - done, 1u << 30));
    crc = crc32(crc, reinterpret_cast<const Bytef*>(data.data() + done), n);
    done += n;
  }
  return static_cast<std::uint32_t>(crc);
}

}  // namespace

ZipWriter::ZipWriter(int compressionLevel) : level_(std::clamp(compressionLevel, 0, 9)) {}

void ZipWriter::Add(std::string_view name, std::string_view data) {
  if (data.size() > kMax32 || name.size() > 0xFFFF) throw OfficeError("package part too large: " + std::string(name));
  const std::uint64_t offset = out_.size();
  // The central directory stores this offset in a 32-bit field, so it is checked before anything
  // is written.
  if (offset > kMax32) throw OfficeError("the package is too large");
  const bool ascii = std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  const std::uint16_t flags = ascii ? 0 : kUtf8Names;
  const std::uint16_t method = level_ == 0 ? kStored : kDeflated;

  // The local header; its CRC and sizes are filled in once the data is written.
  plat::ByteWriter local(out_);
  local.Le32(kLocalHeader).Le16(kVersion).Le16(flags).Le16(method).Le16(kDosTime).Le16(kDosDate);
  // The CRC stands 14 bytes into the header, followed by the two sizes, hence the patches at sums,
  // sums + 4 and sums + 8. An offset survives out_ reallocating as it grows; a pointer would not.
  const std::size_t sums = out_.size();
  local.Le32(0)   // CRC-32
      .Le32(0)    // compressed size
      .Le32(0)    // uncompressed size
      .Le16(static_cast<std::uint16_t>(name.size()))
      .Le16(0);   // extra field
  out_.append(name);

  const std::size_t start = out_.size();
  if (method == kStored) {
    out_.append(data);
  } else {
    z_stream z{};
    // Negative window bits give raw deflate data without the zlib header and trailer, as a zip
    // entry requires.
    if (deflateInit2(&z, level_, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
      throw OfficeError("cannot build the package");
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    char chunk[16384];
    int result = Z_OK;
    while (result == Z_OK) {
      z.next_out = reinterpret_cast<Bytef*>(chunk);
      z.avail_out = sizeof chunk;
      // The whole input is there from the start, so each call asks to finish: Z_OK means the chunk
      // filled up and more output waits, Z_STREAM_END that the data is complete.
      result = deflate(&z, Z_FINISH);
      out_.append(chunk, sizeof chunk - z.avail_out);
    }
    deflateEnd(&z);
    if (result != Z_STREAM_END) throw OfficeError("cannot build the package: " + std::string(name));
  }
  const std::uint64_t packed = out_.size() - start;
  // Once this holds, packed fits its 32-bit field too.
  if (out_.size() > kMax32) throw OfficeError("the package is too large");
  const std::uint32_t crc = Crc(data);
  Patch32(out_, sums, crc);
  Patch32(out_, sums + 4, static_cast<std::uint32_t>(packed));
  Patch32(out_, sums + 8, static_cast<std::uint32_t>(data.size()));

  plat::ByteWriter(directory_)
      .Le32(kCentralHeader)
      .Le16(kVersion)  // made by: MS-DOS, so that no Unix permissions are read
      .Le16(kVersion)
      .Le16(flags)
      .Le16(method)
      .Le16(kDosTime)
      .Le16(kDosDate)
      .Le32(crc)
      .Le32(static_cast<std::uint32_t>(packed))
      .Le32(static_cast<std::uint32_t>(data.size()))
      .Le16(static_cast<std::uint16_t>(name.size()))
      .Le16(0)   // extra field
      .Le16(0)   // comment
      .Le16(0)   // disk
      .Le16(0)   // internal attributes
      .Le32(0)   // external attributes
      .Le32(static_cast<std::uint32_t>(offset));
  directory_.append(name);
  ++entries_;
}

std::string ZipWriter::Finish() {
  const std::uint64_t at = out_.size();
  const std::uint64_t size = directory_.size();
  if (at + size > kMax32) throw OfficeError("the package is too large");
  out_ += directory_;
  directory_.clear();
  directory_.shrink_to_fit();
  // 0xFFFF in the 16-bit count is the mark for Zip64, so 65535 entries already need the larger
  // records while 65534 do not.
  const bool zip64 = entries_ >= 0xFFFF;
  if (zip64) {
    const std::uint64_t end64 = out_.size();
    plat::ByteWriter(out_)
        .Le32(kZip64End)
        .Le64(44)  // the size of the rest of this record
        .Le16(kVersionZip64)
        .Le16(kVersionZip64)
        .Le32(0)
        .Le32(0)
        .Le64(entries_)
        .Le64(entries_)
        .Le64(size)
        .Le64(at)
        .Le32(kZip64Locator)
        .Le32(0)
        .Le64(end64)
        .Le32(1);
  }
  const auto count = static_cast<std::uint16_t>(zip64 ? 0xFFFF : entries_);
  plat::ByteWriter(out_)
      .Le32(kEndOfDirectory)
      .Le16(0)
      .Le16(0)
      .Le16(count)
      .Le16(count)
      .Le32(static_cast<std::uint32_t>(size))
      .Le32(static_cast<std::uint32_t>(at))
      .Le16(0);  // comment
  entries_ = 0;
  return std::move(out_);
}

}  // namespace office
