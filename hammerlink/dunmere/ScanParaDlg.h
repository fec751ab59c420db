// Page 137 of the settings dialog: the scan parameters, written all at once
// (14).
#pragma once
#include <cstdint>
#include <string>

#include "SettingsPage.h"
#include "SettingsRecords.h"

class CScanParaDlg : public CSettingsPage {
  Q_OBJECT
 public:
  explicit CScanParaDlg(CSystemConfigureDlg& owner);
  h476::ScanParaRecord m_Record;
  std::uint8_t m_Upper = 0;
  std::uint8_t m_Lower = 0;
  std::uint8_t m_Areas = 0;
  std::string m_Naming;  // the typed naming rule, 8-bit text
  void ShowScanPara();
  bool CheckInput(int code) override;
  bool Write(int code) override;
  bool WritesPageValues(int code) const override;
  void DoDataExchange(plat::DataExchange& dx) override;

 protected:
  bool OnInitDialog() override;
};
