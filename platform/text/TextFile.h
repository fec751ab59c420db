// Text files as the suite writes them: GBK bytes with CR LF line ends.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

// Reads a whole regular file of at most maxBytes; throws std::runtime_error
// when it cannot be opened, is not a regular file or is larger.
std::string ReadFileBytes(const std::string& path, std::uint64_t maxBytes = UINT64_MAX);
// Splits text into lines, taking CR LF, LF and a lone CR as line ends.
std::vector<std::string> SplitLines(std::string_view text);

}  // namespace plat
