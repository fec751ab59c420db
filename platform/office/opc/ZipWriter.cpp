#include "opc/ZipWriter.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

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

void Put16(std::string& out, std::uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}

void Put32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

void Put64(std::string& out, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

void Patch32(std::string& out, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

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
  if (offset > kMax32) throw OfficeError("the package is too large");
  const bool ascii = std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  const std::uint16_t flags = ascii ? 0 : kUtf8Names;
  const std::uint16_t method = level_ == 0 ? kStored : kDeflated;

  // The local header; its CRC and sizes are filled in once the data is written.
  Put32(out_, kLocalHeader);
  Put16(out_, kVersion);
  Put16(out_, flags);
  Put16(out_, method);
  Put16(out_, kDosTime);
  Put16(out_, kDosDate);
  const std::size_t sums = out_.size();
  Put32(out_, 0);  // CRC-32
  Put32(out_, 0);  // compressed size
  Put32(out_, 0);  // uncompressed size
  Put16(out_, static_cast<std::uint16_t>(name.size()));
  Put16(out_, 0);  // extra field
  out_.append(name);

  const std::size_t start = out_.size();
  if (method == kStored) {
    out_.append(data);
  } else {
    z_stream z{};
    if (deflateInit2(&z, level_, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
      throw OfficeError("cannot build the package");
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    char chunk[16384];
    int result = Z_OK;
    while (result == Z_OK) {
      z.next_out = reinterpret_cast<Bytef*>(chunk);
      z.avail_out = sizeof chunk;
      result = deflate(&z, Z_FINISH);
      out_.append(chunk, sizeof chunk - z.avail_out);
    }
    deflateEnd(&z);
    if (result != Z_STREAM_END) throw OfficeError("cannot build the package: " + std::string(name));
  }
  const std::uint64_t packed = out_.size() - start;
  if (out_.size() > kMax32) throw OfficeError("the package is too large");
  const std::uint32_t crc = Crc(data);
  Patch32(out_, sums, crc);
  Patch32(out_, sums + 4, static_cast<std::uint32_t>(packed));
  Patch32(out_, sums + 8, static_cast<std::uint32_t>(data.size()));

  Put32(directory_, kCentralHeader);
  Put16(directory_, kVersion);  // made by: MS-DOS, so that no Unix permissions are read
  Put16(directory_, kVersion);
  Put16(directory_, flags);
  Put16(directory_, method);
  Put16(directory_, kDosTime);
  Put16(directory_, kDosDate);
  Put32(directory_, crc);
  Put32(directory_, static_cast<std::uint32_t>(packed));
  Put32(directory_, static_cast<std::uint32_t>(data.size()));
  Put16(directory_, static_cast<std::uint16_t>(name.size()));
  Put16(directory_, 0);  // extra field
  Put16(directory_, 0);  // comment
  Put16(directory_, 0);  // disk
  Put16(directory_, 0);  // internal attributes
  Put32(directory_, 0);  // external attributes
  Put32(directory_, static_cast<std::uint32_t>(offset));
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
  const bool zip64 = entries_ >= 0xFFFF;
  if (zip64) {
    const std::uint64_t end64 = out_.size();
    Put32(out_, kZip64End);
    Put64(out_, 44);  // the size of the rest of this record
    Put16(out_, kVersionZip64);
    Put16(out_, kVersionZip64);
    Put32(out_, 0);
    Put32(out_, 0);
    Put64(out_, entries_);
    Put64(out_, entries_);
    Put64(out_, size);
    Put64(out_, at);
    Put32(out_, kZip64Locator);
    Put32(out_, 0);
    Put64(out_, end64);
    Put32(out_, 1);
  }
  const auto count = static_cast<std::uint16_t>(zip64 ? 0xFFFF : entries_);
  Put32(out_, kEndOfDirectory);
  Put16(out_, 0);
  Put16(out_, 0);
  Put16(out_, count);
  Put16(out_, count);
  Put32(out_, static_cast<std::uint32_t>(size));
  Put32(out_, static_cast<std::uint32_t>(at));
  Put16(out_, 0);  // comment
  entries_ = 0;
  return std::move(out_);
}

}  // namespace office
