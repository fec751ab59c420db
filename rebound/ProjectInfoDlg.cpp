/*
 * Edits a project's texts, structure type and two dates in dialog members that sit between the
 * controls and the records. Opening fills the members from the header and shows them; the defaults
 * button overlays values loaded from the defaults file; OK writes the members to the header and
 * copies the kept ones on to the defaults record. The caller must set both record pointers first,
 * since they are used unchecked.
 */
#include "ProjectInfoDlg.h"

#include <QDateTime>

#include "RebUtil.h"
#include "RecordCopy.h"
#include "text/CFormat.h"
#include "text/GbkText.h"

namespace {

// The position in this list is the value stored in the records, so reordering changes what stored
// numbers mean; 5, the last entry, is the one that enables the free text.
const char* const kStructureTypes[] = {"砖混", "框架", "剪力墙", "框架-剪力墙", "筒体", "其他"};

}  // namespace

QDate DateOfText(const std::string& gbk) {
  if (!IsValidDateText(gbk)) return QDate::currentDate();
  return QDateTime::fromSecsSinceEpoch(static_cast<qint64>(DateTextToTime(gbk))).date();
}

std::string TextOfDate(const QDate& d) { return plat::Utf8ToGbk(plat::Format("%4d年%02d月%02d日", d.year(), d.month(), d.day())); }

CProjectInfoDlg::CProjectInfoDlg() : plat::Dialog(ProjectInfoTemplate()) {
  On(idc_project::StructureType, plat::Notify::SelChange, [this] {
    UpdateData(true);
    EnableItem(idc_project::StructureText, m_nStructureType == 5);
  });
  On(idc_project::Defaults, plat::Notify::Clicked, [this] { OnDefaults(); });
}

void CProjectInfoDlg::DoDataExchange(plat::DataExchange& dx) {
  dx.Date(idc_project::CalcDate, m_dtCalc);
  dx.Date(idc_project::ConsignDate, m_dtConsign);
  // an edit takes no more than its header field holds
  EachText([&](int id, auto text, auto field, auto, bool) { dx.Text(id, this->*text, Room(field)); });
  dx.ComboIndex(idc_project::StructureType, m_nStructureType);
}

bool CProjectInfoDlg::OnInitDialog() {
  for (const char* t : kStructureTypes) ComboAdd(idc_project::StructureType, t);
  const CommonInfo& h = *m_pHeader;
  m_nStructureType = h.m_StructureType;
  ComboSetSel(idc_project::StructureType, m_nStructureType);
  EnableItem(idc_project::StructureText, m_nStructureType == 5);
  SetDateFormat(idc_project::ConsignDate, "yyyy年MM月dd日");
  SetDateFormat(idc_project::CalcDate, "yyyy年MM月dd日");
  EachText([&](int, auto text, auto field, auto, bool) { FromRecord{}(this->*text, h.*field); });
  // A date text that is not valid shows as today, and OK then stores today's date.
  m_dtConsign = DateOfText(plat::GetField(h.m_ConsignDate));
  m_dtCalc = DateOfText(plat::GetField(h.m_CalcDate));
  UpdateData(false);
  return true;
}

void CProjectInfoDlg::OnDefaults() {
  DefaultSetInfo d;
  if (!LoadDefaults(m_strDefaultsPath, d)) return;
  // Takes in what the user has typed first; otherwise the UpdateData(false) below would put old
  // member values back over the texts the defaults do not keep.
  UpdateData(true);
  m_dtCalc = DateOfText(plat::GetField(d.m_CalcDate));
  m_dtConsign = DateOfText(plat::GetField(d.m_ConsignDate));
  // the texts the defaults do not keep stay as they are
  EachText([&](int, auto text, auto, auto kept, bool) {
    if constexpr (kIsKept<decltype(kept)>) FromRecord{}(this->*text, d.*kept);
  });
  m_nStructureType = d.m_StructureType;
  UpdateData(false);
  EnableItem(idc_project::StructureText, m_nStructureType == 5);
}

void CProjectInfoDlg::OnOK() {
  // the exchange has cut every text to its field's room
  if (!UpdateData(true)) return;
  CommonInfo& h = *m_pHeader;
  DefaultSetInfo& d = *m_pDefaults;
  // The defaults copy the header's field, not the member, so both records hold the same stored
  // text.
  EachText([&](int, auto text, auto field, auto kept, bool) {
    ToRecord{}(this->*text, h.*field);
    if constexpr (kIsKept<decltype(kept)>) plat::CopyField(d.*kept, h.*field);
  });
  h.m_StructureType = static_cast<std::int16_t>(m_nStructureType);
  d.m_StructureType = h.m_StructureType;
  plat::SetField(h.m_ConsignDate, TextOfDate(m_dtConsign));
  plat::SetField(h.m_CalcDate, TextOfDate(m_dtCalc));
  plat::CopyField(d.m_ConsignDate, h.m_ConsignDate);
  plat::CopyField(d.m_CalcDate, h.m_CalcDate);
  EndDialog(plat::kIdOk);
}
