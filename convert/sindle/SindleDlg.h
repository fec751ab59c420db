// CSindleDlg (dialog 102): the source kind, a list of files to convert, the
// target layout; converts every file into a text file beside it, or starts
// Tolvane to fetch data from an instrument first.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "ui/Dialog.h"

class CSindleDlg : public plat::Dialog {
 public:
  CSindleDlg();

  int m_nTarget = 0;      // 0 "沃棠数据1", 1 "沃棠数据2"
  int m_nSourceKind = 0;  // 0 rebound data files, 1 .qvz files
  std::string m_strCount;

  void OnSelectFiles();
  void OnListDblClk();
  void OnSourceTypeChanged();
  void OnDataTransfer();
  void OnAbout();

  // The files of the list, in order.
  std::vector<std::string> Files() const;
  // Where Tolvane lies: the Tools folder beside the program (any case).
  static std::string TolvanePath();
  // How long a run goes before its progress window shows (500 ms).
  void SetProgressDelay(int ms) { progressDelayMs_ = ms; }

 protected:
  void DoDataExchange(plat::DataExchange& dx) override;
  bool OnInitDialog() override;
  // Converts the files of the list, shows the summary and ends the dialog.
  void OnOK() override;

 private:
  void ShowCount();

  int progressDelayMs_ = 500;
};
