// Private-profile INI files as the suite's language and launch files use them:
// 8-bit GBK text, "[section]" lines and "key=value" lines, CR LF or LF line
// ends. The rules follow the profile-string functions the files were written
// for:
//  - section and key names compare without regard to ASCII case, after
//    trimming blanks and tabs around them;
//  - the first section of a name and the first key of a name count; later
//    duplicates are never seen;
//  - a value is trimmed of blanks and tabs on both sides; a value enclosed in
//    a matching pair of ' or " loses the pair;
//  - lines starting with ';' and lines without '=' hold no key;
//  - a missing section or key gives the default, whose trailing blanks are
//    dropped;
//  - a read into a buffer of n characters keeps at most n - 1 characters (a
//    GBK double-byte character counts as one and is never split).
// Values and names are GBK bytes; callers convert to UTF-8 for display.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// The largest INI file read unless the caller names a smaller limit: the
// suite's largest, a language file, stays within it (see LangFile.h).
inline constexpr std::uint64_t kIniMaxBytes = std::uint64_t{1} << 20;

class IniFile {
 public:
  IniFile() = default;
  // Parses GBK text; never fails (lines that are neither section nor key are kept as they are).
  static IniFile Parse(std::string_view bytes);
  // Reads a file of at most maxBytes; a missing or unreadable file, and a
  // larger one (which is not read), gives an empty IniFile.
  static IniFile Load(const std::string& path, std::uint64_t maxBytes = kIniMaxBytes);
  // The same; false, with `why` naming the file and the cause, when the file
  // is there but cannot be read or is larger.
  static bool Load(const std::string& path, IniFile& ini, std::uint64_t maxBytes, std::string* why);

  // The value of the first `key` in the first `section`, trimmed and unquoted.
  std::optional<std::string> Find(std::string_view section, std::string_view key) const;
  bool HasSection(std::string_view section) const;

  // Sets (or adds) a key; a section that is missing is appended at the end.
  void Set(std::string_view section, std::string_view key, std::string_view value);
  // Removes the first `key` of `section`; nothing when it is missing.
  void RemoveKey(std::string_view section, std::string_view key);
  // Removes the first section of that name with all its lines.
  void RemoveSection(std::string_view section);

  // The text as it would be written: the original lines, changed lines
  // rewritten as "key=value", every line ended by CR LF.
  std::string Text() const;

 private:
  struct Line {
    std::string text;     // the line without its end
    std::string section;  // for a section line: the trimmed name
    std::string key;      // for a key line: the trimmed name
    bool isSection = false;
    bool isKey = false;
    bool endsWithLineBreak = true;
  };
  // Index of the first section line with that name, or npos.
  std::size_t FindSection(std::string_view section) const;
  // Index of the key line of `key` inside the section starting at `sec`, or npos.
  std::size_t FindKey(std::size_t sec, std::string_view key) const;
  // One past the last line of the section starting at `sec`.
  std::size_t SectionEnd(std::size_t sec) const;

  std::vector<Line> lines_;
};

// Stand-in for reading a profile string: the value, or `def` (with trailing
// blanks removed) when the file, section or key is missing; cut to
// bufferChars - 1 characters. bufferChars 0 gives an empty text.
std::string ReadProfileString(const std::string& path, std::string_view section, std::string_view key,
                              std::string_view def, std::size_t bufferChars);

// Stand-in for writing a profile string: sets key=value in the file (created
// when missing), or removes the key when `value` is empty-optional, or the
// whole section when `key` is empty-optional. Written through a safe save;
// false when the file could not be written, or is there but could not be
// read (the old file stays).
bool WriteProfileString(const std::string& path, std::string_view section,
                        std::optional<std::string_view> key, std::optional<std::string_view> value);

// The first n characters of a GBK text (a double-byte character counts once).
std::string GbkCutChars(std::string_view gbk, std::size_t n);

}  // namespace plat
