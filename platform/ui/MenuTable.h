// Shorthands for writing a program's menu table (ui/CommandTables.h).
#pragma once
#include <utility>
#include <vector>

#include "ui/CommandTables.h"

namespace plat::menu {

inline MenuEntry Item(const char* text, int id) { return MenuEntry{text, id, {}}; }
inline MenuEntry Popup(const char* text, std::vector<MenuEntry> entries) {
  return MenuEntry{text, 0, std::move(entries)};
}
inline MenuEntry Sep() { return MenuEntry::Separator(); }

}  // namespace plat::menu
