// CRenameCompDlg: renames one component; its line names the component, the
// old-name field shows its original name.
#pragma once
#include <string>

#include "ui/Dialog.h"

class CRenameCompDlg : public plat::Dialog {
 public:
  CRenameCompDlg();

  std::string m_strLine;     // UTF-8, "第%d个构件"
  std::string m_strOldName;  // UTF-8
  std::string m_strNewName;  // UTF-8; at most the GBK bytes a name holds

 protected:
  void DoDataExchange(plat::DataExchange& dx) override;
};
