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
  Button,      // push button; kIdOk ends the dialog with OK, kIdCancel with Cancel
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
// The buttons that end a dialog, and its modal results.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;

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

// Where an About box puts its parts, in dialog units. The defaults make the
// suite's usual box, as tall as its lines need (cy 0).
struct AboutBoxLayout {
  int cx = 200, cy = 0;
  int iconY = 14;
  int textY = 14, textCx = 114;  // the first line; each further one 12 units lower
  int firstTextId = kStaticId;   // else the lines take this id and the ones after it
  int okX = 158, okY = 7, okCx = 36;
};

// An About box: the program's icon, a line of text for each entry of `lines`
// (its title and version first) and the button "确定".
inline DialogTemplate AboutBoxTemplate(std::string caption, const std::vector<std::string>& lines, int id = 100,
                                       const AboutBoxLayout& at = {}) {
  const int lineCount = static_cast<int>(lines.size());
  DialogTemplate t{id, std::move(caption), at.cx, at.cy ? at.cy : 26 + 12 * std::max(lineCount, 2), {}};
  t.controls.push_back({kStaticId, ControlKind::Icon, "", 11, at.iconY, 21, 20, 0});
  for (int i = 0; i < lineCount; ++i)
    t.controls.push_back({at.firstTextId == kStaticId ? kStaticId : at.firstTextId + i, ControlKind::Label,
                          lines[static_cast<std::size_t>(i)], 40, at.textY + 12 * i, at.textCx, 8, 0});
  t.controls.push_back({kIdOk, ControlKind::Button, "确定", at.okX, at.okY, at.okCx, 14, ctl::Default | ctl::Group});
  return t;
}

}  // namespace plat
