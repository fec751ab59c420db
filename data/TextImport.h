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
#include <functional>
#include <string>
#include <string_view>

#include "HTFile.h"
#include "notify/UserError.h"

// A text file that does not follow the layout; what() is the message (UTF-8),
// shown as a warning.
class TextImportError : public plat::UserError {
 public:
  explicit TextImportError(const std::string& message) : plat::UserError(message, plat::Icon::Warning) {}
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
// name, plus ".HTD" ("a.b.txt" gives "a.b.HTD"); an existing file whose name
// differs from that only in case ("a.b.htd") is that file.
std::string TextImportOutputPath(const std::string& path);

// What became of one text file (Failed: the caller showed why).
enum class TextImportResult { Written, Skipped, Failed };

// Asked before a data file that stands at the output path is replaced, with
// the question ("数据文件已存在，是否替换？" and the path): true replaces it,
// false skips this text file. Without a function the file is replaced without
// a question (the command line, which cannot ask).
using ReplaceQuestion = std::function<bool(const std::string& question)>;

// Converts the text file `path` into the data file `outPath`: Written, or
// Skipped when the question keeps an existing file. When it fails nothing is
// written and it throws plat::UserError: "打开文本文件失败!", the format message
// (TextImportError, after the file's name) or "打开保存文件失败!", each
// followed by the file and the cause.
TextImportResult ImportTextFile(const std::string& path, const std::string& outPath, const ReplaceQuestion& replace);
