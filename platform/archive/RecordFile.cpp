/*
 * Carries fixed-size records between memory and files as raw bytes, turning the exceptions of the
 * safe save into a false result with a cause.
 */
#include "archive/RecordFile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "archive/SafeFile.h"
#include "fs/InputFile.h"
#include "fs/Paths.h"

namespace plat {

bool ReadRecordFile(const std::string& path, void* record, std::size_t size, std::size_t* got, std::string* why) {
  if (got) *got = 0;
  // A file shorter than the record fills its start, the rest keeps its bytes.
  std::string bytes;
  // The size limit passed here bounds the copy below, and the separate buffer leaves the record
  // untouched when reading fails.
  if (!ReadInputFile(ToNativePath(path), bytes, size, why)) return false;
  std::memcpy(record, bytes.data(), bytes.size());
  if (got) *got = bytes.size();
  return true;
}

bool WriteRecordFile(const std::string& path, const void* record, std::size_t size, std::string* why) {
  try {
    WriteFileSafely(ToNativePath(path), std::string_view(static_cast<const char*>(record), size));
    return true;
  } catch (const std::exception& e) {
    if (why) *why = CauseOf(e);
    return false;
  }
}

}  // namespace plat
