// CImportTextDlg: collects text files of the fixed layout in a list and
// converts each into a rebound data file beside it.
#pragma once
#include <string>

#include "TextImport.h"
#include "ui/Dialog.h"

class CImportTextDlg : public plat::Dialog {
 public:
  CImportTextDlg();

  // The data file of the project open in the window (empty: none) and
  // whether the window holds changes not stored. A text converted onto that
  // file is asked for first, saying the window will be reloaded from it (and
  // its changes lost); m_bOpenFileReplaced tells the window to reload.
  std::string m_strOpenPath;
  bool m_bOpenModified = false;
  bool m_bOpenFileReplaced = false;

  void OnSelectFiles();
  void OnClearList();
  // Converts one file into the data file beside it, asking before it
  // replaces one; Failed after the message that says why.
  TextImportResult ImportTextFile(const std::string& path);
  // The data file a text file is converted into: the open project's own file
  // when the names differ only in case, else TextImportOutputPath.
  std::string TargetOf(const std::string& path) const;

 protected:
  void OnOK() override;
};

const plat::DialogTemplate& ImportTextTemplate();
