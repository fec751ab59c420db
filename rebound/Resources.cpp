// Rebound's resources as tables: menu 128, toolbar 128, accelerator table 128,
// context menus 146 and 152, the prompts, and the dialog templates.
#include "Resource.h"
#include "ui/MenuTable.h"

using plat::Accelerator;
using plat::CommandTables;
using plat::ControlKind;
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

// Fills the menu, toolbar, keys, texts and context menus of one table set. The five parts are tied
// together only by command number: a command such as cmd::AddComp stands in the Edit menu, on the
// toolbar, in the texts and in the list's context menu. Renumbering in Resource.h therefore
// reaches all of them, while adding or dropping a command means visiting each part in turn.
CommandTables MakeTables() {
  CommandTables t;
  // The letter after & is unique within its popup and among the six top-level titles, for example
  // S, C, A, D, H, P and R under Edit; a new item needs a free letter or, like several here, none.
  // The text after a tab names a shortcut that is bound separately in the accelerators below. The
  // recent-files item is a single entry at cmd::FileMruFirst.
  t.menu = {
      Popup("文件(&F)", {Item("新建(&N)\tCtrl+N", cmd::FileNew), Item("打开(&O)...\tCtrl+O", cmd::FileOpen),
                         Item("导入数据...", cmd::ImportData), Item("发送数据...", cmd::SendData),
                         Item("保存(&S)\tCtrl+S", cmd::FileSave), Item("另存为(&A)...", cmd::FileSaveAs),
                         Item("合并(&U)...", cmd::Merge), Item("另存所选构件...", cmd::SaveSelected), Sep(),
                         Item("导出文本文件...", cmd::ExportText), Item("导出NDH文件...", cmd::ExportNdh),
                         Item("导出数据库...", cmd::ExportDatabase), Sep(),
                         Item("打印(&P)...\tCtrl+P", cmd::FilePrint), Item("打印预览(&V)...", cmd::FilePrintPreview),
                         Item("打印设置(&R)...", cmd::PrintSettings), Sep(), Item("最近文件", cmd::FileMruFirst), Sep(),
                         Item("退出(&X)", cmd::AppExit)}),
      Popup("编辑(&E)", {Item("工程信息(&S)...", cmd::ProjectInfo), Item("回弹与碳化输入(&C)...", cmd::ReboundInput),
                         Item("修改构件名称...", cmd::RenameComp), Sep(), Item("增加构件(&A)", cmd::AddComp),
                         Item("删除构件(&D)", cmd::DeleteComp), Item("无效构件(&H)", cmd::ToggleValid), Sep(),
                         Item("增加测区(&P)", cmd::AddArea), Item("删除测区(&R)", cmd::DeleteArea), Sep(),
                         Item("权限设置...", cmd::Permission), Item("回弹值修正", cmd::CorrectReadings),
                         Item("恢复数据", cmd::RestoreData), Item("复制数据", cmd::CopyData)}),
      Popup("查看(&V)", {Item("原始数据", cmd::OrigData), Item("剔除数据", cmd::ShowOutliers), Sep(),
                         Item("工具栏(&T)", cmd::ViewToolbar), Item("状态栏(&S)", cmd::ViewStatusBar)}),
      Popup("工具(&T)", {Item("导入H476数据...", cmd::ImportH476), Item("传输数据(&T)...", cmd::TransData),
                         Item("数据转换(&I)...", cmd::DataConvert), Item("导入文本文件...", cmd::ImportText), Sep(),
                         Item("生成报告文档(&R)...", cmd::MakeReport),
                         Popup("生成Excel表", {Item("格式一", cmd::Excel1), Item("格式二", cmd::Excel2),
                                               Item("格式三（铁路）", cmd::Excel3), Item("格式四", cmd::Excel4),
                                               Item("格式五", cmd::Excel5)}),
                         Sep(), Item("建立测强曲线...", cmd::BuildCurve), Item("接收数据...", cmd::ReceiveData),
                         Item("固件更新...", cmd::FirmwareUpgrade)}),
      Popup("计算(&C)", {Item("设置计算参数(&C)...", cmd::CalcParam), Sep(), Item("计算单个构件(&S)", cmd::CalcSingle),
                         Item("计算批构件(&B)", cmd::CalcBatch)}),
      Popup("帮助(&H)", {Item("目录和索引(&C)...", cmd::HelpFinder), Sep(), Item("关于 Rebound(&A)...", cmd::AppAbout)}),
  };
  // Each entry pairs a command with the name of its picture. An entry with command 0 and no name
  // is a gap, not a button; the four of them split the bar into groups of 4, 3, 6, 4 and 2
  // buttons.
  t.toolbar = {{cmd::FileNew, "file-new"},
               {cmd::FileOpen, "file-open"},
               {cmd::FileSave, "file-save"},
               {cmd::ExportText, "export-text"},
               {0, ""},
               {cmd::PrintSettings, "print-settings"},
               {cmd::FilePrintPreview, "print-preview"},
               {cmd::FilePrint, "print"},
               {0, ""},
               {cmd::ReboundInput, "rebound-input"},
               {cmd::AddComp, "add-component"},
               {cmd::DeleteComp, "delete-component"},
               {cmd::AddArea, "add-area"},
               {cmd::DeleteArea, "delete-area"},
               {cmd::Permission, "permission"},
               {0, ""},
               {cmd::ProjectInfo, "project-info"},
               {cmd::CalcParam, "calc-parameters"},
               {cmd::OrigData, "original-data"},
               {cmd::ShowOutliers, "outliers"},
               {0, ""},
               {cmd::CalcSingle, "calc-single"},
               {cmd::CalcBatch, "calc-batch"}};
  // Ctrl+N, Ctrl+O, Ctrl+S and Ctrl+P are also written out in the File menu's captions, so a
  // changed key has to be changed in both places. Undo, cut, copy and paste each have two keys,
  // and like the two pane commands they have no item in the menu above, which makes this table
  // their only entry here.
  t.accelerators = {{"Ctrl+N", cmd::FileNew},       {"Ctrl+O", cmd::FileOpen},     {"Ctrl+S", cmd::FileSave},
                    {"Ctrl+P", cmd::FilePrint},     {"F6", cmd::NextPane},         {"Shift+F6", cmd::PrevPane},
                    {"Ctrl+Z", cmd::EditUndo},      {"Alt+Backspace", cmd::EditUndo}, {"Ctrl+X", cmd::EditCut},
                    {"Shift+Del", cmd::EditCut},    {"Ctrl+C", cmd::EditCopy},     {"Ctrl+Ins", cmd::EditCopy},
                    {"Ctrl+V", cmd::EditPaste},     {"Shift+Ins", cmd::EditPaste}};
  // Each row holds the command, a full description and a short name. The short name may be empty,
  // as for cmd::FileMruFirst. The five Excel commands share the same two texts, so only their menu
  // captions tell the formats apart. Row order carries no meaning for the lookup key, which is the
  // command number.
  t.texts = {
      {cmd::FileNew, "建立新文档", "新建"},
      {cmd::FileOpen, "打开一个现有文档", "打开"},
      {cmd::ImportData, "将H473、H474的数据文件导入", "导入H473、H474数据"},
      {cmd::SendData, "将H473、H474原始数据发送到串口", "发送H473、H474数据"},
      {cmd::FileSave, "保存活动文档", "保存"},
      {cmd::FileSaveAs, "将活动文档以一个新文件名保存", "另存为"},
      {cmd::Merge, "把多个文件中的数据合并到一个文件中", "合并"},
      {cmd::SaveSelected, "将所选构件另存为一个文件", "另存所选构件"},
      {cmd::ExportText, "将当前文件另存为文本文件", "导出文本文件"},
      {cmd::ExportNdh, "将当前文件另存为NDH文件", "导出NDH文件"},
      {cmd::FilePrint, "打印活动文档", "打印"},
      {cmd::FilePrintPreview, "显示整页", "打印预览"},
      {cmd::PrintSettings, "打印设置", "打印设置"},
      {cmd::FileMruFirst, "打开该文档", ""},
      {cmd::AppExit, "退出应用程序；提示保存文档", "退出"},
      {cmd::FilePrintSetup, "改变打印机及打印选项", "打印设置"},
      {cmd::ProjectInfo, "设置工程信息", "设置工程信息"},
      {cmd::ReboundInput, "弹出对话框输入回弹与碳化深度值", "回弹与碳化输入"},
      {cmd::RenameComp, "修改构件名称", "修改构件名称"},
      {cmd::AddComp, "在当前的文件中增加一个构件", "增加构件"},
      {cmd::DeleteComp, "在当前的文件中删除选中的构件", "删除构件"},
      {cmd::ToggleValid, "改变当前构件的有效性", "改变构件有效性"},
      {cmd::AddArea, "在当前的构件尾部追加一个测区", "增加测区"},
      {cmd::DeleteArea, "删除当前构件的最后一个测区", "删除测区"},
      {cmd::Permission, "输入或修改密码", "权限设置"},
      {cmd::CorrectReadings, "对所有测点的回弹值进行修正", "回弹值修正"},
      {cmd::RestoreData, "将所选构件的数据恢复成原始数据", "恢复数据"},
      {cmd::CopyData, "将修改后的测区数据复制到原始数据", "复制数据"},
      {cmd::OrigData, "查看原始回弹数据", "原始数据"},
      {cmd::ShowOutliers, "以不同颜色显示三个最大及三个最小值", "剔除数据"},
      {cmd::ViewToolbar, "显示或隐藏工具栏", "显隐工具栏"},
      {cmd::ViewStatusBar, "显示或隐藏状态栏", "显隐状态栏"},
      {cmd::ImportH476, "将H476中的检测数据导入", "导入H476数据"},
      {cmd::TransData, "从仪器内部输入回弹数据", "传输数据"},
      {cmd::DataConvert, "将HTD或qvz文件转换成沃棠格式", "数据转换"},
      {cmd::ImportText, "将固定格式的文本文件转换成HTD文件", "导入文本文件"},
      {cmd::MakeReport, "生成报告文档", "生成报告文档"},
      {cmd::Excel1, "将所有有效构件数据生成Excel表", "生成Excel表"},
      {cmd::Excel2, "将所有有效构件数据生成Excel表", "生成Excel表"},
      {cmd::Excel3, "将所有有效构件数据生成Excel表", "生成Excel表"},
      {cmd::Excel4, "将所有有效构件数据生成Excel表", "生成Excel表"},
      {cmd::Excel5, "将所有有效构件数据生成Excel表", "生成Excel表"},
      {cmd::BuildCurve, "建立回弹法测强专用曲线", "建立专用曲线"},
      {cmd::ReceiveData, "接收数据", "接收数据"},
      {cmd::FirmwareUpgrade, "对H476仪器内部软件更新", "固件更新"},
      {cmd::CalcParam, "设置计算参数", "设置计算参数"},
      {cmd::CalcSingle, "计算单个构件的强度", "计算单个构件"},
      {cmd::CalcBatch, "计算批构件的强度", "计算批构件强度"},
      {cmd::AppAbout, "显示程序信息、版本号和版权信息", "显示程序信息、版本号和版权信息"},
  };
  // Keyed by the menu numbers of Resource.h, 146 and 152. The items reuse the main menu's command
  // numbers, so a choice here issues the same command as there, even where the caption differs:
  // cmd::ToggleValid reads 有效性修改 here and 无效构件 under Edit.
  t.contextMenus = {
      {menu::GridContext, Popup("回弹值", {Item("回弹与碳化输入", cmd::ReboundInput), Item("增加测区", cmd::AddArea),
                                           Item("删除测区", cmd::DeleteArea)})},
      {menu::ListContext, Popup("构件", {Item("有效性修改", cmd::ToggleValid), Item("另存所选构件", cmd::SaveSelected),
                                         Item("增加构件", cmd::AddComp), Item("删除构件", cmd::DeleteComp),
                                         Item("修改构件名称...", cmd::RenameComp)})},
  };
  return t;
}

}  // namespace

// The tables are built on the first call and kept until the program ends, so callers share one
// const object and may hold on to the reference. The dialog templates below are kept the same way;
// state that changes while a dialog is open cannot be stored in them.
const CommandTables& ReboundCommandTables() {
  static const CommandTables tables = MakeTables();
  return tables;
}

const DialogTemplate& AboutTemplate() {
  // Only the title, the three text lines and the dialog number are given here; the controls and
  // their places come from plat's about box. The version shown to the user is plain text in the
  // first line and has to be edited by hand.
  static const DialogTemplate t = plat::AboutBoxTemplate(
      "关于 Rebound", {"Rebound，1.0 版", "回弹法检测混凝土抗压强度数据处理", "版权所有 (C) 2026"}, dlg::About);
  return t;
}

const DialogTemplate& MergeTemplate() {
  using namespace idc_merge;
  // Inside this function the bare name Merge is the button, 1032, while dlg::Merge is the dialog,
  // 132. The four numbers after a control's text are x, y, width and height. The list ends at 7 +
  // 157 = 164, leaving the same margin of 7 on the right of the 171 wide dialog. The exit button
  // carries kIdOk and there is no cancel button, so leaving by it arrives as OK.
  static const DialogTemplate t{dlg::Merge, "合并文件", 171, 134,
                                {
                                    {kStaticId, ControlKind::Label, "待合并文件:", 7, 7, 80, 8, 0},
                                    {Files, ControlKind::ListBox, "", 7, 18, 157, 88,
                                     ctl::Sort | ctl::MultiSelect | ctl::AlwaysScroll | ctl::Group},
                                    {Choose, ControlKind::Button, "选择文件", 7, 113, 50, 14, ctl::Group},
                                    {Merge, ControlKind::Button, "合并", 61, 113, 50, 14, 0},
                                    {kIdOk, ControlKind::Button, "退出", 114, 113, 50, 14, 0},
                                }};
  return t;
}

const DialogTemplate& PasswordTemplate() {
  using namespace idc_password;
  // The Group flag on the first label ends the radio group, so that it holds just Enter and
  // Change. The two new-password fields start disabled, which suits the Enter mode; Change needs
  // them enabled at run time. Control numbers are unique only within one dialog: Old is 1072 here,
  // as are Amount and ConsignNo in theirs, hence the using directive inside each function.
  static const DialogTemplate t{dlg::Password, "权限设置", 172, 94,
                                {
                                    {Enter, ControlKind::Radio, "输入", 14, 8, 40, 10, ctl::Group},
                                    {Change, ControlKind::Radio, "修改", 62, 8, 40, 10, 0},
                                    {kStaticId, ControlKind::Label, "旧密码", 7, 30, 30, 8, ctl::Group},
                                    {Old, ControlKind::Edit, "", 40, 28, 76, 12, ctl::Password},
                                    {kStaticId, ControlKind::Label, "新密码", 7, 50, 30, 8, 0},
                                    {New, ControlKind::Edit, "", 40, 48, 76, 12, ctl::Password | ctl::Disabled},
                                    {NewAgain, ControlKind::Edit, "", 40, 66, 76, 12, ctl::Password | ctl::Disabled},
                                    {kIdOk, ControlKind::Button, "确定", 122, 8, 44, 14, ctl::Default | ctl::Group},
                                    {kIdCancel, ControlKind::Button, "取消", 122, 26, 44, 14, 0},
                                }};
  return t;
}

const DialogTemplate& CalcParamTemplate() {
  using namespace idc_calc;
  // A radio group runs from one Group flag to the next, whatever stands between: the two curve
  // kinds form one group with their lists in it, the three methods a second, factor and amount a
  // third. Moving a control or its flag can join or split these. The last group, the confidence
  // and the outlier box start disabled, matching the method "无". The lists' height of 120 includes
  // the opened part, since the next row begins only 18 lower. Standard starts empty and takes its
  // text at run time.
  static const DialogTemplate t{
      dlg::CalcParam, "设置计算参数", 236, 178,
      {
          {kStaticId, ControlKind::GroupBox, "选择测强曲线类型", 7, 7, 126, 72, 0},
          {RegulationKind, ControlKind::Radio, "规程曲线", 13, 20, 48, 10, ctl::Group},
          {RegulationCurve, ControlKind::DropList, "", 63, 18, 64, 120, 0},
          {DedicatedKind, ControlKind::Radio, "专用曲线", 13, 38, 48, 10, 0},
          {DedicatedCurve, ControlKind::DropList, "", 63, 36, 64, 120, 0},
          {Standard, ControlKind::Label, "", 13, 56, 114, 18, ctl::Group},
          {kStaticId, ControlKind::GroupBox, "测强曲线系数", 145, 7, 84, 71, 0},
          {kStaticId, ControlKind::Label, "A", 153, 22, 10, 8, 0},
          {A, ControlKind::Edit, "", 166, 20, 56, 12, 0},
          {kStaticId, ControlKind::Label, "B", 153, 40, 10, 8, 0},
          {B, ControlKind::Edit, "", 166, 38, 56, 12, 0},
          {kStaticId, ControlKind::Label, "C", 153, 58, 10, 8, 0},
          {C, ControlKind::Edit, "", 166, 56, 56, 12, 0},
          {kStaticId, ControlKind::GroupBox, "强度修正", 7, 87, 126, 65, 0},
          {MethodNone, ControlKind::Radio, "无", 13, 99, 24, 10, ctl::Group},
          {MethodCores, ControlKind::Radio, "芯样", 39, 99, 32, 10, 0},
          {MethodCubes, ControlKind::Radio, "同条件试块", 73, 99, 56, 10, 0},
          {UseFactor, ControlKind::Radio, "强度修正系数", 13, 117, 62, 10, ctl::Group | ctl::Disabled},
          {Factor, ControlKind::Edit, "", 77, 115, 50, 12, ctl::Disabled},
          {UseAmount, ControlKind::Radio, "强度修正量", 13, 135, 62, 10, ctl::Disabled},
          {Amount, ControlKind::Edit, "", 77, 133, 50, 12, ctl::Disabled},
          {kStaticId, ControlKind::Label, "置信度", 145, 90, 30, 8, ctl::Group},
          {Confidence, ControlKind::DropList, "", 177, 88, 52, 80, ctl::Disabled},
          {OutliersOnly, ControlKind::CheckBox, "仅剔除统计离群值", 145, 108, 86, 10, ctl::Disabled},
          {kIdOk, ControlKind::Button, "确定", 125, 158, 50, 14, ctl::Default | ctl::Group},
          {kIdCancel, ControlKind::Button, "取消", 179, 158, 50, 14, 0},
      }};
  return t;
}

// The helpers below serve only the first call, when the static template is built; later calls
// return the finished one.
const DialogTemplate& ProjectInfoTemplate() {
  // Sets an 8 high label 2 units below its row, which centres it beside a 12 high field: (12 - 8)
  // / 2 = 2. The default width of 40 from x = 7 ends at 47, just short of the fields at 49. It
  // takes no style, so the hidden label below is written out in full with the same offset.
  auto label = [](const char* text, int x, int y, int w = 40) {
    return plat::ControlSpec{kStaticId, ControlKind::Label, text, x, y + 2, w, 8, 0};
  };
  auto edit = [](int id, int x, int y, int w, unsigned style = 0) {
    return plat::ControlSpec{id, ControlKind::Edit, "", x, y, w, 12, style};
  };
  // Rows 13 units apart: eight rows in two columns, the testing unit's group
  // of three rows, then the buttons.
  auto row = [](int i) { return 7 + 13 * i; };
  // The testing unit's rows fall at 124, 137 and 150, and the last field ends at 162, inside the
  // group box that spans 113 to 165. The eight rows above end at row(7) + 12 = 110, clear of the
  // box. One more row in either part would mean moving the box, the buttons at 168 and the
  // dialog's height of 186.
  auto unitRow = [](int i) { return 124 + 13 * i; };
  using namespace idc_project;
  // StructureText has no label of its own: it sits under the structure type's list and starts
  // disabled, as it is wanted only for the type "其他". The hidden ControlNo keeps its place in row
  // 6, so the right column shows a blank row there. Fields in the right column and the last button
  // both end at 419, 7 units from the dialog's edge.
  static const DialogTemplate t{
      dlg::ProjectInfo, "设置工程信息", 426, 186,
      {
          label("工程名称", 7, row(0)),     edit(ProjectName, 49, row(0), 158),
          label("工程地址", 7, row(1)),     edit(ProjectAddress, 49, row(1), 158),
          label("设计单位", 7, row(2)),     edit(DesignUnit, 49, row(2), 158),
          label("施工单位", 7, row(3)),     edit(BuildUnit, 49, row(3), 158),
          label("建设单位", 7, row(4)),     edit(OwnerUnit, 49, row(4), 158),
          label("监理单位", 7, row(5)),     edit(SupervisionUnit, 49, row(5), 158),
          label("委托单位", 7, row(6)),     edit(ClientUnit, 49, row(6), 158),
          label("委托日期", 7, row(7)),
          {ConsignDate, ControlKind::DatePicker, "", 49, row(7), 90, 12, 0},
          label("报告编号", 217, row(0)),   edit(ReportNo, 259, row(0), 160),
          label("委托编号", 217, row(1)),   edit(ConsignNo, 259, row(1), 160),
          label("检验编号", 217, row(2)),   edit(InspectionNo, 259, row(2), 160),
          label("构件名称", 217, row(3)),   edit(CompKind, 259, row(3), 160),
          label("结构类型", 217, row(4)),
          {StructureType, ControlKind::DropList, "", 259, row(4), 80, 90, 0},
          edit(StructureText, 259, row(5), 160, ctl::Disabled),
          {kStaticId, ControlKind::Label, "受控编号", 217, row(6) + 2, 40, 8, ctl::Hidden},
          edit(ControlNo, 259, row(6), 160, ctl::Hidden),
          label("计算日期", 217, row(7)),
          {CalcDate, ControlKind::DatePicker, "", 259, row(7), 90, 12, 0},
          {kStaticId, ControlKind::GroupBox, "检测单位信息", 4, 113, 418, 52, 0},
          label("检测单位", 7, unitRow(0)),   edit(TestUnit, 49, unitRow(0), 158),
          label("资质证号", 217, unitRow(0)), edit(CertNo, 259, unitRow(0), 160),
          label("单位地址", 7, unitRow(1)),   edit(UnitAddress, 49, unitRow(1), 158),
          label("单位邮编", 217, unitRow(1)), edit(PostCode, 259, unitRow(1), 60),
          label("传真", 325, unitRow(1), 30), edit(Fax, 357, unitRow(1), 62),
          label("联系人员", 7, unitRow(2)),   edit(Contact, 49, unitRow(2), 158),
          label("联系电话", 217, unitRow(2)), edit(Phone, 259, unitRow(2), 160),
          {Defaults, ControlKind::Button, "缺省值", 259, 168, 50, 14, ctl::Group},
          {kIdOk, ControlKind::Button, "确定", 314, 168, 50, 14, ctl::Default},
          {kIdCancel, ControlKind::Button, "取消", 369, 168, 50, 14, 0},
      }};
  return t;
}
