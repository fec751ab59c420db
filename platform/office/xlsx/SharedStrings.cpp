/*
 * Reads the shared string table into a list of entries and writes it back in the same order, since
 * cells refer to entries by position. Entries made of plain text are also indexed by that text, so
 * that Add can reuse them. Anything richer keeps its inner XML for ToXml, with the joined text
 * beside it for reading.
 */
#include "xlsx/SharedStrings.h"

#include <pugixml.hpp>
#include <sstream>

#include "opc/Package.h"
#include "xlsx/XmlNodes.h"
#include "xlsx/XmlText.h"

namespace office::xlsx {

namespace {

// The text of a <t> element.
std::string TextOf(pugi::xml_node t) { return DecodeCellString(t.text().get()); }

}  // namespace

SharedStrings SharedStrings::Parse(std::string_view xml) {
  pugi::xml_document doc;
  // Whitespace that is an element's only content is kept, so a text of a single space is not lost.
  if (!doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata_single,
                       pugi::encoding_utf8))
    throw OfficeError("damaged package part: sharedStrings");
  SharedStrings out;
  pugi::xml_node root = doc.document_element();
  if (LocalName(root.name()) != "sst") throw OfficeError("damaged package part: sharedStrings");
  for (pugi::xml_node si : root.children()) {
    if (LocalName(si.name()) != "si") continue;
    Entry e;
    bool plain = true;
    for (pugi::xml_node part : si.children()) {
      std::string_view name = LocalName(part.name());
      if (name == "t") {
        e.text += TextOf(part);
      } else if (name == "r") {
        plain = false;
        for (pugi::xml_node t : part.children())
          if (LocalName(t.name()) == "t") e.text += TextOf(t);
      } else {
        plain = false;  // phonetic runs and properties: kept, not read
      }
    }
    if (!plain) {
      std::ostringstream raw;
      for (pugi::xml_node part : si.children()) part.print(raw, "", pugi::format_raw);
      e.richXml = raw.str();
    } else {
      // The size before the push is the index this entry gets. With duplicate texts the first
      // index stays, as emplace does not overwrite.
      out.plain_.emplace(e.text, static_cast<int>(out.entries_.size()));
    }
    out.entries_.push_back(std::move(e));
  }
  return out;
}

int SharedStrings::Add(std::string_view text) {
  // Rich entries are not in plain_, so a plain text equal to a rich entry's text gets an entry of
  // its own.
  auto [it, added] = plain_.try_emplace(std::string(text), static_cast<int>(entries_.size()));
  if (added) entries_.push_back({std::string(text), {}});
  return it->second;
}

// The reference points into entries_, so it must not be held across an Add that may grow the
// table.
const std::string& SharedStrings::Text(int index) const {
  static const std::string kEmpty;
  if (index < 0 || index >= Count()) return kEmpty;
  return entries_[static_cast<std::size_t>(index)].text;
}

std::string SharedStrings::ToXml(std::size_t references) const {
  std::string out;
  out.reserve(64 + entries_.size() * 32);
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
  out += "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"";
  out += std::to_string(references);
  out += "\" uniqueCount=\"";
  out += std::to_string(entries_.size());
  out += "\">";
  for (const Entry& e : entries_) {
    out += "<si>";
    if (!e.richXml.empty()) {
      out += e.richXml;
    } else {
      out += NeedsPreserve(e.text) ? "<t xml:space=\"preserve\">" : "<t>";
      AppendCellString(out, e.text);
      out += "</t>";
    }
    out += "</si>";
  }
  out += "</sst>";
  return out;
}

}  // namespace office::xlsx
