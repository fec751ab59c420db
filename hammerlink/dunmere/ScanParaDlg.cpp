/*
 * Shows the instrument's scan parameters on one settings page and sends them back in a single
 * write. A reply reaches m_Record through the dialog, and ShowScanPara spreads it over the
 * controls. The way back has two steps: CheckInput turns the typed fields into members, then Write
 * packs those members and the current list positions in the record's byte order. The dialog calls
 * CheckInput before it requests the device information and Write after the answer, so Write has to
 * check again.
 */
#include "ScanParaDlg.h"

#include <algorithm>
#include <array>

#include "H476Record.h"
#include "HammerLang.h"
#include "SystemConfigureDlg.h"
#include "bytes/Bytes.h"
#include "text/CFormat.h"
#include "text/GbkText.h"

using namespace h476;
using plat::ControlKind;

namespace {

plat::DialogTemplate ScanParaTemplate() {
  using namespace idc_scan;
  plat::DialogTemplate t{kIddScanPara, "", kSettingsPageCx, kSettingsPageCy, {}};
  struct Row {
    int label;
    const char* text;
    int control;
    ControlKind kind;
    int cx;
  };
  const Row rows[] = {{CurveLabel, "曲线", Curve, ControlKind::DropList, 100},
                      {NamingLabel, "构件命名规则", Naming, ControlKind::Edit, 100},
                      {AreasLabel, "测区数", Areas, ControlKind::Edit, 40},
                      {FaceLabel, "测面", Face, ControlKind::DropList, 100},
                      {AngleLabel, "角度", Angle, ControlKind::DropList, 100},
                      {PumpingLabel, "泵送", Pumping, ControlKind::DropList, 100},
                      {MethodLabel, "测试方法", Method, ControlKind::DropList, 100},
                      {UpperLabel, "上限值", Upper, ControlKind::Edit, 40},
                      {LowerLabel, "下限值", Lower, ControlKind::Edit, 40}};
  int y = 12;
  // Nine rows, 18 units apart from y = 12, put the last one at 156, above the two buttons at 194.
  for (const Row& r : rows) {
    t.controls.push_back({r.label, ControlKind::Label, r.text, 12, y + 2, 70, 8, 0});
    t.controls.push_back({r.control, r.kind, "", 90, y, r.cx, r.kind == ControlKind::Edit ? 12 : 80, 0});
    y += 18;
  }
  t.controls.push_back({Read, ControlKind::Button, "请求获取扫描参数", 12, 194, 100, 14, 0});
  t.controls.push_back({WriteAll, ControlKind::Button, "请求修改扫描参数", 120, 194, 100, 14, 0});
  return t;
}

}  // namespace

CScanParaDlg::CScanParaDlg(CSystemConfigureDlg& owner) : CSettingsPage(ScanParaTemplate(), owner) {
  // A read goes out at once. A write takes the way through StartOperation, which checks the page
  // and waits for the device information before it calls Write.
  On(idc_scan::Read, plat::Notify::Clicked, [this] { SendRead(kReadScan); });
  On(idc_scan::WriteAll, plat::Notify::Clicked, [this] { Owner().StartOperation(op::kScanPara); });
}

bool CScanParaDlg::OnInitDialog() {
  using namespace idc_scan;
  FillCombo(Curve, hammer_items::kCurve);
  FillCombo(Face, hammer_items::kFace);
  FillCombo(Angle, hammer_items::kAngle);
  FillCombo(Pumping, hammer_items::kPumping);
  FillCombo(Method, hammer_items::kMethod);
  // A fresh page shows 0 test areas and no naming rule. CheckInput refuses both, so a page nobody
  // has read or filled in cannot be written.
  return UpdateData(false);
}

void CScanParaDlg::DoDataExchange(plat::DataExchange& dx) {
  dx.Byte(idc_scan::Upper, m_Upper);
  dx.Byte(idc_scan::Lower, m_Lower);
  dx.Byte(idc_scan::Areas, m_Areas);
}

void CScanParaDlg::ShowScanPara() {
  using namespace idc_scan;
  // From here on StartOperation no longer asks whether unread values may be written.
  MarkRead();
  const ScanParaRecord& r = m_Record;
  // A code past the end of its list clears the selection, and HasChoice then refuses a write until
  // the user picks an item.
  SelectValue(Curve, r.Curve());
  // The decoded rule is GBK while the controls hold UTF-8; CheckInput converts the other way.
  SetItemText(Naming, plat::GbkToUtf8(NamingRuleText(r.Naming())));
  SetItemText(Areas, plat::Format("%d", r.Areas()));
  SelectValue(Face, r.Face());
  SelectValue(Angle, r.Angle());
  SelectValue(Pumping, r.Pumping());
  // The reply's codes are not list positions: 16 selects item 0 and 8 selects item 1, so
  // SelectValue cannot serve here.
  if (r.Method() == kMethodRebound) ComboSetSel(Method, 0);
  else if (r.Method() == kMethodCombined) ComboSetSel(Method, 1);
  SetItemText(Upper, plat::Format("%d", r.Upper()));
  SetItemText(Lower, plat::Format("%d", r.Lower()));
}

bool CScanParaDlg::WritesPageValues(int code) const { return code == op::kScanPara; }

// The members are assigned after the last check, so a refused field leaves them as they were.
bool CScanParaDlg::CheckInput(int code) {
  using namespace idc_scan;
  if (code != op::kScanPara) return true;
  // Top to bottom, as the fields stand on the page.
  if (!HasChoice(Curve, hammer_field::kCurve)) return false;
  const std::string naming = plat::Utf8ToGbk(GetItemText(Naming));
  if (!IsNamingRule(naming))
    return Refuse(Naming, CheckText(kHammerMsgNamingRule, hammer_field::kNamingRule, {std::to_string(kNamingRuleChars)}));
  long long areas = 0, upper = 0, lower = 0;
  if (!TakeNumber(Areas, hammer_field::kAreas, 1, kH476MaxAreas, areas)) return false;
  if (!HasChoice(Face, hammer_field::kFace) || !HasChoice(Angle, hammer_field::kAngle) ||
      !HasChoice(Pumping, hammer_field::kPumping) || !HasChoice(Method, hammer_field::kMethod))
    return false;
  // The range 0 to 255 is what makes the casts to one byte below lossless.
  if (!TakeNumber(Upper, hammer_field::kUpper, 0, 255, upper) || !TakeNumber(Lower, hammer_field::kLower, 0, 255, lower))
    return false;
  // Equal limits pass: 50 and 50 is accepted, while upper 40 with lower 50 is refused at the upper
  // field.
  if (upper < lower)
    return Refuse(Upper, CheckText(kHammerMsgNotBelow, hammer_field::kUpper, {Owner().Text(hammer_field::kLower)}));
  m_Naming = naming;
  m_Areas = static_cast<std::uint8_t>(areas);
  m_Upper = static_cast<std::uint8_t>(upper);
  m_Lower = static_cast<std::uint8_t>(lower);
  return true;
}

bool CScanParaDlg::Write(int code) {
  using namespace idc_scan;
  // The user can edit the page while the device information is on its way, so the values are
  // checked and taken anew. False tells the dialog that no result is to be awaited.
  if (code != op::kScanPara || !CheckInput(code)) return false;
  const std::array<std::uint8_t, 10> naming = NamingRuleCodes(m_Naming);
  std::array<std::uint8_t, 16> head{};
  head[0] = Selection(ComboGetSel(Curve));
  std::copy(naming.begin(), naming.end(), head.begin() + 1);
  head[11] = m_Areas;
  head[12] = Selection(ComboGetSel(Face));
  head[13] = Selection(ComboGetSel(Angle));
  head[14] = Selection(ComboGetSel(Pumping));
  head[15] = Selection(ComboGetSel(Method));  // the list position, not the reply's code
  // The limits go as one big-endian word: upper, then lower.
  const std::uint8_t limits[2] = {m_Upper, m_Lower};
  // Upper 60 and lower 20 are the bytes 3C 14 and go out as the word 0x3C14.
  Owner().Link()->SendScanParams(head, plat::ByteReader(limits, 2).Be16());
  return true;
}
