/*
 * Splits a worksheet part into rows, cells and merged ranges held in memory and the rest of the
 * XML, which stays a document with markers where the cells and merges were. The cell and range
 * methods work on rows_ and merges_, the layout and view methods mainly on the document, and ToXml
 * prints the document and puts the current cells, merges and dimension in place of the markers.
 * Clones share the document, so code that changes it has to go through OwnDoc. Shared texts and
 * formats live in the string table and the style sheet, and cells hold indices into them. Cells
 * must stay sorted by column within a row, as the searches, UsedRange and the writer rely on it.
 */
#include "xlsx/Worksheet.h"

#include <algorithm>
#include <charconv>
#include <pugixml.hpp>
#include <sstream>

#include "opc/Package.h"
#include "text/CFormat.h"
#include "xlsx/SharedStrings.h"
#include "xlsx/XmlNodes.h"
#include "xlsx/XmlText.h"

namespace office::xlsx {

using detail::CellData;
using detail::RowData;

namespace {

// Cell types (the t attribute).
enum : std::uint8_t { kNone = 0, kShared, kStr, kInline, kBool, kError, kNumber, kDate };

// The position is the type code of the enum above: TypeOf searches this table and ToXml indexes
// it, so both lists must change together.
constexpr const char* kTypeNames[] = {"", "s", "str", "inlineStr", "b", "e", "n", "d"};

std::uint8_t TypeOf(std::string_view t) {
  // Starts at 1 to pass over the empty name of kNone; a text found nowhere in the table gives
  // kNone too.
  for (std::uint8_t i = 1; i < std::size(kTypeNames); ++i)
    if (t == kTypeNames[i]) return i;
  return kNone;
}

// The two elements that the writer puts back in place of these markers.
constexpr const char* kSheetDataMarker = "xlsx.sheetData";
constexpr const char* kMergeMarker = "xlsx.mergeCells";
// The value of the dimension's ref, written from the cells.
constexpr const char* kDimensionMarker = "xlsx.dimension";

// The elements that come before mergeCells in a worksheet.
constexpr std::string_view kBeforeMerges[] = {
    "sheetPr",     "dimension",      "sheetViews", "sheetFormatPr", "cols",     "sheetData",       "sheetCalcPr",
    "sheetProtection", "protectedRanges", "scenarios",  "autoFilter", "sortState", "dataConsolidate",
    "customSheetViews", kSheetDataMarker};

// Raw format adds no indentation or line breaks, so the marker elements print as exactly the text
// that ToXml searches for.
std::string PrintRaw(pugi::xml_node n) {
  std::ostringstream out;
  n.print(out, "", pugi::format_raw);
  return out.str();
}

// The extra parts of a cell; none when all are empty.
std::shared_ptr<const detail::CellExtra> Extra(std::string attrs, std::string before, std::string after,
                                               std::string value = {}) {
  // Null spares a plain cell the allocation. The block is const and shared by copies of the cell,
  // so a change builds a new block and never edits the old one.
  if (attrs.empty() && before.empty() && after.empty() && value.empty()) return nullptr;
  return std::make_shared<const detail::CellExtra>(
      detail::CellExtra{std::move(attrs), std::move(before), std::move(after), std::move(value)});
}

// A string table index written as the spreadsheet programs write it: digits only.
bool ParseIndex(std::string_view text, std::uint32_t& index) {
  // Nine digits at most, 999999999, always fit 32 bits, so the loop needs no overflow check. On
  // failure `index` is left untouched.
  if (text.empty() || text.size() > 9) return false;
  std::uint32_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<std::uint32_t>(c - '0');
  }
  index = v;
  return true;
}

// The <v> text of a cell that is not an index.
const std::string& ValueText(const CellData& c) {
  // Static, so that the returned reference stays valid for a cell without extras.
  static const std::string kEmpty;
  return c.extra ? c.extra->value : kEmpty;
}

const detail::RowAttrs& AttrsOf(const RowData& row) {
  static const detail::RowAttrs kNone;
  return row.attrs ? *row.attrs : kNone;
}

void AppendInt(std::string& out, long long v) {
  // The longest value, the smallest long long, takes 20 characters, so to_chars cannot run out of
  // room.
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

// The first cell at or after `col`, which is also where a new cell of that column has to be
// inserted. Needs the cells sorted by column.
std::vector<CellData>::iterator LowerCol(std::vector<CellData>& cells, int col) {
  return std::lower_bound(cells.begin(), cells.end(), col, [](const CellData& c, int k) { return c.col < k; });
}

std::string AttrValue(const detail::RowAttrs& attrs, std::string_view name) {
  for (const auto& [k, v] : attrs)
    if (k == name) return v;
  return {};
}

}  // namespace

Worksheet::Worksheet() : doc_(std::make_shared<pugi::xml_document>()) {}
Worksheet::~Worksheet() = default;

// The sheet keeps the pointers it is given, so what they point to has to outlive its use. `owner`
// serves as an identity: Paste compares it to tell whether a clip comes from the same workbook.
std::unique_ptr<Worksheet> Worksheet::Parse(std::string_view xml, SharedStrings* strings, Styles* styles,
                                            const void* owner) {
  std::unique_ptr<Worksheet> ws(new Worksheet());
  ws->strings_ = strings;
  ws->styles_ = styles;
  ws->owner_ = owner;
  pugi::xml_document& doc = *ws->doc_;
  // The second flag keeps white space that is the only content of an element; without it an inline
  // string of one blank would be read as empty.
  if (!doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata_single,
                       pugi::encoding_utf8))
    throw OfficeError("damaged package part: worksheet");
  pugi::xml_node root = doc.document_element();
  if (LocalName(root.name()) != "worksheet") throw OfficeError("damaged package part: worksheet");

  pugi::xml_node data = Child(root, "sheetData");
  if (!data) throw OfficeError("damaged package part: worksheet");
  int lastRow = 0;
  for (pugi::xml_node rn : data.children()) {
    if (LocalName(rn.name()) != "row") continue;
    // A row without a number follows the one before: after row 3 it is row 4. Numbers must rise
    // strictly, so a repeated or earlier row counts as damage.
    int r = rn.attribute("r").as_int(lastRow + 1);
    if (r < 1 || r > kMaxRows || r <= lastRow) throw OfficeError("damaged package part: worksheet rows");
    lastRow = r;
    RowData& row = ws->rows_[r];
    detail::RowAttrs attrs;
    for (pugi::xml_attribute a : rn.attributes()) {
      std::string_view n = a.name();
      // The number is written from the map's key, and spans is an optional hint that would go
      // stale once cells change.
      if (n != "r" && n != "spans") attrs.emplace_back(a.name(), a.value());
    }
    if (!attrs.empty()) row.attrs = std::make_shared<const detail::RowAttrs>(std::move(attrs));
    int lastCol = 0;
    for (pugi::xml_node cn : rn.children()) {
      if (LocalName(cn.name()) != "c") continue;
      CellData c;
      // A cell without an address takes the next column: after C5 comes D5. One with an address
      // must name this row and a later column than the cell before it, which keeps the vector
      // sorted without a sort.
      CellRef ref{r, lastCol + 1};
      if (pugi::xml_attribute ra = cn.attribute("r"); ra && (!TryParseCell(ra.value(), ref) || ref.row != r))
        throw OfficeError("damaged package part: worksheet cells");
      if (ref.col <= lastCol || ref.col > kMaxCols) throw OfficeError("damaged package part: worksheet cells");
      lastCol = c.col = ref.col;
      std::string other;
      for (pugi::xml_attribute a : cn.attributes()) {
        std::string_view n = a.name();
        if (n == "r") continue;
        if (n == "s") {
          c.style = a.as_int(-1);
        } else if (n == "t") {
          c.type = TypeOf(a.value());
        } else {
          // Kept as ready-made text, escaped and with a leading blank, which ToXml appends as it
          // is.
          other += ' ';
          other += a.name();
          other += "=\"";
          AppendXmlEscaped(other, a.value());
          other += '"';
        }
      }
      std::string before, after, value;
      // The children are split by where the writer puts them: formulas before the value, anything
      // else, such as an inline string, after it.
      for (pugi::xml_node part : cn.children()) {
        std::string_view n = LocalName(part.name());
        if (n == "v") {
          c.hasValue = true;
          value = part.text().get();
        } else if (n == "f") {
          before += PrintRaw(part);
        } else if (part.type() == pugi::node_element) {
          after += PrintRaw(part);
        }
      }
      // A proper index is held as a number and its text dropped. Any other value of a shared cell
      // stays as text and is written back as read.
      if (c.hasValue && c.type == kShared && ParseIndex(value, c.string)) {
        c.indexed = true;
        value.clear();
      }
      c.extra = Extra(std::move(other), std::move(before), std::move(after), std::move(value));
      row.cells.push_back(std::move(c));
    }
  }
  // The emptied element keeps its place in the tree under the marker's name. It loses its prefix
  // and attributes, so that it prints as the exact text ToXml looks for.
  data.remove_children();
  data.remove_attributes();
  data.set_name(kSheetDataMarker);
  if (pugi::xml_attribute ref = Child(root, "dimension").attribute("ref")) ref.set_value(kDimensionMarker);

  pugi::xml_node merges = Child(root, "mergeCells");
  if (merges) {
    for (pugi::xml_node m : merges.children()) {
      if (LocalName(m.name()) != "mergeCell") continue;
      RangeRef range;
      if (!TryParseRange(m.attribute("ref").value(), range))
        throw OfficeError("damaged package part: worksheet merged cells");
      ws->merges_.push_back(range);
    }
    merges.remove_children();
    merges.remove_attributes();
    merges.set_name(kMergeMarker);
  } else {
    // Without merges the marker still needs a valid place, in case merges are pasted later.
    // sheetData already bears its marker name here, which is why kBeforeMerges lists that too; so
    // `after` is never null.
    pugi::xml_node after;
    for (pugi::xml_node c : root.children())
      if (std::find(std::begin(kBeforeMerges), std::end(kBeforeMerges), LocalName(c.name())) !=
          std::end(kBeforeMerges))
        after = c;
    root.insert_child_after(kMergeMarker, after);
  }
  // The writer finds the cells, the merges and the dimension by their markers
  // in the printed part; a part that already holds one of these names
  // elsewhere (an element, an attribute or a text) cannot be written back.
  const std::string head = PrintRaw(root);
  auto count = [&head](std::string_view marker) {
    std::size_t n = 0;
    for (std::size_t at = head.find(marker); at != std::string::npos; at = head.find(marker, at + marker.size())) ++n;
    return n;
  };
  // The dimension is optional, so its marker may be missing; the other two were placed above and
  // must each occur once.
  if (count(kSheetDataMarker) != 1 || count(kMergeMarker) != 1 || count(kDimensionMarker) > 1)
    throw OfficeError("damaged package part: worksheet");
  return ws;
}

// Rows and merges are copied, while the document and the cells' const extras are shared. The
// document is split only when one of the sheets changes it.
std::unique_ptr<Worksheet> Worksheet::Clone() const {
  std::unique_ptr<Worksheet> ws(new Worksheet());
  ws->doc_ = doc_;
  ws->rows_ = rows_;
  ws->merges_ = merges_;
  ws->strings_ = strings_;
  ws->styles_ = styles_;
  ws->owner_ = owner_;
  ws->state_ = state_;
  return ws;
}

// Gives this sheet a document of its own before a change. Nodes fetched from doc_ earlier may
// still belong to the shared document, so fetch them again from the result.
pugi::xml_document& Worksheet::OwnDoc() {
  if (doc_.use_count() > 1) {
    auto own = std::make_shared<pugi::xml_document>();
    own->reset(*doc_);
    doc_ = std::move(own);
  }
  return *doc_;
}

// ---------------------------------------------------------------- cells

void Worksheet::CheckCell(int row, int col) const {
  if (row < 1 || row > kMaxRows || col < 1 || col > kMaxCols)
    throw OfficeError(plat::Format("no cell at row %d, column %d", row, col));
}

CellData* Worksheet::FindCell(int row, int col) {
  auto r = rows_.find(row);
  if (r == rows_.end()) return nullptr;
  auto it = LowerCol(r->second.cells, col);
  return it != r->second.cells.end() && it->col == col ? &*it : nullptr;
}

const CellData* Worksheet::FindCell(int row, int col) const {
  return const_cast<Worksheet*>(this)->FindCell(row, col);
}

CellData& Worksheet::MakeCell(int row, int col) {
  // Checked before rows_[row], which would otherwise leave an empty row behind for a bad address.
  CheckCell(row, col);
  auto& cells = rows_[row].cells;
  auto it = LowerCol(cells, col);
  if (it != cells.end() && it->col == col) return *it;
  CellData c;
  c.col = col;
  // The insertion shifts the row's later cells, so references to cells of this row do not outlast
  // another call that adds one.
  return *cells.insert(it, std::move(c));
}

void Worksheet::SetText(int row, int col, std::string_view text) {
  CellData& c = MakeCell(row, col);
  c.type = kShared;
  c.hasValue = true;
  c.indexed = true;
  c.string = static_cast<std::uint32_t>(strings_->Add(text));
  // Drops the formula, the old value and any inline string, which would otherwise be written
  // beside the new text. The cell's other attributes and its style stay.
  if (c.extra) c.extra = Extra(c.extra->attrs, {}, {});
}

void Worksheet::SetText(std::string_view address, std::string_view text) {
  // The address may name a range; its first cell is the one written.
  RangeRef r = ParseRange(address);
  SetText(r.first.row, r.first.col, text);
}

std::string Worksheet::Text(int row, int col) const {
  const CellData* c = FindCell(row, col);
  if (!c) return {};
  switch (c->type) {
    case kShared:
      // A shared cell whose value was no proper index still holds it as text, which is converted
      // here.
      return strings_->Text(c->indexed ? static_cast<int>(c->string) : plat::ParseInt(ValueText(*c)));
    case kStr:
      return DecodeCellString(ValueText(*c));
    case kBool:
      return ValueText(*c) == "1" ? "TRUE" : c->hasValue ? "FALSE" : "";
    case kInline: {
      // An inline string was kept as printed XML, so it is parsed again on each call. Plain text
      // and the text of formatted runs are joined; other children, such as phonetic hints, are
      // passed over.
      if (!c->HasAfter()) return {};
      pugi::xml_document d;
      const std::string& after = c->extra->after;
      d.load_buffer(after.data(), after.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
      std::string out;
      for (pugi::xml_node is : d.children())
        for (pugi::xml_node part : is.children()) {
          if (LocalName(part.name()) == "t") out += DecodeCellString(part.text().get());
          else if (LocalName(part.name()) == "r") out += DecodeCellString(Child(part, "t").text().get());
        }
      return out;
    }
    default:
      // The value as stored, without its number format: a cell shown as 50% gives 0.5.
      return ValueText(*c);
  }
}

std::string Worksheet::Text(std::string_view address) const {
  RangeRef r = ParseRange(address);
  return Text(r.first.row, r.first.col);
}

CellKind Worksheet::Kind(int row, int col) const {
  const CellData* c = FindCell(row, col);
  // A cell that carries only a style is empty. HasAfter is asked as well because an inline string
  // has no value element.
  if (!c || (!c->hasValue && !c->HasAfter())) return CellKind::Empty;
  switch (c->type) {
    case kShared: case kStr: case kInline: return CellKind::Text;
    // A date stored as a number with a date format counts as a number; only the type "d" falls
    // under Other.
    case kNone: case kNumber: return CellKind::Number;
    default: return CellKind::Other;
  }
}

int Worksheet::Format(int row, int col) const {
  const CellData* c = FindCell(row, col);
  // -1 marks a cell without a style attribute, which means format 0, the same as a cell that does
  // not exist.
  return c && c->style >= 0 ? c->style : 0;
}

Font Worksheet::FontOf(int row, int col) const { return styles_->FontOf(Format(row, col)); }

void Worksheet::SetFont(const RangeRef& range, const FontChange& change) {
  CheckCell(range.first.row, range.first.col);
  CheckCell(range.last.row, range.last.col);
  auto apply = [&](CellData& c) { c.style = styles_->WithFont(c.style >= 0 ? c.style : 0, change); };
  // Whole rows or columns change the cells that exist; a smaller range gets every cell.
  const long long area = static_cast<long long>(range.Rows()) * range.Cols();
  // The area is computed in 64 bits because a full sheet, 1048576 rows by 16384 columns, overflows
  // an int. A1:Z1000 has 26000 cells and gets them all created; a full column exceeds the limit
  // and only its existing cells change.
  if (area <= 65536) {
    for (int r = range.first.row; r <= range.last.row; ++r)
      for (int col = range.first.col; col <= range.last.col; ++col) apply(MakeCell(r, col));
    return;
  }
  for (auto it = rows_.lower_bound(range.first.row); it != rows_.end() && it->first <= range.last.row; ++it)
    for (CellData& c : it->second.cells)
      if (c.col >= range.first.col && c.col <= range.last.col) apply(c);
}

// ---------------------------------------------------------------- ranges

RangeClip Worksheet::Copy(const RangeRef& range) const {
  CheckCell(range.first.row, range.first.col);
  CheckCell(range.last.row, range.last.col);
  RangeClip clip;
  clip.owner_ = owner_;
  clip.rows_ = range.Rows();
  clip.cols_ = range.Cols();
  for (auto it = rows_.lower_bound(range.first.row); it != rows_.end() && it->first <= range.last.row; ++it) {
    // The clip holds offsets from the range's first cell: copying B3:D5 stores C4 with row offset
    // 1 and column 1.
    const int dr = it->first - range.first.row;
    for (const CellData& c : it->second.cells) {
      if (c.col < range.first.col || c.col > range.last.col) continue;
      CellData copy = c;
      copy.col = c.col - range.first.col;
      // A formula is pasted as the value it last gave.
      if (copy.HasBefore()) {
        // Type "str" is for formula results, so once the formula goes the text moves to the string
        // table, decoded first. Other results keep their type and value.
        if (copy.type == kStr) {
          copy.type = kShared;
          copy.indexed = true;
          copy.string = static_cast<std::uint32_t>(strings_->Add(DecodeCellString(ValueText(c))));
          copy.extra = Extra(c.extra->attrs, {}, c.extra->after);
        } else {
          copy.extra = Extra(c.extra->attrs, {}, c.extra->after, c.extra->value);
        }
      }
      clip.cells_.emplace_back(dr, std::move(copy));
    }
  }
  // Merges lying only partly in the range are left out. The others are stored as if the range
  // began at A1: from B3:D5, B3:C3 becomes A1:B1, and a paste at E10 adds 9 rows and 4 columns to
  // give E10:F10.
  for (const RangeRef& m : merges_)
    if (m.Inside(range)) clip.merges_.push_back(m.Offset(-range.first.row + 1, -range.first.col + 1));
  // Each row of the range gets an entry, even one without a height, so that Paste can also take
  // away a height the target row had.
  for (int r = range.first.row; r <= range.last.row; ++r) {
    detail::RowAttrs h;
    if (auto it = rows_.find(r); it != rows_.end())
      for (const auto& a : AttrsOf(it->second))
        if (a.first == "ht" || a.first == "customHeight") h.push_back(a);
    clip.heights_.emplace_back(r - range.first.row, std::move(h));
  }
  return clip;
}

void Worksheet::Paste(const RangeClip& clip, CellRef at) {
  // The clip's cells hold indices into the string table and style sheet, which mean something only
  // in the same workbook. A clip without rows is refused too.
  if (clip.owner_ != owner_ || clip.rows_ <= 0)
    throw OfficeError("a range can only be pasted into the workbook it was copied from");
  const RangeRef target{at, {at.row + clip.rows_ - 1, at.col + clip.cols_ - 1}};
  CheckCell(target.first.row, target.first.col);
  CheckCell(target.last.row, target.last.col);
  // The checks come before the first change, so a refused paste leaves the sheet as it was. Merges
  // wholly inside the target are dropped; one that reaches beyond it stops the paste.
  for (const RangeRef& m : merges_)
    if (m.Intersects(target) && !m.Inside(target)) throw OfficeError("cannot change part of a merged cell");
  std::erase_if(merges_, [&](const RangeRef& m) { return m.Inside(target); });

  // The target's cells are replaced by the clip's, empty ones included.
  for (auto it = rows_.lower_bound(target.first.row); it != rows_.end() && it->first <= target.last.row; ++it)
    std::erase_if(it->second.cells,
                  [&](const CellData& c) { return c.col >= target.first.col && c.col <= target.last.col; });
  for (const auto& [dr, cell] : clip.cells_) {
    auto& cells = rows_[at.row + dr].cells;
    CellData c = cell;
    c.col = at.col + cell.col;
    // The target's columns were just cleared, so the insertion point cannot hold a cell of the
    // same column, and the row stays sorted.
    cells.insert(LowerCol(cells, c.col), std::move(c));
  }
  for (const RangeRef& m : clip.merges_) merges_.push_back(m.Offset(at.row - 1, at.col - 1));
  for (const auto& [dr, height] : clip.heights_) {
    RowData& row = rows_[at.row + dr];
    // Only the height is exchanged; other attributes of the row stay. A height belongs to the
    // whole row, so cells beside a narrow clip are affected as well.
    detail::RowAttrs attrs = AttrsOf(row);
    std::erase_if(attrs, [](const auto& a) { return a.first == "ht" || a.first == "customHeight"; });
    attrs.insert(attrs.end(), height.begin(), height.end());
    row.attrs = attrs.empty() ? nullptr : std::make_shared<const detail::RowAttrs>(std::move(attrs));
  }
  // Removes rows left with neither cells nor attributes, among them those that rows_[...] created
  // above for the heights alone.
  std::erase_if(rows_, [](const auto& r) { return r.second.cells.empty() && !r.second.attrs; });
}

void Worksheet::DeleteAllCells() {
  rows_.clear();
  merges_.clear();
  // Asked on the shared document first, so that a sheet without column settings does not pay for a
  // copy. The root is then taken anew from OwnDoc.
  if (Child(doc_->document_element(), "cols")) {
    pugi::xml_node root = OwnDoc().document_element();
    root.remove_child(Child(root, "cols"));
  }
}

// ---------------------------------------------------------------- layout

double Worksheet::ColumnWidth(int col) const {
  // One col element covers all columns from min to max, both included. 0 means that the sheet sets
  // no width for this column.
  for (pugi::xml_node c : Children(Child(doc_->document_element(), "cols"), "col"))
    if (col >= c.attribute("min").as_int() && col <= c.attribute("max").as_int())
      return c.attribute("width").as_double(0);
  return 0;
}

double Worksheet::RowHeight(int row) const {
  auto it = rows_.find(row);
  if (it == rows_.end()) return 0;
  return plat::ParseDouble(AttrValue(AttrsOf(it->second), "ht"));
}

void Worksheet::SetRowHeight(int row, double points) {
  CheckCell(row, 1);
  detail::RowData& data = rows_[row];
  detail::RowAttrs attrs = AttrsOf(data);
  // The attributes are a shared const list, so they are copied, changed and put back as a new
  // list. customHeight marks the height as set by hand, which keeps the spreadsheet programs from
  // fitting the row again.
  std::erase_if(attrs, [](const auto& a) { return a.first == "ht" || a.first == "customHeight"; });
  attrs.emplace_back("ht", plat::Format("%g", points));
  attrs.emplace_back("customHeight", "1");
  data.attrs = std::make_shared<const detail::RowAttrs>(std::move(attrs));
}

RangeRef Worksheet::MergeAt(int row, int col) const {
  for (const RangeRef& m : merges_)
    if (m.Contains({row, col})) return m;
  // An unmerged cell comes back as a range of one, so that callers need no separate case.
  return RangeRef::Cell(row, col);
}

double Worksheet::ShownColumnWidth(int col) const {
  if (const double w = ColumnWidth(col); w > 0) return w;
  pugi::xml_node format = Child(doc_->document_element(), "sheetFormatPr");
  // The sheet's default width comes next; failing that, the base width of 8 gives 8.71.
  if (const double w = format.attribute("defaultColWidth").as_double(0); w > 0) return w;
  // the base width in characters and the cell's margins
  return format.attribute("baseColWidth").as_double(8) + 0.71;
}

double Worksheet::ShownRowHeight(int row) const {
  if (const double h = RowHeight(row); h > 0) return h;
  const double h = Child(doc_->document_element(), "sheetFormatPr").attribute("defaultRowHeight").as_double(0);
  return h > 0 ? h : 15.0;
}

namespace {

// The lines a text takes in a width of `widthPoints` in a font of `fontPoints`.
int LinesOf(std::string_view text, double widthPoints, double fontPoints) {
  // Takes 6 points off for the cell's margins, but leaves room for at least one full-width
  // character.
  const double usable = std::max(widthPoints - 6.0, fontPoints);
  int lines = 1;
  double line = 0;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    // The lead byte gives the length of the UTF-8 character, so the loop moves by characters and
    // not by bytes.
    const std::size_t len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    i += len;
    if (lead == '\n') {
      ++lines;
      line = 0;
      continue;
    }
    // An estimate: characters of three or more bytes, such as Chinese, are one em wide, others
    // 0.55 em. Lines break at any character. In 60 points at size 11, 54 are usable and hold four
    // Chinese characters, so ten of them take 3 lines.
    const double w = fontPoints * (len >= 3 ? 1.0 : 0.55);
    if (line + w > usable) {
      ++lines;
      line = 0;
    }
    line += w;
  }
  return lines;
}

}  // namespace

void Worksheet::FitRowsToText(int row, int col) {
  const RangeRef range = MergeAt(row, col);
  const CellRef at = range.first;
  const std::string text = Text(at.row, at.col);
  if (text.empty()) return;
  double width = 0;  // in points: a character unit is 7 pixels
  // A pixel is 0.75 points, so a width of 8.71 is about 45.7 points. A merged range offers the
  // width of all its columns.
  for (int c = range.first.col; c <= range.last.col; ++c) width += ShownColumnWidth(c) * 7 * 0.75;
  const double size = FontOf(at.row, at.col).size;
  const double points = size > 0 ? size : 11.0;
  const int lines = LinesOf(text, width, points);
  // Without wrapping the text would stay on one line, and the added height would be of no use.
  if (lines > 1 && !styles_->Wraps(Format(at.row, at.col))) {
    CellData& c = MakeCell(at.row, at.col);
    c.style = styles_->WithWrap(c.style >= 0 ? c.style : 0);
  }
  // Each line takes 1.3 times the font size, with 4 points for the margins: two lines at size 11
  // need 32.6.
  const double needed = lines * points * 1.3 + 4.0;
  double have = 0;
  for (int r = range.first.row; r <= range.last.row; ++r) have += ShownRowHeight(r);
  // Rows only grow, and the first row of a merge takes all that is missing: two rows of 15 that
  // need 32.6 make the first 17.6. The 0.01 absorbs rounding.
  if (needed > have + 0.01) SetRowHeight(at.row, ShownRowHeight(at.row) + needed - have);
}

bool Worksheet::KeepPagesBetweenBreaks() {
  // Finds the tallest stretch of rows between manual breaks and compares it, at the current scale,
  // with the paper's printable height. Only when it does not fit does the sheet get a smaller
  // scale and the result become true.
  pugi::xml_node root = doc_->document_element();
  pugi::xml_node setup = Child(root, "pageSetup");
  const RangeRef used = UsedRange();
  if (!setup || used.last.row < 1) return false;
  // the paper in points: A4 unless it is Letter or A3
  const int paper = setup.attribute("paperSize").as_int(9);
  double width = paper == 1 ? 612 : paper == 8 ? 842 : 595.3;
  double height = paper == 1 ? 792 : paper == 8 ? 1190.6 : 841.9;
  if (std::string_view(setup.attribute("orientation").value()) == "landscape") std::swap(width, height);
  pugi::xml_node margins = Child(root, "pageMargins");
  const double printHeight =
      height - 72 * (margins.attribute("top").as_double(0.75) + margins.attribute("bottom").as_double(0.75));
  const double printWidth =
      width - 72 * (margins.attribute("left").as_double(0.7) + margins.attribute("right").as_double(0.7));
  std::vector<int> ends;  // the last row of each page
  // A break's id is the row it follows. Breaks at or after the last used row end no page of their
  // own and are dropped: ids 20 and 40 with 55 rows give the pages 1-20, 21-40 and 41-55.
  for (pugi::xml_node b : Children(Child(root, "rowBreaks"), "brk"))
    if (const int id = b.attribute("id").as_int(0); id >= 1 && id < used.last.row) ends.push_back(id);
  std::sort(ends.begin(), ends.end());
  ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
  ends.push_back(used.last.row);
  double tallest = 0;
  int first = 1;
  for (int last : ends) {
    double h = 0;
    for (int r = first; r <= last; ++r) h += ShownRowHeight(r);
    tallest = std::max(tallest, h);
    first = last + 1;
  }
  // The scale the sheet is printed at: its own, or the one that fits its
  // columns to the paper's width. A character unit is as wide as LibreOffice
  // makes it, about 0.635 em of the sheet's standard font.
  const double standard = styles_->FontOf(0).size;
  const double unit = 0.635 * (standard > 0 ? standard : 11.0);
  double columns = 0;
  for (int c = 1; c <= used.last.col; ++c) columns += ShownColumnWidth(c) * unit;
  const bool fitted = Child(Child(root, "sheetPr"), "pageSetUpPr").attribute("fitToPage").as_bool(false) &&
                      setup.attribute("fitToWidth").as_int(1) != 0;
  // Fitting to the width only shrinks, so its scale stops at 1; otherwise the sheet's own
  // percentage counts, 100 when absent.
  const double scale = fitted ? std::min(1.0, printWidth / columns) : setup.attribute("scale").as_double(100) / 100;
  if (tallest * scale <= printHeight) return false;
  // Fitting to a number of pages would let the spreadsheet programs pass over
  // the breaks: the sheet gets a scale of its own, a little below what fits
  // (its columns taken a little wider, so that they still fit the width).
  const double widthScale = fitted ? printWidth / (columns * 1.04) : scale;
  // The factor 97 turns the scale into percent with 3 percent to spare, and 10 to 400 is the range
  // the format allows. On upright A4 with default margins 733.9 points are printable; a stretch of
  // 900 points at full scale gives 79.
  const int percent = std::clamp(static_cast<int>(std::min(widthScale, printHeight / tallest) * 97), 10, 400);
  // OwnDoc may have replaced a shared document, so both nodes are fetched again; the earlier ones
  // could belong to the sheet it is shared with.
  root = OwnDoc().document_element();
  setup = Child(root, "pageSetup");
  if (pugi::xml_node fit = Child(Child(root, "sheetPr"), "pageSetUpPr")) fit.remove_attribute("fitToPage");
  setup.remove_attribute("scale");
  setup.append_attribute("scale") = percent;
  return true;
}

RangeRef Worksheet::UsedRange() const {
  // Row 0 tells callers that the sheet has no cells. Rows that hold only attributes do not count,
  // while cells that hold only a style do.
  RangeRef used{{0, 0}, {0, 0}};
  bool any = false;
  for (const auto& [r, row] : rows_) {
    if (row.cells.empty()) continue;
    // The first and last cell give the row's extent because the cells are sorted by column.
    const int c1 = row.cells.front().col, c2 = row.cells.back().col;
    if (!any) {
      used = {{r, c1}, {r, c2}};
      any = true;
    }
    used.first.col = std::min(used.first.col, c1);
    used.last.col = std::max(used.last.col, c2);
    used.last.row = r;
  }
  return used;
}

// ---------------------------------------------------------------- view

namespace {

// With `create` false a missing view gives a null node and the document stays untouched, so the
// reading methods may pass the shared document. With `create` true it must come from OwnDoc.
pugi::xml_node SheetView(pugi::xml_node root, bool create) {
  const std::string px = Prefix(root);
  pugi::xml_node views = Child(root, "sheetViews");
  if (!views && create) {
    pugi::xml_node after;
    for (pugi::xml_node c : root.children())
      if (LocalName(c.name()) == "sheetPr" || LocalName(c.name()) == "dimension") after = c;
    views = after ? root.insert_child_after((px + "sheetViews").c_str(), after)
                  : root.prepend_child((px + "sheetViews").c_str());
  }
  pugi::xml_node view = Child(views, "sheetView");
  if (!view && create) {
    view = views.append_child((px + "sheetView").c_str());
    // Refers to the first workbookView, which WorkbookPart::ToXml makes sure exists.
    view.append_attribute("workbookViewId") = 0;
  }
  return view;
}

// The selection of the view's active pane.
pugi::xml_node SelectionNode(pugi::xml_node view, bool create) {
  pugi::xml_node pane = Child(view, "pane");
  // In a split view a missing pane name means topLeft, for the pane and for its selections alike.
  // In an unsplit view the selection bears no pane name, which the empty string matches.
  std::string active = pane ? pane.attribute("activePane").as_string("topLeft") : "";
  for (pugi::xml_node s : Children(view, "selection"))
    if (std::string_view(s.attribute("pane").as_string(pane ? "topLeft" : "")) == active) return s;
  if (!create) return {};
  const std::string name = Prefix(view) + "selection";
  // Selections have to follow the pane element, so a new one goes directly after it, or first when
  // there is no pane.
  pugi::xml_node s = pane ? view.insert_child_after(name.c_str(), pane) : view.prepend_child(name.c_str());
  if (pane) s.append_attribute("pane") = active.c_str();
  return s;
}

void SetAttr(pugi::xml_node n, const char* name, const char* value) {
  if (pugi::xml_attribute a = n.attribute(name)) a.set_value(value);
  else n.append_attribute(name) = value;
}

}  // namespace

void Worksheet::Select(const RangeRef& range) {
  CheckCell(range.first.row, range.first.col);
  CheckCell(range.last.row, range.last.col);
  // Reached only after both corners are checked, so a bad range changes nothing. The first cell of
  // the range becomes the active one.
  pugi::xml_node s = SelectionNode(SheetView(OwnDoc().document_element(), true), true);
  SetAttr(s, "activeCell", CellName(range.first).c_str());
  SetAttr(s, "sqref", RangeName(range).c_str());
}

RangeRef Worksheet::Selection() const {
  pugi::xml_node s = SelectionNode(SheetView(doc_->document_element(), false), false);
  RangeRef r = RangeRef::Cell(1, 1);
  if (s) {
    std::string_view sqref = s.attribute("sqref").as_string("A1");
    // sqref may list several ranges separated by blanks; only the first is returned. Without a
    // selection the result is A1.
    TryParseRange(sqref.substr(0, sqref.find(' ')), r);
  }
  return r;
}

bool Worksheet::TabSelected() const {
  return SheetView(doc_->document_element(), false).attribute("tabSelected").as_bool(false);
}

void Worksheet::SetTabSelected(bool selected) {
  // Returning early spares a shared document the copy when nothing changes.
  if (TabSelected() == selected) return;
  // A view is created only to set the mark; a sheet without a view is already unselected.
  pugi::xml_node view = SheetView(OwnDoc().document_element(), selected);
  if (!view) return;
  if (selected) SetAttr(view, "tabSelected", "1");
  else view.remove_attribute("tabSelected");
}

// ---------------------------------------------------------------- writing

std::size_t Worksheet::StringRefs() const {
  std::size_t refs = 0;
  for (const auto& [r, row] : rows_)
    for (const CellData& c : row.cells) refs += c.type == kShared;
  return refs;
}

std::string Worksheet::ToXml() const {
  pugi::xml_node root = doc_->document_element();
  const std::string px = Prefix(root);
  // The part around the cells, as read; the dimension is written with the cells.
  std::string head = PrintRaw(root);
  const std::string dataMarker = std::string("<") + kSheetDataMarker + "/>";
  const std::string mergeMarker = std::string("<") + kMergeMarker + "/>";
  const std::size_t d = head.find(dataMarker);
  const std::size_t m = head.find(mergeMarker);
  if (d == std::string::npos || m == std::string::npos) throw OfficeError("cannot write a worksheet");
  // The dimension (before the cells) is the range they take now.
  const std::string dimension = std::string("\"") + kDimensionMarker + '"';
  // A missing dimension gives npos, which is not below d, so this step is skipped. Only the text
  // between the quotes is replaced, and a sheet without cells gets A1.
  if (const std::size_t at = head.find(dimension); at < d) {
    const RangeRef used = UsedRange();
    head.replace(at + 1, dimension.size() - 2, used.first.row ? RangeName(used) : "A1");
  }
  // Searched again because the replacement may have changed the length of the text before them.
  const std::size_t dataAt = head.find(dataMarker), mergeAt = head.find(mergeMarker);

  std::size_t cells = 0;
  for (const auto& [r, row] : rows_) cells += row.cells.size();
  std::string out;
  // A rough estimate that saves repeated growth on large sheets; a wrong guess costs only time.
  out.reserve(head.size() + 64 + rows_.size() * 48 + cells * 32 + merges_.size() * 40);
  auto writeData = [&] {
    out += "<" + px + "sheetData>";
    for (const auto& [r, row] : rows_) {
      out += "<" + px + "row r=\"";
      AppendInt(out, r);
      out += '"';
      // Row attributes are held unescaped and escaped here, whereas a cell's extra attributes were
      // escaped by Parse and go out as they are.
      for (const auto& [k, v] : AttrsOf(row)) {
        out += ' ';
        out += k;
        out += "=\"";
        AppendXmlEscaped(out, v);
        out += '"';
      }
      // A row without cells is still written, as it may carry a height or a format.
      if (row.cells.empty()) {
        out += "/>";
        continue;
      }
      out += '>';
      for (const CellData& c : row.cells) {
        out += "<" + px + "c r=\"";
        AppendCellName(out, r, c.col);
        out += '"';
        if (c.style >= 0) {
          out += " s=\"";
          AppendInt(out, c.style);
          out += '"';
        }
        if (c.type != kNone) {
          out += " t=\"";
          out += kTypeNames[c.type];
          out += '"';
        }
        if (c.extra) out += c.extra->attrs;
        if (!c.hasValue && !c.HasBefore() && !c.HasAfter()) {
          out += "/>";
          continue;
        }
        out += '>';
        // Formula, value, then the rest: the order the format prescribes for the children of a
        // cell.
        if (c.HasBefore()) out += c.extra->before;
        if (c.hasValue) {
          out += "<" + px + "v>";
          if (c.indexed) AppendInt(out, c.string);
          else AppendXmlEscaped(out, ValueText(c));
          out += "</" + px + "v>";
        }
        if (c.HasAfter()) out += c.extra->after;
        out += "</" + px + "c>";
      }
      out += "</" + px + "row>";
    }
    out += "</" + px + "sheetData>";
  };
  auto writeMerges = [&] {
    // With no merges the marker simply disappears and no empty element is written.
    if (merges_.empty()) return;
    out += "<" + px + "mergeCells count=\"" + std::to_string(merges_.size()) + "\">";
    for (const RangeRef& mr : merges_) out += "<" + px + "mergeCell ref=\"" + RangeName(mr) + "\"/>";
    out += "</" + px + "mergeCells>";
  };

  out += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
  // The printed part is cut at the two markers and its three pieces go out unchanged around the
  // new content. Cells normally come first; the other branch serves a part that was read with the
  // two the other way round.
  if (dataAt < mergeAt) {
    out.append(head, 0, dataAt);
    writeData();
    out.append(head, dataAt + dataMarker.size(), mergeAt - dataAt - dataMarker.size());
    writeMerges();
    out.append(head, mergeAt + mergeMarker.size());
  } else {
    out.append(head, 0, mergeAt);
    writeMerges();
    out.append(head, mergeAt + mergeMarker.size(), dataAt - mergeAt - mergeMarker.size());
    writeData();
    out.append(head, dataAt + dataMarker.size());
  }
  return out;
}

}  // namespace office::xlsx
