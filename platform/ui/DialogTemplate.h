// Dialog resources as tables: each control with its id, kind, text, rectangle
// in dialog units and initial state. Dialogs and form panes are built from
// them; programs with language files replace the texts by control id.
#pragma once
#include <algorithm>
#include <string>
#include <vector>

namespace plat {

enum class ControlKind {
  Label,       // static text
  Edit,        // single-line edit (multi-line with ctl::MultiLine)
  Button,      // push button; id 1 ends the dialog with OK, id 2 with Cancel
  CheckBox,
  Radio,       // radio button; ctl::Group starts a group
  GroupBox,
  ComboBox,    // drop-down combo box with an edit field
  DropList,    // drop-down list without an edit field
  ListBox,
  DatePicker,
  ListView,    // report-style list
  Progress,
  Icon,        // the program icon
};

// Initial states and styles of a control.
namespace ctl {
inline constexpr unsigned Group = 1u << 0;        // starts a group (radios, tab order)
inline constexpr unsigned Disabled = 1u << 1;
inline constexpr unsigned Hidden = 1u << 2;
inline constexpr unsigned Password = 1u << 3;     // shows '*' for each character
inline constexpr unsigned ReadOnly = 1u << 4;
inline constexpr unsigned Digits = 1u << 5;       // edit accepts digits only
inline constexpr unsigned MultiSelect = 1u << 6;  // list box with several selected entries
inline constexpr unsigned Sort = 1u << 7;         // list or combo box keeps its entries sorted
inline constexpr unsigned AlwaysScroll = 1u << 8;  // list box shows its scroll bar always
inline constexpr unsigned Center = 1u << 9;
inline constexpr unsigned NoBorder = 1u << 10;
inline constexpr unsigned Default = 1u << 11;     // the default push button
inline constexpr unsigned MultiLine = 1u << 12;
inline constexpr unsigned Right = 1u << 13;
inline constexpr unsigned CheckBoxes = 1u << 14;  // list view rows with check boxes
inline constexpr unsigned NoTab = 1u << 15;
}  // namespace ctl

// Id shared by labels that nobody addresses.
inline constexpr int kStaticId = -1;

struct ControlSpec {
  int id = kStaticId;
  ControlKind kind = ControlKind::Label;
  std::string text;  // UTF-8
  int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  unsigned style = 0;
};

struct DialogTemplate {
  int id = 0;
  std::string caption;  // UTF-8
  int cx = 0, cy = 0;   // client size in dialog units
  std::vector<ControlSpec> controls;
};

// An About box: the program's icon, a line of text for each entry of `lines`
// (its title and version first) and the button "确定".
inline DialogTemplate AboutBoxTemplate(std::string caption, const std::vector<std::string>& lines, int id = 100) {
  DialogTemplate t{id, std::move(caption), 200, 26 + 12 * static_cast<int>(std::max<std::size_t>(lines.size(), 2)), {}};
  t.controls.push_back({kStaticId, ControlKind::Icon, "", 11, 14, 21, 20, 0});
  for (std::size_t i = 0; i < lines.size(); ++i)
    t.controls.push_back({kStaticId, ControlKind::Label, lines[i], 40, 14 + 12 * static_cast<int>(i), 114, 8, 0});
  t.controls.push_back({1, ControlKind::Button, "确定", 158, 7, 36, 14, ctl::Default | ctl::Group});
  return t;
}

}  // namespace plat
