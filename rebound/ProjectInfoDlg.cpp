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

// The first `bytes` GBK bytes of a UTF-8 text, cut at a character boundary.
std::string Cut(const std::string& utf8, std::size_t bytes) {
  return GbkToUtf8(plat::GbkCut(Utf8ToGbk(utf8), bytes));
}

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
  dx.Text(idc_project::ProjectName, m_strProjectName, 99);
  dx.Text(idc_project::ProjectAddress, m_strProjectAddress, 99);
  dx.Text(idc_project::DesignUnit, m_strDesignUnit, 99);
  dx.Text(idc_project::BuildUnit, m_strBuildUnit, 99);
  dx.Text(idc_project::OwnerUnit, m_strOwnerUnit, 99);
  dx.Text(idc_project::SupervisionUnit, m_strSupervisionUnit, 99);
  dx.Text(idc_project::ReportNo, m_strReportNo, 19);
  dx.Text(idc_project::TestUnit, m_strTestUnit, 99);
  dx.Text(idc_project::CertNo, m_strCertNo, 19);
  dx.Text(idc_project::ClientUnit, m_strClientUnit, 99);
  dx.ComboIndex(idc_project::StructureType, m_nStructureType);
  dx.Text(idc_project::ConsignNo, m_strConsignNo);
  dx.Text(idc_project::InspectionNo, m_strInspectionNo, 20);
  dx.Text(idc_project::StructureText, m_strStructureText, 30);
  dx.Text(idc_project::UnitAddress, m_strUnitAddress, 99);
  dx.Text(idc_project::CompKind, m_strCompKind, 50);
  dx.Text(idc_project::PostCode, m_strPostCode, 10);
  dx.Text(idc_project::Phone, m_strPhone, 20);
  dx.Text(idc_project::Contact, m_strContact, 20);
  dx.Text(idc_project::Fax, m_strFax, 20);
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
  if (!UpdateData(true)) return;
  // Each text to its field's width minus one byte.
  for (std::string* s : {&m_strProjectName, &m_strProjectAddress, &m_strDesignUnit, &m_strBuildUnit, &m_strOwnerUnit,
                         &m_strSupervisionUnit, &m_strClientUnit, &m_strTestUnit, &m_strUnitAddress})
    *s = Cut(*s, 99);
  for (std::string* s : {&m_strCertNo, &m_strReportNo, &m_strConsignNo, &m_strInspectionNo, &m_strContact, &m_strPhone,
                         &m_strFax})
    *s = Cut(*s, 19);
  m_strStructureText = Cut(m_strStructureText, 29);
  m_strCompKind = Cut(m_strCompKind, 49);
  m_strPostCode = Cut(m_strPostCode, 9);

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
