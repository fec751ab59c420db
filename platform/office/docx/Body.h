// Walking and editing the body of a WordprocessingML document (the element
// tree of word/document.xml) by paragraphs, runs and table cells. Used by the
// document and its selection; callers outside docx/ use Document and Selection.
//
// The body is a list of blocks (w:p paragraphs and w:tbl tables); a table holds
// rows (w:tr) of cells (w:tc), and a cell holds blocks again. A position is a
// paragraph and a character offset in it; characters are the code points of
// the visible text (w:t) and one for each tab, break, symbol or drawing, so a
// field counts only its result, never its instruction.
#pragma once
#include <cstdint>
#include <pugixml.hpp>
#include <string>
#include <string_view>

namespace office::docx::body {

using Node = pugi::xml_node;

bool Is(Node n, const char* name);
inline bool IsPara(Node n) { return Is(n, "w:p"); }
inline bool IsTable(Node n) { return Is(n, "w:tbl"); }
inline bool IsRow(Node n) { return Is(n, "w:tr"); }
inline bool IsCell(Node n) { return Is(n, "w:tc"); }
inline bool IsBlock(Node n) { return IsPara(n) || IsTable(n); }
// Bookmark, comment and proofing marks: zero-width nodes that text goes after.
bool IsMarker(Node n);

// Blocks of a container (the body or a cell), skipping everything else.
Node FirstBlock(Node container);
Node LastBlock(Node container);
Node NextBlock(Node block);
Node PrevBlock(Node block);

// Rows of a table and cells of a row.
Node FirstRow(Node tbl);
Node LastRow(Node tbl);
Node NextRow(Node tr);
Node PrevRow(Node tr);
Node FirstCell(Node tr);
Node LastCell(Node tr);
Node NextCell(Node tc);
Node PrevCell(Node tc);
int IndexOf(Node n);  // 1-based among the siblings of the same name

// The grid column a cell starts at (gridBefore and the spans of the cells
// before it), and the cell of a row that covers a grid column (the first or
// last cell when the column lies outside the row).
int GridColumn(Node tc);
int GridSpan(Node tc);
Node CellAtColumn(Node tr, int column);

// The cell, row and table around a node (null outside a table).
Node EnclosingCell(Node n);
Node EnclosingTable(Node n);

// The first and last paragraph of a block in reading order (into the first
// and last cell of a table).
Node FirstParaIn(Node block);
Node LastParaIn(Node block);
Node FirstParaOfCell(Node tc);
Node LastParaOfCell(Node tc);
// The paragraph before/after a paragraph in reading order (cells row by row),
// null at the start/end of the body.
Node NextParaInOrder(Node p);
Node PrevParaInOrder(Node p);
// The line below/above a paragraph: the next paragraph of its cell, else the
// cell covering the same grid column in the next row, else the block after
// the table. Entering a table from outside goes to its first column. Null at
// the end/start of the body.
Node NextLine(Node p);
Node PrevLine(Node p);
// The first paragraph after / last before a node in document order (for
// bookmarks that stand between blocks).
Node ParaAfter(Node n);
Node ParaBefore(Node n);

// Text.
int ContentLength(Node n);  // characters of a run, a paragraph or any content node
std::string ContentText(Node n);
int ParaLength(Node p);
std::string ParaText(Node p);
// Characters before a node of a paragraph (the node a child or a descendant of it).
int OffsetOfNode(Node p, Node n);
int CountChars(std::string_view utf8);

// Where new content goes in a paragraph at a character offset: before `before`
// (appended when null). A run that the offset falls into is split. The point
// lies after bookmark marks and the end of a field that end there, and before
// a field that starts there.
struct Spot {
  Node parent;
  Node before;
};
Spot Locate(Node p, int offset);
// Inserts a copy of `proto` (or a new element `name`) at a spot.
Node InsertAt(const Spot& spot, const char* name);

// The run properties that text typed at an offset takes: those of the
// character before it, else of the character after it, else the paragraph
// mark's. The node is the document's own (null when there are none).
Node RunPropsAt(Node p, int offset);
// Properties of the first character of a cell (or of its first paragraph mark).
Node CellRunProps(Node tc);
// A copy of run properties in `holder` (without the paragraph mark's revision
// marks), for properties whose run is about to be removed or that are changed.
Node DetachProps(Node rPr, pugi::xml_document& holder);

// Gives a new run a copy of run properties (null: none).
void GiveProps(Node run, Node rPr);
// Builds a run for a text (tabs as w:tab) with a copy of the given properties, at a spot.
// Returns the number of characters inserted. The text holds no line breaks.
int InsertText(const Spot& spot, std::string_view utf8, Node rPr);

// Removes the content between two offsets of a paragraph; marks stay.
void DeleteInPara(Node p, int from, int to);
// Splits a paragraph at an offset; the second part (returned) follows it with
// the same paragraph properties (a section break stays with the second part).
Node SplitPara(Node p, int offset);
// Where blocks inserted at an offset of a paragraph go: before `anchor`
// (appended to the paragraph's container when null). An empty paragraph gives
// way to them (`replace`); one cut inside is split at the offset.
struct InsertPoint {
  Node anchor;
  bool replace = false;
};
InsertPoint BlockInsertPoint(Node p, int offset);
// Appends the content of `next` to `p` and removes `next`.
void MergeParas(Node p, Node next);
// Empties a cell to one paragraph (keeping the first paragraph's properties
// and the cell's marks); returns that paragraph.
Node ClearCell(Node tc);
// Removes the bookmark marks below a node.
void DropBookmarks(Node n);
// Moves every bookmark mark below `from` to the end of paragraph `to`.
void RescueMarks(Node from, Node to);
// Appends an empty paragraph after a block whose next block is missing or a
// table, and before a table whose previous block is a table.
void KeepParagraphsAround(Node block);

// Every removal of a node from a tree goes through RemoveNode, which counts
// removals: handles to other nodes stay valid while the count is unchanged
// (the document keeps its bookmark index that long).
void RemoveNode(Node node);
std::uint64_t RemovalCount();

// Sets run properties on a run property node (created when missing).
Node EnsureChild(Node parent, const char* name, bool first = false);
void SetFontName(Node rPr, std::string_view name);
void SetFontSize(Node rPr, double points);
void SetBold(Node rPr, bool on);

}  // namespace office::docx::body
