/*
 * Writes a curve as text and reads it back. Writing goes straight from the curve to the writer,
 * table after table in the index order of TableOf. Reading moves one Tokens cursor through the
 * text and fills four local tables, which go into the curve only after the last token has been
 * accepted. A fault in the text is thrown by Tokens::Fail, which adds the line, and
 * ReadCurveTextFile then adds the path.
 */
#include "CurveText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "TableEdit.h"
#include "TableTexts.h"
#include "text/CFormat.h"
#include "text/GbkText.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Indexed like TableOf; the words serve only the failure messages.
const char* const kTableNames[kTableCount] = {"strength", "angle", "face", "pumping"};

// The text as tokens, read in order; every failure names the line.
class Tokens {
 public:
  // Keeps a view and copies nothing: the text must outlive this object and the tokens it hands
  // out.
  explicit Tokens(std::string_view text) : text_(text) {}

  [[noreturn]] void Fail(const std::string& what) const {
    const std::size_t upTo = std::min(last_, text_.size());
    const long line = 1 + std::count(text_.begin(), text_.begin() + static_cast<std::ptrdiff_t>(upTo), '\n');
    throw CurveFormatError(plat::Format("line %ld: ", line) + what);
  }

  std::string_view Next(const std::string& what) {
    while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
    // Set before the end test, so that a text that ends too early is reported at its end.
    last_ = pos_;
    if (pos_ == text_.size()) Fail("the text ends before " + what);
    const std::size_t start = pos_;
    while (pos_ < text_.size() && !IsBlank(text_[pos_])) ++pos_;
    const std::string_view token = text_.substr(start, pos_ - start);
    // The limit holds for numbers as well as names.
    if (token.size() > kCurveTextTokenBytes)
      Fail(what + " is longer than " + std::to_string(kCurveTextTokenBytes) + " bytes");
    return token;
  }

  int Count(const std::string& what) {
    std::string_view t = Next(what);
    // from_chars takes a minus but no plus, so a leading plus is dropped first.
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    int v = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    // The pointer test refuses a number with a tail, such as 12x, and the error code one too large
    // for an int. Negative counts pass here; ReadTable refuses them.
    if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size()) Fail(what + " is not a whole number");
    return v;
  }

  float Value(const std::string& what) {
    std::string_view t = Next(what);
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    double v = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::general);
    // from_chars also reads inf and nan, hence the finite test. The range test must come before
    // the cast, since a double beyond the float range has no defined conversion.
    if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size() || !std::isfinite(v) ||
        std::fabs(v) > std::numeric_limits<float>::max())
      Fail(what + " is not a number");
    return static_cast<float>(v);
  }

  // A value as a table shows it (TableNumber), within the cells' range when
  // `cells` is given (a row key has none).
  float Cell(const std::string& what, const CellInput* cells) {
    const std::string_view t = Next(what);
    // Uses the same parsing as the table cells, so the text and the cells accept the same values.
    const std::optional<float> v = cells ? CellValue(*cells, t) : TableNumber(t);
    if (!v) {
      if (!cells) Fail(what + " is not a number of at most one decimal");
      Fail(what + plat::Format(" is not a number from %.1f to %.1f of at most one decimal",
                               static_cast<double>(cells->min), static_cast<double>(cells->max)));
    }
    return *v;
  }

  // How many more tokens the text holds (each at least one byte and a blank).
  std::size_t MostLeft() const { return (text_.size() - pos_ + 1) / 2; }

  bool AtEnd() {
    while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
    // Moves on to the first token left over, so that a following Fail names the line of that
    // token.
    last_ = pos_;
    return pos_ == text_.size();
  }

 private:
  std::string_view text_;
  // Just behind the latest token, or on the next one after AtEnd.
  std::size_t pos_ = 0;
  // Start of the latest token; the text's size once the text has run out.
  std::size_t last_ = 0;
};

void ReadTable(Tokens& in, int index, CRebTable& t) {
  const std::string name = kTableNames[index];
  const int cols = in.Count("the " + name + " table's column count");
  const int rows = in.Count("the " + name + " table's row count");
  if (cols < 0 || cols > kCurveTextMaxColumns)
    in.Fail(plat::Format("the %s table has %d columns; 0 to %d are possible", name.c_str(), cols,
                         kCurveTextMaxColumns));
  if (rows < 0 || rows > kMaxRangeRows)
    in.Fail(plat::Format("the %s table has %d rows; 0 to %lld are possible", name.c_str(), rows, kMaxRangeRows));
  if (cols == 0 && rows > 0) in.Fail("the " + name + " table has rows but no columns");
  const float first = in.Value("the " + name + " table's first value");
  // MostLeft counts from behind this token: a rest of " 1 2 3" has six bytes and gives (6 + 1) / 2
  // = 3 tokens.
  const float last = in.Value("the " + name + " table's last value");
  // The values must be there before anything is allocated for them.
  if (static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols) > in.MostLeft())
    in.Fail(plat::Format("the %s table announces %d rows of %d values; the text holds fewer", name.c_str(), rows,
                         cols));
  t.Clear();
  t.m_Cols = cols;
  t.m_Rows = rows;
  t.m_First = first;
  t.m_Last = last;
  // First 20, last 50 and 31 rows give 30 / 30 = 1. With fewer than two rows there is no interval
  // to divide by.
  t.m_Step = rows > 1 ? (last - first) / static_cast<float>(rows - 1) : 0.0f;
  SetHeader(t, DefaultHeader(index));
  // Makes the storage that Row points into; the keys it computes are overwritten by those of the
  // text.
  BuildRows(t);
  // What the table's cells take: the text holds only what they would.
  const CellInput cells = CellInputOf(index);
  for (int r = 0; r < rows; ++r) {
    float* row = t.Row(r);
    for (int c = 0; c < cols; ++c)
      row[c] = in.Cell(plat::Format("value %d of the %s table's row %d", c + 1, name.c_str(), r + 1),
                       c == 0 ? nullptr : &cells);
    // Equal neighbouring keys pass; only a falling key is refused.
    if (r > 0 && row[0] < t.Row(r - 1)[0])
      in.Fail(plat::Format("the %s table's row %d comes before row %d (its key is smaller)", name.c_str(), r + 1, r));
  }
  // The step as computed from first and last, whatever BuildRows kept.
  t.m_First = first;
  t.m_Last = last;
  t.m_Step = rows > 1 ? (last - first) / static_cast<float>(rows - 1) : 0.0f;
}

}  // namespace

void WriteText(const CRebTable& t, plat::TextFileWriter& out) {
  out.Write(plat::Format("%d %d %.1f %.1f\n", t.m_Cols, t.m_Rows, static_cast<double>(t.m_First),
                         static_cast<double>(t.m_Last)));
  const std::size_t cols = static_cast<std::size_t>(std::max(t.m_Cols, 0));
  std::string line;
  // The second condition stops before a row that the data does not hold whole, so a row count
  // larger than the data reads nothing past its end.
  for (int r = 0; r < t.m_Rows && static_cast<std::size_t>(r + 1) * cols <= t.Data().size(); ++r) {
    line.clear();
    const float* row = t.Row(r);
    // The last value of a row gets its tab too; the reader treats tabs and newlines alike as
    // blanks.
    for (std::size_t c = 0; c < cols; ++c) line += plat::Format("%.1f\t", static_cast<double>(row[c]));
    line += '\n';
    out.Write(line);
  }
}

void WriteText(const CRebCurve& curve, plat::TextFileWriter& out) {
  out.Write(plat::GetField(curve.m_Name) + "  " + plat::GetField(curve.m_Region) + "\n");
  for (int i = 0; i < kTableCount; ++i) WriteText(TableOf(curve, i), out);
}

void ReadCurveText(std::string_view text, CRebCurve& curve) {
  Tokens in(text);
  const std::string_view name = in.Next("the curve name");
  const std::string_view region = in.Next("the region");
  // Filled apart from the curve, so that a failure in a later table leaves the curve's earlier
  // ones untouched.
  std::array<CRebTable, kTableCount> tables;
  for (int i = 0; i < kTableCount; ++i) ReadTable(in, i, tables[i]);
  // Blanks after the last value are accepted, another token is not.
  if (!in.AtEnd()) in.Fail("more follows the pumping table than its rows");
  plat::SetField(curve.m_Name, name);
  plat::SetField(curve.m_Region, region);
  curve.m_Regulation = 1;
  curve.m_UseFormula = 0;
  curve.m_A = curve.m_B = curve.m_C = 0;
  for (int i = 0; i < kTableCount; ++i) TableOf(curve, i) = std::move(tables[i]);
}

void ReadCurveTextFile(const std::string& path, CRebCurve& curve) {
  std::string text;
  try {
    text = plat::ReadFileBytes(path, kCurveTextMaxBytes);
  } catch (const plat::InputFileError& e) {
    // Only the size fault becomes a format error; the others go on to the caller as
    // InputFileError.
    if (e.Fault() != plat::InputFault::TooLarge) throw;
    throw CurveFormatError(e.Cause()).InFile(path);  // larger than a curve text can be: refused unread
  }
  try {
    ReadCurveText(text, curve);
  } catch (const CurveFormatError& e) {
    // ReadCurveText knows the line but not the file, so the path is added here.
    throw e.InFile(path);
  }
}
