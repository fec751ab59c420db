// Reading a firmware image for the H476's upload: the whole file at once, so
// that the blocks sent are cut from the very bytes that were sized. What can
// be known of an image before the instrument is asked anything is checked
// here, and a file that fails is refused before anything is sent: it must be
// a "*.bin" file (the upload's file type), its name must go into the header
// block as it is (no control character, none that the instrument's code page
// GBK cannot hold, which would go as '?'), and it must be readable, not empty
// and not too large for an upload. Nothing more of an image's contents is
// known before the instrument takes it.
#pragma once
#include <string>

#include "YmodemSender.h"

namespace h476 {

enum class FirmwareFileError { None, NotBin, NameControl, NameCodePage, CannotOpen, Empty, TooLarge };

struct FirmwareFile {
  FirmwareFileError error = FirmwareFileError::None;
  // NameCodePage: the first character of the name GBK cannot hold (UTF-8).
  std::string character;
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
