// Settings records kept whole in a file of their own: read as far as the
// file goes over what the record holds, written whole through a safe save.
#pragma once
#include <cstddef>
#include <string>
#include <type_traits>

namespace plat {

// Reads the file over the start of `record` (a file of at most `size`
// bytes; a longer one, which is no such record, is not read); false, with
// the record as it was, when the file cannot be opened, is not a regular file
// (OpenInputFile), is longer or cannot be read. `got`, when given, receives
// the number of bytes read, `why` the file and the cause of a failure
// (ReadInputFile's texts).
bool ReadRecordFile(const std::string& path, void* record, std::size_t size, std::size_t* got = nullptr,
                    std::string* why = nullptr);
// Writes the record whole through a safe save; false, with `why` (when given)
// naming the file and the cause, when it cannot be written.
bool WriteRecordFile(const std::string& path, const void* record, std::size_t size, std::string* why = nullptr);

template <class T>
bool ReadRecordFile(const std::string& path, T& record, std::size_t* got = nullptr, std::string* why = nullptr) {
  static_assert(std::is_trivially_copyable_v<T>);
  return ReadRecordFile(path, static_cast<void*>(&record), sizeof record, got, why);
}
template <class T> bool WriteRecordFile(const std::string& path, const T& record, std::string* why = nullptr) {
  static_assert(std::is_trivially_copyable_v<T>);
  return WriteRecordFile(path, static_cast<const void*>(&record), sizeof record, why);
}

}  // namespace plat
