/*
 * Navigates and edits the paragraphs, tables and runs of a WordprocessingML document held in a
 * pugixml tree. Positions in a paragraph are character offsets as ContentLength counts them;
 * Locate turns an offset into a place between nodes, splitting a run where needed, and inserting,
 * deleting and splitting paragraphs build on it. Moves between paragraphs go block by block and
 * climb out of table cells. Property setters add their elements through EnsureChild, which keeps
 * the schema order, and nodes are removed through RemoveNode, which counts the removals.
 */
#include "docx/Body.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace office::docx::body {

namespace {

// Steps over text, comments and other nodes that are not elements. A null node gives null, as
// pugixml's accessors do.
Node NextElement(Node n) {
  for (n = n.next_sibling(); n && n.type() != pugi::node_element; n = n.next_sibling()) {
  }
  return n;
}
Node PrevElement(Node n) {
  for (n = n.previous_sibling(); n && n.type() != pugi::node_element; n = n.previous_sibling()) {
  }
  return n;
}

Node NextNamed(Node n, const char* name) {
  for (n = NextElement(n); n && !Is(n, name); n = NextElement(n)) {
  }
  return n;
}
Node PrevNamed(Node n, const char* name) {
  for (n = PrevElement(n); n && !Is(n, name); n = PrevElement(n)) {
  }
  return n;
}
Node FirstNamed(Node parent, const char* name) {
  for (Node n = parent.first_child(); n; n = n.next_sibling())
    if (Is(n, name)) return n;
  return {};
}
Node LastNamed(Node parent, const char* name) {
  for (Node n = parent.last_child(); n; n = n.previous_sibling())
    if (Is(n, name)) return n;
  return {};
}

// Wrappers whose inner runs count as text of the paragraph. ContentLength, ContentText and
// RunOfChar share this list, so they agree on offsets. w:del is not in it, so deleted text has
// length 0.
bool IsContainer(Node n) {
  return Is(n, "w:hyperlink") || Is(n, "w:smartTag") || Is(n, "w:ins") || Is(n, "w:customXml") ||
         Is(n, "w:fldSimple") || Is(n, "w:moveTo") || Is(n, "w:sdt") || Is(n, "w:sdtContent");
}

// The fldChar type of a run ("begin", "separate", "end"), or empty.
std::string_view FieldCharType(Node run) {
  Node f = run.child("w:fldChar");
  return f ? std::string_view(f.attribute("w:fldCharType").value()) : std::string_view();
}

bool HasInstruction(Node run) { return bool(run.child("w:instrText")); }

// Byte position of character number `chars`, found by counting the bytes that start a UTF-8
// character. In "a中b" character 2 is at byte 4, after one byte and three. Past the end it gives
// the size.
std::size_t ByteIndexOfChar(std::string_view s, int chars) {
  std::size_t i = 0;
  int seen = 0;
  for (; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      if (seen == chars) return i;
      ++seen;
    }
  }
  return s.size();
}

// Blanks at the ends of a text are kept only where the element says so.
bool NeedsPreserve(std::string_view text) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  return !text.empty() && (blank(text.front()) || blank(text.back()));
}

void SetPreserve(Node t) {
  // An attribute already there is left as it is.
  if (!t.attribute("xml:space")) t.append_attribute("xml:space") = "preserve";
}

// Schema order of the children of property elements: Word refuses a part whose
// children stand out of order.
const std::vector<const char*>& ChildOrder(std::string_view parent) {
  static const std::vector<const char*> rPr = {
      "w:rStyle", "w:rFonts", "w:b", "w:bCs", "w:i", "w:iCs", "w:caps", "w:smallCaps", "w:strike",
      "w:dstrike", "w:outline", "w:shadow", "w:emboss", "w:imprint", "w:noProof", "w:snapToGrid",
      "w:vanish", "w:webHidden", "w:color", "w:spacing", "w:w", "w:kern", "w:position", "w:sz",
      "w:szCs", "w:highlight", "w:u", "w:effect", "w:bdr", "w:shd", "w:fitText", "w:vertAlign",
      "w:rtl", "w:cs", "w:em", "w:lang", "w:eastAsianLayout", "w:specVanish", "w:oMath"};
  static const std::vector<const char*> trPr = {
      "w:cnfStyle", "w:divId", "w:gridBefore", "w:gridAfter", "w:wBefore", "w:wAfter",
      "w:cantSplit", "w:trHeight", "w:tblHeader", "w:tblCellSpacing", "w:jc", "w:hidden"};
  static const std::vector<const char*> tblPr = {
      "w:tblStyle", "w:tblpPr", "w:tblOverlap", "w:bidiVisual", "w:tblStyleRowBandSize",
      "w:tblStyleColBandSize", "w:tblW", "w:jc", "w:tblCellSpacing", "w:tblInd", "w:tblBorders",
      "w:shd", "w:tblLayout", "w:tblCellMar", "w:tblLook"};
  static const std::vector<const char*> borders = {"w:top", "w:left", "w:start", "w:bottom", "w:right",
                                                   "w:end", "w:insideH", "w:insideV", "w:tl2br", "w:tr2bl"};
  static const std::vector<const char*> tcPr = {
      "w:cnfStyle", "w:tcW", "w:gridSpan", "w:hMerge", "w:vMerge", "w:tcBorders", "w:shd",
      "w:noWrap", "w:tcMar", "w:textDirection", "w:tcFitText", "w:vAlign", "w:hideMark"};
  // With an empty order EnsureChild appends at the end.
  static const std::vector<const char*> none;
  if (parent == "w:rPr") return rPr;
  if (parent == "w:trPr") return trPr;
  if (parent == "w:tblPr") return tblPr;
  if (parent == "w:tblBorders" || parent == "w:tcBorders") return borders;
  if (parent == "w:tcPr") return tcPr;
  return none;
}

// An unlisted name ranks after the listed ones, so a new listed child goes in front of it.
int OrderOf(const std::vector<const char*>& order, std::string_view name) {
  for (std::size_t i = 0; i < order.size(); ++i)
    if (name == order[i]) return static_cast<int>(i);
  return static_cast<int>(order.size());
}

}  // namespace

bool Is(Node n, const char* name) { return n && n.type() == pugi::node_element && std::strcmp(n.name(), name) == 0; }

// Elements that mark a point and have no width. Locate steps over them at the wanted offset, and
// DeleteInPara and ClearCell leave them in the paragraph.
bool IsMarker(Node n) {
  static const char* kMarks[] = {"w:bookmarkStart", "w:bookmarkEnd", "w:proofErr", "w:permStart", "w:permEnd",
                                 "w:commentRangeStart", "w:commentRangeEnd", "w:moveFromRangeStart",
                                 "w:moveFromRangeEnd", "w:moveToRangeStart", "w:moveToRangeEnd"};
  if (!n || n.type() != pugi::node_element) return false;
  for (const char* m : kMarks)
    if (std::strcmp(n.name(), m) == 0) return true;
  return false;
}

Node FirstBlock(Node c) {
  for (Node n = c.first_child(); n; n = n.next_sibling())
    if (IsBlock(n)) return n;
  return {};
}
Node LastBlock(Node c) {
  for (Node n = c.last_child(); n; n = n.previous_sibling())
    if (IsBlock(n)) return n;
  return {};
}
Node NextBlock(Node b) {
  for (Node n = NextElement(b); n; n = NextElement(n))
    if (IsBlock(n)) return n;
  return {};
}
Node PrevBlock(Node b) {
  for (Node n = PrevElement(b); n; n = PrevElement(n))
    if (IsBlock(n)) return n;
  return {};
}

Node FirstRow(Node tbl) { return FirstNamed(tbl, "w:tr"); }
Node LastRow(Node tbl) { return LastNamed(tbl, "w:tr"); }
Node NextRow(Node tr) { return NextNamed(tr, "w:tr"); }
Node PrevRow(Node tr) { return PrevNamed(tr, "w:tr"); }
Node FirstCell(Node tr) { return FirstNamed(tr, "w:tc"); }
Node LastCell(Node tr) { return LastNamed(tr, "w:tc"); }
Node NextCell(Node tc) { return NextNamed(tc, "w:tc"); }
Node PrevCell(Node tc) { return PrevNamed(tc, "w:tc"); }

// 1-based position among the siblings of the same name: the third w:tr of a table gives 3,
// whatever other elements stand between the rows.
int IndexOf(Node n) {
  int i = 1;
  for (Node s = PrevNamed(n, n.name()); s; s = PrevNamed(s, n.name())) ++i;
  return i;
}

int GridSpan(Node tc) {
  const int span = tc.child("w:tcPr").child("w:gridSpan").attribute("w:val").as_int(1);
  // Zero or negative spans count as 1, so a walk over the columns advances with each cell.
  return std::max(1, span);
}

// 0-based grid column where the cell starts. With gridBefore 1 and earlier cells spanning 2 and 1,
// the result is 1 + 2 + 1 = 4.
int GridColumn(Node tc) {
  int col = tc.parent().child("w:trPr").child("w:gridBefore").attribute("w:val").as_int(0);
  for (Node c = PrevCell(tc); c; c = PrevCell(c)) col += GridSpan(c);
  return col;
}

// The cell that covers a grid column. In a row of spans 2 and 1, column 1 gives the first cell and
// column 2 the second. A column past the end gives the last cell, one within gridBefore the first;
// a row without cells gives null.
Node CellAtColumn(Node tr, int column) {
  int col = tr.child("w:trPr").child("w:gridBefore").attribute("w:val").as_int(0);
  Node last;
  for (Node c = FirstCell(tr); c; c = NextCell(c)) {
    const int span = GridSpan(c);
    if (column < col + span) return c;
    col += span;
    last = c;
  }
  return last;
}

// The search starts at the parent, so for a cell it gives the cell around its table, not the cell
// itself.
Node EnclosingCell(Node n) {
  for (Node a = n.parent(); a; a = a.parent())
    if (IsCell(a)) return a;
  return {};
}
Node EnclosingTable(Node n) {
  for (Node a = n.parent(); a; a = a.parent())
    if (IsTable(a)) return a;
  return {};
}

Node FirstParaOfCell(Node tc) {
  Node b = FirstBlock(tc);
  return b ? FirstParaIn(b) : Node();
}
Node LastParaOfCell(Node tc) {
  Node b = LastBlock(tc);
  return b ? LastParaIn(b) : Node();
}

// Works in turn with FirstParaOfCell to go down through nested tables. It looks just at the first
// cell of the first row and gives null when no paragraph is found that way.
Node FirstParaIn(Node block) {
  if (IsPara(block)) return block;
  if (IsTable(block)) {
    Node tr = FirstRow(block);
    Node tc = tr ? FirstCell(tr) : Node();
    return tc ? FirstParaOfCell(tc) : Node();
  }
  return {};
}
Node LastParaIn(Node block) {
  if (IsPara(block)) return block;
  if (IsTable(block)) {
    Node tr = LastRow(block);
    Node tc = tr ? LastCell(tr) : Node();
    return tc ? LastParaOfCell(tc) : Node();
  }
  return {};
}

// Reading order: the next block beside this one, then the later cells of the row, then the later
// rows. When the table is used up, the search goes on from the table itself, one level up. It ends
// with null where the container is not a cell, such as at the end of the body.
Node NextParaInOrder(Node p) {
  Node block = p;
  for (;;) {
    if (Node nb = NextBlock(block)) return FirstParaIn(nb);
    Node container = block.parent();
    if (!IsCell(container)) return {};
    for (Node tc = NextCell(container); tc; tc = NextCell(tc))
      if (Node q = FirstParaOfCell(tc)) return q;
    for (Node tr = NextRow(container.parent()); tr; tr = NextRow(tr))
      for (Node tc = FirstCell(tr); tc; tc = NextCell(tc))
        if (Node q = FirstParaOfCell(tc)) return q;
    block = EnclosingTable(container);  // after the table
  }
}

Node PrevParaInOrder(Node p) {
  Node block = p;
  for (;;) {
    if (Node pb = PrevBlock(block)) return LastParaIn(pb);
    Node container = block.parent();
    if (!IsCell(container)) return {};
    for (Node tc = PrevCell(container); tc; tc = PrevCell(tc))
      if (Node q = LastParaOfCell(tc)) return q;
    for (Node tr = PrevRow(container.parent()); tr; tr = PrevRow(tr))
      for (Node tc = LastCell(tr); tc; tc = PrevCell(tc))
        if (Node q = LastParaOfCell(tc)) return q;
    block = EnclosingTable(container);
  }
}

// Moves down visually rather than in reading order: from the last block of a cell it goes to the
// cell below, not to the one on the right. Just the next row is tried; if there is none, or it
// yields no paragraph, the move goes on after the table.
Node NextLine(Node p) {
  Node block = p;
  for (;;) {
    if (Node nb = NextBlock(block)) return FirstParaIn(nb);
    Node container = block.parent();
    if (!IsCell(container)) return {};
    // The grid column, not the cell's index, because merged cells make rows differ in their number
    // of cells.
    const int column = GridColumn(container);
    if (Node tr = NextRow(container.parent())) {
      Node tc = CellAtColumn(tr, column);
      if (tc)
        if (Node q = FirstParaOfCell(tc)) return q;
    }
    block = EnclosingTable(container);
  }
}

// Mirror of NextLine, but a table entered from below is entered at the first cell of its last row,
// whereas PrevParaInOrder enters at the last cell.
Node PrevLine(Node p) {
  Node block = p;
  for (;;) {
    if (Node pb = PrevBlock(block)) {
      if (IsPara(pb)) return pb;
      // into a table from below: its last row, first column
      Node tr = LastRow(pb);
      Node tc = tr ? FirstCell(tr) : Node();
      if (tc)
        if (Node q = LastParaOfCell(tc)) return q;
      return {};
    }
    Node container = block.parent();
    if (!IsCell(container)) return {};
    const int column = GridColumn(container);
    if (Node tr = PrevRow(container.parent())) {
      Node tc = CellAtColumn(tr, column);
      if (tc)
        if (Node q = LastParaOfCell(tc)) return q;
    }
    block = EnclosingTable(container);
  }
}

namespace {
// Searches the whole subtree depth first, so it also finds paragraphs inside wrappers, and in
// later cells when the first has none.
Node FirstParaInSubtree(Node n) {
  if (IsPara(n)) return n;
  for (Node c = n.first_child(); c; c = c.next_sibling())
    if (Node q = FirstParaInSubtree(c)) return q;
  return {};
}
Node LastParaInSubtree(Node n) {
  if (IsPara(n)) return n;
  for (Node c = n.last_child(); c; c = c.previous_sibling())
    if (Node q = LastParaInSubtree(c)) return q;
  return {};
}
}  // namespace

// Searches the siblings after n, then those after each ancestor, and stops below w:body.
// Paragraphs inside n itself are not considered, so n may be a block about to be removed.
Node ParaAfter(Node n) {
  for (Node a = n; a && !Is(a, "w:body"); a = a.parent())
    for (Node s = a.next_sibling(); s; s = s.next_sibling())
      if (Node q = FirstParaInSubtree(s)) return q;
  return {};
}
Node ParaBefore(Node n) {
  for (Node a = n; a && !Is(a, "w:body"); a = a.parent())
    for (Node s = a.previous_sibling(); s; s = s.previous_sibling())
      if (Node q = LastParaInSubtree(s)) return q;
  return {};
}

// Counts code points: UTF-8 continuation bytes (10xxxxxx) are left out, so "a中" is 2.
int CountChars(std::string_view s) {
  int n = 0;
  for (char c : s)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

// Defines the unit of all paragraph offsets. A w:t counts its characters; a tab, break, symbol,
// hyphen element or embedded object counts 1; field characters, instructions and properties count
// 0. ContentText and SplitRun must treat the same elements alike, or offsets and text drift apart.
int ContentLength(Node n) {
  if (n.type() != pugi::node_element) return 0;
  const char* name = n.name();
  if (std::strcmp(name, "w:r") == 0) {
    int len = 0;
    for (Node c = n.first_child(); c; c = c.next_sibling()) {
      if (c.type() != pugi::node_element) continue;
      const char* cn = c.name();
      if (std::strcmp(cn, "w:t") == 0) len += CountChars(c.text().get());
      else if (std::strcmp(cn, "w:tab") == 0 || std::strcmp(cn, "w:br") == 0 || std::strcmp(cn, "w:cr") == 0 ||
               std::strcmp(cn, "w:sym") == 0 || std::strcmp(cn, "w:noBreakHyphen") == 0 ||
               std::strcmp(cn, "w:softHyphen") == 0 || std::strcmp(cn, "w:drawing") == 0 ||
               std::strcmp(cn, "w:pict") == 0 || std::strcmp(cn, "w:object") == 0)
        len += 1;
    }
    return len;
  }
  if (std::strcmp(name, "w:p") == 0 || IsContainer(n)) {
    int len = 0;
    for (Node c = n.first_child(); c; c = c.next_sibling()) len += ContentLength(c);
    return len;
  }
  return 0;
}

// Gives one character for each unit that ContentLength counts, so an index into the text, in code
// points, is also a paragraph offset.
std::string ContentText(Node n) {
  if (n.type() != pugi::node_element) return {};
  if (Is(n, "w:r")) {
    std::string s;
    for (Node c = n.first_child(); c; c = c.next_sibling()) {
      if (Is(c, "w:t")) s += c.text().get();
      else if (Is(c, "w:tab")) s += '\t';
      else if (Is(c, "w:br") || Is(c, "w:cr")) s += '\v';
      else if (Is(c, "w:sym") || Is(c, "w:drawing") || Is(c, "w:pict") || Is(c, "w:object")) {
        if (Is(c, "w:sym")) {
          // the private-use code point of the symbol font
          const unsigned code = std::strtoul(c.attribute("w:char").value(), nullptr, 16);
          // Writes the code as three UTF-8 bytes: F0B7 becomes EF 82 B7. That form is valid from
          // 0x800 up, so smaller codes, and a missing attribute read as 0, become "?", still one
          // character.
          char buf[8];
          const int k = code < 0x800 ? std::snprintf(buf, sizeof buf, "?")
                                     : std::snprintf(buf, sizeof buf, "%c%c%c", 0xE0 | (code >> 12),
                                                     0x80 | ((code >> 6) & 0x3F), 0x80 | (code & 0x3F));
          s.append(buf, k);
        } else {
          s += "\xEF\xBF\xBC";  // object replacement character
        }
      } else if (Is(c, "w:noBreakHyphen")) s += '-';
      else if (Is(c, "w:softHyphen")) s += "\xC2\xAD";
    }
    return s;
  }
  if (Is(n, "w:p") || IsContainer(n)) {
    std::string s;
    for (Node c = n.first_child(); c; c = c.next_sibling()) s += ContentText(c);
    return s;
  }
  return {};
}

int ParaLength(Node p) { return ContentLength(p); }
std::string ParaText(Node p) { return ContentText(p); }

// Characters of p before n. With a run "ab" and a hyperlink holding the runs "cd" and "ef", the
// run "ef" is at 2 + 2 = 4. A direct child of a run gives the start of the run. A node outside p
// gives the full length of p.
int OffsetOfNode(Node p, Node n) {
  // the child of p that holds n
  Node child = n;
  while (child && child.parent() != p) child = child.parent();
  int off = 0;
  for (Node c = p.first_child(); c && c != child; c = c.next_sibling()) off += ContentLength(c);
  if (child && child != n) {
    // inside a container: the content before n within it
    for (Node c = child.first_child(); c; c = c.next_sibling()) {
      if (c == n) break;
      bool holds = false;
      for (Node a = n.parent(); a; a = a.parent())
        if (a == c) holds = true;
      // c is a wrapper around n, so the same count is repeated with c in the place of p.
      if (holds) return off + OffsetOfNode(c, n);
      off += ContentLength(c);
    }
  }
  return off;
}

namespace {

// Splits a run so that its first `chars` characters stay; returns the new run
// holding the rest (with copies of the run properties).
Node SplitRun(Node run, int chars) {
  // The original node keeps the head, so handles to it stay valid and now mean the part before the
  // cut.
  Node second = run.parent().insert_child_after("w:r", run);
  for (pugi::xml_attribute a : run.attributes()) second.append_attribute(a.name()) = a.value();
  if (Node rPr = run.child("w:rPr")) second.append_copy(rPr);
  int seen = 0;
  Node c = run.first_child();
  while (c) {
    // Fetched first, because moving c gives it new siblings.
    Node next = c.next_sibling();
    if (Is(c, "w:rPr") || c.type() != pugi::node_element) {
      c = next;
      continue;
    }
    int clen = 0;
    if (Is(c, "w:t")) clen = CountChars(c.text().get());
    else if (Is(c, "w:tab") || Is(c, "w:br") || Is(c, "w:cr") || Is(c, "w:sym") || Is(c, "w:noBreakHyphen") ||
             Is(c, "w:softHyphen") || Is(c, "w:drawing") || Is(c, "w:pict") || Is(c, "w:object"))
      clen = 1;
    // Everything from the cut on moves, including elements of length 0 that stand right at it.
    if (seen >= chars) {
      second.append_move(c);
    } else if (seen + clen > chars) {
      // split a text element
      const std::string text = c.text().get();
      // Just a w:t can be longer than 1, so no other element gets here. Cutting "hello" plus a tab
      // at 2 leaves "he" and gives "llo" and the tab to the new run.
      const std::size_t cut = ByteIndexOfChar(text, chars - seen);
      Node t2 = second.append_child("w:t");
      // A cut beside a blank leaves it at the end of a piece, where it would be lost without the
      // attribute.
      SetPreserve(t2);
      t2.text().set(text.substr(cut).c_str());
      c.text().set(text.substr(0, cut).c_str());
      SetPreserve(c);
    }
    seen += clen;
    c = next;
  }
  return second;
}

}  // namespace

// Finds the node before which content at `offset` belongs; a null node means the end of the
// paragraph. This can change the tree: with runs "abc" and "def", offset 3 gives the second run
// untouched, while offset 4 splits it and gives the new run "ef".
Spot Locate(Node p, int offset) {
  int cum = 0;
  for (Node c = p.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element || Is(c, "w:pPr")) continue;
    const int len = ContentLength(c);
    if (cum == offset) {
      // Skipping a mark puts the place after it, so new text follows a bookmark that stands at
      // this offset.
      if (IsMarker(c)) continue;
      if (Is(c, "w:r")) {
        const std::string_view f = FieldCharType(c);
        // The place must be behind the end of a field; otherwise inserted text would become part
        // of the field's result.
        if (f == "end") continue;
        // Empty runs are passed over, but one with a field character or an instruction is a stop,
        // so that text goes before the field and not into it.
        if (len == 0 && f.empty() && !HasInstruction(c)) continue;
        return {p, c};
      }
      if (len == 0) continue;
      return {p, c};
    }
    if (cum < offset && offset < cum + len) {
      if (Is(c, "w:r")) return {p, SplitRun(c, offset - cum)};
      return {p, c.next_sibling()};  // inside a hyperlink or other container: after it
    }
    cum += len;
  }
  return {p, Node()};
}

Node InsertAt(const Spot& spot, const char* name) {
  Node parent = spot.parent;
  return spot.before ? parent.insert_child_before(name, spot.before) : parent.append_child(name);
}

namespace {

// The run holding character `index` of a paragraph (0-based), or null.
Node RunOfChar(Node parent, int index, int& cum) {
  for (Node c = parent.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element || Is(c, "w:pPr")) continue;
    const int len = ContentLength(c);
    if (index < cum + len) {
      if (Is(c, "w:r")) return c;
      // cum already counts what stands before the wrapper, so the recursion goes on with the same
      // index.
      if (IsContainer(c)) return RunOfChar(c, index, cum);
      return {};
    }
    cum += len;
  }
  return {};
}

}  // namespace

// Properties that text typed at `offset` should take: those of the character before it, or at
// offset 0 of the one after it. With bold "ab" and plain "cd", offsets 0 to 2 give bold and 3
// gives plain. A paragraph without characters gives the properties of its paragraph mark.
Node RunPropsAt(Node p, int offset) {
  const int len = ParaLength(p);
  Node run;
  int cum = 0;
  if (offset > 0 && offset <= len) run = RunOfChar(p, offset - 1, cum);
  cum = 0;
  if (!run && offset < len) run = RunOfChar(p, offset, cum);
  // Null when the run has no properties; the paragraph mark is not consulted then.
  if (run) return run.child("w:rPr");
  return p.child("w:pPr").child("w:rPr");
}

Node CellRunProps(Node tc) {
  Node p = FirstParaOfCell(tc);
  return p ? RunPropsAt(p, 0) : Node();
}

namespace {
void DropRevisionMarks(Node rPr) {
  for (const char* drop : {"w:ins", "w:del", "w:moveFrom", "w:moveTo", "w:rPrChange"})
    while (Node d = rPr.child(drop)) RemoveNode(d);
}
}  // namespace

// Copies properties into a document of their own, so that they outlast the removal of their
// source. The result lives in `holder` and is lost when that is reset or destroyed; rPr must not
// come from the same holder, which is emptied first.
Node DetachProps(Node rPr, pugi::xml_document& holder) {
  holder.reset();
  Node copy = rPr ? holder.append_copy(rPr) : holder.append_child("w:rPr");
  DropRevisionMarks(copy);
  return copy;
}

void GiveProps(Node run, Node rPr) {
  if (!rPr) return;
  // Prepended because w:rPr must be the first child of a run.
  Node copy = run.prepend_copy(rPr);
  // a paragraph mark's properties may hold its revision marks
  if (Is(rPr.parent(), "w:pPr") && copy.first_child()) DropRevisionMarks(copy);
}

// Puts the text into one new run, with tabs as elements: "a\tb" becomes w:t, w:tab, w:t, and 3 is
// returned. The return value is the amount by which offsets after the text grow.
int InsertText(const Spot& spot, std::string_view utf8, Node rPr) {
  if (utf8.empty()) return 0;
  Node run = InsertAt(spot, "w:r");
  GiveProps(run, rPr);
  std::size_t start = 0;
  // The bound includes the size: after a final tab, start equals it, and the last pass finds an
  // empty piece and ends.
  while (start <= utf8.size()) {
    const std::size_t tab = utf8.find('\t', start);
    const std::string_view piece = utf8.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start);
    if (!piece.empty()) {
      Node t = run.append_child("w:t");
      if (NeedsPreserve(piece)) SetPreserve(t);
      t.text().set(piece.data(), piece.size());
    }
    if (tab == std::string_view::npos) break;
    run.append_child("w:tab");
    start = tab + 1;
  }
  return CountChars(utf8);
}

void DeleteInPara(Node p, int from, int to) {
  if (to <= from) return;
  const Spot a = Locate(p, from);
  // May split the run that a.before names, which still holds the head afterwards. Deleting 1 to 3
  // of "hello" first makes "h" and "ello", then "el" and "lo"; the loop removes "el".
  const Spot b = Locate(p, to);
  // marks between the two points stay (a bookmark typed over stays, collapsed)
  for (Node c = a.before; c && c != b.before;) {
    Node next = c.next_sibling();
    if (c.type() == pugi::node_element && !IsMarker(c) && !Is(c, "w:pPr")) RemoveNode(c);
    c = next;
  }
}

// The text from `offset` on moves to a new paragraph with the same properties, which is returned;
// p keeps the text before it, along with marks standing right at the split.
Node SplitPara(Node p, int offset) {
  const Spot s = Locate(p, offset);
  Node q = p.parent().insert_child_after("w:p", p);
  if (Node pPr = p.child("w:pPr")) {
    Node copy = q.append_copy(pPr);
    // A section break belongs to the last paragraph of its section, so it stays just in the copy,
    // which is now the later one. It must be copied before it is removed here.
    if (Node sect = pPr.child("w:sectPr")) RemoveNode(sect);
    (void)copy;
  }
  Node c = s.before;
  while (c) {
    Node next = c.next_sibling();
    q.append_move(c);
    c = next;
  }
  return q;
}

// Apart from a paragraph of length 0, which is returned itself with the flag true, the node is the
// one right after the chosen point: p at its start, the next sibling at its end (null if there is
// none), and the new second half in the middle.
InsertPoint BlockInsertPoint(Node p, int offset) {
  const int len = ParaLength(p);
  if (len == 0) return {p, true};
  if (offset == 0) return {p, false};
  if (offset >= len) return {p.next_sibling(), false};
  return {SplitPara(p, offset), false};
}

void MergeParas(Node p, Node next) {
  for (Node c = next.first_child(); c;) {
    Node n = c.next_sibling();
    // The properties of `next` are left behind and go with it, so the joined paragraph keeps those
    // of p.
    if (!Is(c, "w:pPr")) p.append_move(c);
    c = n;
  }
  RemoveNode(next);
}

// Empties a cell down to one paragraph, since Word needs a paragraph in it, and returns that
// paragraph with its properties. A cell that starts with a table gets a new paragraph in front,
// and the table is removed like the other blocks.
Node ClearCell(Node tc) {
  Node keep = FirstBlock(tc);
  if (!IsPara(keep)) {
    keep = tc.insert_child_before("w:p", keep);
  }
  // marks of the removed content go to the kept paragraph
  for (Node b = NextBlock(keep); b;) {
    Node n = NextBlock(b);
    RescueMarks(b, keep);
    RemoveNode(b);
    b = n;
  }
  for (Node c = keep.first_child(); c;) {
    Node n = c.next_sibling();
    if (c.type() == pugi::node_element && !Is(c, "w:pPr") && !IsMarker(c)) {
      // Bookmarks inside a removed element move to the end of the kept paragraph first, so that no
      // start or end loses its partner.
      RescueMarks(c, keep);
      RemoveNode(c);
    }
    c = n;
  }
  return keep;
}

void DropBookmarks(Node n) {
  std::vector<Node> marks;
  // The query covers descendants, so n itself is tested separately below. If n is a bookmark it is
  // removed too, and the caller's handle is then dead.
  for (auto x : n.select_nodes(".//w:bookmarkStart | .//w:bookmarkEnd")) marks.push_back(x.node());
  if (Is(n, "w:bookmarkStart") || Is(n, "w:bookmarkEnd")) marks.push_back(n);
  for (Node m : marks) RemoveNode(m);
}

// Moves the bookmark marks below `from`, not `from` itself, to the end of `to`. Other marks, such
// as comment ranges, stay where they are.
void RescueMarks(Node from, Node to) {
  std::vector<Node> marks;
  for (auto x : from.select_nodes(".//w:bookmarkStart | .//w:bookmarkEnd")) marks.push_back(x.node());
  for (Node m : marks) to.append_move(m);
}

// Word joins tables that touch and needs a paragraph after a table that ends a cell. So an empty
// paragraph is added after the table when nothing or another table follows, and before it when a
// table precedes; a table may stand first.
void KeepParagraphsAround(Node block) {
  if (!IsTable(block)) return;
  Node next = NextBlock(block);
  if (!next || IsTable(next)) block.parent().insert_child_after("w:p", block);
  Node prev = PrevBlock(block);
  if (prev && IsTable(prev)) block.parent().insert_child_before("w:p", block);
}

namespace {
std::atomic<std::uint64_t> g_removals{0};
}  // namespace

void RemoveNode(Node node) {
  // A count that has changed between two calls of RemovalCount shows that nodes were removed
  // meanwhile and that kept handles may be dead. Relaxed order is enough, as no other data depends
  // on the counter.
  g_removals.fetch_add(1, std::memory_order_relaxed);
  node.parent().remove_child(node);
}

std::uint64_t RemovalCount() { return g_removals.load(std::memory_order_relaxed); }

// An existing child is returned where it stands. A new one goes before the first sibling that
// ranks after it: w:sz added to w:b and w:u lands before w:u. `first` skips the order and
// prepends.
Node EnsureChild(Node parent, const char* name, bool first) {
  if (Node c = parent.child(name)) return c;
  if (first) return parent.prepend_child(name);
  const auto& order = ChildOrder(parent.name());
  if (!order.empty()) {
    const int mine = OrderOf(order, name);
    for (Node c = parent.first_child(); c; c = c.next_sibling())
      if (c.type() == pugi::node_element && OrderOf(order, c.name()) > mine) return parent.insert_child_before(name, c);
  }
  return parent.append_child(name);
}

namespace {
void SetAttr(Node n, const char* name, const std::string& value) {
  pugi::xml_attribute a = n.attribute(name);
  if (!a) a = n.append_attribute(name);
  a.set_value(value.c_str());
}
}  // namespace

void SetFontName(Node rPr, std::string_view name) {
  Node f = EnsureChild(rPr, "w:rFonts");
  const std::string v(name);
  for (const char* a : {"w:ascii", "w:hAnsi", "w:eastAsia", "w:cs"}) SetAttr(f, a, v);
  // Word prefers a theme font to a named one, so the new name would have no effect while these
  // attributes remain.
  for (const char* theme : {"w:asciiTheme", "w:hAnsiTheme", "w:eastAsiaTheme", "w:cstheme"}) f.remove_attribute(theme);
}

void SetFontSize(Node rPr, double points) {
  // Word stores sizes in half points, rounded here to the nearest: 10.5 gives 21.
  const int half = static_cast<int>(points * 2 + 0.5);
  SetAttr(EnsureChild(rPr, "w:sz"), "w:val", std::to_string(half));
  SetAttr(EnsureChild(rPr, "w:szCs"), "w:val", std::to_string(half));
}

void SetBold(Node rPr, bool on) {
  for (const char* name : {"w:b", "w:bCs"}) {
    Node b = EnsureChild(rPr, name);
    // Without w:val the element means on. Off is written as "0" rather than by removing the
    // element, so that it also overrides bold from a style.
    b.remove_attribute("w:val");
    if (!on) b.append_attribute("w:val") = "0";
  }
}

}  // namespace office::docx::body
