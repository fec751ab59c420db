// Page 135 of the settings dialog: the device information; writes the
// instrument number (2) and the hardware version (4).
#pragma once
#include <cstdint>
#include <string>

#include "HammerProtocol.h"
#include "SettingsPage.h"

class CDeviceInfoDlg : public CSettingsPage {
  Q_OBJECT
 public:
  explicit CDeviceInfoDlg(CSystemConfigureDlg& owner);
  h476::DeviceInfo m_DeviceInfo;
  std::uint8_t m_Main = 0;
  std::uint8_t m_Sub = 0;
  std::int16_t m_Revision = 0;
  std::string m_Number;  // the typed instrument number, 8-bit text
  void ShowDeviceInfo();
  bool CheckInput(int code) override;
  bool Write(int code) override;
  bool WritesPageValues(int code) const override;
  void DoDataExchange(plat::DataExchange& dx) override;

 protected:
  bool OnInitDialog() override;
};
