// Page 136 of the settings dialog: the system parameters, written one by one
// (6-12, 19).
#pragma once
#include <array>
#include <cstdint>
#include <span>

#include "SettingsPage.h"
#include "SettingsRecords.h"

// CheckInput must accept a code before Write can send it; the value members carry typed numbers
// from one to the other.
class CSystemParaDlg : public CSettingsPage {
  Q_OBJECT
 public:
  explicit CSystemParaDlg(CSystemConfigureDlg& owner);
  // To be filled before ShowSystemPara is called.
  h476::SystemParaRecord m_Record;
  std::uint8_t m_Minutes = 0;
  std::uint8_t m_Backlight = 0;
  float m_Calibration = 0;
  std::array<std::uint8_t, 6> m_Address{};
  void ShowSystemPara();
  bool CheckInput(int code) override;
  bool Write(int code) override;
  bool WritesPageValues(int code) const override;

 protected:
  bool OnInitDialog() override;

 private:
  // Sets m_Calibration when the typed text is accepted.
  bool TakeCalibration();
  void SendSetting(std::uint8_t sub, std::span<const std::uint8_t> data);
};
