// Settings records kept whole in a file of their own: read as far as the
// file goes over what the record holds, written whole through a safe save.
#pragma once
#include <cstddef>
#include <string>
#include <type_traits>

namespace plat {

// Reads up to `size` bytes of the file over `record` (the rest of a longer
// file is not read); false, with the record as it was, when the file cannot
// be opened, is not a regular file (OpenInputFile) or cannot be read. `got`,
// when given, receives the number of bytes read, `why` the file and the cause
// of a failure.
bool ReadRecordFile(const std::string& path, void* record, std::size_t size, std::size_t* got = nullptr,
                    std::string* why = nullptr);
// Writes the record whole through a safe save; false when it cannot be written.
bool WriteRecordFile(const std::string& path, const void* record, std::size_t size);

template <class T>
bool ReadRecordFile(const std::string& path, T& record, std::size_t* got = nullptr, std::string* why = nullptr) {
  static_assert(std::is_trivially_copyable_v<T>);
  return ReadRecordFile(path, static_cast<void*>(&record), sizeof record, got, why);
}
template <class T> bool WriteRecordFile(const std::string& path, const T& record) {
  static_assert(std::is_trivially_copyable_v<T>);
  return WriteRecordFile(path, static_cast<const void*>(&record), sizeof record);
}

}  // namespace plat
