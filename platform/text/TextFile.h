// Text files as the suite writes them: GBK bytes with CR LF line ends.
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "fs/InputFile.h"

namespace plat {

// Turns every "\n" not already preceded by "\r" into "\r\n".
std::string ToCrLf(std::string_view text);

// Collects lines in memory; Save writes them through a safe save.
class TextFileWriter {
 public:
  // Appends bytes as given (GBK); "\n" becomes CR LF.
  void Write(std::string_view gbk) { text_ += ToCrLf(gbk); }
  void WriteLine(std::string_view gbk) { Write(gbk); text_ += "\r\n"; }
  const std::string& Bytes() const { return text_; }
  // Throws std::runtime_error when the file cannot be written; the old file stays.
  void Save(const std::string& path) const;

 private:
  std::string text_;
};

// A file that ReadFileBytes did not read: what() names it and the cause
// (ReadInputFile's texts), Fault() says which.
class InputFileError : public std::runtime_error {
 public:
  InputFileError(const std::string& why, InputFault fault) : std::runtime_error(why), fault_(fault) {}
  InputFault Fault() const { return fault_; }

 private:
  InputFault fault_;
};

// Reads a whole regular file of at most maxBytes (a larger one is not read);
// throws InputFileError when it cannot be opened, is not a regular file, is
// larger or cannot be read.
std::string ReadFileBytes(const std::string& path, std::uint64_t maxBytes = UINT64_MAX);
// Splits text into lines, taking CR LF, LF and a lone CR as line ends.
std::vector<std::string> SplitLines(std::string_view text);

}  // namespace plat
