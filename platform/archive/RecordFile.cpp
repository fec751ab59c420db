#include "archive/RecordFile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "archive/Archive.h"
#include "archive/SafeFile.h"
#include "fs/Paths.h"

namespace plat {

bool ReadRecordFile(const std::string& path, void* record, std::size_t size, std::size_t* got, std::string* why) {
  if (got) *got = 0;
  try {
    ArchiveReader in(ToNativePath(path));
    // A file shorter than the record fills its start, the rest keeps its bytes.
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(size, in.Remaining()));
    const unsigned char* bytes = in.ReadBlock(n);
    std::memcpy(record, bytes, n);
    if (got) *got = n;
    return true;
  } catch (const ArchiveError& e) {
    // not opened, or a read failed: the record is as it was
    if (why) *why = e.Cause().find(path) != std::string::npos ? e.Cause() : path + ": " + e.Cause();
    return false;
  }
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
