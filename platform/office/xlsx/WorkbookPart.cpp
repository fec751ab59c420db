/*
 * Reads the workbook XML into plain vectors of sheets and defined names plus the active tab, and
 * writes them back into a copy of the XML as it was read, so that elements not modelled here
 * survive. Parse fills the vectors and keeps the document; callers edit the vectors; ToXml
 * rebuilds the matching elements from them. The free functions deal with sheet names: which are
 * allowed, how a formula spells them and where it uses them. ScanFormula is the one tokenizer
 * behind the rename and the listing, and it shares PlainNameChar with QuoteSheetName, so that a
 * name written unquoted is read back as one word.
 */
#include "xlsx/WorkbookPart.h"

#include <algorithm>
#include <pugixml.hpp>
#include <sstream>

#include "opc/Package.h"
#include "text/Ascii.h"
#include "xlsx/CellRef.h"
#include "xlsx/XmlNodes.h"

namespace office::xlsx {

namespace {

constexpr const char* kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// Bytes from 0x80 up count as plain, so every byte of a UTF-8 name such as 汇总表 passes and the name
// needs no quotes.
bool PlainNameChar(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
         c >= 0x80;
}

// Inserts `node` after the last child of `parent` whose local name is in `before`,
// or as the first child when there is none.
pugi::xml_node InsertInOrder(pugi::xml_node parent, const char* name,
                             std::initializer_list<std::string_view> before) {
  pugi::xml_node after;
  // The last matching child in document order wins, so the order of the names in `before` does not
  // matter.
  for (pugi::xml_node c : parent.children())
    if (std::find(before.begin(), before.end(), LocalName(c.name())) != before.end()) after = c;
  return after ? parent.insert_child_after(name, after) : parent.prepend_child(name);
}

// Counts lead bytes and skips continuation bytes: 汇总表 is nine bytes and gives 3, one emoji of four
// bytes gives 2.
std::size_t Utf8Length(std::string_view s) {
  std::size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) n += c >= 0xF0 ? 2 : 1;  // characters beyond the BMP count twice, as in UTF-16
  return n;
}

}  // namespace

WorkbookPart::WorkbookPart() : doc_(std::make_unique<pugi::xml_document>()) {}
// The header only forward-declares xml_document, and destroying it through unique_ptr needs the
// complete type, so these members are defaulted here.
WorkbookPart::~WorkbookPart() = default;
WorkbookPart::WorkbookPart(WorkbookPart&&) noexcept = default;
WorkbookPart& WorkbookPart::operator=(WorkbookPart&&) noexcept = default;

WorkbookPart WorkbookPart::Parse(std::string_view xml) {
  WorkbookPart wb;
  if (!wb.doc_->load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8))
    throw OfficeError("damaged package part: workbook");
  pugi::xml_node root = wb.doc_->document_element();
  if (LocalName(root.name()) != "workbook") throw OfficeError("damaged package part: workbook");
  // The prefix bound to the relationships namespace names the sheets' r:id.
  for (pugi::xml_attribute a : root.attributes()) {
    // The six characters are "xmlns:"; a declaration xmlns:rel bound to the namespace gives
    // "rel:id". Without such a declaration the default "r:id" stays.
    std::string_view n = a.name();
    if (n.substr(0, 6) == "xmlns:" && std::string_view(a.value()) == kRelNs)
      wb.relIdAttribute_ = std::string(n.substr(6)) + ":id";
  }
  for (pugi::xml_node s : Children(Child(root, "sheets"), "sheet")) {
    SheetEntry e;
    e.name = s.attribute("name").value();
    e.sheetId = s.attribute("sheetId").as_uint();
    e.relId = s.attribute(wb.relIdAttribute_.c_str()).value();
    e.state = s.attribute("state").value();
    if (e.name.empty() || e.relId.empty()) throw OfficeError("damaged package part: workbook");
    wb.sheets.push_back(std::move(e));
  }
  for (pugi::xml_node d : Children(Child(root, "definedNames"), "definedName")) {
    DefinedName n;
    // Attributes other than these two are kept as pairs, so that ToXml can write them back.
    for (pugi::xml_attribute a : d.attributes()) {
      std::string_view an = a.name();
      if (an == "name") n.name = a.value();
      else if (an == "localSheetId") n.localSheetId = a.as_int(-1);
      else n.otherAttributes.emplace_back(a.name(), a.value());
    }
    n.formula = d.text().get();
    wb.names.push_back(std::move(n));
  }
  pugi::xml_node view = Child(Child(root, "bookViews"), "workbookView");
  wb.activeTab = view.attribute("activeTab").as_int(0);
  return wb;
}

// All edits go to a copy, so doc_ stays as parsed and the method can be called again after further
// changes to the vectors.
std::string WorkbookPart::ToXml() const {
  pugi::xml_document doc;
  doc.reset(*doc_);
  pugi::xml_node root = doc.document_element();
  // New elements take the root's prefix; without it they would fall outside the spreadsheet
  // namespace in a part that uses one.
  const std::string px = Prefix(root);

  // Only the default prefix may need declaring: any other value of relIdAttribute_ came from a
  // declaration on the root.
  if (relIdAttribute_ == "r:id" && !root.attribute("xmlns:r")) root.append_attribute("xmlns:r") = kRelNs;
  pugi::xml_node list = Child(root, "sheets");
  // The children of a workbook have a fixed order, so a missing element goes after the last of
  // those that may precede it.
  if (!list)
    list = InsertInOrder(root, (px + "sheets").c_str(),
                         {"fileVersion", "fileSharing", "workbookPr", "workbookProtection", "bookViews"});
  list.remove_children();
  // The order of the vector is the order of the tabs. localSheetId and activeTab are positions in
  // it, so whoever inserts or moves an entry has to adjust both.
  for (const SheetEntry& e : sheets) {
    pugi::xml_node s = list.append_child((px + "sheet").c_str());
    s.append_attribute("name") = e.name.c_str();
    s.append_attribute("sheetId") = e.sheetId;
    if (!e.state.empty()) s.append_attribute("state") = e.state.c_str();
    s.append_attribute(relIdAttribute_.c_str()) = e.relId.c_str();
  }

  pugi::xml_node defined = Child(root, "definedNames");
  if (names.empty()) {
    if (defined) root.remove_child(defined);
  } else {
    if (!defined)
      defined = InsertInOrder(root, (px + "definedNames").c_str(),
                              {"fileVersion", "fileSharing", "workbookPr", "workbookProtection", "bookViews",
                               "sheets", "functionGroups", "externalReferences"});
    defined.remove_children();
    for (const DefinedName& n : names) {
      pugi::xml_node d = defined.append_child((px + "definedName").c_str());
      d.append_attribute("name") = n.name.c_str();
      for (const auto& [k, v] : n.otherAttributes) d.append_attribute(k.c_str()) = v.c_str();
      // -1 stands for a name of the whole workbook, which the file expresses by leaving the
      // attribute out.
      if (n.localSheetId >= 0) d.append_attribute("localSheetId") = n.localSheetId;
      d.text().set(n.formula.c_str());
    }
  }

  pugi::xml_node views = Child(root, "bookViews");
  if (!views)
    views = InsertInOrder(root, (px + "bookViews").c_str(),
                          {"fileVersion", "fileSharing", "workbookPr", "workbookProtection"});
  pugi::xml_node view = Child(views, "workbookView");
  if (!view) view = views.append_child((px + "workbookView").c_str());
  if (pugi::xml_attribute a = view.attribute("activeTab")) a.set_value(activeTab);
  else view.append_attribute("activeTab") = activeTab;
  // firstSheet is the leftmost tab in view. With firstSheet 4 and activeTab 1 it becomes 1, as the
  // active tab would otherwise be scrolled out of sight.
  if (pugi::xml_attribute first = view.attribute("firstSheet"); first && first.as_int() > activeTab)
    first.set_value(activeTab);

  std::ostringstream out;
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
  root.print(out, "", pugi::format_raw);
  return out.str();
}

std::string FoldSheetName(std::string_view name) { return plat::UpperAscii(std::string(name)); }

bool SameSheetName(std::string_view a, std::string_view b) { return plat::EqualsNoCase(a, b); }

std::string SheetNameProblem(std::string_view name) {
  if (name.empty()) return "a sheet name cannot be empty";
  // The limit counts UTF-16 units, so 16 emoji make 32 and are refused.
  if (Utf8Length(name) > 31) return "a sheet name has at most 31 characters";
  if (name.find_first_of(":\\/?*[]") != std::string_view::npos)
    return "a sheet name cannot hold : \\ / ? * [ or ]";
  if (name.front() == '\'' || name.back() == '\'') return "a sheet name cannot begin or end with '";
  return {};
}

// Needless quotes do no harm in a formula, so a doubtful name gets them. Data stays as it is, 2024
// becomes '2024' and Bob's becomes 'Bob''s'.
std::string QuoteSheetName(std::string_view name) {
  bool plain = !name.empty() && !(name[0] >= '0' && name[0] <= '9');
  for (unsigned char c : name) plain = plain && PlainNameChar(c);
  // A name that reads as a cell ("A1") or an R1C1 reference needs the quotes too.
  CellRef cell;
  if (plain && TryParseCell(name, cell)) plain = false;
  // Only names made up wholly of R, C and digits are caught, such as RC or R1C1; Rate holds other
  // letters and stays plain.
  if (plain && (name[0] == 'R' || name[0] == 'r' || name[0] == 'C' || name[0] == 'c')) {
    bool rc = true;
    for (char c : name) rc = rc && (c == 'R' || c == 'r' || c == 'C' || c == 'c' || (c >= '0' && c <= '9'));
    if (rc) plain = false;
  }
  if (plain) return std::string(name);
  std::string out = "'";
  for (char c : name) {
    if (c == '\'') out += '\'';
    out += c;
  }
  return out + "'";
}

namespace {

// Walks a formula: `text` receives every piece that is not a sheet reference as
// it stands, `sheet` every sheet name that a reference ("name!" or "'na''me'!")
// begins with, unquoted, with the piece it was written as.
template <class Text, class Sheet> void ScanFormula(std::string_view f, Text&& text, Sheet&& sheet) {
  // Every byte goes to exactly one callback, in order, so joining the pieces gives the formula
  // back. The "!" is not part of a sheet piece; it follows as text.
  std::size_t i = 0;
  while (i < f.size()) {
    const char c = f[i];
    // Literals are passed over whole, so that "Data!" inside quotes is not taken for a reference.
    // An unclosed one runs to the end of the formula.
    if (c == '"') {  // a string literal, "" inside
      std::size_t j = i + 1;
      while (j < f.size()) {
        if (f[j] == '"') {
          if (j + 1 < f.size() && f[j + 1] == '"') {
            j += 2;
            continue;
          }
          ++j;
          break;
        }
        ++j;
      }
      text(f.substr(i, j - i));
      i = j;
    } else if (c == '\'') {  // a quoted sheet name, '' inside
      std::string name;
      std::size_t j = i + 1;
      while (j < f.size()) {
        if (f[j] == '\'') {
          if (j + 1 < f.size() && f[j + 1] == '\'') {
            name += '\'';
            j += 2;
            continue;
          }
          ++j;
          break;
        }
        name += f[j++];
      }
      // Only a "!" right after the closing quote makes it a sheet name.
      if (j < f.size() && f[j] == '!') sheet(std::string_view(name), f.substr(i, j - i));
      else text(f.substr(i, j - i));
      i = j;
    } else if (PlainNameChar(static_cast<unsigned char>(c))) {
      std::size_t j = i;
      while (j < f.size() && PlainNameChar(static_cast<unsigned char>(f[j]))) ++j;
      std::string_view word = f.substr(i, j - i);
      // In [1]Data!A1 the sheet belongs to another workbook, so its name passes as text and a
      // rename leaves it alone.
      const bool external = i > 0 && f[i - 1] == ']';
      if (!external && j < f.size() && f[j] == '!') sheet(word, word);
      else text(word);
      i = j;
    } else {
      text(f.substr(i, 1));
      ++i;
    }
  }
}

}  // namespace

std::string RenameSheetInFormula(std::string_view f, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(f.size() + to.size());
  ScanFormula(
      f, [&](std::string_view piece) { out.append(piece); },
      [&](std::string_view name, std::string_view written) {
        // Only the name is replaced: renaming Data to a b turns Data!$A$1 into 'a b'!$A$1.
        // References to other sheets keep the spelling they had.
        if (SameSheetName(name, from)) out += QuoteSheetName(to);
        else out.append(written);
      });
  return out;
}

std::vector<std::string> SheetsInFormula(std::string_view formula) {
  std::vector<std::string> out;
  ScanFormula(
      formula, [](std::string_view) {},
      [&](std::string_view name, std::string_view) {
        for (const std::string& seen : out)
          if (SameSheetName(seen, name)) return;
        out.emplace_back(name);
      });
  return out;
}

}  // namespace office::xlsx
