/*
 * Turns UTF-8 text into element or attribute text of a part, and stored string values back into
 * plain UTF-8. Both writers append to the caller's string in one pass; AppendCellString also
 * checks multi-byte characters with DecodeUtf8. Writing and reading share IsEscapeAt, so they
 * agree on what counts as an escape. DecodeCellString leaves XML entities as they are and so takes
 * text whose entities are already resolved.
 */
#include "xlsx/XmlText.h"

#include <cstdint>

namespace office::xlsx {

namespace {

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// Meaningful only for a character that passed IsHex, since the last branch takes whatever is left
// as a lower-case digit.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return c - 'a' + 10;
}

// "_xHHHH_" at text[i]?
bool IsEscapeAt(std::string_view text, std::size_t i) {
  // The length test comes first because the characters up to i + 6 are then read by index. The x
  // must be lower case; the hex digits may be of either case.
  if (i + 7 > text.size() || text[i] != '_' || text[i + 1] != 'x' || text[i + 6] != '_') return false;
  for (std::size_t k = 2; k < 6; ++k)
    if (!IsHex(text[i + k])) return false;
  return true;
}

void AppendHexEscape(std::string& out, unsigned code) {
  static const char kHex[] = "0123456789ABCDEF";
  out += "_x";
  // The highest of the four digits goes first, so CR (13) gives _x000D_.
  for (int shift = 12; shift >= 0; shift -= 4) out.push_back(kHex[(code >> shift) & 0xF]);
  out.push_back('_');
}

void AppendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Length of a valid UTF-8 sequence at text[i] and its code point; 0 when invalid.
std::size_t DecodeUtf8(std::string_view text, std::size_t i, std::uint32_t& cp) {
  const auto b0 = static_cast<unsigned char>(text[i]);
  std::size_t len;
  // The smallest code point that needs this length; a lower one is an overlong form, such as C0 80
  // for zero, and is refused at the end.
  std::uint32_t min;
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  } else if ((b0 & 0xE0) == 0xC0) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (i + len > text.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(text[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

}  // namespace

void AppendXmlEscaped(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out.push_back(c);
    }
  }
}

void AppendCellString(std::string& out, std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '&') {
      out += "&amp;";
    } else if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else if (c == '_' && IsEscapeAt(text, i)) {
      // Only the underscore is replaced and the rest follows as plain text: _x0041_ is written
      // _x005F_x0041_, which reads back as _x0041_.
      out += "_x005F_";
    } else if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n') {
      AppendHexEscape(out, static_cast<unsigned char>(c));
    } else if (static_cast<unsigned char>(c) < 0x80) {
      out.push_back(c);
    } else {
      std::uint32_t cp = 0;
      std::size_t len = DecodeUtf8(text, i, cp);
      // U+FFFE and U+FFFF decode as UTF-8 but are not XML characters. A bad byte advances by one
      // only, so a character that starts right after it is kept.
      if (len == 0 || cp == 0xFFFE || cp == 0xFFFF) {
        out += "\xEF\xBF\xBD";
        i += len == 0 ? 1 : len;
      } else {
        out.append(text.substr(i, len));
        i += len;
      }
      continue;
    }
    ++i;
  }
}

std::string DecodeCellString(std::string_view text) {
  if (text.find("_x") == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (IsEscapeAt(text, i)) {
      unsigned code = 0;
      for (std::size_t k = 2; k < 6; ++k) code = code * 16 + static_cast<unsigned>(HexValue(text[i + k]));
      AppendUtf8(out, code);
      // Steps past the whole escape, so an underscore it yields is not taken as the start of
      // another.
      i += 7;
    } else {
      out.push_back(text[i++]);
    }
  }
  return out;
}

bool NeedsPreserve(std::string_view text) {
  if (text.empty()) return false;
  if (text.front() == ' ' || text.back() == ' ') return true;
  return text.find_first_of("\t\n\r") != std::string_view::npos;
}

}  // namespace office::xlsx
