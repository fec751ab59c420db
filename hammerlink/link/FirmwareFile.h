// Reading a firmware image for the H476's upload: the whole file at once, so
// that the blocks sent are cut from the very bytes that were sized. A file
// that cannot be read, an empty file and one too large for an upload are
// refused before anything is sent to the instrument.
#pragma once
#include <string>

#include "YmodemSender.h"

namespace h476 {

enum class FirmwareFileError { None, CannotOpen, Empty, TooLarge };

struct FirmwareFile {
  FirmwareFileError error = FirmwareFileError::None;
  // With an error: the file and the cause ("cannot open PATH: not a regular
  // file", "cannot read PATH: larger than N bytes", "PATH: the file is empty").
  std::string cause;
  // The file's name (without folder) in the 8-bit code page, cut to at most
  // 99 bytes at a character boundary, and its bytes.
  FirmwareImage image;
};

// `path` is a file-system path (UTF-8).
FirmwareFile ReadFirmwareFile(const std::string& path);

}  // namespace h476
