// Conversion of a text file of a fixed layout into a rebound data file.
//
// The text (GBK; items separated by any white space, line ends included):
//   N                                   number of components
//   then for each component:
//     NAME A SURFACE ANGLE              name, test-area count, surface word, angle
//     A groups of 16 readings           one group per test area
//
// Every count and reading is checked before anything is written: a file that
// is cut short, holds a word where a number belongs, a number out of range or
// a byte that is not GBK is refused as a whole.
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "HTFile.h"

// A text file that does not follow the layout; what() is the message (UTF-8).
class TextImportError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Limits of the items of the text file.
inline constexpr int kTextImportMaxCount = 32767;  // components, and test areas in all
inline constexpr int kTextImportMaxReading = 100;
inline constexpr int kTextImportMaxAngle = 90;
// The largest text file read: the most components and test areas make 655341
// items; this leaves each item (a name holds 49 bytes) about 100 bytes with its blanks.
inline constexpr std::uint64_t kTextImportMaxBytes = std::uint64_t{64} << 20;

// Fills `out` (a new object) from the bytes of a text file; throws
// TextImportError and leaves `out` untouched when the text is refused.
void ConvertTextImport(std::string_view bytes, CHTFile& out);

// The file written for `path`: the path without the extension of its file
// name, plus ".HTD" ("a.b.txt" gives "a.b.HTD").
std::string TextImportOutputPath(const std::string& path);

// What became of one text file.
enum class TextImportResult { Written, Skipped, Failed };

// What happens to a file that already stands at the output path.
enum class ExistingDataFile {
  Ask,      // "是" replaces it, "否" skips this text file
  Replace,  // replaced without a question (the command line, which cannot ask)
};

// Converts the text file `path` into the data file `outPath`. Failed after a
// message: "打开文本文件失败!", the format message or "打开保存文件失败!",
// each followed by the file and the cause; nothing is written then. Skipped
// when the user keeps an existing file.
TextImportResult ImportTextFile(const std::string& path, const std::string& outPath, ExistingDataFile existing);
// The same into the data file beside the text file, asking before it replaces one.
TextImportResult ImportTextFile(const std::string& path);
