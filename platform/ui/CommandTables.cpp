/*
 * Looks up a command's texts or a context menu by number; the first match wins, none gives null.
 */
#include "ui/CommandTables.h"

namespace plat {

const CommandText* CommandTables::TextOf(int id) const {
  for (const auto& t : texts)
    if (t.id == id) return &t;
  return nullptr;
}

const MenuEntry* CommandTables::ContextMenu(int number) const {
  for (const auto& m : contextMenus)
    if (m.first == number) return &m.second;
  return nullptr;
}

}  // namespace plat
