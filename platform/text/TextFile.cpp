/*
 * Turns text into the CR LF form used on disk and back into lines, and reads or saves whole files
 * through calls that report failure, a read by throwing InputFileError.
 */
#include "text/TextFile.h"

#include "archive/SafeFile.h"

namespace plat {

std::string ToCrLf(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (size_t i = 0; i < text.size(); ++i) {
    // A "\n" after "\r" passes unchanged, so converting twice gives the same result.
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

void TextFileWriter::Save(const std::string& path) const { WriteFileSafely(path, text_); }

std::string ReadFileBytes(const std::string& path, std::uint64_t maxBytes) {
  std::string bytes, why;
  InputFault fault = InputFault::None;
  if (!ReadInputFile(path, bytes, maxBytes, &why, &fault)) throw InputFileError(why, fault);
  return bytes;
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      lines.emplace_back(text.substr(start, i - start));
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  // A final line end adds no empty line: "a\r\n" gives one line.
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

}  // namespace plat
