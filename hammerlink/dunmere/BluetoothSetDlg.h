// Page 139 of the settings dialog: the Bluetooth module's name (20) and PIN
// (21); write only. A name or PIN the module cannot take is refused with its
// limits, never cut or sent as typed; so is a name with a control character
// or a character GBK cannot hold, which would go as '?'.
#pragma once
#include <string>

#include "SettingsPage.h"

class CBluetoothSetDlg : public CSettingsPage {
  Q_OBJECT
 public:
  explicit CBluetoothSetDlg(CSystemConfigureDlg& owner);
  std::string m_Name;     // UTF-8
  std::string m_NameGbk;  // the name as checked and sent
  std::string m_Pin;
  bool CheckInput(int code) override;
  bool Write(int code) override;
  void DoDataExchange(plat::DataExchange& dx) override;
};
