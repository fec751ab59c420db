// CExportTextDlg: which sections the text export writes and the separator,
// kept in the defaults record.
#pragma once
#include "DefaultSetInfo.h"
#include "ui/Dialog.h"

class CExportTextDlg : public plat::Dialog {
 public:
  explicit CExportTextDlg(DefaultSetInfo* defaults);

  int m_Checks[8] = {};
  int m_nSeparator = 1;

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(plat::DataExchange& dx) override;
  void OnOK() override;

 private:
  DefaultSetInfo* m_pDefaults;
};
