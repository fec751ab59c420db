// CPasswordDlg: checks the edit-permission password (mode 0, "输入") or
// changes it (mode 1, "修改").
#pragma once
#include <string>

#include "ui/Dialog.h"

class CPasswordDlg : public plat::Dialog {
 public:
  CPasswordDlg();

  std::string m_strNew;       // UTF-8
  std::string m_strNewAgain;
  std::string m_strPassword;
  int m_nMode = 0;
  // The stored value of the password; replaced by the stored form of the new
  // password in change mode, and by the hash of a password that matched a
  // value kept in clear.
  std::string m_strStored;
  bool m_bStoredChanged = false;

 protected:
  void DoDataExchange(plat::DataExchange& dx) override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  void EnableNewEdits();
};
