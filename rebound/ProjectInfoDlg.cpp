#include "ProjectInfoDlg.h"

#include <QDateTime>

#include "DefaultSetInfo.h"
#include "HTRecords.h"
#include "RebUtil.h"
#include "Resource.h"
#include "text/CFormat.h"
#include "text/GbkText.h"

using plat::GbkToUtf8;
using plat::GetField;
using plat::SetField;
using plat::Utf8ToGbk;

namespace {

const char* const kStructureTypes[] = {"砖混", "框架", "剪力墙", "框架-剪力墙", "筒体", "其他"};

template <std::size_t N> std::string Text(const char (&field)[N]) { return GbkToUtf8(GetField(field)); }
template <std::size_t N> void Put(char (&field)[N], const std::string& utf8) { SetField(field, Utf8ToGbk(utf8)); }

// The GBK bytes a header text field holds: its size less the closing zero.
constexpr int Room(std::size_t size) { return static_cast<int>(size) - 1; }

// A text edit, the dialog's text it exchanges and the room of the header
// field that text goes to: the edit takes no more.
struct TextEdit {
  int id;
  std::string CProjectInfoDlg::*text;
  int room;
};

using D = CProjectInfoDlg;
using H = CommonInfo;

// The edits before the structure type and after it, in the dialog's order.
constexpr TextEdit kEditsBefore[] = {
    {idc_project::ProjectName, &D::m_strProjectName, Room(sizeof H::m_ProjectName)},
    {idc_project::ProjectAddress, &D::m_strProjectAddress, Room(sizeof H::m_ProjectAddress)},
    {idc_project::DesignUnit, &D::m_strDesignUnit, Room(sizeof H::m_DesignUnit)},
    {idc_project::BuildUnit, &D::m_strBuildUnit, Room(sizeof H::m_BuildUnit)},
    {idc_project::OwnerUnit, &D::m_strOwnerUnit, Room(sizeof H::m_OwnerUnit)},
    {idc_project::SupervisionUnit, &D::m_strSupervisionUnit, Room(sizeof H::m_SupervisionUnit)},
    {idc_project::ReportNo, &D::m_strReportNo, Room(sizeof H::m_ReportNo)},
    {idc_project::TestUnit, &D::m_strTestUnit, Room(sizeof H::m_TestUnit)},
    {idc_project::CertNo, &D::m_strCertNo, Room(sizeof H::m_TestUnitCertNo)},
    {idc_project::ClientUnit, &D::m_strClientUnit, Room(sizeof H::m_ClientUnit)},
};
constexpr TextEdit kEditsAfter[] = {
    {idc_project::ConsignNo, &D::m_strConsignNo, Room(sizeof H::m_ConsignNo)},
    {idc_project::InspectionNo, &D::m_strInspectionNo, Room(sizeof H::m_InspectionNo)},
    {idc_project::StructureText, &D::m_strStructureText, Room(sizeof H::m_StructureText)},
    {idc_project::UnitAddress, &D::m_strUnitAddress, Room(sizeof H::m_TestUnitAddress)},
    {idc_project::CompKind, &D::m_strCompKind, Room(sizeof H::m_CompKindName)},
    {idc_project::PostCode, &D::m_strPostCode, Room(sizeof H::m_PostCode)},
    {idc_project::Phone, &D::m_strPhone, Room(sizeof H::m_ContactPhone)},
    {idc_project::Contact, &D::m_strContact, Room(sizeof H::m_ContactPerson)},
    {idc_project::Fax, &D::m_strFax, Room(sizeof H::m_ContactFax)},
};

}  // namespace

QDate DateOfText(const std::string& gbk) {
  if (!IsValidDateText(gbk)) return QDate::currentDate();
  return QDateTime::fromSecsSinceEpoch(static_cast<qint64>(DateTextToTime(gbk))).date();
}

std::string TextOfDate(const QDate& d) { return Utf8ToGbk(plat::Format("%4d年%02d月%02d日", d.year(), d.month(), d.day())); }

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
  for (const TextEdit& e : kEditsBefore) dx.Text(e.id, this->*e.text, e.room);
  dx.ComboIndex(idc_project::StructureType, m_nStructureType);
  for (const TextEdit& e : kEditsAfter) dx.Text(e.id, this->*e.text, e.room);
}

bool CProjectInfoDlg::OnInitDialog() {
  for (const char* t : kStructureTypes) ComboAdd(idc_project::StructureType, t);
  const CommonInfo& h = *m_pHeader;
  m_nStructureType = h.m_StructureType;
  ComboSetSel(idc_project::StructureType, m_nStructureType);
  EnableItem(idc_project::StructureText, m_nStructureType == 5);
  SetDateFormat(idc_project::ConsignDate, "yyyy年MM月dd日");
  SetDateFormat(idc_project::CalcDate, "yyyy年MM月dd日");
  m_strProjectName = Text(h.m_ProjectName);
  m_strProjectAddress = Text(h.m_ProjectAddress);
  m_strDesignUnit = Text(h.m_DesignUnit);
  m_strBuildUnit = Text(h.m_BuildUnit);
  m_strOwnerUnit = Text(h.m_OwnerUnit);
  m_strSupervisionUnit = Text(h.m_SupervisionUnit);
  m_strClientUnit = Text(h.m_ClientUnit);
  m_strTestUnit = Text(h.m_TestUnit);
  m_strCertNo = Text(h.m_TestUnitCertNo);
  m_strStructureText = Text(h.m_StructureText);
  m_dtConsign = DateOfText(GetField(h.m_ConsignDate));
  m_dtCalc = DateOfText(GetField(h.m_CalcDate));
  m_strReportNo = Text(h.m_ReportNo);
  m_strConsignNo = Text(h.m_ConsignNo);
  m_strInspectionNo = Text(h.m_InspectionNo);
  m_strCompKind = Text(h.m_CompKindName);
  m_strUnitAddress = Text(h.m_TestUnitAddress);
  m_strPostCode = Text(h.m_PostCode);
  m_strPhone = Text(h.m_ContactPhone);
  m_strContact = Text(h.m_ContactPerson);
  m_strFax = Text(h.m_ContactFax);
  UpdateData(false);
  return true;
}

void CProjectInfoDlg::OnDefaults() {
  DefaultSetInfo d;
  if (!LoadDefaults(m_strDefaultsPath, d)) return;
  UpdateData(true);
  m_dtCalc = DateOfText(GetField(d.m_CalcDate));
  m_dtConsign = DateOfText(GetField(d.m_ConsignDate));
  m_strProjectName = Text(d.m_ProjectName);
  m_strProjectAddress = Text(d.m_ProjectAddress);
  m_strDesignUnit = Text(d.m_DesignUnit);
  m_strBuildUnit = Text(d.m_BuildUnit);
  m_strOwnerUnit = Text(d.m_OwnerUnit);
  m_strSupervisionUnit = Text(d.m_SupervisionUnit);
  m_strClientUnit = Text(d.m_ClientUnit);
  m_strTestUnit = Text(d.m_TestUnit);
  m_strCertNo = Text(d.m_TestUnitCertNo);
  m_strReportNo = Text(d.m_ReportNo);
  m_nStructureType = d.m_StructureType;
  m_strStructureText = Text(d.m_StructureText);
  m_strUnitAddress = Text(d.m_TestUnitAddress);
  m_strPostCode = Text(d.m_PostCode);
  m_strPhone = Text(d.m_ContactPhone);
  m_strContact = Text(d.m_ContactPerson);
  m_strFax = Text(d.m_ContactFax);
  UpdateData(false);
  EnableItem(idc_project::StructureText, m_nStructureType == 5);
}

void CProjectInfoDlg::OnOK() {
  // the exchange has cut every text to its field's room
  if (!UpdateData(true)) return;
  CommonInfo& h = *m_pHeader;
  Put(h.m_ProjectName, m_strProjectName);
  Put(h.m_ProjectAddress, m_strProjectAddress);
  Put(h.m_DesignUnit, m_strDesignUnit);
  Put(h.m_BuildUnit, m_strBuildUnit);
  Put(h.m_OwnerUnit, m_strOwnerUnit);
  Put(h.m_SupervisionUnit, m_strSupervisionUnit);
  Put(h.m_ClientUnit, m_strClientUnit);
  Put(h.m_TestUnit, m_strTestUnit);
  Put(h.m_TestUnitCertNo, m_strCertNo);
  h.m_StructureType = static_cast<std::int16_t>(m_nStructureType);
  Put(h.m_StructureText, m_strStructureText);
  SetField(h.m_ConsignDate, TextOfDate(m_dtConsign));
  SetField(h.m_CalcDate, TextOfDate(m_dtCalc));
  Put(h.m_ReportNo, m_strReportNo);
  Put(h.m_ConsignNo, m_strConsignNo);
  Put(h.m_InspectionNo, m_strInspectionNo);
  Put(h.m_TestUnitAddress, m_strUnitAddress);
  Put(h.m_CompKindName, m_strCompKind);
  Put(h.m_PostCode, m_strPostCode);
  Put(h.m_ContactPhone, m_strPhone);
  Put(h.m_ContactPerson, m_strContact);
  Put(h.m_ContactFax, m_strFax);

  DefaultSetInfo& d = *m_pDefaults;
  plat::CopyField(d.m_ProjectName, h.m_ProjectName);
  plat::CopyField(d.m_ProjectAddress, h.m_ProjectAddress);
  plat::CopyField(d.m_DesignUnit, h.m_DesignUnit);
  plat::CopyField(d.m_BuildUnit, h.m_BuildUnit);
  plat::CopyField(d.m_OwnerUnit, h.m_OwnerUnit);
  plat::CopyField(d.m_SupervisionUnit, h.m_SupervisionUnit);
  plat::CopyField(d.m_ClientUnit, h.m_ClientUnit);
  plat::CopyField(d.m_TestUnit, h.m_TestUnit);
  plat::CopyField(d.m_TestUnitCertNo, h.m_TestUnitCertNo);
  d.m_StructureType = h.m_StructureType;
  plat::CopyField(d.m_StructureText, h.m_StructureText);
  plat::CopyField(d.m_ConsignDate, h.m_ConsignDate);
  plat::CopyField(d.m_CalcDate, h.m_CalcDate);
  plat::CopyField(d.m_ReportNo, h.m_ReportNo);
  plat::CopyField(d.m_TestUnitAddress, h.m_TestUnitAddress);
  plat::CopyField(d.m_PostCode, h.m_PostCode);
  plat::CopyField(d.m_ContactPhone, h.m_ContactPhone);
  plat::CopyField(d.m_ContactPerson, h.m_ContactPerson);
  plat::CopyField(d.m_ContactFax, h.m_ContactFax);
  EndDialog(plat::kIdOk);
}
