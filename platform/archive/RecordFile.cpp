#include "archive/RecordFile.h"

#include <cerrno>
#include <string_view>
#include <unistd.h>

#include "archive/SafeFile.h"
#include "fs/InputFile.h"
#include "fs/Paths.h"

namespace plat {

bool ReadRecordFile(const std::string& path, void* record, std::size_t size) {
  const int fd = OpenInputFile(ToNativePath(path));
  if (fd < 0) return false;
  auto* out = static_cast<char*>(record);
  std::size_t got = 0;
  while (got < size) {
    const ssize_t n = ::read(fd, out + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // the file ends (or cannot be read) before the record does
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return true;
}

bool WriteRecordFile(const std::string& path, const void* record, std::size_t size) {
  try {
    WriteFileSafely(ToNativePath(path), std::string_view(static_cast<const char*>(record), size));
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace plat
