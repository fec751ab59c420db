/*
 * Answers questions about cell formats and derives new ones by editing the parsed style sheet
 * itself. WithFont and WithWrap copy an existing format into a scratch document, change it there,
 * and let FindOrAppend either find an equal entry or append the copy. Existing fonts and formats
 * are neither changed nor removed, so indexes held by cells and by the two caches stay valid. The
 * document must come from Parse or Minimal before formats can be derived.
 */
#include "xlsx/Styles.h"

#include <pugixml.hpp>
#include <sstream>
#include <vector>

#include "opc/Package.h"
#include "text/CFormat.h"
#include "xlsx/XmlNodes.h"

namespace office::xlsx {

namespace {

// A boolean font property element (<b/>, <b val="0"/>).
bool FlagOf(pugi::xml_node font, std::string_view local) {
  // A missing element means off, an element without val means on, and otherwise only "0" and
  // "false" turn it off.
  pugi::xml_node n = Child(font, local);
  if (!n) return false;
  pugi::xml_attribute v = n.attribute("val");
  if (!v) return true;
  std::string_view s = v.value();
  return !(s == "0" || s == "false");
}

std::string Serialize(pugi::xml_node n) {
  std::ostringstream out;
  n.print(out, "", pugi::format_raw);
  return out.str();
}

// The index of an entry of `list` equal to `node`; a copy of it is appended
// (and the list's count set) when there is none.
int FindOrAppend(pugi::xml_node list, const std::vector<pugi::xml_node>& entries, pugi::xml_node node) {
  // Entries are equal when their raw XML is, so another attribute order counts as a different
  // entry. The caller passes the list's present entries in order, because the position found is
  // returned as the index. append_copy copies the node into the list's own document, so the
  // scratch document may go afterwards.
  const std::string xml = Serialize(node);
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (Serialize(entries[i]) == xml) return static_cast<int>(i);
  list.append_copy(node);
  const auto count = static_cast<unsigned>(entries.size() + 1);
  if (pugi::xml_attribute a = list.attribute("count")) a.set_value(count);
  else list.append_attribute("count") = count;
  return static_cast<int>(entries.size());
}

// One font and one cell format are the least WithFont can work from; it throws when either list is
// empty.
constexpr const char* kMinimalStyles =
    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"宋体\"/><charset val=\"134\"/></font></fonts>"
    "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
    "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
    "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
    "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
    "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/></cellXfs>"
    "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
    "</styleSheet>";

}  // namespace

// An unset member gives "-", while a set name starts with "n", so an empty name differs from none.
// Seventeen digits keep different sizes apart. Name Arial, size 10.5 and bold on give
// "nArial|10.5|1------".
std::string FontChange::Key() const {
  std::string k;
  auto flag = [&](const std::optional<bool>& f) { k += !f ? '-' : (*f ? '1' : '0'); };
  k += name ? "n" + *name : "-";
  k += '|';
  k += size ? plat::Format("%.17g", *size) : "-";
  k += '|';
  for (const auto* f : {&bold, &italic, &strike, &superscript, &subscript, &outline, &shadow}) flag(*f);
  return k;
}

Styles::Styles() : doc_(std::make_unique<pugi::xml_document>()) {}
// Defined here because the header only declares pugi::xml_document, and destroying the unique_ptr
// needs the full type.
Styles::~Styles() = default;
Styles::Styles(Styles&&) noexcept = default;
Styles& Styles::operator=(Styles&&) noexcept = default;

Styles Styles::Parse(std::string_view xml) {
  Styles s;
  if (!s.doc_->load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8) ||
      LocalName(s.doc_->document_element().name()) != "styleSheet")
    throw OfficeError("damaged package part: styles");
  return s;
}

Styles Styles::Minimal() { return Parse(kMinimalStyles); }

int Styles::FormatCount() const {
  return static_cast<int>(Children(Child(doc_->document_element(), "cellXfs"), "xf").size());
}

Font Styles::FontOf(int format) const {
  pugi::xml_node root = doc_->document_element();
  auto xfs = Children(Child(root, "cellXfs"), "xf");
  auto fonts = Children(Child(root, "fonts"), "font");
  Font f;
  // Without formats or fonts the result is a default Font, with an empty name and size 0. WithFont
  // writes neither of these two values as an element.
  if (xfs.empty() || fonts.empty()) return f;
  if (format < 0 || format >= static_cast<int>(xfs.size())) format = 0;
  int fontId = xfs[static_cast<std::size_t>(format)].attribute("fontId").as_int(0);
  if (fontId < 0 || fontId >= static_cast<int>(fonts.size())) fontId = 0;
  pugi::xml_node font = fonts[static_cast<std::size_t>(fontId)];
  f.name = Child(font, "name").attribute("val").value();
  f.size = Child(font, "sz").attribute("val").as_double(0);
  f.bold = FlagOf(font, "b");
  f.italic = FlagOf(font, "i");
  f.strike = FlagOf(font, "strike");
  f.outline = FlagOf(font, "outline");
  f.shadow = FlagOf(font, "shadow");
  std::string_view va = Child(font, "vertAlign").attribute("val").value();
  f.superscript = va == "superscript";
  f.subscript = va == "subscript";
  return f;
}

int Styles::WithFont(int format, const FontChange& change) {
  const std::string key = change.Key();
  // The cache is keyed by the format as asked for, so a repeated change to many cells skips the
  // serializing and comparing of whole lists.
  if (auto it = cache_.find({format, key}); it != cache_.end()) return it->second;

  pugi::xml_node root = doc_->document_element();
  const std::string px = Prefix(root);
  pugi::xml_node fontList = Child(root, "fonts");
  pugi::xml_node xfList = Child(root, "cellXfs");
  if (!fontList || !xfList) throw OfficeError("damaged package part: styles");
  auto xfs = Children(xfList, "xf");
  auto fonts = Children(fontList, "font");
  if (xfs.empty() || fonts.empty()) throw OfficeError("damaged package part: styles");
  // An index outside the table falls back to format 0, and a bad fontId to font 0, as in FontOf.
  const int xfIndex = format >= 0 && format < static_cast<int>(xfs.size()) ? format : 0;
  pugi::xml_node xf = xfs[static_cast<std::size_t>(xfIndex)];
  int fontId = xf.attribute("fontId").as_int(0);
  if (fontId < 0 || fontId >= static_cast<int>(fonts.size())) fontId = 0;

  // The new font, its children rebuilt in the order the schema asks for.
  Font f = FontOf(xfIndex);
  // The old font also supplies the elements that Font does not model, such as underline, color and
  // charset; they are copied over as they stand.
  pugi::xml_node old = fonts[static_cast<std::size_t>(fontId)];
  if (change.name) f.name = *change.name;
  if (change.size) f.size = *change.size;
  if (change.bold) f.bold = *change.bold;
  if (change.italic) f.italic = *change.italic;
  if (change.strike) f.strike = *change.strike;
  if (change.outline) f.outline = *change.outline;
  if (change.shadow) f.shadow = *change.shadow;
  // The order decides when a change turns both on: superscript is set first, then subscript clears
  // it, so subscript wins. Turning one off leaves the other alone.
  if (change.superscript) {
    f.superscript = *change.superscript;
    if (f.superscript) f.subscript = false;
  }
  if (change.subscript) {
    f.subscript = *change.subscript;
    if (f.subscript) f.superscript = false;
  }
  pugi::xml_document scratch;
  pugi::xml_node nf = scratch.append_child((px + "font").c_str());
  // A flag that is on is written as a bare element and one that is off is left out, which FlagOf
  // reads back the same way.
  auto flag = [&](bool on, const char* name) {
    if (on) nf.append_child((px + name).c_str());
  };
  flag(f.bold, "b");
  flag(f.italic, "i");
  flag(f.strike, "strike");
  if (pugi::xml_node c = Child(old, "condense")) nf.append_copy(c);
  if (pugi::xml_node c = Child(old, "extend")) nf.append_copy(c);
  flag(f.outline, "outline");
  flag(f.shadow, "shadow");
  if (pugi::xml_node c = Child(old, "u")) nf.append_copy(c);
  if (f.superscript || f.subscript)
    nf.append_child((px + "vertAlign").c_str()).append_attribute("val") = f.superscript ? "superscript" : "subscript";
  // A size of 0 stands for a font without sz, so none is written.
  if (f.size > 0) nf.append_child((px + "sz").c_str()).append_attribute("val") = plat::Format("%g", f.size).c_str();
  if (pugi::xml_node c = Child(old, "color")) nf.append_copy(c);
  if (!f.name.empty()) nf.append_child((px + "name").c_str()).append_attribute("val") = f.name.c_str();
  if (pugi::xml_node c = Child(old, "family")) nf.append_copy(c);
  if (pugi::xml_node c = Child(old, "charset")) nf.append_copy(c);
  // A theme scheme would override the name that was set.
  if (pugi::xml_node c = Child(old, "scheme"); c && !change.name) nf.append_copy(c);

  const int newFont = FindOrAppend(fontList, fonts, nf);

  pugi::xml_document xfScratch;
  pugi::xml_node nx = xfScratch.append_copy(xf);
  // On a missing attribute set_value does nothing; the next line then adds it.
  nx.attribute("fontId").set_value(newFont);
  if (!nx.attribute("fontId")) nx.append_attribute("fontId") = newFont;
  if (pugi::xml_attribute a = nx.attribute("applyFont")) a.set_value(1);
  else nx.append_attribute("applyFont") = 1;
  // xfs was gathered before the font was added but is still current, since only the font list has
  // changed.
  const int result = FindOrAppend(xfList, xfs, nx);
  cache_[{format, key}] = result;
  return result;
}

bool Styles::Wraps(int format) const {
  auto xfs = Children(Child(doc_->document_element(), "cellXfs"), "xf");
  // Format 0 stands in for a bad index, so the empty table has to be ruled out before indexing.
  if (format < 0 || format >= static_cast<int>(xfs.size())) format = 0;
  if (xfs.empty()) return false;
  const std::string_view v = Child(xfs[static_cast<std::size_t>(format)], "alignment").attribute("wrapText").value();
  return v == "1" || v == "true";
}

int Styles::WithWrap(int format) {
  if (auto it = wrapCache_.find(format); it != wrapCache_.end()) return it->second;
  pugi::xml_node root = doc_->document_element();
  const std::string px = Prefix(root);
  pugi::xml_node xfList = Child(root, "cellXfs");
  auto xfs = Children(xfList, "xf");
  if (xfs.empty()) throw OfficeError("damaged package part: styles");
  const int xfIndex = format >= 0 && format < static_cast<int>(xfs.size()) ? format : 0;
  // A format that already wraps is reused as it is, and remembered under the index asked for.
  if (Wraps(xfIndex)) return wrapCache_[format] = xfIndex;
  pugi::xml_document scratch;
  pugi::xml_node nx = scratch.append_copy(xfs[static_cast<std::size_t>(xfIndex)]);
  pugi::xml_node align = Child(nx, "alignment");
  // alignment comes first among the children of xf
  if (!align) align = nx.prepend_child((px + "alignment").c_str());
  // Removing first leaves one wrapText whatever value was there, and always in last place, so that
  // copies made here compare equal more readily.
  align.remove_attribute("wrapText");
  align.append_attribute("wrapText") = 1;
  // Shrinking to fit and wrapping are alternatives, so the copy keeps only the wrapping.
  align.remove_attribute("shrinkToFit");
  if (pugi::xml_attribute a = nx.attribute("applyAlignment")) a.set_value(1);
  else nx.append_attribute("applyAlignment") = 1;
  return wrapCache_[format] = FindOrAppend(xfList, xfs, nx);
}

std::string Styles::ToXml() const {
  std::ostringstream out;
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
  // Only the root element is printed, which is why the declaration is written by hand. The raw
  // format adds no indentation.
  doc_->document_element().print(out, "", pugi::format_raw);
  return out.str();
}

}  // namespace office::xlsx
