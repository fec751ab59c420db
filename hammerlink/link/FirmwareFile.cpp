/*
 * Turns a path into a firmware image held in memory, or into the reason for refusing it. The name
 * is tested before the file is opened, the reported size before the content is read, and the first
 * failure ends the work through one local helper.
 */
#include "FirmwareFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <unistd.h>

#include "HammerProtocol.h"
#include "fs/InputFile.h"
#include "fs/Paths.h"
#include "text/Ascii.h"
#include "text/GbkText.h"

namespace h476 {

FirmwareFile ReadFirmwareFile(const std::string& path) {
  FirmwareFile f;
  // Drops bytes already read, so a failed result never carries part of an image; a character set
  // beforehand is kept.
  const auto fail = [&f](FirmwareFileError error, std::string cause) {
    f.error = error;
    f.cause = std::move(cause);
    f.image.bytes.clear();
    return f;
  };
  const std::string name = GetFileName(path);
  constexpr std::string_view kBin = ".bin";
  // The length test also protects substr: with three characters, 3 - 4 would wrap round and substr
  // would throw.
  if (name.size() <= kBin.size() || !plat::EqualsNoCase(std::string_view(name).substr(name.size() - kBin.size()), kBin))
    return fail(FirmwareFileError::NotBin, {});
  const InstrumentText sent = ToInstrumentText(name);
  if (sent.fault != InstrumentText::Fault::None) {
    f.character = sent.character;
    return fail(sent.fault == InstrumentText::Fault::Control ? FirmwareFileError::NameControl : FirmwareFileError::NameCodePage, {});
  }
  std::uint64_t size = 0;
  std::string why;
  const int fd = plat::OpenInputFile(path, &size, &why);  // a FIFO or a device is refused without waiting
  if (fd < 0) return fail(FirmwareFileError::CannotOpen, why);
  // Once fdopen succeeds the stream owns fd, so each later return closes both.
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(::fdopen(fd, "rb"), &std::fclose);
  if (!file) {
    ::close(fd);
    return fail(FirmwareFileError::CannotOpen, "cannot open " + path + ": " + std::strerror(errno));
  }
  // A file larger than an upload can carry is not read; one byte more read
  // than that tells a file that grew meanwhile.
  if (size > kMaxFirmwareBytes) return fail(FirmwareFileError::TooLarge, plat::TooLargeText(path, kMaxFirmwareBytes));
  std::vector<std::uint8_t>& bytes = f.image.bytes;
  std::uint8_t buf[64 * 1024];
  while (bytes.size() <= kMaxFirmwareBytes) {
    const std::size_t n = std::fread(buf, 1, sizeof buf, file.get());
    bytes.insert(bytes.end(), buf, buf + n);
    // 70000 bytes arrive as 65536, then 4464; the short count ends the loop.
    if (n < sizeof buf) break;
  }
  // Tested before emptiness, or a failure on the first read would pass for an empty file.
  if (std::ferror(file.get()))  // a read that failed part-way
    return fail(FirmwareFileError::CannotOpen, "cannot read " + path + ": " + std::strerror(errno));
  if (bytes.empty()) return fail(FirmwareFileError::Empty, path + ": the file is empty");
  if (bytes.size() > kMaxFirmwareBytes)
    return fail(FirmwareFileError::TooLarge, plat::TooLargeText(path, kMaxFirmwareBytes));
  f.image.name = plat::GbkCut(sent.gbk, kYmodemNameBytes);
  return f;
}

}  // namespace h476
