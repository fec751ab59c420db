/*
 * Shows the instrument's service counters and starts two independent writes, one that records a
 * service and one that replaces the total number of impacts. A reply is parsed into m_Record by
 * the dialog and shown from there. Both writes begin in the dialog's StartOperation and come back
 * to Write once the device information has arrived. Just the impacts write takes a value from the
 * page, so the checks and the question about unread values concern it alone.
 */
#include "ServiceParaDlg.h"

#include <QDateEdit>
#include <array>

#include "HammerLang.h"
#include "SystemConfigureDlg.h"
#include "bytes/Bytes.h"
#include "text/CFormat.h"

using namespace h476;
using plat::ControlKind;

namespace {

plat::DialogTemplate ServiceParaTemplate() {
  using namespace idc_service;
  return {kIddServicePara,
          "",
          kSettingsPageCx,
          kSettingsPageCy,
          {{PowerOnsLabel, ControlKind::Label, "总的开机次数", 12, 16, 110, 8, 0},
           {PowerOns, ControlKind::Edit, "", 126, 14, 80, 12, 0},
           {ImpactsLabel, ControlKind::Label, "总的弹击次数", 12, 36, 110, 8, 0},
           {Impacts, ControlKind::Edit, "", 126, 34, 80, 12, 0},
           {SinceServiceLabel, ControlKind::Label, "最后一次维修后的弹击次数", 12, 56, 110, 8, 0},
           {SinceService, ControlKind::Edit, "", 126, 54, 80, 12, 0},
           {LastServiceLabel, ControlKind::Label, "最后一次维修的时间", 12, 76, 110, 8, 0},
           {LastService, ControlKind::DatePicker, "", 126, 74, 80, 12, 0},
           {Read, ControlKind::Button, "请求获取维修参数", 12, 110, 94, 14, 0},
           {WriteLastService, ControlKind::Button, "更新最后一次维修参数", 110, 110, 94, 14, 0},
           {WriteImpacts, ControlKind::Button, "修改总的弹击次数", 208, 110, 94, 14, 0}}};
}

}  // namespace

CServiceParaDlg::CServiceParaDlg(CSystemConfigureDlg& owner)
    : CSettingsPage(ServiceParaTemplate(), owner), m_LastService(1899, 12, 30) {
  On(idc_service::Read, plat::Notify::Clicked, [this] { SendRead(kReadService); });
  On(idc_service::WriteLastService, plat::Notify::Clicked, [this] { Owner().StartOperation(op::kLastService); });
  On(idc_service::WriteImpacts, plat::Notify::Clicked, [this] { Owner().StartOperation(op::kTotalImpacts); });
}

bool CServiceParaDlg::OnInitDialog() {
  // The lower bound lies before 30 December 1899, so the picker can show the date m_LastService
  // starts with.
  if (auto* picker = ItemAs<QDateEdit>(idc_service::LastService)) picker->setMinimumDate(QDate(1752, 9, 14));
  return UpdateData(false);
}

void CServiceParaDlg::DoDataExchange(plat::DataExchange& dx) {
  dx.Date(idc_service::LastService, m_LastService);
  dx.UInt(idc_service::Impacts, m_TotalImpacts);
}

void CServiceParaDlg::ShowServicePara() {
  using namespace idc_service;
  MarkRead();
  const ServiceParaRecord& r = m_Record;
  SetItemText(PowerOns, plat::Format("%u", r.powerOns));
  SetItemText(Impacts, plat::Format("%u", r.impacts));
  SetItemText(SinceService, plat::Format("%u", r.sinceService));
  // Years up to 1950 are raised to 1950: year 0, month 3, day 5 shows as 5 March 1950. A month or
  // day of 0 stays invalid whatever the year.
  const QDate day(r.year <= 1950 ? 1950 : r.year, r.month, r.day);
  m_LastService = day;  // an impossible day marks the field invalid; the picker keeps its day
  if (day.isValid()) SetDate(LastService, day);
}

// Recording a service sends no field of the page, so it needs no earlier read and no question.
bool CServiceParaDlg::WritesPageValues(int code) const { return code == op::kTotalImpacts; }

bool CServiceParaDlg::CheckInput(int code) {
  if (code != op::kTotalImpacts) return true;
  long long v = 0;
  // The upper bound is the largest 32-bit value, so the cast below loses nothing.
  if (!TakeNumber(idc_service::Impacts, hammer_field::kTotalImpacts, 0, UINT32_MAX, v)) return false;
  m_TotalImpacts = static_cast<std::uint32_t>(v);
  return true;
}

bool CServiceParaDlg::Write(int code) {
  // The command goes out without data; the date in the picker is not part of it.
  if (code == op::kLastService) {
    Owner().Link()->SendCommand(LinkCommand(kCmdWrite, kWriteService));
    return true;
  }
  // The repeated check refreshes m_TotalImpacts from the field as it stands now, not as it stood
  // when the button was clicked.
  if (code != op::kTotalImpacts || !CheckInput(code)) return false;
  std::array<std::uint8_t, 4> be{};
  // The count goes high byte first: 100000 becomes 00 01 86 A0.
  plat::StoreBe32(be, 0, m_TotalImpacts);
  Owner().Link()->SendTotalImpacts(be);
  return true;
}
