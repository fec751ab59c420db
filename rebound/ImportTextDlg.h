// CImportTextDlg: collects text files of the fixed layout in a list and
// converts each into a rebound data file beside it.
#pragma once
#include <string>

#include "TextImport.h"
#include "ui/Dialog.h"

class CImportTextDlg : public plat::Dialog {
 public:
  CImportTextDlg();

  void OnSelectFiles();
  void OnClearList();
  // Converts one file into the data file beside it, asking before it
  // replaces one; Failed after the message that says why.
  TextImportResult ImportTextFile(const std::string& path);

 protected:
  void OnOK() override;
};

const plat::DialogTemplate& ImportTextTemplate();
