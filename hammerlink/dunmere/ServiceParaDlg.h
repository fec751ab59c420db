// Page 138 of the settings dialog: the service counters; records a service
// (15) and sets the total number of impacts (16).
#pragma once
#include <QDate>
#include <cstdint>

#include "SettingsPage.h"
#include "SettingsRecords.h"

class CServiceParaDlg : public CSettingsPage {
  Q_OBJECT
 public:
  explicit CServiceParaDlg(CSystemConfigureDlg& owner);
  h476::ServiceParaRecord m_Record;
  std::uint32_t m_TotalImpacts = 0;
  QDate m_LastService;  // 30 December 1899 until the first reply
  void ShowServicePara();
  bool CheckInput(int code) override;
  bool Write(int code) override;
  bool WritesPageValues(int code) const override;
  void DoDataExchange(plat::DataExchange& dx) override;

 protected:
  bool OnInitDialog() override;
};
