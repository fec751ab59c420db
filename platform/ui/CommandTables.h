// Menus, toolbars, accelerators and status-bar prompts of a program, written
// as tables of command numbers.
#pragma once
#include <string>
#include <vector>

namespace plat {

// Prompt and tip of one command: the status-bar prompt and the toolbar tip.
struct CommandText {
  int id;
  std::string prompt;  // UTF-8; empty: no prompt
  std::string tip;
};

// A menu entry: a command (text with "\t" before its shortcut), a popup with
// entries, or a separator (no text, id 0).
struct MenuEntry {
  std::string text;
  int id = 0;
  std::vector<MenuEntry> entries;

  static MenuEntry Separator() { return MenuEntry{}; }
  bool IsSeparator() const { return text.empty() && id == 0 && entries.empty(); }
  bool IsPopup() const { return !entries.empty(); }
};

// A toolbar button, or a separator (id 0), with the name of its icon among
// the suite's icons (ui/Icons.h).
struct ToolbarButton {
  int id = 0;
  std::string icon;
};

// A shortcut ("Ctrl+N", "F6", "Shift+Insert") and its command.
struct Accelerator {
  std::string keys;
  int id;
};

struct CommandTables {
  std::vector<MenuEntry> menu;
  std::vector<ToolbarButton> toolbar;
  std::vector<Accelerator> accelerators;
  std::vector<CommandText> texts;
  // Context menus by number; each is one popup.
  std::vector<std::pair<int, MenuEntry>> contextMenus;

  const CommandText* TextOf(int id) const;
  const MenuEntry* ContextMenu(int number) const;
};

}  // namespace plat
