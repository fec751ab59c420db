/*
 * Keeps an INI text as a flat list of lines in file order, so that a single key can be changed
 * while the other lines keep their text, comments and odd lines included. Parse classifies each
 * line once as section, key or neither; a key belongs to the nearest section line above it, and
 * nothing else records that link. Lookups and edits go through FindSection first, then search up
 * to SectionEnd. The two profile functions at the end keep no state between calls: each loads the
 * file afresh, and the writing one saves the whole text again.
 */
#include "ini/IniFile.h"

#include "archive/SafeFile.h"
#include "fs/InputFile.h"
#include "fs/Paths.h"
#include "text/GbkText.h"

namespace plat {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Takes off one pair only, so "'a'" in double quotes keeps its single ones. The size test stops a
// lone quote from counting as both ends of a pair.
std::string_view Unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

}  // namespace

// Steps two bytes for a lead byte and one for any other, so a double-byte character followed by
// "A" gives 3 bytes for n = 2. A lead byte that ends the text has no partner and counts as one
// character, which keeps i within the text.
std::string GbkCutChars(std::string_view gbk, std::size_t n) {
  std::size_t i = 0, chars = 0;
  while (i < gbk.size() && chars < n) {
    i += (IsGbkLeadByte(static_cast<unsigned char>(gbk[i])) && i + 1 < gbk.size()) ? 2 : 1;
    ++chars;
  }
  return std::string(gbk.substr(0, i));
}

IniFile IniFile::Parse(std::string_view bytes) {
  IniFile ini;
  std::size_t pos = 0;
  // Text that ends in a line break yields no extra empty line: "a\n" is one line, "a\nb" is two,
  // the second marked as having no break.
  while (pos < bytes.size()) {
    std::size_t nl = bytes.find('\n', pos);
    Line line;
    std::string_view text;
    if (nl == std::string_view::npos) {
      text = bytes.substr(pos);
      line.endsWithLineBreak = false;
      pos = bytes.size();
    } else {
      text = bytes.substr(pos, nl - pos);
      pos = nl + 1;
    }
    // The CR goes with the line end, so LF files come out of Text with CR LF.
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    line.text = std::string(text);
    std::string_view t = Trim(text);
    if (!t.empty() && t.front() == '[') {
      // Without a closing bracket the rest of the line is the name; text after the bracket is
      // ignored for the name but stays in line.text.
      std::string_view name = t.substr(1);
      std::size_t close = name.find(']');
      if (close != std::string_view::npos) name = name.substr(0, close);
      line.isSection = true;
      line.section = std::string(Trim(name));
    } else if (!t.empty() && t.front() != ';') {
      // The first '=' divides the line, so "a=b=c" is key "a" with value "b=c".
      std::size_t eq = t.find('=');
      if (eq != std::string_view::npos) {
        std::string_view key = Trim(t.substr(0, eq));
        if (!key.empty()) {
          line.isKey = true;
          line.key = std::string(key);
        }
      }
    }
    ini.lines_.push_back(std::move(line));
  }
  return ini;
}

IniFile IniFile::Load(const std::string& path, std::uint64_t maxBytes) {
  IniFile ini;
  Load(path, ini, maxBytes, nullptr);  // empty when it is not read
  return ini;
}

bool IniFile::Load(const std::string& path, IniFile& ini, std::uint64_t maxBytes, std::string* why) {
  std::string bytes;
  InputFault fault = InputFault::None;
  // Cleared before the read, so the caller's old contents are gone even when false is returned.
  ini = {};
  if (!ReadInputFile(ToNativePath(path), bytes, maxBytes, why, &fault)) {
    // A file that is not there yet is an empty one.
    if (fault == InputFault::Missing) return true;
    return false;
  }
  ini = Parse(bytes);
  return true;
}

std::size_t IniFile::FindSection(std::string_view section) const {
  const std::string_view want = Trim(section);
  for (std::size_t i = 0; i < lines_.size(); ++i)
    if (lines_[i].isSection && EqualsNoCase(lines_[i].section, want)) return i;
  return std::string::npos;
}

// `sec` must be the index of a section line, never npos; callers test FindSection's result first.
std::size_t IniFile::SectionEnd(std::size_t sec) const {
  std::size_t i = sec + 1;
  while (i < lines_.size() && !lines_[i].isSection) ++i;
  return i;
}

// Starts below the section line, so keys above the first section are kept in the text but never
// found.
std::size_t IniFile::FindKey(std::size_t sec, std::string_view key) const {
  const std::string_view want = Trim(key);
  const std::size_t end = SectionEnd(sec);
  for (std::size_t i = sec + 1; i < end; ++i)
    if (lines_[i].isKey && EqualsNoCase(lines_[i].key, want)) return i;
  return std::string::npos;
}

bool IniFile::HasSection(std::string_view section) const { return FindSection(section) != std::string::npos; }

std::optional<std::string> IniFile::Find(std::string_view section, std::string_view key) const {
  std::size_t sec = FindSection(section);
  if (sec == std::string::npos) return std::nullopt;
  std::size_t k = FindKey(sec, key);
  if (k == std::string::npos) return std::nullopt;
  std::string_view text = lines_[k].text;
  // Trimming comes before unquoting, so blanks inside the quotes survive.
  return std::string(Unquote(Trim(text.substr(text.find('=') + 1))));
}

void IniFile::Set(std::string_view section, std::string_view key, std::string_view value) {
  Line line;
  line.text = std::string(Trim(key)) + "=" + std::string(value);
  line.key = std::string(Trim(key));
  line.isKey = true;
  std::size_t sec = FindSection(section);
  if (sec == std::string::npos) {
    // A last line without a break would otherwise run together with the new header.
    if (!lines_.empty()) lines_.back().endsWithLineBreak = true;
    Line head;
    head.section = std::string(Trim(section));
    head.text = "[" + head.section + "]";
    head.isSection = true;
    lines_.push_back(std::move(head));
    lines_.push_back(std::move(line));
    return;
  }
  std::size_t k = FindKey(sec, key);
  if (k != std::string::npos) {  // the key keeps its own spelling
    line.key = lines_[k].key;
    line.text = line.key + "=" + std::string(value);
    // Keeps an unterminated last line unterminated; the indentation and any blanks around '=' are
    // not kept.
    line.endsWithLineBreak = lines_[k].endsWithLineBreak;
    lines_[k] = std::move(line);
    return;
  }
  // after the last line of the section that is not blank
  std::size_t at = SectionEnd(sec);
  while (at > sec + 1 && Trim(lines_[at - 1].text).empty()) --at;
  // With a header at 0, a key at 1, a blank at 2 and the next header at 3, `at` goes from 3 to 2
  // and the blank still separates the sections. Only when `at` reaches the end can the line before
  // it lack a break.
  if (at == lines_.size() && !lines_.empty()) lines_.back().endsWithLineBreak = true;
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
}

void IniFile::RemoveKey(std::string_view section, std::string_view key) {
  std::size_t sec = FindSection(section);
  if (sec == std::string::npos) return;
  std::size_t k = FindKey(sec, key);
  if (k != std::string::npos) lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(k));
}

void IniFile::RemoveSection(std::string_view section) {
  std::size_t sec = FindSection(section);
  if (sec == std::string::npos) return;
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(sec),
               lines_.begin() + static_cast<std::ptrdiff_t>(SectionEnd(sec)));
}

std::string IniFile::Text() const {
  std::string out;
  for (const Line& l : lines_) {
    out += l.text;
    if (l.endsWithLineBreak) out += "\r\n";
  }
  return out;
}

std::string ReadProfileString(const std::string& path, std::string_view section, std::string_view key,
                              std::string_view def, std::size_t bufferChars) {
  // Also keeps the unsigned bufferChars - 1 below from wrapping to a huge count.
  if (bufferChars == 0) return {};
  std::optional<std::string> v = IniFile::Load(path).Find(section, key);
  if (!v) {
    while (!def.empty() && def.back() == ' ') def.remove_suffix(1);
    return GbkCutChars(def, bufferChars - 1);
  }
  // A key that is present with nothing after '=' gives an empty text, not the default.
  return GbkCutChars(*v, bufferChars - 1);
}

bool WriteProfileString(const std::string& path, std::string_view section, std::optional<std::string_view> key,
                        std::optional<std::string_view> value) {
  IniFile ini;
  if (!IniFile::Load(path, ini, kIniMaxBytes, nullptr)) return false;  // never replaced unread
  // A missing key decides first, whatever `value` holds. The file is written even when there was
  // nothing to remove.
  if (!key) {
    ini.RemoveSection(section);
  } else if (!value) {
    ini.RemoveKey(section, *key);
  } else {
    ini.Set(section, *key, *value);
  }
  try {
    WriteFileSafely(ToNativePath(path), ini.Text());
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

}  // namespace plat
