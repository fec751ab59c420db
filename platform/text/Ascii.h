// Case rules of ASCII letters only, whatever the locale: file extensions,
// switches and codes are compared this way, and GBK bytes above 0x7F are
// never folded.
#pragma once
#include <string>
#include <string_view>

namespace plat {

inline char LowerAsciiChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string LowerAscii(std::string s) {
  for (char& c : s) c = LowerAsciiChar(c);
  return s;
}

inline std::string UpperAscii(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

inline bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (LowerAsciiChar(a[i]) != LowerAsciiChar(b[i])) return false;
  return true;
}

}  // namespace plat
