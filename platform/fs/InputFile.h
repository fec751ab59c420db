// Opening a file that a program is about to read, or to change in place. The
// open never waits: a FIFO without a writer, a terminal or any other device is
// refused at once, as is a folder; only a regular file is handed on. Every
// reader of the suite opens its input here (or through ArchiveReader and
// ReadFileBytes, which do).
#pragma once
#include <cstdint>
#include <string>

namespace plat {

// Opens `path` with `access` (O_RDONLY, O_RDWR; close-on-exec). Returns the
// descriptor of a regular file, its size in `size` when given; -1 otherwise,
// with `why` (when given) saying what was wrong: "cannot open PATH: CAUSE" or
// "not a regular file: PATH".
int OpenRegularFile(const std::string& path, int access, std::uint64_t* size = nullptr, std::string* why = nullptr);

// OpenRegularFile for reading.
int OpenInputFile(const std::string& path, std::uint64_t* size = nullptr, std::string* why = nullptr);

// Reads the whole regular file into `bytes` when it holds at most `maxBytes`;
// false otherwise, with `why` (when given) saying what was wrong.
bool ReadInputFile(const std::string& path, std::string& bytes, std::uint64_t maxBytes = UINT64_MAX,
                   std::string* why = nullptr);

}  // namespace plat
