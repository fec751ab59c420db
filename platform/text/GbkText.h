// GBK (code page 936) texts held as byte strings, and their conversion to and
// from UTF-8. Record fields are fixed-width GBK byte arrays ended by a NUL.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace plat {

// UTF-8 -> GBK. A character that GBK cannot hold becomes '?'.
std::string Utf8ToGbk(std::string_view utf8);
// GBK -> UTF-8. A byte sequence that is not GBK becomes U+FFFD.
std::string GbkToUtf8(std::string_view gbk);

// True when the byte may start a double-byte GBK character.
inline bool IsGbkLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// Largest length <= maxBytes that does not split a double-byte character.
std::size_t GbkCutLength(std::string_view gbk, std::size_t maxBytes);
inline std::string GbkCut(std::string_view gbk, std::size_t maxBytes) {
  return std::string(gbk.substr(0, GbkCutLength(gbk, maxBytes)));
}

// Fixed-width fields. Writing cuts the text at a character boundary so that a
// NUL fits inside the width, and fills the rest of the field with NUL bytes.
// Reading takes the text up to the first NUL, or width - 1 bytes without one.
void SetField(char* field, std::size_t width, std::string_view gbk);
std::string GetField(const char* field, std::size_t width);

template <std::size_t N> void SetField(char (&field)[N], std::string_view gbk) {
  SetField(field, N, gbk);
}
template <std::size_t N> std::string GetField(const char (&field)[N]) {
  return GetField(field, N);
}
// Convenience for UTF-8 callers (UI and tools).
template <std::size_t N> void SetFieldUtf8(char (&field)[N], std::string_view utf8) {
  SetField(field, N, Utf8ToGbk(utf8));
}
template <std::size_t N> std::string GetFieldUtf8(const char (&field)[N]) {
  return GbkToUtf8(GetField(field, N));
}

// Copies one fixed field into another of any width, with the rules above.
template <std::size_t N, std::size_t M> void CopyField(char (&dst)[N], const char (&src)[M]) {
  SetField(dst, N, GetField(src, M));
}

// Shorthand for GBK literals written in UTF-8 source.
inline std::string G(std::string_view utf8) { return Utf8ToGbk(utf8); }

}  // namespace plat
