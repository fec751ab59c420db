// Finding elements of the spreadsheet parts by local name, whatever prefix
// the writer of a part chose for the main namespace.
#pragma once
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace office::xlsx {

inline std::string_view LocalName(const char* name) {
  std::string_view n(name);
  auto colon = n.find(':');
  return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

inline pugi::xml_node Child(pugi::xml_node parent, std::string_view local) {
  for (pugi::xml_node c : parent.children())
    if (LocalName(c.name()) == local) return c;
  return {};
}

inline std::vector<pugi::xml_node> Children(pugi::xml_node parent, std::string_view local) {
  std::vector<pugi::xml_node> out;
  for (pugi::xml_node c : parent.children())
    if (LocalName(c.name()) == local) out.push_back(c);
  return out;
}

// "x:" for an element written as "x:worksheet"; empty without a prefix.
inline std::string Prefix(pugi::xml_node n) {
  std::string_view name = n.name();
  auto colon = name.find(':');
  return colon == std::string_view::npos ? std::string() : std::string(name.substr(0, colon + 1));
}

}  // namespace office::xlsx
