// A strength curve as a text file (GBK; CR LF once written by a text writer):
//
//   NAME  REGION
//   then for each table (strength conversion, angle, test face, pumping):
//   COLS ROWS FIRST LAST                       ("%d %d %.1f %.1f")
//   ROWS lines of COLS values, key first       ("%.1f\t" each)
//
// No headers, flags or formula parameters: a curve read from text gets the
// default headers, is a regulation curve and uses its tables.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "CurveParams.h"
#include "RebCurve.h"
#include "text/TextFile.h"

// Limits of a curve text: a token (names included) holds at most this many
// bytes, a table at most this many columns and kMaxRangeRows rows.
inline constexpr std::size_t kCurveTextTokenBytes = 19;
inline constexpr int kCurveTextMaxColumns = kCurveTableMaxColumns;
// The largest curve text read: four tables of the most rows a table may have,
// each row the most tokens of the most bytes with their blanks and CR LF, and
// a little more for the name and count lines. A larger file is refused with
// the format message without being read.
inline constexpr std::uint64_t kCurveTextMaxBytes =
    4 * (std::uint64_t{kMaxRangeRows} * (kCurveTextMaxColumns * (kCurveTextTokenBytes + 1) + 2) + 128) + 128;

void WriteText(const CRebCurve& curve, plat::TextFileWriter& out);
void WriteText(const CRebTable& table, plat::TextFileWriter& out);

// Reads a curve text into `curve`: its name, region and four tables (with the
// default headers, step (last - first) / (rows - 1), keys as written),
// regulation flag 1, use-formula 0 and A, B, C 0; the 50-byte text stays.
// A text that is not exactly a curve is refused with CurveFormatError
// ("文件格式不正确！", Detail() says where) and the curve stays as it was: a
// token longer than the limit, a missing or extra token, a count that is not
// a whole number, a first or last value that is not a number, a row key that
// is not a number of at most one decimal, a table value that its cells would
// refuse (CellValue: one decimal at most, within the table's range), a table
// of more columns or rows than the limits or of rows without columns, and row
// keys that fall. A value of -0 is read as 0.
void ReadCurveText(std::string_view text, CRebCurve& curve);
// Reads the curve text file at `path` into `curve` as ReadCurveText does (a
// FIFO or a device is not waited on). A refused text, and a file larger than
// kCurveTextMaxBytes, which is not read, throw CurveFormatError naming the
// file and the cause; a file that cannot be opened or read throws
// plat::InputFileError.
void ReadCurveTextFile(const std::string& path, CRebCurve& curve);
