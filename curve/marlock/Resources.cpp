// Marlock's resources as tables: menu 128, toolbar 128, accelerators 128, the
// prompts, and dialogs 100 and 134.
#include "Resource.h"
#include "ui/MenuTable.h"

using plat::CommandTables;
using plat::ControlKind;
using plat::ControlSpec;
using plat::DialogTemplate;
using plat::MenuEntry;
using plat::kIdCancel;
using plat::kIdOk;
using plat::kStaticId;
namespace ctl = plat::ctl;

namespace {

using plat::menu::Item;
using plat::menu::Popup;
using plat::menu::Sep;

// The four tables are tied together by command number alone. A new command needs its menu item,
// and where wanted its button, key and texts, all under the same number, and a handler registered
// with OnCommand.
CommandTables MakeTables() {
  CommandTables t;
  // The part of an item after the tab is display text. The key itself works through the
  // accelerator table, so the two have to be changed together.
  t.menu = {
      Popup("文件(&F)", {Item("新建(&N)...\tCtrl+N", mcmd::FileNew), Item("打开(&O)...\tCtrl+O", mcmd::FileOpen),
                         Item("保存(&S)\tCtrl+S", mcmd::FileSave), Item("另存为(&A)...", mcmd::FileSaveAs),
                         Item("导出文本文件...", mcmd::ExportText), Item("导入文本文件...", mcmd::ImportText), Sep(),
                         Item("最近文件", mcmd::FileMruFirst), Sep(), Item("退出(&X)", mcmd::AppExit)}),
      Popup("编辑(&E)", {Item("插入行", mcmd::InsertRow), Item("添加行", mcmd::AddRow), Item("删除行", mcmd::DeleteRow)}),
      Popup("查看(&V)", {Item("强度换算表", mcmd::ViewStrengthTable), Item("测试面修正表", mcmd::ViewFaceTable), Sep(),
                         Item("角度修正表", mcmd::ViewAngleTable), Item("泵送修正表", mcmd::ViewPumpTable), Sep(),
                         Item("曲线参数...", mcmd::CurveParams), Sep(), Item("工具栏(&T)", mcmd::ViewToolbar),
                         Item("状态栏(&S)", mcmd::ViewStatusBar)}),
      Popup("帮助(&H)", {Item("帮助主题...", mcmd::HelpTopics), Item("关于 Marlock(&A)...", mcmd::AppAbout)}),
  };
  // Entries with number 0 carry no command and no icon; they stand between the groups of buttons.
  t.toolbar = {{mcmd::FileNew, "file-new"},
               {mcmd::FileOpen, "file-open"},
               {mcmd::FileSave, "file-save"},
               {0, ""},
               {mcmd::InsertRow, "row-insert"},
               {mcmd::AddRow, "row-append"},
               {mcmd::DeleteRow, "row-delete"},
               {0, ""},
               {mcmd::CurveParams, "curve-parameters"},
               {0, ""},
               {mcmd::ViewStrengthTable, "table-strength"},
               {mcmd::ViewFaceTable, "table-face"},
               {0, ""},
               {mcmd::ViewAngleTable, "table-angle"},
               {mcmd::ViewPumpTable, "table-pumping"}};
  // F6 and Shift+F6 have no menu item, so this table is their only entry here. F1 also works
  // although its menu item does not show it.
  t.accelerators = {{"Ctrl+N", mcmd::FileNew},   {"Ctrl+O", mcmd::FileOpen}, {"Ctrl+S", mcmd::FileSave},
                    {"F1", mcmd::HelpTopics},    {"F6", mcmd::NextPane},     {"Shift+F6", mcmd::PrevPane}};
  // Each entry gives the long prompt and then the short text; the recent-file entry has no short
  // one.
  t.texts = {
      {mcmd::FileNew, "建立新的测强曲线", "新建"},
      {mcmd::FileOpen, "打开一个现有的曲线文件", "打开"},
      {mcmd::FileSave, "保存活动文档", "保存"},
      {mcmd::FileSaveAs, "将活动文档以一个新文件名保存", "另存为"},
      {mcmd::ExportText, "将当前曲线导出为文本文件", "导出文本文件"},
      {mcmd::ImportText, "将规定格式的文本文件导入", "导入文本"},
      {mcmd::FileMruFirst, "打开该文档", ""},
      {mcmd::AppExit, "退出应用程序；提示保存文档", "退出"},
      {mcmd::InsertRow, "在当前行前面插入一空白行", "插入一行"},
      {mcmd::AddRow, "在当前行后面添加一空白行", "添加一行"},
      {mcmd::DeleteRow, "删除所选数据行", "删除所选数据行"},
      {mcmd::ViewStrengthTable, "测区混凝土强度换算表", "强度换算表"},
      {mcmd::ViewAngleTable, "非水平状态检测时的回弹值修正值", "角度修正表"},
      {mcmd::ViewFaceTable, "不同浇筑面的回弹值修正值", "测试面修正表"},
      {mcmd::ViewPumpTable, "泵送混凝土测区混凝土强度换算值的修正值", "泵送修正表"},
      {mcmd::CurveParams, "查看或修改曲线参数", "查看曲线参数"},
      {mcmd::HelpTopics, "显示操作方面的帮助主题", "帮助主题"},
      {mcmd::ViewToolbar, "显示或隐藏工具栏", "显隐工具栏"},
      {mcmd::ViewStatusBar, "显示或隐藏状态栏", "显隐状态栏"},
      {mcmd::AppAbout, "显示程序信息、版本号和版权信息", "关于"},
  };
  return t;
}

}  // namespace

// The tables are built on the first call and live until the program ends, so callers may keep the
// reference. The two dialog templates below work the same way.
const CommandTables& MarlockCommandTables() {
  static const CommandTables tables = MakeTables();
  return tables;
}

const DialogTemplate& MarlockAboutTemplate() {
  static const DialogTemplate t = plat::AboutBoxTemplate(
      "关于 Marlock", {"Marlock，1.0 版", "回弹法测强曲线的建立与编辑", "版权所有 (C) 2026"}, mdlg::About);
  return t;
}

// Lays out the parameter dialog in dialog units: name and region on top, then the kind and the
// formula, then four boxes in two columns, then the buttons. The columns start at 7 and 153; with
// boxes 140 wide this leaves a gap of 6 and ends at 293, a margin of 7 in the width of 300.
static DialogTemplate MakeCurveParamTemplate() {
  using namespace idc_curve;
  // Labels are 8 high and edits 12, so a label sits 2 lower to be centred beside an edit given the
  // same y. Labels share kStaticId, which means code cannot address a single one.
  auto label = [](const char* text, int x, int y, int w) {
    return ControlSpec{kStaticId, ControlKind::Label, text, x, y + 2, w, 8, 0};
  };
  auto edit = [](int id, int x, int y, int w) { return ControlSpec{id, ControlKind::Edit, "", x, y, w, 12, 0}; };
  auto group = [](const char* text, int x, int y, int h) {
    return ControlSpec{kStaticId, ControlKind::GroupBox, text, x, y, 140, h, 0};
  };
  // A group's rows, 15 units apart below its caption: the label, then the edit.
  auto row = [&](int y, int i) { return y + 13 + 15 * i; };
  // For example, line(7, 64, 1, ...) puts its row at 64 + 13 + 15 = 92, the label from x 13 to 69
  // and the edit from 73 to 139, inside the box that ends at 147.
  auto line = [&](int x, int y, int i, const char* text, int id) {
    return std::pair{label(text, x + 6, row(y, i), 56), edit(id, x + 66, row(y, i), 66)};
  };
  // ByTables has to stay before ByFormula: the position in the radio group is what useFormula
  // stores. The Group flag on ByTables opens that group and the one on the A edit starts the next.
  std::vector<ControlSpec> c = {
      label("曲线名称", 7, 8, 36),
      {Name, ControlKind::Edit, "", 45, 8, 100, 12, ctl::Group},
      label("适用规程", 155, 8, 36),
      {Region, ControlKind::DropList, "", 193, 8, 100, 80, 0},
      {ByTables, ControlKind::Radio, "表格", 7, 28, 40, 10, ctl::Group},
      {ByFormula, ControlKind::Radio, "参数", 50, 28, 40, 10, 0},
      label("参数A", 7, 44, 24),
      {A, ControlKind::Edit, "", 32, 44, 62, 12, ctl::Group},
      label("参数B", 104, 44, 24),
      {B, ControlKind::Edit, "", 129, 44, 62, 12, 0},
      label("参数C", 201, 44, 24),
      {C, ControlKind::Edit, "", 226, 44, 67, 12, 0},
  };
  auto add = [&](std::pair<ControlSpec, ControlSpec> p) {
    c.push_back(p.first);
    c.push_back(p.second);
  };
  // Four rows need 13 + 3 * 15 + 12 = 70, and a height of 76 leaves 6 below the last edit.
  c.push_back(group("强度换算表", 7, 64, 76));
  add(line(7, 64, 0, "最小回弹值", StrengthMin));
  add(line(7, 64, 1, "最大回弹值", StrengthMax));
  add(line(7, 64, 2, "回弹值间隔", StrengthStep));
  add(line(7, 64, 3, "碳化值列数", CarbonationColumns));
  // This box has three rows but takes the height of its neighbour, so both end at 140 and the
  // lower boxes can start level at 146.
  c.push_back(group("角度修正表", 153, 64, 76));
  add(line(153, 64, 0, "最小回弹值", AngleMin));
  add(line(153, 64, 1, "最大回弹值", AngleMax));
  add(line(153, 64, 2, "回弹值间隔", AngleStep));
  // Three rows need 13 + 2 * 15 + 12 = 55, and the height of 61 again leaves 6.
  c.push_back(group("测试面修正表", 7, 146, 61));
  add(line(7, 146, 0, "最小回弹值", FaceMin));
  add(line(7, 146, 1, "最大回弹值", FaceMax));
  add(line(7, 146, 2, "回弹值间隔", FaceStep));
  // The pumping table is keyed by strength, not by rebound value, hence the different labels.
  c.push_back(group("泵送修正表", 153, 146, 61));
  add(line(153, 146, 0, "最小强度值", PumpingMin));
  add(line(153, 146, 1, "最大强度值", PumpingMax));
  add(line(153, 146, 2, "强度值间隔", PumpingStep));
  // The boxes end at 146 + 61 = 207, so the buttons start 8 below them and end at 229 in the
  // height of 236.
  c.push_back({kIdOk, ControlKind::Button, "确定", 189, 215, 50, 14, ctl::Default | ctl::Group});
  c.push_back({kIdCancel, ControlKind::Button, "取消", 243, 215, 50, 14, 0});
  return DialogTemplate{mdlg::CurveParams, "设置专用曲线参数", 300, 236, c};
}

const DialogTemplate& CurveParamTemplate() {
  static const DialogTemplate t = MakeCurveParamTemplate();
  return t;
}
