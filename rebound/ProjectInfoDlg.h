// CProjectInfoDlg: edits the project texts of the open file's header and
// keeps most of them as the defaults of the next new project.
#pragma once
#include <QDate>
#include <string>
#include <type_traits>

#include "DefaultSetInfo.h"
#include "HTRecords.h"
#include "Resource.h"
#include "ui/Dialog.h"

class CProjectInfoDlg : public plat::Dialog {
 public:
  CProjectInfoDlg();

  QDate m_dtCalc;
  QDate m_dtConsign;
  std::string m_strProjectName;  // UTF-8 texts
  std::string m_strProjectAddress;
  std::string m_strDesignUnit;
  std::string m_strBuildUnit;
  std::string m_strOwnerUnit;
  std::string m_strSupervisionUnit;
  std::string m_strReportNo;
  std::string m_strTestUnit;
  std::string m_strCertNo;
  std::string m_strClientUnit;
  int m_nStructureType = 0;
  std::string m_strConsignNo;
  std::string m_strInspectionNo;
  std::string m_strStructureText;
  std::string m_strUnitAddress;
  std::string m_strCompKind;
  std::string m_strPostCode;
  std::string m_strPhone;
  std::string m_strContact;
  std::string m_strFax;
  CommonInfo* m_pHeader = nullptr;
  DefaultSetInfo* m_pDefaults = nullptr;
  // The defaults file that 缺省值 reads.
  std::string m_strDefaultsPath;

  void OnDefaults();

  // Every text of the dialog once, in the dialog's order: its edit, this
  // dialog's member, the header's field, the defaults' field that keeps it
  // for the next project (nullptr: not kept) and whether a new project starts
  // from the kept text (the others only 缺省值 reads back).
  template <class Visit> static void EachText(Visit&& visit);
  // Whether the defaults' field EachText hands over (of type Kept) is one: a
  // visitor uses it under `if constexpr`, as nullptr names no field.
  template <class Kept> static constexpr bool kIsKept = !std::is_null_pointer_v<Kept>;

 protected:
  void DoDataExchange(plat::DataExchange& dx) override;
  bool OnInitDialog() override;
  void OnOK() override;
};

template <class Visit> void CProjectInfoDlg::EachText(Visit&& v) {
  using D = CProjectInfoDlg;
  using H = CommonInfo;
  using S = DefaultSetInfo;
  namespace id = idc_project;
  constexpr bool kNew = true, kDialog = false;
  v(id::ProjectName, &D::m_strProjectName, &H::m_ProjectName, &S::m_ProjectName, kNew);
  v(id::ProjectAddress, &D::m_strProjectAddress, &H::m_ProjectAddress, &S::m_ProjectAddress, kNew);
  v(id::DesignUnit, &D::m_strDesignUnit, &H::m_DesignUnit, &S::m_DesignUnit, kNew);
  v(id::BuildUnit, &D::m_strBuildUnit, &H::m_BuildUnit, &S::m_BuildUnit, kNew);
  v(id::OwnerUnit, &D::m_strOwnerUnit, &H::m_OwnerUnit, &S::m_OwnerUnit, kNew);
  v(id::SupervisionUnit, &D::m_strSupervisionUnit, &H::m_SupervisionUnit, &S::m_SupervisionUnit, kNew);
  v(id::ReportNo, &D::m_strReportNo, &H::m_ReportNo, &S::m_ReportNo, kNew);
  v(id::TestUnit, &D::m_strTestUnit, &H::m_TestUnit, &S::m_TestUnit, kNew);
  v(id::CertNo, &D::m_strCertNo, &H::m_TestUnitCertNo, &S::m_TestUnitCertNo, kNew);
  v(id::ClientUnit, &D::m_strClientUnit, &H::m_ClientUnit, &S::m_ClientUnit, kNew);
  v(id::ConsignNo, &D::m_strConsignNo, &H::m_ConsignNo, nullptr, false);
  v(id::InspectionNo, &D::m_strInspectionNo, &H::m_InspectionNo, nullptr, false);
  v(id::StructureText, &D::m_strStructureText, &H::m_StructureText, &S::m_StructureText, kNew);
  v(id::UnitAddress, &D::m_strUnitAddress, &H::m_TestUnitAddress, &S::m_TestUnitAddress, kDialog);
  v(id::CompKind, &D::m_strCompKind, &H::m_CompKindName, nullptr, false);
  v(id::PostCode, &D::m_strPostCode, &H::m_PostCode, &S::m_PostCode, kDialog);
  v(id::Phone, &D::m_strPhone, &H::m_ContactPhone, &S::m_ContactPhone, kDialog);
  v(id::Contact, &D::m_strContact, &H::m_ContactPerson, &S::m_ContactPerson, kDialog);
  v(id::Fax, &D::m_strFax, &H::m_ContactFax, &S::m_ContactFax, kDialog);
}

// The date of a date text ("2013年01月01日", GBK); today when it is not valid.
QDate DateOfText(const std::string& gbk);
// "%4d年%02d月%02d日" of a date (GBK).
std::string TextOfDate(const QDate& date);
