// Text files as the suite writes them: GBK bytes with CR LF line ends.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fs/InputFile.h"
#include "notify/UserError.h"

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
  // Throws FileFailure when the file cannot be written; the old file stays.
  void Save(const std::string& path) const;

 private:
  std::string text_;
};

// A file that ReadFileBytes did not read: "文件格式不正确！" for one larger
// than its reader takes, else "打开文件失败！", then the file and the cause
// (ReadInputFile's texts, also Cause()); Fault() says which.
class InputFileError : public InputFailure {
 public:
  InputFileError(const std::string& why, InputFault fault)
      : InputFailure(fault == InputFault::TooLarge ? kFormatFailedMessage : kOpenFailedMessage, {}, why),
        fault_(fault) {}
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
