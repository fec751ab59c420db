// One worksheet part (xl/worksheets/sheetN.xml): the cells by row and column,
// the merged ranges, and the rest of the part (columns, page setup, print
// options, views) kept as read. A worksheet belongs to a Workbook, which
// creates, copies, names and saves it; its cells share the workbook's string
// table and style sheet.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "xlsx/CellRef.h"
#include "xlsx/Styles.h"

namespace pugi {
class xml_document;
}

namespace office::xlsx {

class SharedStrings;

enum class CellKind { Empty, Text, Number, Other };

namespace detail {
// Parts of a cell other than its format and shared string: its other
// attributes, its formula (before <v>), inline text or extensions (after <v>)
// and a value that is not a shared string. Rare, and shared between copies of
// a sheet.
struct CellExtra {
  std::string attrs, before, after;
  std::string value;  // the <v> text of a cell whose value is not a string table index
};
// A cell in 32 bytes: a workbook of 32,767 components holds millions.
struct CellData {
  int col = 0;
  int style = -1;             // s: cell format; -1 when the cell names none
  std::uint32_t string = 0;   // the string table index when `indexed`
  std::uint8_t type = 0;      // see Worksheet.cpp
  bool hasValue = false;      // a <v> element, possibly empty
  bool indexed = false;       // the value is `string`, else extra->value (or empty)
  std::shared_ptr<const CellExtra> extra;
  bool HasBefore() const { return extra && !extra->before.empty(); }
  bool HasAfter() const { return extra && !extra->after.empty(); }
};
using RowAttrs = std::vector<std::pair<std::string, std::string>>;
struct RowData {
  std::shared_ptr<const RowAttrs> attrs;  // all but r and spans; shared between copies; null: none
  std::vector<CellData> cells;            // by column
};
}  // namespace detail

// What Copy took from a range: its cells with their values and formats, the
// merged ranges inside it and its rows' heights. Pasting it into a sheet of the
// same workbook reproduces the range there.
class RangeClip {
 public:
  int Rows() const { return rows_; }
  int Cols() const { return cols_; }

 private:
  friend class Worksheet;
  const void* owner_ = nullptr;
  int rows_ = 0, cols_ = 0;
  std::vector<std::pair<int, detail::CellData>> cells_;  // (row offset, cell with column offset)
  std::vector<RangeRef> merges_;                          // relative to the range's first cell
  std::vector<std::pair<int, detail::RowAttrs>> heights_;
};

class Worksheet {
 public:
  ~Worksheet();
  Worksheet(const Worksheet&) = delete;
  Worksheet& operator=(const Worksheet&) = delete;

  const std::string& Name() const { return name_; }

  // ---- cells (1-based row and column)
  // Writes text (UTF-8) into a cell as a string, whatever it looks like; the
  // cell keeps its format.
  void SetText(int row, int col, std::string_view text);
  // The first cell of a range given in A1 notation ("D4:F4" writes D4).
  void SetText(std::string_view address, std::string_view text);
  // A cell's content as text: strings as they stand, numbers as stored; "" when empty.
  std::string Text(int row, int col) const;
  std::string Text(std::string_view address) const;
  CellKind Kind(int row, int col) const;
  // The cell format of a cell (0 when the cell has none).
  int Format(int row, int col) const;
  Font FontOf(int row, int col) const;
  // Sets font properties on every cell of a range.
  void SetFont(const RangeRef& range, const FontChange& change);

  // ---- ranges
  RangeClip Copy(const RangeRef& range) const;
  // Replaces the cells at `at` by the clip's (values, formats, merges, row
  // heights). Throws OfficeError for a clip of another workbook, a target
  // outside the sheet, or a target that would cut a merged range in part.
  void Paste(const RangeClip& clip, CellRef at);
  // Deletes every cell of the sheet (Cells.Delete): values, formats, merged
  // ranges, row heights and column widths go; page setup stays.
  void DeleteAllCells();

  // ---- layout
  const std::vector<RangeRef>& Merges() const { return merges_; }
  // The merged range that holds a cell; the cell alone when none does.
  RangeRef MergeAt(int row, int col) const;
  // Column width and row height as set in the sheet; 0 when the default applies.
  double ColumnWidth(int col) const;
  double RowHeight(int row) const;
  // The same with the sheet's defaults where the sheet sets none: a column
  // width in character units, a row height in points.
  double ShownColumnWidth(int col) const;
  double ShownRowHeight(int row) const;
  // Gives a row a height of its own (ht with customHeight), in points.
  void SetRowHeight(int row, double points);
  // Makes the text of a cell show whole: wrapped in the width of the cell, or
  // of the merged range that holds it, its lines take the height they need.
  // The rows keep at least the height they have; when the range's rows are
  // too low together, its first row grows by what is missing. A text of more
  // than one line gets a cell format that wraps. The width is estimated on the
  // safe side (full-width characters one em of the cell's font, others 0.55
  // em, lines of 1.3 em), so that no line is lost in a spreadsheet program.
  void FitRowsToText(int row, int col);
  // Keeps each printed page between the sheet's manual row breaks on one sheet
  // of paper once rows have grown: when the rows from one break to the next
  // (or from the last to the last used row) are taller than the paper holds
  // within its margins at the sheet's scale, the sheet is printed at a scale
  // of its own at which the tallest page fits (and its columns still fit the
  // paper's width when the sheet was fitted to it), so that every page text
  // stays true. Nothing changes while every page fits, or for a sheet without
  // a page setup. Returns whether the page setup was changed.
  bool KeepPagesBetweenBreaks();
  // The smallest range holding every cell; nullopt-like {0,0} corners when empty.
  RangeRef UsedRange() const;
  bool Empty() const { return rows_.empty(); }

  // ---- view
  void Select(const RangeRef& range);
  RangeRef Selection() const;
  bool TabSelected() const;

  // The sheet's XML as written into the file (StringRefs counts its cells that point
  // into the string table).
  std::string ToXml() const;

 private:
  friend class Workbook;
  Worksheet();
  static std::unique_ptr<Worksheet> Parse(std::string_view xml, SharedStrings* strings, Styles* styles,
                                          const void* owner);
  std::unique_ptr<Worksheet> Clone() const;
  void SetTabSelected(bool selected);

  detail::CellData* FindCell(int row, int col);
  const detail::CellData* FindCell(int row, int col) const;
  detail::CellData& MakeCell(int row, int col);
  void CheckCell(int row, int col) const;

  // The part without its cells and merged ranges; copies of a sheet share it
  // until one of them changes it.
  std::shared_ptr<pugi::xml_document> doc_;
  pugi::xml_document& OwnDoc();
  // The cells that point into the string table.
  std::size_t StringRefs() const;
  std::map<int, detail::RowData> rows_;
  std::vector<RangeRef> merges_;
  SharedStrings* strings_ = nullptr;
  Styles* styles_ = nullptr;
  const void* owner_ = nullptr;

  // Workbook bookkeeping.
  std::string name_;
  std::string partName_;
  std::string relId_;
  unsigned sheetId_ = 0;
  std::string state_;
  int index_ = -1;  // position in the workbook
};

inline constexpr const char* kWorksheetType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";
inline constexpr const char* kWorksheetRel =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";

}  // namespace office::xlsx
