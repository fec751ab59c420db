// The summary of a conversion run with failures (dialog 104): the summary line,
// why each file failed in a read-only area that scrolls, and 确定. The box
// grows to show every failure where the screen has room and never grows past
// the screen its owner is on: what does not fit scrolls, and 确定 stays on the
// screen.
#pragma once
#include <string>
#include <vector>

#include "ui/Dialog.h"

class CSummaryDlg : public plat::Dialog {
 public:
  CSummaryDlg(std::string summary, const std::vector<std::string>& failures, QWidget* parent = nullptr);

 protected:
  bool OnInitDialog() override;

 private:
  // Sizes the box and its controls for the texts and the screen.
  void FitToScreen();

  std::string summary_;
  std::string failures_;
};
