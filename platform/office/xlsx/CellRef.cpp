/*
 * Converts between row and column numbers and A1 text in both directions. The Try functions report
 * bad text by their result and leave out untouched; ParseCell and ParseRange wrap them and throw
 * instead. Ranges are built from the cell functions, so both follow the same limits.
 */
#include "xlsx/CellRef.h"

#include <algorithm>

#include "opc/Package.h"

namespace office::xlsx {

std::string ColumnName(int col) {
  std::string out;
  while (col > 0) {
    // The letters have no zero digit, hence the col - 1: 52 gives Z and leaves 1, which gives A,
    // so "AZ". A column below 1 gives an empty name.
    int rem = (col - 1) % 26;
    out.insert(out.begin(), static_cast<char>('A' + rem));
    col = (col - 1) / 26;
  }
  return out;
}

void AppendCellName(std::string& out, int row, int col) {
  char letters[4];
  int n = 0;
  while (col > 0 && n < 4) {
    letters[n++] = static_cast<char>('A' + (col - 1) % 26);
    col = (col - 1) / 26;
  }
  while (n > 0) out.push_back(letters[--n]);
  char digits[12];
  int d = 0;
  // Digits come out lowest first and are then pushed in reverse; row 0 still yields one digit.
  do {
    digits[d++] = static_cast<char>('0' + row % 10);
    row /= 10;
  } while (row > 0);
  while (d > 0) out.push_back(digits[--d]);
}

std::string CellName(int row, int col) {
  std::string out;
  AppendCellName(out, row, col);
  return out;
}

std::string RangeName(const RangeRef& range) {
  std::string out = CellName(range.first);
  if (!(range.first == range.last)) out += ":" + CellName(range.last);
  return out;
}

bool TryParseCell(std::string_view text, CellRef& out) {
  std::size_t i = 0;
  if (i < text.size() && text[i] == '$') ++i;
  long col = 0;
  std::size_t letters = 0;
  while (i < text.size() && ((text[i] >= 'A' && text[i] <= 'Z') || (text[i] >= 'a' && text[i] <= 'z'))) {
    char c = static_cast<char>(text[i] & ~0x20);
    col = col * 26 + (c - 'A' + 1);
    // The last column, XFD, is 24 * 676 + 6 * 26 + 4 = 16384; three letters can exceed that, so
    // the range is checked below.
    if (++letters > 3) return false;
    ++i;
  }
  if (letters == 0) return false;
  if (i < text.size() && text[i] == '$') ++i;
  long row = 0;
  std::size_t digits = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    row = row * 10 + (text[i] - '0');
    if (++digits > 7) return false;
    ++i;
  }
  if (digits == 0 || i != text.size()) return false;
  if (row < 1 || row > kMaxRows || col < 1 || col > kMaxCols) return false;
  out = {static_cast<int>(row), static_cast<int>(col)};
  return true;
}

bool TryParseRange(std::string_view text, RangeRef& out) {
  auto colon = text.find(':');
  CellRef a, b;
  if (colon == std::string_view::npos) {
    if (!TryParseCell(text, a)) return false;
    out = {a, a};
    return true;
  }
  if (!TryParseCell(text.substr(0, colon), a) || !TryParseCell(text.substr(colon + 1), b)) return false;
  // Corners are sorted by row and column separately: "C5:A9" becomes A5:C9.
  out = {{std::min(a.row, b.row), std::min(a.col, b.col)}, {std::max(a.row, b.row), std::max(a.col, b.col)}};
  return true;
}

CellRef ParseCell(std::string_view text) {
  CellRef c;
  if (!TryParseCell(text, c)) throw OfficeError("not a cell reference: " + std::string(text));
  return c;
}

RangeRef ParseRange(std::string_view text) {
  RangeRef r;
  if (!TryParseRange(text, r)) throw OfficeError("not a range reference: " + std::string(text));
  return r;
}

}  // namespace office::xlsx
