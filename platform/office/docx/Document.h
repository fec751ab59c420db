// A Word document (.docx, or a .dotx template) held in memory, with the
// "selection" that report builders drive through it the way Word's automation
// does: select a bookmark, type text, move by characters, lines, cells and
// rows, insert rows and tables, fields and symbols, copy the whole story and
// paste it after a page break.
//
// A .docx has no page layout, so lines and pages follow fixed rules that every
// template is authored to:
// - A line is a paragraph. A table row is one line when each of its cells holds
//   one paragraph. MoveDown/MoveUp go to the next/previous paragraph; from a
//   cell's last (first) paragraph to the next (previous) row, into the cell
//   that covers the same grid column; past the last (first) row to the block
//   after (before) the table. Entering a table from outside lands in its first
//   column. A move past the start or end of the document stops there. The
//   character offset is kept where the target line is long enough.
// - MoveRight/MoveLeft by cells select the next/previous cell, wrapping from a
//   row's last cell to the next row's first (and back), and stop at the
//   table's edge. On a selection of several cells (rows, a table) the first
//   step selects its last/first cell.
// - Typed text replaces the selection (a selected cell keeps its cell) and the
//   selection collapses after it. CR LF, a lone CR or LF is a paragraph break
//   that keeps the paragraph's properties.
// - MoveLeft/MoveRight by a character on a selection collapse it to its
//   start/end. Vertical moves start from the selection's end. HomeKey/EndKey by
//   row go to the start of the row's first cell / the end of its last cell.
// - A font set on a selection with content formats it; on a collapsed
//   selection it applies to what is typed or inserted there next (the pending
//   font is dropped when the selection moves).
// - Typing over a bookmark's whole range keeps the bookmark, collapsed at the
//   start of the new text. Bookmarks inside pasted copies are dropped.
// - Tables.Add at an empty paragraph replaces it with the table (a paragraph
//   stays after it) and selects the first cell. InsertRows/InsertRowsAbove add
//   rows above the selection's first row with that row's cell structure (and
//   empty cells) and select them.
// - Fields.Add writes a field with a placeholder result and marks the document
//   to update its fields when it is opened.
// - WholeStory + Copy keep the body in the document's own clipboard; Paste in
//   an empty paragraph replaces that paragraph. InsertBreak(page) puts a page
//   break at the point and opens a new paragraph. BrowserPrevious goes to the
//   start of the current page (pages end at explicit page breaks), or of the
//   previous one when already there.
// Every operation that cannot be done (a missing bookmark, no table at the
// selection, a range across cells) throws OfficeError and changes nothing.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "opc/Package.h"

namespace office::docx {

// Word's unit numbers.
enum class Unit { Character = 1, Line = 5, Story = 6, Row = 10, Cell = 12 };
enum class BreakType { Line = 6, Page = 7, Column = 8 };
enum class HeightRule { Auto = 0, AtLeast = 1, Exactly = 2 };

// A place in the text: a paragraph and a character offset in it.
struct Position {
  pugi::xml_node para;
  int offset = 0;
  bool operator==(const Position& o) const { return para == o.para && offset == o.offset; }
};
struct Range {
  Position start, end;
};

// What the development tracer is told of each typed text.
struct TraceEvent {
  std::string text;
  std::string where;  // "¶12 table 1 row 3 cell 2 at 检测结果"
};
using Tracer = std::function<void(const TraceEvent&)>;

struct BorderLine {
  bool line = true;      // false: no line
  double width = 0.5;    // points
};
struct TableBorders {
  BorderLine outer{true, 1.5};
  BorderLine inside{true, 0.75};
  bool diagonals = false;
  bool shadow = false;
};

class Document;

class Cell {
 public:
  Cell(Document* doc, pugi::xml_node tc) : doc_(doc), tc_(tc) {}
  // Paragraphs joined by "\n".
  std::string Text() const;
  // Replaces the cell's content by the text (Range.Text = ...); the selection stays.
  void SetText(std::string_view utf8);
  pugi::xml_node Xml() const { return tc_; }

 private:
  Document* doc_;
  pugi::xml_node tc_;
};

class Table {
 public:
  Table(Document* doc, pugi::xml_node tbl) : doc_(doc), tbl_(tbl) {}
  int RowCount() const;
  int CellCount(int row) const;  // 1-based row
  // Rows(row).Cells(column), both 1-based; throws OfficeError when missing.
  Cell CellAt(int row, int column) const;
  // Selects the whole table.
  void Select();
  // Removes the table; a selection inside it goes to the block that followed.
  void Delete();
  void SetBorders(const TableBorders& borders);
  pugi::xml_node Xml() const { return tbl_; }

 private:
  Document* doc_;
  pugi::xml_node tbl_;
};

// The rows of a selection.
class Rows {
 public:
  Rows(pugi::xml_node first, pugi::xml_node last) : first_(first), last_(last) {}
  int Count() const;
  void SetHeightRule(HeightRule rule);
  void SetHeight(double points);

 private:
  pugi::xml_node first_, last_;
};

class Selection {
 public:
  explicit Selection(Document* doc) : doc_(doc) {}

  // Selecting.
  void SelectBookmark(std::string_view name);  // Bookmarks(name).Select
  void WholeStory();
  void SelectRow();
  void SetRange(const Range& r);
  bool IsCollapsed() const;
  bool IsCells() const { return kind_ == Kind::Cells; }
  Range GetRange() const;

  // Moves; each returns how many units it moved.
  int MoveLeft(Unit unit, int count = 1);
  int MoveRight(Unit unit, int count = 1);
  int MoveUp(Unit unit, int count = 1);
  int MoveDown(Unit unit, int count = 1);
  void HomeKey(Unit unit);
  void EndKey(Unit unit);
  // Application.Browser.Previous with pages as the browse target.
  void BrowserPrevious();

  // Typing and editing.
  void TypeText(std::string_view utf8);
  void Delete(Unit unit = Unit::Character, int count = 1);
  void InsertBreak(BreakType type);
  // InsertSymbol with a symbol font and Word's character number (-3842 is U+F0FE).
  void InsertSymbol(std::string_view font, int characterNumber);
  void InsertRows(int count) { InsertRowsAbove(count); }
  void InsertRowsAbove(int count);
  void Copy();
  void Paste();

  // Font of the selection (or of what is typed next at a collapsed selection).
  void SetFontName(std::string_view name);
  void SetFontSize(double points);
  void SetBold(bool on);

  // Tables(index): 1 is the innermost table holding the selection's start.
  Table Tables(int index) const;
  Rows GetRows() const;

  // Where the selection stands, for tests and the tracer.
  std::string Describe() const;

 private:
  friend class Document;
  friend class Table;
  enum class Kind { Text, Cells };
  struct PendingFont {
    std::optional<std::string> name;
    std::optional<double> size;
    std::optional<bool> bold;
  };

  int MoveAcross(bool right, Unit unit, int count);
  int MoveAlong(bool down, Unit unit, int count);
  Position Start() const;
  Position End() const;
  void Collapse(Position p);
  void SelectCells(pugi::xml_node firstRow, pugi::xml_node lastRow, pugi::xml_node cell);
  void ApplyPending(pugi::xml_node rPr) const;
  void FormatSelection(const std::function<void(pugi::xml_node)>& set);
  // Deletes a text selection's content; returns the point where it was.
  Position DeleteSelectedText();
  // The point where inserted content goes, the selection's content removed first,
  // and the run properties it takes.
  Position PrepareInsert(pugi::xml_document& props, pugi::xml_node& rPr);
  std::vector<pugi::xml_node> SelectedCells() const;
  pugi::xml_node StartRow() const;

  Document* doc_;
  Kind kind_ = Kind::Text;
  Position start_, end_;
  pugi::xml_node firstRow_, lastRow_, cell_;  // Kind::Cells; cell_ set for one cell
  bool story_ = false;                         // the whole story is selected
  PendingFont pending_;
};

class Document {
 public:
  // Opens a .docx or .dotx; throws OfficeError when the file is no Word document.
  static std::unique_ptr<Document> Open(const std::string& path);
  static std::unique_ptr<Document> FromBytes(std::string_view bytes);
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;
  ~Document();

  Selection& GetSelection() { return selection_; }

  // Bookmarks.
  bool HasBookmark(std::string_view name) const;
  std::vector<std::string> BookmarkNames() const;
  // The range of a bookmark; throws OfficeError when it is missing.
  Range BookmarkRange(std::string_view name) const;

  // Tables.Add: the table replaces the range (see above); the selection is its first cell.
  Table AddTable(const Range& range, int rows, int columns);
  // The tables of the body, in order (Document.Tables).
  std::vector<Table> Tables();
  // Fields.Add with an empty field type: the field replaces the range; a
  // selection that was the range collapses after the field.
  void AddField(const Range& range, std::string_view instruction, bool preserveFormatting);
  bool UpdatesFieldsOnOpen() const { return updateFields_; }

  // Saving (as a document, also when opened from a template).
  std::string ToBytes() const;
  // The safe save: an earlier file stays unless the new one is complete.
  void SaveAs(const std::string& path) const;

  // Reading back.
  std::vector<std::string> Paragraphs() const;  // every paragraph in reading order
  std::string Text() const;                      // the paragraphs joined by "\n"
  // The text from a bookmark's start to the end of its paragraph.
  std::string TextAtBookmark(std::string_view name) const;
  // Pages as explicit page breaks delimit them.
  int ExplicitPageCount() const;

  void SetTracer(Tracer tracer) { tracer_ = std::move(tracer); }
  pugi::xml_node Body() const { return body_; }
  std::string Describe(const Position& p) const;

 private:
  friend class Selection;
  friend class Table;
  friend class Cell;
  Document();
  void Load(Package pkg);
  void Trace(std::string_view text, const Position& where) const;
  // The bookmarks by name and their ends by id, kept while no node is removed
  // (bookmark nodes are only ever moved or removed, never made by the layer).
  void IndexBookmarks() const;
  pugi::xml_node FindBookmarkStart(std::string_view name) const;
  Package Output() const;
  Position MarkPosition(pugi::xml_node mark, bool isStart) const;
  // Replaces a cell's content by a text; returns the point after it.
  Position WriteCell(pugi::xml_node tc, std::string_view utf8, const Selection::PendingFont* pending);
  // Inserts text with line breaks at a point; returns the point after it.
  Position WriteText(Position at, std::string_view utf8, pugi::xml_node rPr);
  void DeleteRange(const Range& r);
  double TextWidthTwips() const;

  Package pkg_;
  std::string mainPart_;
  pugi::xml_document xml_;
  pugi::xml_node body_;
  Selection selection_;
  pugi::xml_document clipboard_;
  bool hasClip_ = false;
  bool updateFields_ = false;
  Tracer tracer_;
  static constexpr std::uint64_t kNoStamp = ~std::uint64_t{0};
  struct BookmarkIndex {
    std::uint64_t stamp = kNoStamp;
    std::unordered_map<std::string, pugi::xml_node> starts;  // by name
    std::unordered_map<std::string, pugi::xml_node> ends;    // by id
  };
  mutable BookmarkIndex bookmarks_;
};

}  // namespace office::docx
