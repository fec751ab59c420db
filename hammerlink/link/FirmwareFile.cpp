#include "FirmwareFile.h"

#include <cstdio>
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
  const std::string name = GetFileName(path);
  constexpr std::string_view kBin = ".bin";
  if (name.size() <= kBin.size() || !plat::EqualsNoCase(std::string_view(name).substr(name.size() - kBin.size()), kBin)) {
    f.error = FirmwareFileError::NotBin;
    return f;
  }
  const InstrumentText sent = ToInstrumentText(name);
  if (sent.fault != InstrumentText::Fault::None) {
    f.error = sent.fault == InstrumentText::Fault::Control ? FirmwareFileError::NameControl : FirmwareFileError::NameCodePage;
    f.character = sent.character;
    return f;
  }
  const int fd = plat::OpenInputFile(path);  // a FIFO or a device is refused without waiting
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(fd >= 0 ? ::fdopen(fd, "rb") : nullptr, &std::fclose);
  if (fd >= 0 && !file) ::close(fd);
  if (!file) {
    f.error = FirmwareFileError::CannotOpen;
    return f;
  }
  // One byte more than an upload can carry tells a file that is too large.
  std::vector<std::uint8_t>& bytes = f.image.bytes;
  std::uint8_t buf[64 * 1024];
  while (bytes.size() <= kMaxFirmwareBytes) {
    const std::size_t n = std::fread(buf, 1, sizeof buf, file.get());
    bytes.insert(bytes.end(), buf, buf + n);
    if (n < sizeof buf) break;
  }
  if (std::ferror(file.get())) {  // a folder, or a read that failed part-way
    f.error = FirmwareFileError::CannotOpen;
  } else if (bytes.empty()) {
    f.error = FirmwareFileError::Empty;
  } else if (bytes.size() > kMaxFirmwareBytes) {
    f.error = FirmwareFileError::TooLarge;
  }
  if (f.error != FirmwareFileError::None) {
    bytes.clear();
    return f;
  }
  f.image.name = plat::GbkCut(sent.gbk, kYmodemNameBytes);
  return f;
}

}  // namespace h476
