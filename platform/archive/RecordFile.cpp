#include "archive/RecordFile.h"

#include <fstream>
#include <string_view>

#include "archive/SafeFile.h"
#include "fs/Paths.h"

namespace plat {

bool ReadRecordFile(const std::string& path, void* record, std::size_t size) {
  std::ifstream in(ToNativePath(path), std::ios::binary);
  if (!in) return false;
  in.read(static_cast<char*>(record), static_cast<std::streamsize>(size));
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
