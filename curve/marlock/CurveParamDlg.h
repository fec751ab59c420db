// CCurveParamDlg (dialog 134): the ranges, name, region and formula of a new
// curve, or of the current one (view-only: its tables stay as they are).
#pragma once
#include "CurveParams.h"
#include "ui/Dialog.h"

class CCurveParamDlg : public plat::Dialog {
 public:
  CCurveParamDlg();

  CurveParams m_Params;

 protected:
  void DoDataExchange(plat::DataExchange& dx) override;
  bool OnInitDialog() override;
  // Ends with OK only when every group passes CheckCurveParams.
  void OnOK() override;

 private:
  void EnableControls();
  void OnTablesChosen();
  void OnFormulaChosen();
};
