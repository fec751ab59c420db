/*
 * Edits a WordprocessingML document held as a pugixml tree, through a selection that is either a
 * text range or a set of table cells. Load parses the main part and puts the caret at the start;
 * the edits then change the tree in place, and Output writes it into a copy of the package. The
 * typing operations share a path: PrepareInsert picks the run properties and clears what is
 * selected, Locate finds the spot, and Collapse places the caret and drops the pending font. Nodes
 * are bare handles, so whatever is still needed from a node is read or copied before that node is
 * removed.
 */
#include "docx/Document.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "docx/Body.h"

namespace office::docx {

using namespace body;

namespace {

// Load accepts a main part of either this type or the template type, while Output writes this one,
// so an opened template is saved as a document.
constexpr const char* kDocumentType =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
constexpr const char* kTemplateType =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml";
constexpr const char* kSettingsType = "application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml";
constexpr const char* kSettingsRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings";
constexpr const char* kWordNs = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

// pugixml hands its output over in chunks, so each call appends to the text gathered so far.
struct StringWriter : pugi::xml_writer {
  std::string text;
  void write(const void* data, std::size_t size) override { text.append(static_cast<const char*>(data), size); }
};

std::string XmlText(const pugi::xml_document& doc) {
  // Reserved generously at once (about 64 bytes a node): the text is neither
  // moved as it grows nor copied when done, and memory that is reserved but
  // never written is never touched.
  struct Counter : pugi::xml_tree_walker {
    std::size_t nodes = 0;
    bool for_each(pugi::xml_node&) override {
      ++nodes;
      return true;
    }
  } counter;
  // traverse is not a const member, hence the cast; the walker only counts and leaves the tree as
  // it is.
  const_cast<pugi::xml_document&>(doc).traverse(counter);
  StringWriter out;
  // A document of 1000 nodes reserves 1000 * 64 + 4096 = 68096 bytes; a longer text still works
  // and just grows the string.
  out.text.reserve(counter.nodes * 64 + 4096);
  doc.save(out, "", pugi::format_raw, pugi::encoding_utf8);
  // The text is a member of a local object, which a plain return would copy, so the move is
  // spelled out.
  return std::move(out.text);
}

void EnsureDeclaration(pugi::xml_document& doc) {
  // The default parse options drop the XML declaration, so a freshly parsed tree normally gets a
  // new one here. An existing one counts only as the very first node, the only place XML allows
  // it.
  if (doc.first_child().type() == pugi::node_declaration) return;
  auto decl = doc.prepend_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "UTF-8";
  decl.append_attribute("standalone") = "yes";
}

void Parse(pugi::xml_document& doc, std::string_view xml, const char* what) {
  // Whitespace that is the sole content of an element is kept, so a run holding just a space keeps
  // it, while the indentation between elements is dropped. load_buffer makes its own copy, so the
  // view need not outlive the call.
  auto res = doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata_single,
                             pugi::encoding_utf8);
  if (!res) throw OfficeError(std::string("damaged document part: ") + what);
}

// Text segments of typed text split at CR LF, a lone CR or a lone LF.
std::vector<std::string_view> Lines(std::string_view s) {
  // The segments are views into the argument, which must outlive them. There is at least one, even
  // for empty text: "a\r\nb\n" gives "a", "b" and "".
  std::vector<std::string_view> out;
  std::size_t start = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r' || s[i] == '\n') {
      out.push_back(s.substr(start, i - start));
      // The LF of a CR LF pair is stepped over, or the pair would yield an extra empty segment.
      if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  out.push_back(s.substr(start));
  return out;
}

// Two paragraphs share a container when they are siblings in the body or in the same cell; only
// then can the blocks between them be walked with NextBlock.
bool InSameContainer(Node a, Node b) { return a.parent() == b.parent(); }

// Reading-order rank of a paragraph (for comparing positions).
bool ComesBefore(Node body, Node a, Node b) {
  // Walks the paragraphs from the start of the body until one of the two turns up, so the cost
  // grows with the document. Equal paragraphs, or two that are not reached, give false.
  if (a == b) return false;
  for (Node p = FirstParaIn(FirstBlock(body)); p; p = NextParaInOrder(p)) {
    if (p == a) return true;
    if (p == b) return false;
  }
  return false;
}

Node RowOf(Node p) {
  Node tc = EnclosingCell(p);
  return tc ? tc.parent() : Node();
}

// The position right after each explicit page break of a paragraph.
std::vector<int> PageStartsIn(Node p) {
  // Offsets use the same character count as ParaLength, because BrowserPrevious compares the two.
  // For "ab", a page break and "c" the result is {3}: two letters and the break itself come before
  // the new page.
  std::vector<int> starts;
  int cum = 0;
  std::function<void(Node)> walk = [&](Node n) {
    for (Node c = n.first_child(); c; c = c.next_sibling()) {
      // Paragraph properties hold no visible characters.
      if (c.type() != pugi::node_element || Is(c, "w:pPr")) continue;
      if (Is(c, "w:r")) {
        for (Node k = c.first_child(); k; k = k.next_sibling()) {
          if (Is(k, "w:t")) cum += CountChars(k.text().get());
          else if (Is(k, "w:br")) {
            ++cum;
            if (std::string_view(k.attribute("w:type").value()) == "page") starts.push_back(cum);
          } else if (Is(k, "w:tab") || Is(k, "w:cr") || Is(k, "w:sym") || Is(k, "w:noBreakHyphen") ||
                     Is(k, "w:softHyphen") || Is(k, "w:drawing") || Is(k, "w:pict") || Is(k, "w:object"))
            ++cum;
        }
      } else if (!Is(c, "w:del") && !Is(c, "w:moveFrom")) {
        // Wrappers such as hyperlinks and insertions are entered so that breaks inside them are
        // found with the running count intact; deleted and moved-away content adds nothing to the
        // count.
        if (ContentLength(c) > 0 || Is(c, "w:hyperlink") || Is(c, "w:ins") || Is(c, "w:smartTag")) walk(c);
      }
    }
  };
  walk(p);
  return starts;
}

bool BreaksPageBefore(Node p) {
  Node b = p.child("w:pPr").child("w:pageBreakBefore");
  // The element switches the break on by its mere presence; only a value other than these turns it
  // off again.
  if (!b) return false;
  const std::string_view v = b.attribute("w:val").value();
  return v.empty() || v == "1" || v == "true" || v == "on";
}

}  // namespace

// ---------------------------------------------------------------- Cell, Table, Rows

std::string Cell::Text() const {
  std::string s;
  bool first = true;
  // The path also finds paragraphs of tables nested in the cell, in document order. Line feeds
  // stand between paragraphs, none after the last.
  for (auto x : tc_.select_nodes(".//w:p")) {
    if (!first) s += '\n';
    s += ParaText(x.node());
    first = false;
  }
  return s;
}

// Without a pending font the new text keeps the formatting that WriteCell finds in the cell.
void Cell::SetText(std::string_view utf8) { doc_->WriteCell(tc_, utf8, nullptr); }

int Table::RowCount() const {
  int n = 0;
  for (Node r = FirstRow(tbl_); r; r = NextRow(r)) ++n;
  return n;
}

int Table::CellCount(int row) const {
  Node r = FirstRow(tbl_);
  for (int i = 1; r && i < row; ++i) r = NextRow(r);
  if (!r) throw OfficeError("the table has no row " + std::to_string(row));
  int n = 0;
  for (Node c = FirstCell(r); c; c = NextCell(c)) ++n;
  return n;
}

Cell Table::CellAt(int row, int column) const {
  // Both numbers are 1-based, and anything below 1 ends in the exception. The column counts w:tc
  // elements and not grid columns, so a cell that spans three columns is a single step.
  Node r = row >= 1 ? FirstRow(tbl_) : Node();
  for (int i = 1; r && i < row; ++i) r = NextRow(r);
  Node c = r && column >= 1 ? FirstCell(r) : Node();
  for (int i = 1; c && i < column; ++i) c = NextCell(c);
  if (!c) throw OfficeError("the table has no cell " + std::to_string(row) + "," + std::to_string(column));
  return Cell(doc_, c);
}

// A null cell means whole rows, here from the first to the last.
void Table::Select() { doc_->selection_.SelectCells(FirstRow(tbl_), LastRow(tbl_), Node()); }

void Table::Delete() {
  Selection& sel = doc_->selection_;
  // Has to be worked out before the removal, as the walk up from the selection's paragraph passes
  // through the table itself.
  const bool inside = [&] {
    for (Node a = sel.Start().para; a; a = a.parent())
      if (a == tbl_) return true;
    return false;
  }();
  Node container = tbl_.parent();
  // The neighbours are looked up while the table still stands between them; a removed node has no
  // siblings to ask.
  Node next = NextBlock(tbl_);
  Node prev = PrevBlock(tbl_);
  RemoveNode(tbl_);
  tbl_ = Node();
  if (!LastBlock(container) || IsTable(LastBlock(container))) container.append_child("w:p");
  if (inside) {
    // The caret goes to the start of what followed the table, else to the last paragraph before
    // it, else to the paragraph just added to a container that became empty.
    Node p = next ? FirstParaIn(next) : (prev ? LastParaIn(prev) : FirstParaIn(FirstBlock(container)));
    sel.Collapse({p, 0});
  }
}

void Table::SetBorders(const TableBorders& b) {
  // The table properties must be the first child of a table, hence the flag.
  Node tblPr = EnsureChild(tbl_, "w:tblPr", true);
  Node borders = EnsureChild(tblPr, "w:tblBorders");
  auto line = [&](const char* name, const BorderLine& l) {
    Node e = EnsureChild(borders, name);
    // Old attributes go first, so that a former colour or theme setting does not survive beside
    // the new line.
    e.remove_attributes();
    // A missing line is written as "nil" rather than left out, since leaving it out would let the
    // border of the table's style show through.
    e.append_attribute("w:val") = l.line ? "single" : "nil";
    if (l.line) {
      // Border widths are stored in eighths of a point: 0.5 pt becomes 4 and 1.5 pt becomes 12.
      e.append_attribute("w:sz") = std::to_string(static_cast<int>(std::lround(l.width * 8))).c_str();
      e.append_attribute("w:space") = "0";
      e.append_attribute("w:color") = "auto";
    }
  };
  for (const char* side : {"w:top", "w:left", "w:bottom", "w:right"}) line(side, b.outer);
  for (const char* side : {"w:insideH", "w:insideV"}) line(side, b.inside);
  // the cells' own borders would hide the table's; diagonals only where asked
  for (auto x : tbl_.select_nodes(".//w:tc/w:tcPr/w:tcBorders")) {
    // The query result was collected before the loop, and only children of the matched nodes are
    // removed, so the remaining matches stay valid.
    Node cb = x.node();
    for (const char* side : {"w:top", "w:left", "w:bottom", "w:right", "w:insideH", "w:insideV", "w:start", "w:end"})
      if (Node s = cb.child(side)) RemoveNode(s);
    if (!b.diagonals)
      for (const char* d : {"w:tl2br", "w:tr2bl"})
        if (Node s = cb.child(d)) RemoveNode(s);
  }
  if (!b.shadow)
    if (Node shd = tblPr.child("w:shd")) RemoveNode(shd);
}

int Rows::Count() const {
  int n = 0;
  // The range includes both ends. last_ is reached by walking on from first_, so the two must
  // belong to the same table with first_ not after last_.
  for (Node r = first_; r; r = NextRow(r)) {
    ++n;
    if (r == last_) break;
  }
  return n;
}

void Rows::SetHeightRule(HeightRule rule) {
  for (Node r = first_; r; r = NextRow(r)) {
    Node h = EnsureChild(EnsureChild(r, "w:trPr", !r.child("w:tblPrEx")), "w:trHeight");
    // The height gets a value only when it has none, so changing the rule keeps a height that was
    // set earlier.
    if (!h.attribute("w:val")) h.append_attribute("w:val") = "0";
    pugi::xml_attribute a = h.attribute("w:hRule");
    if (!a) a = h.append_attribute("w:hRule");
    a = rule == HeightRule::Exactly ? "exact" : rule == HeightRule::AtLeast ? "atLeast" : "auto";
    if (r == last_) break;
  }
}

void Rows::SetHeight(double points) {
  // Row heights are stored in twentieths of a point: 12.5 pt becomes 250. The height rule is left
  // untouched.
  const std::string twips = std::to_string(static_cast<int>(std::lround(points * 20)));
  for (Node r = first_; r; r = NextRow(r)) {
    Node h = EnsureChild(EnsureChild(r, "w:trPr", !r.child("w:tblPrEx")), "w:trHeight");
    pugi::xml_attribute a = h.attribute("w:val");
    if (!a) a = h.append_attribute("w:val");
    a = twips.c_str();
    if (r == last_) break;
  }
}

// ---------------------------------------------------------------- Selection

Position Selection::Start() const {
  // A cell selection stores no positions; its start is derived from the tree on each call, as the
  // beginning of the selected cell or of the first cell in the first row.
  if (kind_ == Kind::Text) return start_;
  Node tc = cell_ ? cell_ : FirstCell(firstRow_);
  return {FirstParaOfCell(tc), 0};
}

Position Selection::End() const {
  // Counterpart of Start for cells: the end of the last paragraph in the selected cell, or in the
  // last cell of the last row.
  if (kind_ == Kind::Text) return end_;
  Node tc = cell_ ? cell_ : LastCell(lastRow_);
  Node p = LastParaOfCell(tc);
  return {p, ParaLength(p)};
}

void Selection::Collapse(Position p) {
  // Resets all of the selection's state, including the pending font and the whole-story mark. A
  // caller that still needs the pending font takes a copy beforehand.
  kind_ = Kind::Text;
  start_ = end_ = p;
  firstRow_ = lastRow_ = cell_ = Node();
  story_ = false;
  pending_ = {};
}

void Selection::SetRange(const Range& r) {
  // Collapse clears the old state and sets both ends to the start, so the real end can only be
  // stored afterwards. The ends are taken as given, without a check of their order.
  Collapse(r.start);
  end_ = r.end;
}

void Selection::SelectCells(Node firstRow, Node lastRow, Node cell) {
  // With a null cell the selection covers the rows from firstRow to lastRow; otherwise it is that
  // one cell, and the callers here pass its own row for both. The text positions are emptied, so
  // code that handles both kinds must ask Start and End.
  kind_ = Kind::Cells;
  firstRow_ = firstRow;
  lastRow_ = lastRow;
  cell_ = cell;
  start_ = end_ = {};
  story_ = false;
  pending_ = {};
}

// A cell selection is never collapsed, not even in an empty cell.
bool Selection::IsCollapsed() const { return kind_ == Kind::Text && start_ == end_; }

Range Selection::GetRange() const { return {Start(), End()}; }

void Selection::SelectBookmark(std::string_view name) {
  // The lookup comes first because it throws for an unknown name, and the old selection then stays
  // as it was.
  const Range r = doc_->BookmarkRange(name);
  SetRange(r);
}

void Selection::WholeStory() {
  Node first = FirstParaIn(FirstBlock(doc_->body_));
  Node last = LastParaIn(LastBlock(doc_->body_));
  SetRange({{first, 0}, {last, ParaLength(last)}});
  // Set last, because SetRange clears it. Copy uses it to take the body's blocks whole instead of
  // trimming the end paragraphs.
  story_ = true;
}

Node Selection::StartRow() const {
  // For text, the row is that of the range's start, whatever the end lies in; null outside a
  // table.
  if (kind_ == Kind::Cells) return cell_ ? cell_.parent() : firstRow_;
  return RowOf(start_.para);
}

void Selection::SelectRow() {
  Node row = StartRow();
  if (!row) throw OfficeError("the selection is not in a table");
  SelectCells(row, row, Node());
}

std::vector<Node> Selection::SelectedCells() const {
  std::vector<Node> cells;
  if (kind_ != Kind::Cells) return cells;
  if (cell_) return {cell_};
  // Cells come row by row from left to right. InsertRowsAbove relies on whole-row selections, and
  // PrepareInsert takes the front one as the cell to type into.
  for (Node r = firstRow_; r; r = NextRow(r)) {
    for (Node c = FirstCell(r); c; c = NextCell(c)) cells.push_back(c);
    if (r == lastRow_) break;
  }
  return cells;
}

int Selection::MoveLeft(Unit unit, int count) { return MoveAcross(false, unit, count); }
int Selection::MoveRight(Unit unit, int count) { return MoveAcross(true, unit, count); }
int Selection::MoveUp(Unit unit, int count) { return MoveAlong(false, unit, count); }
int Selection::MoveDown(Unit unit, int count) { return MoveAlong(true, unit, count); }

int Selection::MoveAcross(bool right, Unit unit, int count) {
  // The result is the number of steps actually made, which is less than count when the document or
  // table ends first.
  int moved = 0;
  if (unit == Unit::Character) {
    // a selection first collapses to its start (left) or end (right)
    Position p = right ? End() : Start();
    // Giving up a selection uses one step. With characters 2 to 5 selected, moving right by 2 goes
    // to 5 and then to 6, and returns 2.
    if (!IsCollapsed() && count > 0) {
      ++moved;
      --count;
    }
    for (; count > 0; --count, ++moved) {
      if (right ? p.offset < ParaLength(p.para) : p.offset > 0) {
        p.offset += right ? 1 : -1;
      } else if (Node q = right ? NextParaInOrder(p.para) : PrevParaInOrder(p.para)) {
        // Crossing from one paragraph to the next costs one step, as if the paragraph mark were a
        // character.
        p = {q, right ? 0 : ParaLength(q)};
      } else {
        break;
      }
    }
    // Runs even when no step was made, so a range is given up with a count of zero too.
    Collapse(p);
    return moved;
  }
  if (unit == Unit::Cell) {
    Node cur;
    if (kind_ == Kind::Cells && !cell_) {
      // several cells: the first step selects the last (right) or first (left) of them
      if (count <= 0) return 0;
      cur = right ? LastCell(lastRow_) : FirstCell(firstRow_);
      ++moved;
      --count;
    } else {
      // From text, the enclosing cell is only the starting point: the first step already leads to
      // its neighbour.
      cur = kind_ == Kind::Cells ? cell_ : EnclosingCell(right ? End().para : Start().para);
      if (!cur) return 0;
    }
    for (; count > 0; --count) {
      Node next = right ? NextCell(cur) : PrevCell(cur);
      // At the edge of a row the walk goes on in the next or previous row. At the edge of the
      // table it stops; no row is added.
      if (!next)
        if (Node r = right ? NextRow(cur.parent()) : PrevRow(cur.parent())) next = right ? FirstCell(r) : LastCell(r);
      if (!next) break;
      cur = next;
      ++moved;
    }
    // Without a step the selection is left exactly as it was.
    if (moved > 0) SelectCells(cur.parent(), cur.parent(), cur);
    return moved;
  }
  throw OfficeError(right ? "MoveRight takes characters or cells" : "MoveLeft takes characters or cells");
}

int Selection::MoveAlong(bool down, Unit unit, int count) {
  if (unit != Unit::Line) throw OfficeError(down ? "MoveDown takes lines" : "MoveUp takes lines");
  Position p = End();
  int moved = 0;
  for (; count > 0; --count) {
    Node q = down ? NextLine(p.para) : PrevLine(p.para);
    if (!q) break;
    p.para = q;
    ++moved;
  }
  // The offset is fitted only to the paragraph finally reached. From offset 7, passing a paragraph
  // of 3 characters on the way to one of 10 still lands on 7.
  p.offset = std::min(p.offset, ParaLength(p.para));
  Collapse(p);
  return moved;
}

void Selection::HomeKey(Unit unit) {
  switch (unit) {
    case Unit::Story:
      Collapse({FirstParaIn(FirstBlock(doc_->body_)), 0});
      return;
    case Unit::Row:
      // Outside a table there is no row, and the key then acts on the line, which here is the
      // whole paragraph.
      if (Node row = StartRow()) {
        Collapse({FirstParaOfCell(FirstCell(row)), 0});
        return;
      }
      [[fallthrough]];
    case Unit::Line:
    case Unit::Character:
      Collapse({Start().para, 0});
      return;
    default:
      throw OfficeError("HomeKey takes a line, a row or the story");
  }
}

void Selection::EndKey(Unit unit) {
  switch (unit) {
    case Unit::Story: {
      Node last = LastParaIn(LastBlock(doc_->body_));
      Collapse({last, ParaLength(last)});
      return;
    }
    case Unit::Row: {
      // Uses the row at the selection's end, where StartRow would give the one at its start.
      Node row = kind_ == Kind::Cells ? (cell_ ? cell_.parent() : lastRow_) : RowOf(end_.para);
      if (row) {
        Node p = LastParaOfCell(LastCell(row));
        Collapse({p, ParaLength(p)});
        return;
      }
      [[fallthrough]];
    }
    case Unit::Line:
    case Unit::Character: {
      Node p = End().para;
      Collapse({p, ParaLength(p)});
      return;
    }
    default:
      throw OfficeError("EndKey takes a line, a row or the story");
  }
}

void Selection::BrowserPrevious() {
  const Position cur = Start();
  const Node first = FirstParaIn(FirstBlock(doc_->body_));
  // last is the latest page start found up to the caret and before the one preceding it. Both
  // begin at the start of the document, so on the first page the caret goes there.
  Position last{first, 0}, before = last;
  auto add = [&](Position p) {
    // A page start reached twice counts once; otherwise before would equal last and the caret
    // could not get past it.
    if (p == last) return;
    before = last;
    last = p;
  };
  bool startsNext = false;  // a break ended the previous paragraph
  for (Node p = first; p; p = NextParaInOrder(p)) {
    // A break that ended the previous paragraph and a page break property on this one lead to the
    // same position, so they are joined in one test.
    if (p != first && (startsNext || BreaksPageBefore(p))) add({p, 0});
    startsNext = false;
    const int len = ParaLength(p);
    const std::vector<int> starts = PageStartsIn(p);
    // Nothing past the caret matters, so its own paragraph adds only the breaks at or before the
    // offset and ends the walk.
    if (p == cur.para) {
      for (int s : starts)
        if (s < len && s <= cur.offset) add({p, s});
      break;
    }
    for (int s : starts) {
      // A break at the very end of a paragraph leaves nothing after it there, so the new page
      // starts with the next paragraph.
      if (s >= len) startsNext = true;
      else add({p, s});
    }
  }
  // From within a page the caret goes to that page's start; standing exactly on it, it goes one
  // page further back.
  Collapse(last == cur ? before : last);
}

void Selection::ApplyPending(Node rPr) const {
  // Only the settings that were made are written. The node is changed in place, so it must be a
  // copy or belong to the new run, never to the neighbouring text.
  if (pending_.name) body::SetFontName(rPr, *pending_.name);
  if (pending_.bold) body::SetBold(rPr, *pending_.bold);
  if (pending_.size) body::SetFontSize(rPr, *pending_.size);
}

Position Selection::DeleteSelectedText() {
  // The start is still good after the deletion, because DeleteRange keeps the start paragraph and
  // merges the end into it. A cell selection deletes nothing here.
  const Position s = Start();
  if (kind_ == Kind::Text && !(start_ == end_)) doc_->DeleteRange({start_, end_});
  return s;
}

Position Selection::PrepareInsert(pugi::xml_document& props, Node& rPr) {
  // Makes room for new content and returns where it goes; rPr receives the properties it should
  // take. A copy lives in props, so props must outlive the use of rPr. With a pending font a copy
  // is made in each case, since the caller changes it.
  const bool pending = pending_.name || pending_.size || pending_.bold;
  if (kind_ == Kind::Cells) {
    std::vector<Node> cells = SelectedCells();
    // the properties of a run that goes with the cell's content are copied first
    Node source = CellRunProps(cells.front());
    // Clearing the cell removes its runs and their properties with them. Those of a paragraph mark
    // stay in the tree, so without a pending font they are used directly.
    rPr = pending || (source && Is(source.parent(), "w:r")) ? DetachProps(source, props) : source;
    for (std::size_t i = 1; i < cells.size(); ++i) ClearCell(cells[i]);
    Node p = ClearCell(cells.front());
    return {p, 0};
  }
  if (start_ == end_) {
    Node source = RunPropsAt(start_.para, start_.offset);
    rPr = pending ? DetachProps(source, props) : source;
  } else {
    // the text typed over a range takes the formatting of its first character
    const int len = ParaLength(start_.para);
    // RunPropsAt looks at the character before an offset, so asking one further gives the first
    // selected character: for a range starting at 4 it is asked at 5. The limit covers a range
    // that starts at the paragraph's end. The copy is needed because that run is about to be
    // deleted.
    rPr = DetachProps(RunPropsAt(start_.para, std::min(len, start_.offset + 1)), props);
  }
  return DeleteSelectedText();
}

void Selection::TypeText(std::string_view utf8) {
  pugi::xml_document props;
  Node rPr;
  const PendingFont pending = pending_;
  Position at = PrepareInsert(props, rPr);
  if (pending.name || pending.size || pending.bold) {
    pending_ = pending;
    ApplyPending(rPr);  // a copy of the properties
  }
  // Reported before writing, so the place described is the one the text goes into.
  doc_->Trace(utf8, at);
  // Collapsing also drops the pending font. Later typing still gets it, as it takes the properties
  // of the character before the caret.
  Collapse(doc_->WriteText(at, utf8, rPr));
}

void Selection::Delete(Unit unit, int count) {
  if (unit != Unit::Character) throw OfficeError("Delete takes characters");
  if (kind_ == Kind::Cells) {
    // The cells are emptied but the rows and cells stay; the count plays no part.
    for (Node c : SelectedCells()) ClearCell(c);
    return;
  }
  // A selected range goes as a whole, whatever the count.
  if (!(start_ == end_)) {
    Collapse(DeleteSelectedText());
    return;
  }
  Position p = start_;
  // Takes text up to the paragraph's end, then joins the next paragraph for one count and goes on
  // in it. In "abc" at offset 1 with count 4: "bc" uses two, the join one, and the next
  // paragraph's first character the last.
  while (count > 0) {
    const int len = ParaLength(p.para);
    if (p.offset < len) {
      const int n = std::min(count, len - p.offset);
      DeleteInPara(p.para, p.offset, p.offset + n);
      count -= n;
      continue;
    }
    Node next = NextBlock(p.para);
    // A table or the end of the cell or body stops the deletion, leaving the rest of the count
    // unused.
    if (!IsPara(next)) break;
    MergeParas(p.para, next);
    --count;
  }
  Collapse(p);
}

void Selection::InsertBreak(BreakType type) {
  pugi::xml_document props;
  Node rPr;
  Position at = PrepareInsert(props, rPr);
  Node run = InsertAt(Locate(at.para, at.offset), "w:r");
  Node br = run.append_child("w:br");
  if (type == BreakType::Page) br.append_attribute("w:type") = "page";
  if (type == BreakType::Column) br.append_attribute("w:type") = "column";
  if (type == BreakType::Page) {
    // The break itself is one character, so the split comes right after it: the break ends its
    // paragraph and the following text starts the new page in its own.
    Node q = SplitPara(at.para, at.offset + 1);
    Collapse({q, 0});
  } else {
    Collapse({at.para, at.offset + 1});
  }
}

void Selection::InsertSymbol(std::string_view font, int characterNumber) {
  pugi::xml_document props;
  Node rPr;
  const PendingFont pending = pending_;
  Position at = PrepareInsert(props, rPr);
  Node run = InsertAt(Locate(at.para, at.offset), "w:r");
  GiveProps(run, rPr);
  if (pending.name || pending.size || pending.bold) {
    pending_ = pending;
    // The run already holds its own copy of the properties, so the pending font can be written
    // into it directly.
    ApplyPending(EnsureChild(run, "w:rPr", true));
  }
  char hex[8];
  // Keeps the low 16 bits, so negative numbers wrap round: -3913 becomes F0B7. Four digits and the
  // terminator fit the buffer.
  std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(characterNumber) & 0xFFFFu);
  Node sym = run.append_child("w:sym");
  sym.append_attribute("w:font") = std::string(font).c_str();
  sym.append_attribute("w:char") = hex;
  Collapse({at.para, at.offset + 1});
}

void Selection::InsertRowsAbove(int count) {
  Node row = StartRow();
  if (!row) throw OfficeError("the selection is not in a table");
  if (count <= 0) return;
  // The first new row is a copy of the row, emptied; the others are copies of
  // it. Copies within the document share the strings that the template's
  // text holds, which keeps a thousand rows cheap.
  Node table = row.parent();
  // insert_copy_before takes the node to copy first and the place second.
  Node first = table.insert_copy_before(row, row);
  for (Node c = FirstCell(first); c; c = NextCell(c)) ClearCell(c);
  // Done before the further copies are made, so that none of the new rows repeats a bookmark name
  // of the original.
  DropBookmarks(first);
  // Each copy goes directly above the original row, so first stays on top and the row before the
  // original is the last new one; the selection below relies on both.
  for (int i = 1; i < count; ++i) table.insert_copy_before(first, row);
  SelectCells(first, PrevRow(row), Node());
}

void Selection::Copy() {
  doc_->clipboard_.reset();
  Node root = doc_->clipboard_.append_child("clip");
  if (story_) {
    for (Node b = FirstBlock(doc_->body_); b; b = NextBlock(b)) root.append_copy(b);
  } else if (kind_ == Kind::Cells) {
    if (cell_) {
      // A single selected cell puts only its blocks on the clipboard, without the table around
      // them.
      for (Node b = FirstBlock(cell_); b; b = NextBlock(b)) root.append_copy(b);
    } else {
      // Copying the whole table first keeps its properties and grid; the unwanted rows are then
      // taken out of the copy.
      Node tbl = root.append_copy(firstRow_.parent());
      // keep the selected rows only
      int first = IndexOf(firstRow_), last = IndexOf(lastRow_), i = 1;
      for (Node r = FirstRow(tbl); r;) {
        // Fetched before the row may be removed, as the walk could not go on from a removed one.
        Node n = NextRow(r);
        if (i < first || i > last) RemoveNode(r);
        r = n;
        ++i;
      }
    }
  } else {
    if (!InSameContainer(start_.para, end_.para))
      throw OfficeError("the selection crosses table cells");
    for (Node b = start_.para; b; b = NextBlock(b)) {
      root.append_copy(b);
      if (b == end_.para) break;
    }
    // the two end paragraphs only in part
    Node lastCopy = LastBlock(root);
    Node firstCopy = FirstBlock(root);
    // The tail goes first. Both copies may be the same paragraph, and cutting the front first
    // would shift the end offset: for 2 to 4 of "abcdef", cutting from 4 leaves "abcd", then
    // cutting to 2 leaves "cd".
    DeleteInPara(lastCopy, end_.offset, ParaLength(lastCopy));
    DeleteInPara(firstCopy, 0, start_.offset);
  }
  // Pasting would otherwise bring a second bookmark of the same name into the document.
  DropBookmarks(root);
  doc_->hasClip_ = true;
}

void Selection::Paste() {
  if (!doc_->hasClip_) throw OfficeError("nothing was copied");
  if (kind_ == Kind::Cells) throw OfficeError("cannot paste over table cells");
  Position at = DeleteSelectedText();
  Node p = at.para;
  // Taken now, because the paragraph itself may be removed further down.
  Node container = p.parent();
  Node root = doc_->clipboard_.child("clip");
  const auto [anchor, replace] = BlockInsertPoint(p, at.offset);
  Node first, last;
  for (Node b = FirstBlock(root); b; b = NextBlock(b)) {
    // Each block goes before the same anchor, or to the end, so the pasted blocks keep their
    // order.
    Node copy = anchor ? container.insert_copy_before(b, anchor) : container.append_copy(b);
    if (!first) first = copy;
    last = copy;
  }
  if (!first) return;
  if (replace) {
    // The bookmark marks of the replaced paragraph move into the pasted one before it is removed,
    // or they would vanish with it.
    if (IsPara(first)) RescueMarks(p, first);
    RemoveNode(p);
  }
  KeepParagraphsAround(first);
  KeepParagraphsAround(last);
  if (IsPara(last)) {
    Collapse({last, ParaLength(last)});
  } else {
    // A table has no caret position of its own after it; KeepParagraphsAround has just made sure
    // that a block follows.
    Collapse({FirstParaIn(NextBlock(last)), 0});
  }
}

void Selection::FormatSelection(const std::function<void(Node)>& set) {
  if (kind_ == Kind::Cells) {
    for (Node c : SelectedCells()) {
      // Paragraph marks get the formatting as well as the runs, so text typed later into an
      // emptied cell still has it. Paragraphs of nested tables are included.
      for (auto x : c.select_nodes(".//w:p")) {
        Node p = x.node();
        set(EnsureChild(EnsureChild(p, "w:pPr", true), "w:rPr"));
        for (auto r : p.select_nodes(".//w:r")) set(EnsureChild(r.node(), "w:rPr", true));
      }
    }
    return;
  }
  const Position s = start_, e = end_;
  for (Node p = s.para; p; p = NextParaInOrder(p)) {
    const int from = p == s.para ? s.offset : 0;
    const int to = p == e.para ? e.offset : ParaLength(p);
    if (to > from) {
      // Locate splits a run that the offset falls into, so whole runs lie between the two spots
      // and formatting them does not spill over the ends of the range.
      const Spot a = Locate(p, from);
      const Spot b = Locate(p, to);
      for (Node c = a.before; c && c != b.before; c = c.next_sibling()) {
        if (Is(c, "w:r")) set(EnsureChild(c, "w:rPr", true));
        // Runs inside a wrapper such as a hyperlink are not siblings of the outer runs and are
        // found separately.
        for (auto r : c.select_nodes(".//w:r")) set(EnsureChild(r.node(), "w:rPr", true));
      }
    }
    // The last paragraph's mark lies beyond the range's end and keeps its formatting.
    if (p == e.para) break;
    set(EnsureChild(EnsureChild(p, "w:pPr", true), "w:rPr"));  // the paragraph mark is selected too
  }
}

void Selection::SetFontName(std::string_view name) {
  // With only a caret there is nothing to format, so the font is kept for the next insertion and
  // the document stays unchanged. Size and bold work the same way, and several such settings add
  // up until the caret is placed anew.
  if (IsCollapsed()) {
    pending_.name = std::string(name);
    return;
  }
  FormatSelection([&](Node rPr) { body::SetFontName(rPr, name); });
}

void Selection::SetFontSize(double points) {
  if (IsCollapsed()) {
    pending_.size = points;
    return;
  }
  FormatSelection([&](Node rPr) { body::SetFontSize(rPr, points); });
}

void Selection::SetBold(bool on) {
  if (IsCollapsed()) {
    pending_.bold = on;
    return;
  }
  FormatSelection([&](Node rPr) { body::SetBold(rPr, on); });
}

Table Selection::Tables(int index) const {
  Node tbl = kind_ == Kind::Cells ? firstRow_.parent() : EnclosingTable(Start().para);
  if (kind_ == Kind::Cells && cell_) tbl = cell_.parent().parent();
  // Index 1 is the innermost table around the selection; each further step goes to the table that
  // contains it.
  for (int i = 1; tbl && i < index; ++i) tbl = EnclosingTable(tbl);
  if (!tbl || index < 1) throw OfficeError("the selection is not in a table");
  return Table(doc_, tbl);
}

Rows Selection::GetRows() const {
  if (kind_ == Kind::Cells) {
    if (cell_) return Rows(cell_.parent(), cell_.parent());
    return Rows(firstRow_, lastRow_);
  }
  Node a = RowOf(start_.para);
  if (!a) throw OfficeError("the selection is not in a table");
  Node b = RowOf(end_.para);
  // If the end lies outside a table or in another one, there is no common run of rows, and the
  // result is the start's row alone.
  if (!b || b.parent() != a.parent()) b = a;
  return Rows(a, b);
}

std::string Selection::Describe() const {
  if (kind_ == Kind::Cells) {
    Node tc = cell_ ? cell_ : FirstCell(firstRow_);
    std::string s = doc_->Describe({FirstParaOfCell(tc), 0});
    if (!cell_) s += " (" + std::to_string(Rows(firstRow_, lastRow_).Count()) + " rows)";
    else s += " (cell)";
    return s;
  }
  std::string s = doc_->Describe(start_);
  if (!(start_ == end_)) s += " .. " + doc_->Describe(end_);
  return s;
}

// ---------------------------------------------------------------- Document

Document::Document() : selection_(this) {}
Document::~Document() = default;

std::unique_ptr<Document> Document::Open(const std::string& path) {
  std::unique_ptr<Document> doc(new Document());
  doc->Load(Package::Open(path));
  return doc;
}

std::unique_ptr<Document> Document::FromBytes(std::string_view bytes) {
  std::unique_ptr<Document> doc(new Document());
  doc->Load(Package::FromBytes(bytes));
  return doc;
}

void Document::Load(Package pkg) {
  pkg_ = std::move(pkg);
  mainPart_ = pkg_.MainPart();
  const std::string type = pkg_.ContentType(mainPart_);
  if (type != kDocumentType && type != kTemplateType) throw OfficeError("not a Word document");
  Parse(xml_, pkg_.Part(mainPart_), mainPart_.c_str());
  EnsureDeclaration(xml_);
  // The tree was replaced, so an index of the old nodes must not pass as current; this stamp
  // forces it to be rebuilt at the next lookup.
  bookmarks_.stamp = kNoStamp;
  body_ = xml_.child("w:document").child("w:body");
  if (!body_) throw OfficeError("the document has no body");
  // The caret code needs a paragraph to stand in, also in an empty body or after a final table. It
  // is added before the section properties, which must remain the body's last child.
  if (!IsPara(LastBlock(body_))) {
    Node sect = body_.child("w:sectPr");
    sect ? body_.insert_child_before("w:p", sect) : body_.append_child("w:p");
  }
  // the settings may already ask for updated fields
  const Relationships rels = pkg_.Rels(mainPart_);  // kept alive: `r` points into it
  if (const Relationship* r = rels.ByType("/settings")) {
    const std::string name = Package::ResolveTarget(mainPart_, r->target);
    if (pkg_.Has(name)) {
      pugi::xml_document settings;
      Parse(settings, pkg_.Part(name), "settings");
      const std::string_view v = settings.child("w:settings").child("w:updateFields").attribute("w:val").value();
      updateFields_ = v == "true" || v == "1" || v == "on";
    }
  }
  selection_.Collapse({FirstParaIn(FirstBlock(body_)), 0});
}

Package Document::Output() const {
  // The changes go into a copy, so saving leaves the loaded package alone and may be repeated.
  Package out = pkg_;
  out.SetPart(mainPart_, XmlText(xml_), kDocumentType);
  if (updateFields_) {
    Relationships rels = out.Rels(mainPart_);
    std::string name;
    if (const Relationship* r = rels.ByType("/settings")) name = Package::ResolveTarget(mainPart_, r->target);
    pugi::xml_document settings;
    if (!name.empty() && out.Has(name)) {
      // The existing part is parsed again and extended, which keeps its other settings.
      Parse(settings, out.Part(name), "settings");
    } else {
      // The new part goes beside the main one: "word/document.xml" gives "word/". The relationship
      // target is relative to that folder, so it is the bare file name.
      const std::string folder = mainPart_.substr(0, mainPart_.find_last_of('/') + 1);
      name = folder + "settings.xml";
      rels.Add(kSettingsRel, "settings.xml");
      out.SetRels(mainPart_, rels);
      EnsureDeclaration(settings);
      settings.append_child("w:settings").append_attribute("xmlns:w") = kWordNs;
    }
    Node root = settings.child("w:settings");
    Node uf = root.child("w:updateFields");
    if (!uf) {
      // its place in the settings' sequence: before these
      static const char* kAfter[] = {"w:hdrShapeDefaults", "w:footnotePr", "w:endnotePr", "w:compat", "w:docVars",
                                     "w:rsids", "m:mathPr", "w:attachedSchema", "w:themeFontLang",
                                     "w:clrSchemeMapping", "w:doNotIncludeSubdocsInStats",
                                     "w:doNotAutoCompressPictures", "w:forceUpgrade", "w:captions",
                                     "w:readModeInkLockDown", "w:smartTagType", "sl:schemaLibrary",
                                     "w:shapeDefaults", "w:doNotEmbedSmartTags", "w:decimalSymbol",
                                     "w:listSeparator"};
      Node before;
      for (Node c = root.first_child(); c && !before; c = c.next_sibling())
        for (const char* a : kAfter)
          if (Is(c, a)) {
            before = c;
            break;
          }
      // Elements of the settings have a fixed order, so the new one goes before the first that
      // must follow it, and to the end when there is none of those.
      uf = before ? root.insert_child_before("w:updateFields", before) : root.append_child("w:updateFields");
      uf.append_attribute("w:val") = "true";
    } else {
      uf.remove_attribute("w:val");
      uf.append_attribute("w:val") = "true";
    }
    out.SetPart(name, XmlText(settings), kSettingsType);
  }
  return out;
}

std::string Document::ToBytes() const { return Output().ToBytes(); }

void Document::SaveAs(const std::string& path) const { Output().Save(path); }

namespace {
// Bookmark marks below a node, in document order.
void CollectMarks(Node n, std::unordered_map<std::string, Node>& starts, std::unordered_map<std::string, Node>& ends) {
  for (Node c = n.first_child(); c; c = c.next_sibling()) {
    // The prefix test spares the full name comparison for most elements. Below, only elements
    // whose first child is an element are entered, which skips plain text.
    if (c.type() != pugi::node_element) continue;
    const char* name = c.name();
    if (name[0] == 'w' && name[1] == ':' && name[2] == 'b' && Is(c, "w:bookmarkStart"))
      starts.emplace(c.attribute("w:name").value(), c);  // the first of a name wins
    else if (name[0] == 'w' && name[1] == ':' && name[2] == 'b' && Is(c, "w:bookmarkEnd"))
      ends.emplace(c.attribute("w:id").value(), c);
    else if (Node f = c.first_child(); f && f.type() == pugi::node_element)
      CollectMarks(c, starts, ends);
  }
}
}  // namespace

void Document::IndexBookmarks() const {
  // The index holds for as long as nothing is removed. Adding a bookmark does not change the
  // count, so code that adds one must reset the stamp for it to be found.
  if (bookmarks_.stamp == RemovalCount()) return;
  bookmarks_.starts.clear();
  bookmarks_.ends.clear();
  CollectMarks(body_, bookmarks_.starts, bookmarks_.ends);
  bookmarks_.stamp = RemovalCount();
}

Node Document::FindBookmarkStart(std::string_view name) const {
  IndexBookmarks();
  auto it = bookmarks_.starts.find(std::string(name));
  return it == bookmarks_.starts.end() ? Node() : it->second;
}

bool Document::HasBookmark(std::string_view name) const { return bool(FindBookmarkStart(name)); }

std::vector<std::string> Document::BookmarkNames() const {
  std::vector<std::string> names;
  // Read from the tree and not from the index, so the names come in document order and a repeated
  // name appears repeatedly.
  for (auto x : body_.select_nodes(".//w:bookmarkStart")) names.push_back(x.node().attribute("w:name").value());
  return names;
}

Position Document::MarkPosition(Node mark, bool isStart) const {
  Node p = mark.parent();
  while (p && !IsPara(p) && !Is(p, "w:body")) p = p.parent();
  // A mark inside a paragraph, also one within a wrapper there, stands after the characters before
  // it.
  if (IsPara(p)) return {p, OffsetOfNode(p, mark)};
  // Between blocks, a start belongs to the beginning of the next paragraph and an end to the close
  // of the previous one. If that side has no paragraph, the other side is used.
  if (isStart) {
    Node q = ParaAfter(mark);
    if (q) return {q, 0};
  }
  Node q = ParaBefore(mark);
  if (q) return {q, ParaLength(q)};
  Node f = ParaAfter(mark);
  return {f, 0};
}

Range Document::BookmarkRange(std::string_view name) const {
  Node start = FindBookmarkStart(name);
  if (!start) throw OfficeError("the document has no bookmark \"" + std::string(name) + "\"");
  // The lookup of the start has just brought the index up to date, so the ends can be read
  // directly. Start and end are paired by id, as only the start carries the name.
  auto found = bookmarks_.ends.find(start.attribute("w:id").value());
  Node end = found == bookmarks_.ends.end() ? Node() : found->second;
  Range r;
  r.start = MarkPosition(start, true);
  // A bookmark without an end, or with its end before its start, becomes an empty range at the
  // start. Callers can thus rely on the order of the two.
  r.end = end ? MarkPosition(end, false) : r.start;
  if (r.end.para != r.start.para && !ComesBefore(body_, r.start.para, r.end.para)) r.end = r.start;
  if (r.end.para == r.start.para && r.end.offset < r.start.offset) r.end = r.start;
  return r;
}

Position Document::WriteText(Position at, std::string_view utf8, Node rPr) {
  const auto lines = Lines(utf8);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) {
      // The text behind the caret moves along into the new paragraph. Writing "x\ny" at offset 1
      // of "ab" gives "ax" and "yb", and returns offset 1 in the second.
      at.para = SplitPara(at.para, at.offset);
      at.offset = 0;
    }
    at.offset += InsertText(Locate(at.para, at.offset), lines[i], rPr);
  }
  return at;
}

Position Document::WriteCell(Node tc, std::string_view utf8, const Selection::PendingFont* pending) {
  pugi::xml_document props;
  const bool changed = pending && (pending->name || pending->size || pending->bold);
  Node rPr = CellRunProps(tc);
  // Properties that sit in a run are lost when the cell is cleared, and a pending font must not be
  // written into the document's own node; both call for a copy.
  if (changed || (rPr && Is(rPr.parent(), "w:r"))) rPr = DetachProps(rPr, props);
  if (changed) {
    if (pending->name) body::SetFontName(rPr, *pending->name);
    if (pending->bold) body::SetBold(rPr, *pending->bold);
    if (pending->size) body::SetFontSize(rPr, *pending->size);
  }
  Node p = ClearCell(tc);
  Trace(utf8, {p, 0});
  return WriteText({p, 0}, utf8, rPr);
}

void Document::DeleteRange(const Range& r) {
  if (r.start.para == r.end.para) {
    DeleteInPara(r.start.para, r.start.offset, r.end.offset);
    return;
  }
  // Blocks can only be removed and joined among siblings. The check comes before the first change,
  // so a refused range leaves the text intact.
  if (!InSameContainer(r.start.para, r.end.para)) throw OfficeError("the range crosses table cells");
  DeleteInPara(r.end.para, 0, r.end.offset);
  DeleteInPara(r.start.para, r.start.offset, ParaLength(r.start.para));
  for (Node b = NextBlock(r.start.para); b && b != r.end.para;) {
    Node n = NextBlock(b);
    // Bookmarks in the blocks between are kept by moving their marks to the start paragraph, which
    // survives the deletion.
    RescueMarks(b, r.start.para);
    RemoveNode(b);
    b = n;
  }
  MergeParas(r.start.para, r.end.para);
}

double Document::TextWidthTwips() const {
  Node sect = body_.child("w:sectPr");
  const double page = sect.child("w:pgSz").attribute("w:w").as_double(11906);
  Node mar = sect.child("w:pgMar");
  const double left = mar.attribute("w:left").as_double(1800), right = mar.attribute("w:right").as_double(1800);
  // With none of the values given the width is 11906 - 1800 - 1800 = 8306. The lower limit keeps
  // the table's columns from getting a zero or negative width when the margins use up the page.
  return std::max(1440.0, page - left - right);
}

Table Document::AddTable(const Range& range, int rows, int columns) {
  if (rows < 1 || columns < 1) throw OfficeError("a table needs a row and a column");
  if (!(range.start == range.end)) DeleteRange(range);
  const Position at = range.start;
  Node p = at.para;
  Node container = p.parent();
  // the table's paragraphs take the paragraph's properties and the pending font
  pugi::xml_document holder;
  Node pPr = holder.append_child("w:pPr");
  if (Node own = p.child("w:pPr")) {
    RemoveNode(pPr);
    pPr = holder.append_copy(own);
    // These would be repeated in each cell: a section break, a list number, a page break or a
    // recorded change per paragraph.
    for (const char* drop : {"w:sectPr", "w:numPr", "w:pageBreakBefore", "w:pPrChange"})
      if (Node d = pPr.child(drop)) RemoveNode(d);
  }
  // The pending font belongs to the caret, so it is used only when the table goes where the caret
  // is.
  const bool atSelection = selection_.kind_ == Selection::Kind::Text && selection_.start_ == range.start;
  if (atSelection && (selection_.pending_.name || selection_.pending_.size || selection_.pending_.bold))
    selection_.ApplyPending(EnsureChild(pPr, "w:rPr"));

  // Comes after the properties were copied, because the paragraph may be split here or marked for
  // replacement.
  const auto [anchor, replace] = BlockInsertPoint(p, at.offset);
  Node tbl = anchor ? container.insert_child_before("w:tbl", anchor) : container.append_child("w:tbl");
  Node tblPr = tbl.append_child("w:tblPr");
  Node w = tblPr.append_child("w:tblW");
  w.append_attribute("w:w") = "0";
  w.append_attribute("w:type") = "auto";
  Node borders = tblPr.append_child("w:tblBorders");
  for (const char* side : {"w:top", "w:left", "w:bottom", "w:right", "w:insideH", "w:insideV"}) {
    Node b = borders.append_child(side);
    b.append_attribute("w:val") = "single";
    b.append_attribute("w:sz") = "4";
    b.append_attribute("w:space") = "0";
    b.append_attribute("w:color") = "auto";
  }
  Node look = tblPr.append_child("w:tblLook");
  look.append_attribute("w:val") = "0000";
  // Fractions are cut off: a width of 8306 over three columns gives 2768 each.
  const int width = static_cast<int>(TextWidthTwips() / columns);
  Node grid = tbl.append_child("w:tblGrid");
  for (int c = 0; c < columns; ++c) grid.append_child("w:gridCol").append_attribute("w:w") = width;
  for (int r = 0; r < rows; ++r) {
    Node tr = tbl.append_child("w:tr");
    for (int c = 0; c < columns; ++c) {
      Node tc = tr.append_child("w:tc");
      Node tcW = tc.append_child("w:tcPr").append_child("w:tcW");
      tcW.append_attribute("w:w") = width;
      tcW.append_attribute("w:type") = "dxa";
      tc.append_child("w:p").append_copy(pPr);
    }
  }
  if (replace) {
    // The marks find a new home in the first cell's paragraph before their old one is removed.
    RescueMarks(p, FirstParaIn(tbl));
    RemoveNode(p);
  }
  KeepParagraphsAround(tbl);
  Node first = FirstRow(tbl);
  selection_.SelectCells(first, first, FirstCell(first));
  return Table(this, tbl);
}

std::vector<Table> Document::Tables() {
  std::vector<Table> out;
  // Only tables directly in the body are listed; nested ones are reached through the selection.
  for (Node b = FirstBlock(body_); b; b = NextBlock(b))
    if (IsTable(b)) out.emplace_back(this, b);
  return out;
}

void Document::AddField(const Range& range, std::string_view instruction, bool preserveFormatting) {
  Selection& sel = selection_;
  const bool atSelection = sel.kind_ == Selection::Kind::Text && sel.start_ == range.start && sel.end_ == range.end;
  // Copied up front, since it is applied below and the caret is moved at the end.
  const Selection::PendingFont pending = atSelection ? sel.pending_ : Selection::PendingFont{};
  if (!(range.start == range.end)) DeleteRange(range);
  const Position at = range.start;
  pugi::xml_document props;
  Node rPr = RunPropsAt(at.para, at.offset);
  if (pending.name || pending.size || pending.bold) {
    rPr = DetachProps(rPr, props);
    if (pending.name) body::SetFontName(rPr, *pending.name);
    if (pending.bold) body::SetBold(rPr, *pending.bold);
    if (pending.size) body::SetFontSize(rPr, *pending.size);
  }
  std::string code = " " + std::string(instruction);
  if (preserveFormatting) code += "\\* MERGEFORMAT ";
  // Located once: each new run goes before the same node, so the runs end up in the order of the
  // calls, from begin to end.
  const Spot spot = Locate(at.para, at.offset);
  auto run = [&](const char* child) {
    Node r = InsertAt(spot, "w:r");
    GiveProps(r, rPr);
    return r.append_child(child);
  };
  run("w:fldChar").append_attribute("w:fldCharType") = "begin";
  Node instr = run("w:instrText");
  instr.append_attribute("xml:space") = "preserve";
  instr.text().set(code.c_str());
  run("w:fldChar").append_attribute("w:fldCharType") = "separate";
  Node t = run("w:t");
  // A placeholder result. The flag set below makes Output ask for an update of the fields when the
  // document is opened.
  t.text().set("1");
  run("w:fldChar").append_attribute("w:fldCharType") = "end";
  updateFields_ = true;
  // The instruction does not count as text, so the caret moves by the single character of the
  // result.
  if (atSelection) sel.Collapse({at.para, at.offset + 1});
}

std::vector<std::string> Document::Paragraphs() const {
  std::vector<std::string> out;
  for (Node p = FirstParaIn(FirstBlock(body_)); p; p = NextParaInOrder(p)) out.push_back(ParaText(p));
  return out;
}

std::string Document::Text() const {
  std::string s;
  bool first = true;
  for (const auto& p : Paragraphs()) {
    if (!first) s += '\n';
    s += p;
    first = false;
  }
  return s;
}

std::string Document::TextAtBookmark(std::string_view name) const {
  const Range r = BookmarkRange(name);
  const std::string text = ParaText(r.start.para);
  std::size_t byte = 0;
  for (int seen = 0; byte < text.size(); ++byte) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted. In "éab", offset
    // 2 is byte 3, and the result is "b". The text runs to the paragraph's end, not to the
    // bookmark's.
    if ((static_cast<unsigned char>(text[byte]) & 0xC0) != 0x80) {
      if (seen == r.start.offset) break;
      ++seen;
    }
  }
  return text.substr(byte);
}

int Document::ExplicitPageCount() const {
  int pages = 1;
  bool first = true;
  for (Node p = FirstParaIn(FirstBlock(body_)); p; p = NextParaInOrder(p)) {
    // A page break property on the first paragraph opens no further page. Pages that arise from
    // overflowing text are not counted.
    if (!first && BreaksPageBefore(p)) ++pages;
    pages += static_cast<int>(PageStartsIn(p).size());
    first = false;
  }
  return pages;
}

std::string Document::Describe(const Position& pos) const {
  int index = 0;
  for (Node p = FirstParaIn(FirstBlock(body_)); p; p = NextParaInOrder(p)) {
    ++index;
    if (p == pos.para) break;
  }
  // The result reads like "¶12 table 2 row 3 cell 1 +4 at Name"; the numbers are 1-based, and an
  // offset of zero is left out.
  std::string where = "\xC2\xB6" + std::to_string(index);  // ¶
  // the tables around it, outermost first
  std::vector<std::string> levels;
  for (Node tc = EnclosingCell(pos.para); tc; tc = EnclosingCell(tc)) {
    Node tr = tc.parent();
    Node tbl = tr.parent();
    std::string level = "row " + std::to_string(IndexOf(tr)) + " cell " + std::to_string(IndexOf(tc));
    // Only a table directly in the body gets a number; nested ones appear by row and cell.
    if (tbl.parent() == body_) {
      int t = 0;
      for (Node b = FirstBlock(body_); b; b = NextBlock(b)) {
        if (IsTable(b)) ++t;
        if (b == tbl) break;
      }
      level = "table " + std::to_string(t) + " " + level;
    }
    // The walk goes from the inner cell outwards, so each level is put in front.
    levels.insert(levels.begin(), level);
  }
  for (const auto& l : levels) where += " " + l;
  if (pos.offset > 0) where += " +" + std::to_string(pos.offset);
  // bookmarks that start at the point
  std::vector<std::string> marks;
  int cum = 0;
  for (Node c = pos.para.first_child(); c; c = c.next_sibling()) {
    if (cum > pos.offset) break;
    // Only marks that are direct children of the paragraph and stand exactly at the offset are
    // named.
    if (cum == pos.offset && Is(c, "w:bookmarkStart")) marks.push_back(c.attribute("w:name").value());
    cum += ContentLength(c);
  }
  for (const auto& m : marks) where += " at " + m;
  return where;
}

void Document::Trace(std::string_view text, const Position& where) const {
  // Describe walks the document from its start, so that work is done only when a tracer is set.
  if (tracer_) tracer_({std::string(text), Describe(where)});
}

}  // namespace office::docx
