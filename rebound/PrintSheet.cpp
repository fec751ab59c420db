/*
 * Runs the three-page print settings dialog over one PrintSetInfo that belongs to the caller. Each
 * page copies its share of the record into members when it opens, exchanges those members with its
 * controls in DoDataExchange(), and writes them back in OnOK(), so the record stays as it was
 * until then. Fields() lists the pairs of member and record field once and serves both directions,
 * depending on whether it is given FromRecord or ToRecord. Restoring defaults takes the same path
 * from a temporary record, so it changes members and controls but not the caller's record. Saving
 * to disk is left to the caller.
 */
#include "PrintSheet.h"

#include <QFontDialog>
#include <algorithm>
#include <utility>

#include "RecordCopy.h"
#include "print/DrawContext.h"
#include "text/GbkText.h"
#include "ui/Prompts.h"

using plat::ControlKind;
using plat::Notify;
namespace ctl = plat::ctl;
namespace general = idc_print_general;
namespace header_footer = idc_print_header_footer;
namespace items = idc_print_items;

namespace {

constexpr int S = plat::kStaticId;
// The row index is what the record stores: 0 centred, 1 left, 2 right. Reordering the rows would
// change the meaning of existing settings files, and a fourth row would need a higher limit in the
// rules of PrintSetInfo.cpp.
const char* const kAlignNames[] = {"居中", "靠左", "靠右"};
// Stored by index as well: 0 to 2 are at the bottom and 3 to 5 at the top, each in the order of
// kAlignNames.
const char* const kPageNoPositions[] = {"底部居中", "底部靠左", "底部靠右", "顶部居中", "顶部靠左", "顶部靠右"};
// Stored by index, 0 to 5. The last two formats also show the total number of pages.
const char* const kPageNoFormats[] = {".1.", "-1-", "1", "第1页", "1/1", "第1页 共1页"};
const char* const kRestoredHeader = "工程名称：        检测单位：";
constexpr int kRestoredFontHeight = 22;

// Labels share one id, so no handler or enable call can address a single label.
plat::ControlSpec Lbl(const char* text, int x, int y, int cx, int cy = 10) {
  return {S, ControlKind::Label, text, x, y, cx, cy, 0};
}
plat::ControlSpec Grp(const char* text, int x, int y, int cx, int cy) {
  return {S, ControlKind::GroupBox, text, x, y, cx, cy, 0};
}
// The height is fixed at 12. `style` adds flags such as ReadOnly for the face names, which change
// only through a font button.
plat::ControlSpec Edit(int id, int x, int y, int cx, unsigned style = 0) {
  return {id, ControlKind::Edit, "", x, y, cx, 12, style};
}
plat::ControlSpec Drop(int id, int x, int y, int cx) { return {id, ControlKind::DropList, "", x, y, cx, 60, 0}; }
plat::ControlSpec Btn(int id, const char* text, int x, int y, int cx) {
  return {id, ControlKind::Button, text, x, y, cx, 14, 0};
}
plat::ControlSpec Chk(int id, const char* text, int x, int y, int cx) {
  return {id, ControlKind::CheckBox, text, x, y, cx, 10, 0};
}

// Clears the list first, so filling it again adds no duplicates. It has to run before
// UpdateData(false), which selects a row by index and needs the rows to be there.
void FillCombo(plat::ControlHost& host, int id, const char* const* names, int count) {
  host.ComboReset(id);
  for (int i = 0; i < count; ++i) host.ComboAdd(id, names[i]);
}

// A typed number's edit: its spin and its exchange keep to the range a
// settings file may hold.
void AttachSpin(plat::ControlHost& host, int id, PrintSetRange range) { plat::AttachSpin(host, id, range.low, range.high); }
void IntRange(plat::DataExchange& dx, int id, int& value, PrintSetRange range) { dx.IntRange(id, value, range.low, range.high); }

// What "恢复缺省" restores: the values of a fresh installation, except the
// fonts (height 22) and the header text (8 blanks).
PrintSetInfo RestoredRecord() {
  PrintSetInfo r;
  // The three fonts are set one by one because each has its own record; their faces stay those of
  // a fresh installation.
  for (FontRecord* f : {&r.m_BodyFont, &r.m_HeaderFooterFont, &r.m_TableHeaderFont}) f->m_Height = kRestoredFontHeight;
  plat::SetFieldUtf8(r.m_HeaderText, kRestoredHeader);
  return r;
}

}  // namespace

// ---------------------------------------------------------------- templates

const plat::DialogTemplate& PrintGeneralTemplate() {
  using namespace idc_print_general;
  // Built once and kept for the life of the program; SheetTemplate() passes its address on.
  // Portrait opens the radio group and Landscape follows directly, so the group's index is 0 for
  // portrait and 1 for landscape, just what m_Landscape stores. The calculation box is indented
  // (26 against 14) because it depends on the record box above it.
  static const plat::DialogTemplate t{
      dlg::PrintGeneral, "常规", 300, 206,
      {
          Grp("页边距(mm)", 7, 4, 150, 76),
          Lbl("上", 14, 20, 12), Edit(MarginTop, 28, 18, 40),
          Lbl("下", 82, 20, 12), Edit(MarginBottom, 96, 18, 40),
          Lbl("左", 14, 38, 12), Edit(MarginLeft, 28, 36, 40),
          Lbl("右", 82, 38, 12), Edit(MarginRight, 96, 36, 40),
          Lbl("装订线", 14, 58, 28), Edit(Gutter, 42, 56, 36),
          Lbl("位置", 82, 58, 18), Drop(GutterPos, 102, 56, 48),
          Grp("纸张", 164, 4, 130, 76),
          Lbl("纸型", 170, 20, 30), Drop(PaperKind, 206, 18, 80),
          Lbl("宽度(mm)", 170, 38, 36), Edit(PaperWidth, 206, 36, 44),
          Lbl("高度(mm)", 170, 58, 36), Edit(PaperHeight, 206, 56, 44),
          Grp("打印内容", 7, 84, 150, 90),
          Chk(PrintSummary, "强度换算汇总表", 14, 98, 136), Chk(PrintRecord, "单构件各测区回弹记录表", 14, 112, 136),
          Chk(PrintCalc, "单构件强度计算表", 26, 126, 124), Chk(PrintAll, "全选", 14, 140, 136),
          Chk(PrintEstimate, "在原始记录表末尾打印推定结果", 14, 156, 140),
          Grp("方向", 164, 84, 130, 30),
          {Portrait, ControlKind::Radio, "纵向", 172, 98, 50, 10, ctl::Group},
          {Landscape, ControlKind::Radio, "横向", 230, 98, 50, 10, 0},
          Grp("正文", 164, 118, 130, 82),
          Lbl("字体", 170, 134, 30), Edit(BodyFace, 196, 132, 90, ctl::ReadOnly),
          Btn(BodyFont, "...选择字体", 196, 148, 90),
          Lbl("表格行高(mm)", 170, 168, 54), Edit(RowHeight, 226, 166, 40),
          Lbl("文字对齐", 170, 184, 54), Drop(BodyAlign, 226, 182, 60),
      }};
  return t;
}

const plat::DialogTemplate& PrintHeaderFooterTemplate() {
  using namespace idc_print_header_footer;
  // The total page count accepts digits only and, unlike the first page number and the two
  // heights, gets no spin and no range.
  static const plat::DialogTemplate t{
      dlg::PrintHeaderFooter, "页眉页脚", 300, 206,
      {
          Grp("页码", 7, 4, 286, 56),
          Chk(PrintPageNo, "打印页码", 14, 20, 64),
          Lbl("页码位置", 84, 20, 36), Drop(PageNoPos, 122, 18, 70),
          Lbl("页码格式", 198, 20, 36), Drop(PageNoFormat, 236, 18, 50),
          Lbl("起始页码", 84, 40, 36), Edit(FirstPageNo, 122, 38, 44),
          Lbl("总页数", 198, 40, 36), Edit(TotalPages, 236, 38, 50, ctl::Digits),
          Grp("页眉", 7, 64, 286, 54),
          Chk(PrintHeader, "打印页眉", 14, 80, 64),
          Lbl("位置", 84, 80, 24), Drop(HeaderAlign, 110, 78, 56),
          Lbl("高度(mm)", 176, 80, 36), Edit(HeaderHeight, 214, 78, 44),
          Lbl("页眉内容", 14, 100, 40), Edit(HeaderText, 56, 98, 230),
          Grp("页脚", 7, 122, 286, 54),
          Chk(PrintFooter, "打印页脚", 14, 138, 64),
          Lbl("位置", 84, 138, 24), Drop(FooterAlign, 110, 136, 56),
          Lbl("高度(mm)", 176, 138, 36), Edit(FooterHeight, 214, 136, 44),
          Lbl("页脚内容", 14, 158, 40), Edit(FooterText, 56, 156, 230),
          Lbl("页眉页脚字体", 14, 186, 54), Edit(Face, 70, 184, 130, ctl::ReadOnly),
          Btn(Font, "...字体", 206, 183, 60),
      }};
  return t;
}

const plat::DialogTemplate& PrintItemsTemplate() {
  // Lays out one block of two lists and their buttons from the top edge `y`. The blocks at 4 and
  // 88 are 82 high, so the first ends at 86 and the second at 170, above the row of controls at
  // 176. Both lists allow several selected rows, which is why the handlers work with a vector of
  // rows.
  auto group = [](std::vector<plat::ControlSpec>& c, const char* title, int y, int avail, int chosen, int add,
                  int remove, int addAll, int up, int down, int clear) {
    c.push_back(Grp(title, 7, y, 286, 82));
    c.push_back(Lbl("可打印表头", 14, y + 12, 80));
    c.push_back({avail, ControlKind::ListBox, "", 14, y + 22, 84, 56, ctl::MultiSelect | ctl::AlwaysScroll});
    c.push_back(Btn(add, "添加", 104, y + 22, 44));
    c.push_back(Btn(remove, "移除", 104, y + 40, 44));
    c.push_back(Btn(addAll, "全部添加", 104, y + 58, 44));
    c.push_back(Lbl("待打印表头", 154, y + 12, 80));
    c.push_back({chosen, ControlKind::ListBox, "", 154, y + 22, 84, 56, ctl::MultiSelect | ctl::AlwaysScroll});
    c.push_back(Btn(up, "上移", 244, y + 22, 44));
    c.push_back(Btn(down, "下移", 244, y + 40, 44));
    c.push_back(Btn(clear, "清除", 244, y + 58, 44));
  };
  static const plat::DialogTemplate t = [&] {
    using namespace idc_print_items;
    plat::DialogTemplate d{dlg::PrintItems, "表头信息", 300, 206, {}};
    // The ids go in as available, chosen, add, remove, add all, up, down, clear. They are all
    // plain ints, so a swapped pair would compile and connect the wrong button.
    group(d.controls, "公共表头信息", 4, ProjectAvailable, ProjectChosen, ProjectAdd, ProjectRemove, ProjectAddAll,
          ProjectUp, ProjectDown, ProjectClear);
    group(d.controls, "构件表头信息", 88, ComponentAvailable, ComponentChosen, ComponentAdd, ComponentRemove,
          ComponentAddAll, ComponentUp, ComponentDown, ComponentClear);
    d.controls.push_back(Chk(PrintAge, "在测试日期后打印龄期", 14, 176, 110));
    d.controls.push_back(Lbl("表头字体", 130, 176, 34));
    d.controls.push_back(Edit(Face, 166, 174, 70, ctl::ReadOnly));
    d.controls.push_back(Btn(Font, "...字体", 240, 173, 48));
    d.controls.push_back(Lbl("文字对齐", 14, 192, 40));
    d.controls.push_back(Drop(Align, 56, 190, 60));
    return d;
  }();
  return t;
}

// ---------------------------------------------------------------- fonts

bool ChoosePrintFont(FontRecord& font, std::string& faceUtf8) {
  // On Cancel neither `font` nor `faceUtf8` is touched; on acceptance both are set, so the caller
  // can show the face at once.
  plat::FontSpec desc;
  desc.height = font.m_Height;
  desc.weight = font.m_Weight;
  desc.italic = font.m_Italic;
  desc.underline = font.m_Underline;
  desc.strikeOut = font.m_StrikeOut;
  desc.face = plat::GetFieldUtf8(font.m_FaceName);
  QFont initial = plat::DrawContext::ToQFont(desc);
  // Sizes in points as the screen shows them (96 units per inch).
  const int height = font.m_Height == 0 ? 18 : std::abs(std::clamp(font.m_Height, -2000, 2000));
  // Height 0 counts as 18, giving 18 * 72 / 96 = 13.5 points. The clamp comes before abs() because
  // the absolute value of INT32_MIN does not fit an int. Qt needs a size above 0, so a height of
  // 1, which gives 0.75, is raised to 1 point.
  initial.setPointSizeF(std::max(1.0, height * 72.0 / 96.0));
  QFontDialog dialog(initial);
  dialog.setWindowTitle(QStringLiteral("字体"));
  if (plat::Prompts().RunWindow(dialog) != QDialog::Accepted) return false;
  const QFont chosen = dialog.currentFont();
  // Starts from zeros, so width, escapement, orientation and the precision bytes of the old font
  // are not carried over.
  FontRecord f{};
  // Qt reports a point size of -1 for a font set in pixels; its pixel size is then converted at 96
  // per inch.
  const double points = chosen.pointSizeF() > 0 ? chosen.pointSizeF() : chosen.pixelSize() * 72.0 / 96.0;
  // Stored negative, which in Windows font records means character height rather than cell height.
  // Adding 0.5 before the cast rounds to nearest: 12 points give -16 and 10.5 points give -14.
  f.m_Height = -static_cast<std::int32_t>(points * 96.0 / 72.0 + 0.5);
  f.m_Weight = chosen.weight();
  f.m_Italic = chosen.italic();
  f.m_Underline = chosen.underline();
  f.m_StrikeOut = chosen.strikeOut();
  f.m_CharSet = 1;  // the default character set
  faceUtf8 = chosen.family().toStdString();
  plat::SetFieldUtf8(f.m_FaceName, faceUtf8);
  // Assigned last, once the new record is complete.
  font = f;
  return true;
}

// ---------------------------------------------------------------- 常规

CPropCG1::CPropCG1() : plat::PropertyPage(PrintGeneralTemplate()) {
  On(general::PaperKind, Notify::SelChange, [this] { OnPaperKind(); });
  On(general::PrintAll, Notify::Clicked, [this] { OnPrintAll(); });
  // The estimate box has no handler here: its own clicks change no other box, although
  // OnPrintAll() sets it along with the rest.
  for (int id : {general::PrintSummary, general::PrintRecord, general::PrintCalc})
    On(id, Notify::Clicked, [this, id] { OnContentCheck(id); });
  On(general::BodyFont, Notify::Clicked, [this] { OnBodyFont(); });
}

// The member comes first and the record field second; `copy` decides which one is written. Record
// is deduced as const when reading, so one list serves both ways. A new setting of this page needs
// a line here and one in DoDataExchange(), or it will not make the whole trip.
template <class Record, class Copy> void CPropCG1::Fields(Record& s, Copy copy) {
  copy(m_MarginTop, s.m_MarginTop);
  copy(m_MarginBottom, s.m_MarginBottom);
  copy(m_MarginLeft, s.m_MarginLeft);
  copy(m_MarginRight, s.m_MarginRight);
  copy(m_Gutter, s.m_Gutter);
  copy(m_GutterPos, s.m_GutterPos);
  copy(m_PaperKind, s.m_PaperKind);
  copy(m_PaperWidth, s.m_PaperWidth);
  copy(m_PaperHeight, s.m_PaperHeight);
  copy(m_Landscape, s.m_Landscape);
  copy(m_strBodyFace, s.m_BodyFace);
  // The font has no control of its own, so it travels only through this member; the edit shows
  // just its face.
  copy(m_BodyFont, s.m_BodyFont);
  copy(m_PrintSummary, s.m_PrintSummary);
  copy(m_PrintRecord, s.m_PrintRecord);
  copy(m_PrintCalc, s.m_PrintCalc);
  copy(m_PrintAll, s.m_PrintAll);
  copy(m_PrintEstimate, s.m_PrintEstimate);
  copy(m_RowHeight, s.m_RowHeight);
  copy(m_BodyAlign, s.m_BodyAlign);
}

bool CPropCG1::OnInitDialog() {
  // m_pSet has to be set before the page opens, which the sheet's constructor does. as_const makes
  // Fields() take the record as read-only.
  Fields(std::as_const(*m_pSet), FromRecord{});
  const char* gutter[] = {"左侧", "顶端"};
  const char* paper[] = {"A4", "B5", "自定义"};
  FillCombo(*this, general::GutterPos, gutter, 2);
  // These indexes are used as numbers elsewhere: OnPaperKind() knows 0 and 1 as fixed sizes, and
  // UpdateEnables() takes 2 as custom.
  FillCombo(*this, general::PaperKind, paper, 3);
  FillCombo(*this, general::BodyAlign, kAlignNames, 3);
  for (int id : {general::MarginTop, general::MarginBottom, general::MarginLeft, general::MarginRight, general::Gutter,
                 general::RowHeight})
    AttachSpin(*this, id, kPageSpaceRange);
  UpdateData(false);
  // Comes after UpdateData(false) because it reads the controls and not the members.
  UpdateEnables();
  return true;
}

void CPropCG1::DoDataExchange(plat::DataExchange& dx) {
  // The range here has to stay the one in the file rules; a wider one would let the sheet save a
  // file that LoadPrintSet() then refuses.
  IntRange(dx, general::MarginTop, m_MarginTop, kPageSpaceRange);
  IntRange(dx, general::MarginBottom, m_MarginBottom, kPageSpaceRange);
  IntRange(dx, general::MarginLeft, m_MarginLeft, kPageSpaceRange);
  IntRange(dx, general::MarginRight, m_MarginRight, kPageSpaceRange);
  // The gutter takes the range of its spin: a wider one leaves no room on the page.
  IntRange(dx, general::Gutter, m_Gutter, kPageSpaceRange);
  dx.ComboIndex(general::GutterPos, m_GutterPos);
  dx.ComboIndex(general::PaperKind, m_PaperKind);
  // Paper width and height carry no range, in line with their rules for the settings file.
  dx.Int(general::PaperWidth, m_PaperWidth);
  dx.Int(general::PaperHeight, m_PaperHeight);
  // Named by the first button of the group: portrait gives 0 and landscape 1.
  dx.Radio(general::Portrait, m_Landscape);
  dx.Text(general::BodyFace, m_strBodyFace);
  dx.Check(general::PrintSummary, m_PrintSummary);
  dx.Check(general::PrintRecord, m_PrintRecord);
  dx.Check(general::PrintCalc, m_PrintCalc);
  dx.Check(general::PrintAll, m_PrintAll);
  dx.Check(general::PrintEstimate, m_PrintEstimate);
  IntRange(dx, general::RowHeight, m_RowHeight, kPageSpaceRange);
  dx.ComboIndex(general::BodyAlign, m_BodyAlign);
}

// Works from what the controls show now, so it is right between two exchanges, when the members
// may still hold older values. Paper sizes can be typed for custom paper only, and the calculation
// tables need the record tables.
void CPropCG1::UpdateEnables() {
  const bool custom = ComboGetSel(general::PaperKind) == 2;
  EnableItem(general::PaperWidth, custom);
  EnableItem(general::PaperHeight, custom);
  EnableItem(general::PrintCalc, GetCheck(general::PrintRecord) != 0);
}

void CPropCG1::OnPaperKind() {
  const int kind = ComboGetSel(general::PaperKind);
  // A4 becomes 210 x 297 and B5 176 x 250. Choosing custom leaves the numbers in place as a
  // starting point. Only the edits change here; the members follow with the next exchange.
  if (kind == 0 || kind == 1) {
    SetItemText(general::PaperWidth, kind == 0 ? "210" : "176");
    SetItemText(general::PaperHeight, kind == 0 ? "297" : "250");
  }
  UpdateEnables();
}

// Gives the four content boxes the state of the select-all box, in both directions. The enables
// come last, since the record box may have changed and the calculation box depends on it.
void CPropCG1::OnPrintAll() {
  const int all = GetCheck(general::PrintAll);
  for (int id : {general::PrintSummary, general::PrintRecord, general::PrintCalc, general::PrintEstimate})
    SetCheck(id, all);
  UpdateEnables();
}

void CPropCG1::OnContentCheck(int id) {
  // Must come before the select-all box is worked out: switching the record tables off also clears
  // the calculation tables, which would otherwise stay ticked while disabled.
  if (id == general::PrintRecord && !GetCheck(general::PrintRecord)) SetCheck(general::PrintCalc, 0);
  // Ticked only when summary, record and calculation are all ticked. With the record box just
  // cleared the result is 0; ticking the last missing one of the three turns it on.
  SetCheck(general::PrintAll,
           GetCheck(general::PrintSummary) && GetCheck(general::PrintRecord) && GetCheck(general::PrintCalc));
  UpdateEnables();
}

void CPropCG1::OnBodyFont() {
  std::string face;
  if (!ChoosePrintFont(m_BodyFont, face)) return;
  // The chosen font is already in m_BodyFont. m_strBodyFace gets the name from this edit at the
  // next exchange, so without this line the record would keep the old face text beside the new
  // font.
  SetItemText(general::BodyFace, face);
}

// Same steps as opening the page, but from a temporary record. The lists and spins are already in
// place and are not set up again.
void CPropCG1::RestoreDefaults() {
  const PrintSetInfo restored = RestoredRecord();
  Fields(restored, FromRecord{});
  UpdateData(false);
  UpdateEnables();
}

// Copies the members and does not read the controls, so an exchange has to have brought in the
// typed values beforehand.
void CPropCG1::OnOK() { Fields(*m_pSet, ToRecord{}); }

// ---------------------------------------------------------------- 页眉页脚

CPropYM1::CPropYM1() : plat::PropertyPage(PrintHeaderFooterTemplate()) {
  for (int id : {header_footer::PrintPageNo, header_footer::PrintHeader, header_footer::PrintFooter})
    On(id, Notify::Clicked, [this] { UpdateEnables(); });
  On(header_footer::Font, Notify::Clicked, [this] { OnFont(); });
}

// Works like the list of the first page. A single face and font serve header, footer and page
// numbers together.
template <class Record, class Copy> void CPropYM1::Fields(Record& s, Copy copy) {
  copy(m_PrintPageNo, s.m_PrintPageNo);
  copy(m_PageNoPos, s.m_PageNoPos);
  copy(m_PageNoFormat, s.m_PageNoFormat);
  copy(m_FirstPageNo, s.m_FirstPageNo);
  copy(m_TotalPages, s.m_TotalPages);
  copy(m_PrintHeader, s.m_PrintHeader);
  copy(m_HeaderAlign, s.m_HeaderAlign);
  copy(m_HeaderHeight, s.m_HeaderHeight);
  copy(m_strHeaderText, s.m_HeaderText);
  copy(m_PrintFooter, s.m_PrintFooter);
  copy(m_FooterAlign, s.m_FooterAlign);
  copy(m_FooterHeight, s.m_FooterHeight);
  copy(m_strFooterText, s.m_FooterText);
  copy(m_strFace, s.m_HeaderFooterFace);
  copy(m_Font, s.m_HeaderFooterFont);
}

bool CPropYM1::OnInitDialog() {
  Fields(std::as_const(*m_pSet), FromRecord{});
  FillCombo(*this, header_footer::PageNoPos, kPageNoPositions, 6);
  FillCombo(*this, header_footer::PageNoFormat, kPageNoFormats, 6);
  FillCombo(*this, header_footer::HeaderAlign, kAlignNames, 3);
  FillCombo(*this, header_footer::FooterAlign, kAlignNames, 3);
  // Each spin gets the same range constant as the exchange of its edit, so stepping and typing
  // have the same limits.
  AttachSpin(*this, header_footer::FirstPageNo, kFirstPageNoRange);
  AttachSpin(*this, header_footer::HeaderHeight, kHeaderFooterHeightRange);
  AttachSpin(*this, header_footer::FooterHeight, kHeaderFooterHeightRange);
  UpdateData(false);
  UpdateEnables();
  return true;
}

void CPropYM1::DoDataExchange(plat::DataExchange& dx) {
  dx.Check(header_footer::PrintPageNo, m_PrintPageNo);
  dx.ComboIndex(header_footer::PageNoPos, m_PageNoPos);
  dx.ComboIndex(header_footer::PageNoFormat, m_PageNoFormat);
  IntRange(dx, header_footer::FirstPageNo, m_FirstPageNo, kFirstPageNoRange);
  dx.Int(header_footer::TotalPages, m_TotalPages);
  dx.Check(header_footer::PrintHeader, m_PrintHeader);
  dx.ComboIndex(header_footer::HeaderAlign, m_HeaderAlign);
  IntRange(dx, header_footer::HeaderHeight, m_HeaderHeight, kHeaderFooterHeightRange);
  // The limit comes from the size of the record field, so a change to that array carries over to
  // the edit. The footer text below is handled likewise.
  dx.Text(header_footer::HeaderText, m_strHeaderText, Room(&PrintSetInfo::m_HeaderText));
  dx.Check(header_footer::PrintFooter, m_PrintFooter);
  dx.ComboIndex(header_footer::FooterAlign, m_FooterAlign);
  IntRange(dx, header_footer::FooterHeight, m_FooterHeight, kHeaderFooterHeightRange);
  dx.Text(header_footer::FooterText, m_strFooterText, Room(&PrintSetInfo::m_FooterText));
  dx.Text(header_footer::Face, m_strFace);
}

void CPropYM1::UpdateEnables() {
  using namespace idc_print_header_footer;
  const bool pageNo = GetCheck(PrintPageNo), header = GetCheck(PrintHeader), footer = GetCheck(PrintFooter);
  for (int id : {HeaderAlign, HeaderHeight, HeaderText}) EnableItem(id, header);
  for (int id : {FooterAlign, FooterHeight, FooterText}) EnableItem(id, footer);
  for (int id : {PageNoPos, PageNoFormat, FirstPageNo, TotalPages}) EnableItem(id, pageNo);
  // The shared font stays available while at least one of its three users is printed. With page
  // numbers alone ticked, it can be chosen although the header and footer controls are off.
  for (int id : {Face, Font}) EnableItem(id, pageNo || header || footer);
}

void CPropYM1::OnFont() {
  std::string face;
  if (!ChoosePrintFont(m_Font, face)) return;
  // As on the first page, the face member takes its value from this edit at the next exchange.
  SetItemText(header_footer::Face, face);
}

void CPropYM1::RestoreDefaults() {
  const PrintSetInfo restored = RestoredRecord();
  Fields(restored, FromRecord{});
  UpdateData(false);
  UpdateEnables();
}

void CPropYM1::OnOK() { Fields(*m_pSet, ToRecord{}); }

// ---------------------------------------------------------------- 表头信息

CPropBT1::CPropBT1()
    : plat::PropertyPage(PrintItemsTemplate()),
      m_Project{items::ProjectAvailable, items::ProjectChosen, items::ProjectAdd,  items::ProjectRemove,
                items::ProjectAddAll,    items::ProjectUp,     items::ProjectDown, items::ProjectClear,
                kProjectItemNames,       kProjectItemCount},
      m_Component{items::ComponentAvailable, items::ComponentChosen, items::ComponentAdd,  items::ComponentRemove,
                  items::ComponentAddAll,    items::ComponentUp,     items::ComponentDown, items::ComponentClear,
                  kComponentItemNames,       kComponentItemCount} {
  // Both groups have to be filled in by now, because the handlers keep their own copies of them.
  Connect(m_Project);
  Connect(m_Component);
  On(items::Font, Notify::Clicked, [this] {
    std::string face;
    if (ChoosePrintFont(m_Font, face)) SetItemText(items::Face, face);
  });
}

// One set of handlers for both blocks. Each lambda captures `g` by value, so it does not depend on
// the reference after this call returns, and later changes to m_Project or m_Component would not
// reach it.
void CPropBT1::Connect(const Group& g) {
  On(g.available, Notify::SelChange, [this, g] { EnableItem(g.add, !ListSelection(g.available).empty()); });
  On(g.available, Notify::DoubleClicked, [this, g] {
    const std::vector<int> sel = ListSelection(g.available);
    // Several rows can be selected at once; a double click adds just the last of them.
    if (!sel.empty()) Add(g, {sel.back()});
  });
  On(g.chosen, Notify::SelChange, [this, g] { UpdateChosenButtons(g); });
  On(g.add, Notify::Clicked, [this, g] {
    const std::vector<int> sel = ListSelection(g.available);
    if (sel.empty()) {
      plat::MessageBox("请选择要打印的表头项", plat::Buttons::Ok);
      return;
    }
    Add(g, sel);
  });
  On(g.remove, Notify::Clicked, [this, g] {
    const std::vector<int> sel = ListSelection(g.chosen);
    if (sel.empty()) {
      plat::MessageBox("请选择要移除的表头项", plat::Buttons::Ok);
      return;
    }
    std::vector<std::string> names = ChosenNames(g);
    // Erases from the highest row down so that the remaining indexes stay right. For A B C D with
    // rows 0 and 2 selected, C goes first and then A, leaving B D; going upwards would take A and
    // then D. This relies on ListSelection() giving the rows in rising order.
    for (auto it = sel.rbegin(); it != sel.rend(); ++it) names.erase(names.begin() + *it);
    FillChosen(g, names);
  });
  // Replaces the chosen list instead of adding to it, so the default order returns and no name
  // appears twice.
  On(g.addAll, Notify::Clicked, [this, g] { FillChosen(g, std::vector<std::string>(g.names, g.names + g.count)); });
  On(g.clear, Notify::Clicked, [this, g] { FillChosen(g, {}); });
  On(g.up, Notify::Clicked, [this, g] { Move(g, -1); });
  On(g.down, Notify::Clicked, [this, g] { Move(g, 1); });
}

// Rebuilding the list drops its selection, so the buttons that depend on one are refreshed. The
// item members are not touched; they follow when the page is exchanged.
void CPropBT1::FillChosen(const Group& g, const std::vector<std::string>& names) {
  ListReset(g.chosen);
  for (const auto& n : names) ListAdd(g.chosen, n);
  UpdateChosenButtons(g);
}

// While the page is open the list box holds the current choice and order, so changes start from
// its text.
std::vector<std::string> CPropBT1::ChosenNames(const Group& g) const {
  std::vector<std::string> out;
  for (int i = 0; i < ListCount(g.chosen); ++i) out.push_back(ListText(g.chosen, i));
  return out;
}

// Appends in row order and skips names already chosen. The names stay in the available list too,
// so the row numbers remain valid throughout the loop.
void CPropBT1::Add(const Group& g, const std::vector<int>& rows) {
  for (int row : rows) {
    const std::string name = ListText(g.available, row);
    if (ListFind(g.chosen, name) < 0) ListAdd(g.chosen, name);
  }
  UpdateChosenButtons(g);
}

void CPropBT1::Move(const Group& g, int step) {
  const std::vector<int> sel = ListSelection(g.chosen);
  if (sel.size() != 1) return;
  const int from = sel.front(), to = from + step;
  std::vector<std::string> names = ChosenNames(g);
  // The first row cannot go up (0 - 1 = -1), nor the last one down: with three rows, 2 + 1 = 3
  // equals the size. The list and its selection then stay as they are.
  if (to < 0 || to >= static_cast<int>(names.size())) return;
  std::swap(names[from], names[to]);
  FillChosen(g, names);
  // FillChosen() lost the selection. Selecting the moved row again lets the next click carry the
  // same item further, and the buttons have to be refreshed once more to match.
  ListSetSel(g.chosen, to, true);
  UpdateChosenButtons(g);
}

// Moving needs exactly one selected row, while removing accepts several.
void CPropBT1::UpdateChosenButtons(const Group& g) {
  const std::size_t n = ListSelection(g.chosen).size();
  EnableItem(g.up, n == 1);
  EnableItem(g.down, n == 1);
  EnableItem(g.remove, n > 0);
}

// The state for no selected row. The selection handlers switch the buttons on again; `add` has to
// be included because UpdateChosenButtons() does not cover it.
void CPropBT1::DisableButtons() {
  // 全部添加 and 清除 stay usable.
  for (const Group* g : {&m_Project, &m_Component})
    for (int id : {g->add, g->remove, g->up, g->down}) EnableItem(id, false);
}

// Leaves out the two item lists, whose slots do not pair one to one with members; TakeItems()
// reads them and OnOK() writes them.
template <class Record, class Copy> void CPropBT1::Fields(Record& s, Copy copy) {
  copy(m_PrintAge, s.m_PrintAge);
  copy(m_TableHeaderAlign, s.m_TableHeaderAlign);
  copy(m_strFace, s.m_TableHeaderFace);
  copy(m_Font, s.m_TableHeaderFont);
}

// Skips empty slots, so gaps close up: slots A, empty, B become the list A, B. The clearing
// matters when defaults are restored on a page that already holds items.
void CPropBT1::TakeItems(const PrintSetInfo& s) {
  m_ProjectItems.clear();
  m_ComponentItems.clear();
  for (const auto& slot : s.m_ProjectItems)
    if (slot[0]) m_ProjectItems.push_back(plat::GetFieldUtf8(slot));
  for (const auto& slot : s.m_ComponentItems)
    if (slot[0]) m_ComponentItems.push_back(plat::GetFieldUtf8(slot));
}

bool CPropBT1::OnInitDialog() {
  Fields(std::as_const(*m_pSet), FromRecord{});
  // Has to precede UpdateData(false), which fills the chosen lists from these items.
  TakeItems(*m_pSet);
  for (const Group* g : {&m_Project, &m_Component}) {
    ListReset(g->available);
    for (int i = 0; i < g->count; ++i) ListAdd(g->available, g->names[i]);
  }
  FillCombo(*this, items::Align, kAlignNames, 3);
  UpdateData(false);
  // Comes last, because filling the chosen lists sets some of the same buttons.
  DisableButtons();
  return true;
}

void CPropBT1::DoDataExchange(plat::DataExchange& dx) {
  // The two lists are exchanged by hand, as whole lists of names in print order.
  if (dx.Saving()) {
    m_ProjectItems = ChosenNames(m_Project);
    m_ComponentItems = ChosenNames(m_Component);
  } else {
    FillChosen(m_Project, m_ProjectItems);
    FillChosen(m_Component, m_ComponentItems);
  }
  dx.Check(items::PrintAge, m_PrintAge);
  dx.Text(items::Face, m_strFace);
  dx.ComboIndex(items::Align, m_TableHeaderAlign);
}

void CPropBT1::RestoreDefaults() {
  const PrintSetInfo restored = RestoredRecord();
  Fields(restored, FromRecord{});
  TakeItems(restored);
  UpdateData(false);
  DisableButtons();
}

void CPropBT1::OnOK() {
  PrintSetInfo& s = *m_pSet;
  // All slots are cleared first, or a shorter choice would leave old names behind it. With 3 items
  // chosen out of 17, slots 3 to 16 end up empty and are skipped on the next load.
  for (auto& slot : s.m_ProjectItems) std::fill(std::begin(slot), std::end(slot), '\0');
  for (auto& slot : s.m_ComponentItems) std::fill(std::begin(slot), std::end(slot), '\0');
  // Bounded by the slots as well as the list, so surplus names cannot run past the array.
  for (std::size_t i = 0; i < m_ProjectItems.size() && i < std::size(s.m_ProjectItems); ++i)
    plat::SetFieldUtf8(s.m_ProjectItems[i], m_ProjectItems[i]);
  for (std::size_t i = 0; i < m_ComponentItems.size() && i < std::size(s.m_ComponentItems); ++i)
    plat::SetFieldUtf8(s.m_ComponentItems[i], m_ComponentItems[i]);
  Fields(s, ToRecord{});
}

// ---------------------------------------------------------------- the sheet

namespace {
// Adds the restore button to the standard sheet layout. The loop runs over a copy of the controls,
// because push_back() on the vector being walked would invalidate its iterators.
plat::DialogTemplate SheetTemplate() {
  plat::DialogTemplate t = plat::PropertySheet::MakeTemplate(
      dlg::PrintSheet, "打印设置", {&PrintGeneralTemplate(), &PrintHeaderFooterTemplate(), &PrintItemsTemplate()});
  // "恢复缺省" takes the OK button's size and height, at the tab control's left edge.
  for (const auto& c : std::vector<plat::ControlSpec>(t.controls))
    if (c.id == plat::kIdOk)
      t.controls.push_back({CPropSheet::kRestoreId, ControlKind::Button, "恢复缺省", plat::PropertySheet::kMargin,
                            c.y, c.cx, c.cy, 0});
  return t;
}
}  // namespace

CPropSheet::CPropSheet(PrintSetInfo* record) : plat::PropertySheet(SheetTemplate()) {
  // The order has to match the templates in SheetTemplate() and the page numbers used in
  // OnRestoreDefaults().
  for (plat::PropertyPage* p : std::initializer_list<plat::PropertyPage*>{&m_Page1, &m_Page2, &m_Page3}) AddPage(p);
  // The pages share the caller's record, which must outlive the sheet. Each page writes only its
  // own fields, so the order of their OnOK() calls does not matter.
  m_Page1.m_pSet = m_Page2.m_pSet = m_Page3.m_pSet = record;
  SetInitialPage(0);
  On(kRestoreId, Notify::Clicked, [this] { OnRestoreDefaults(); });
}

bool CPropSheet::OnInitDialog() {
  plat::PropertySheet::OnInitDialog();
  // Apply is hidden, since the pages hand their values to the record in OnOK() alone.
  ShowItem(kApplyId, false);
  return true;
}

void CPropSheet::OnRestoreDefaults() {
  if (plat::MessageBox("确实要将所有打印参数恢复为缺省值吗?", plat::Buttons::YesNo, plat::Icon::Question) !=
      plat::Answer::Yes)
    return;
  // Remembered so that the user ends up on the page the button was pressed on.
  const int active = GetActiveIndex();
  // Each page is brought up before its RestoreDefaults() writes to its controls, including pages
  // not opened so far. The caller's record still keeps its old values until OK.
  SetActivePage(0, false);
  m_Page1.RestoreDefaults();
  SetActivePage(1, false);
  m_Page2.RestoreDefaults();
  SetActivePage(2, false);
  m_Page3.RestoreDefaults();
  SetActivePage(active, false);
}
