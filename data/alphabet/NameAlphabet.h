// The 41-character alphabet in which the rebound hammers write component,
// project and type names: a character's code is its position in the table
// (0-9 digits, 10-35 'A'-'Z', 36 '+', 37 '-', 38 '#', 39 '_', 40 a second 'Z').
// Header only, so that every reader and writer of instrument data shares
// this one table.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

inline constexpr char kNameAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ+-#_Z";
inline constexpr int kNameAlphabetSize = static_cast<int>(sizeof kNameAlphabet) - 1;
static_assert(kNameAlphabetSize == 41);

// The character of a code; '\0' (no character) for a code past the table.
inline char NameAlphabetChar(int code) {
  return code >= 0 && code < kNameAlphabetSize ? kNameAlphabet[code] : '\0';
}

// A code past the table: it stands for no character.
inline constexpr unsigned char kNoNameCode = 0xFF;

// The code of a character: its first place in the table ('Z' gives 35);
// kNoNameCode for a character outside the alphabet.
inline unsigned char NameAlphabetCode(char c) {
  for (int i = 0; i < kNameAlphabetSize; ++i)
    if (kNameAlphabet[i] == c) return static_cast<unsigned char>(i);
  return kNoNameCode;
}

// Encodes the first `count` characters of a name into `codes`; the codes
// past the name's end are kNoNameCode, so that DecodeAlphabetName gives the
// name back (without the characters outside the alphabet).
inline void EncodeAlphabetName(std::string_view name, unsigned char* codes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) codes[i] = i < name.size() ? NameAlphabetCode(name[i]) : kNoNameCode;
}

// Decodes up to `count` codes. Codes past the table give no character; when
// `endCode` is 0..255, the first byte equal to it ends the name.
inline std::string DecodeAlphabetName(const unsigned char* codes, std::size_t count, int endCode = -1) {
  std::string name;
  for (std::size_t i = 0; i < count; ++i) {
    if (codes[i] == endCode) break;
    if (const char c = NameAlphabetChar(codes[i])) name += c;
  }
  return name;
}

// The 40-character alphabet of the H476 hammer link (`NameCharset`), in
// which it sends component names and naming rules: the first 40 characters
// of the table above, without the second 'Z'.
inline constexpr int kNameCharsetSize = 40;

// The character of a code; '\0' (no character) for a code of 40 or more.
inline char NameCharsetChar(int code) {
  return code >= 0 && code < kNameCharsetSize ? kNameAlphabet[code] : '\0';
}

// Decodes `count` codes; codes of 40 or more give no character.
inline std::string DecodeNameCharset(const unsigned char* codes, std::size_t count) {
  std::string name;
  for (std::size_t i = 0; i < count; ++i)
    if (const char c = NameCharsetChar(codes[i])) name += c;
  return name;
}
