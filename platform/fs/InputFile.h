// Opening a file that a program is about to read, or to change in place. The
// open never waits: a FIFO without a writer, a terminal or any other device is
// refused at once, as is a folder; only a regular file is handed on. Every
// reader of the suite opens its input here (or through ArchiveReader and
// ReadFileBytes, which do).
#pragma once
#include <cstdint>
#include <string>

namespace plat {

// What kept a file from being read.
enum class InputFault {
  None,
  Missing,     // there is no such file
  Open,        // it cannot be opened otherwise (no permission, ...)
  NotRegular,  // a FIFO, a device or a folder
  TooLarge,    // larger than the most its reader takes
  Read,        // a read failed
};

// Opens `path` with `access` (O_RDONLY, O_RDWR; close-on-exec). Returns the
// descriptor of a regular file, its size in `size` when given; -1 otherwise,
// with `why` (when given) naming the file and the cause: "cannot open PATH:
// CAUSE", the cause "not a regular file" for anything but a regular file, and
// `fault` (when given) saying which.
int OpenRegularFile(const std::string& path, int access, std::uint64_t* size = nullptr, std::string* why = nullptr,
                    InputFault* fault = nullptr);

// OpenRegularFile for reading.
int OpenInputFile(const std::string& path, std::uint64_t* size = nullptr, std::string* why = nullptr,
                  InputFault* fault = nullptr);

// The cause of a file larger than its reader takes, as `why` gives it:
// "cannot read PATH: larger than MAX bytes".
std::string TooLargeText(const std::string& path, std::uint64_t maxBytes);

// Reads the whole regular file into `bytes` when it holds at most `maxBytes`;
// a larger file is not read at all. False otherwise, with `why` and `fault`
// (when given) saying what was wrong, as OpenRegularFile does, or "cannot read
// PATH: CAUSE".
bool ReadInputFile(const std::string& path, std::string& bytes, std::uint64_t maxBytes = UINT64_MAX,
                   std::string* why = nullptr, InputFault* fault = nullptr);

}  // namespace plat
