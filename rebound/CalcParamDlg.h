// CCalcParamDlg: chooses the project's strength curve, the strength
// correction, the confidence level and the outlier option.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "ui/Dialog.h"

// The confidence levels offered, in order.
inline constexpr float kConfidenceLevels[4] = {0.95f, 0.90f, 0.80f, 0.75f};

class CCalcParamDlg : public plat::Dialog {
 public:
  CCalcParamDlg();

  std::vector<std::string> m_RegNames;  // GBK, the document's list order
  std::vector<std::string> m_DedNames;  // GBK
  std::string m_szCurveName;            // GBK
  std::int16_t m_nCurveId = 0;
  int m_nKind = -1;
  float m_fFactor = 0;
  float m_fA = 0, m_fB = 0, m_fC = 0;
  int m_nRegIndex = -1;
  int m_nDedIndex = -1;
  int m_nMethod = 0;
  int m_nConfIndex = -1;
  int m_bOutliersOnly = 0;
  int m_nUseAmount = -1;
  float m_fAmount = 0;
  std::string m_strStandard;  // UTF-8
  // Where the curve files are looked up for the coefficients.
  std::string m_strCurveFolder;

  void ShowCoefficients();
  void UpdateOutlierControls();
  void UpdateCorrectionControls();

 protected:
  void DoDataExchange(plat::DataExchange& dx) override;
  bool OnInitDialog() override;
  // Closes only with a curve of the kind chosen: without one (no dedicated
  // curve installed) it says so and the dialog stays open.
  void OnOK() override;

 private:
  void OnKindClicked(int kind);
  void OnCurveChosen(int kind);
};
