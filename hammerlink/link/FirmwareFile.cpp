#include "FirmwareFile.h"

#include <cstdio>
#include <memory>

#include "fs/Paths.h"
#include "text/GbkText.h"

namespace h476 {

FirmwareFile ReadFirmwareFile(const std::string& path) {
  FirmwareFile f;
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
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
  f.image.name = plat::GbkCut(plat::Utf8ToGbk(GetFileName(path)), kYmodemNameBytes);
  return f;
}

}  // namespace h476
