// CProjectInfoDlg: edits the project texts of the open file's header and
// keeps most of them as the defaults of the next new project.
#pragma once
#include <QDate>
#include <string>

#include "ui/Dialog.h"

struct CommonInfo;
struct DefaultSetInfo;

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

 protected:
  void DoDataExchange(plat::DataExchange& dx) override;
  bool OnInitDialog() override;
  void OnOK() override;
};

// The date of a date text ("2013年01月01日", GBK); today when it is not valid.
QDate DateOfText(const std::string& gbk);
// "%4d年%02d月%02d日" of a date (GBK).
std::string TextOfDate(const QDate& date);
