/*
 * Lets the user pick a curve by kind and name and keeps the dependent controls in step. A click or
 * choice first reads the controls into the members with UpdateData(true); a change of curve then
 * runs ShowCoefficients, UpdateOutlierControls and UpdateCorrectionControls, the last two going
 * from the curve's name to its id and from there to its rules. UpdateCorrectionControls comes last
 * because its UpdateData(false) writes the members, new coefficients included, back to the screen.
 */
#include "CalcParamDlg.h"

#include "RebCurveFiles.h"
#include "RebUtil.h"
#include "Resource.h"
#include "text/CFormat.h"
#include "text/GbkText.h"
#include "ui/Prompts.h"

CCalcParamDlg::CCalcParamDlg() : plat::Dialog(CalcParamTemplate()) {
  On(idc_calc::DedicatedKind, plat::Notify::Clicked, [this] { OnKindClicked(1); });
  On(idc_calc::RegulationKind, plat::Notify::Clicked, [this] { OnKindClicked(0); });
  On(idc_calc::DedicatedCurve, plat::Notify::SelChange, [this] { OnCurveChosen(1); });
  On(idc_calc::RegulationCurve, plat::Notify::SelChange, [this] { OnCurveChosen(0); });
  for (int id : {idc_calc::MethodNone, idc_calc::MethodCores, idc_calc::MethodCubes})
    On(id, plat::Notify::Clicked, [this] {
      // Read first: UpdateCorrectionControls decides by m_nMethod and then rewrites the controls
      // from the members, which would undo the click.
      UpdateData(true);
      UpdateCorrectionControls();
    });
  for (int id : {idc_calc::UseFactor, idc_calc::UseAmount})
    On(id, plat::Notify::Clicked, [this] {
      UpdateData(true);
      EnableItem(idc_calc::Factor, m_nUseAmount == 0);
      EnableItem(idc_calc::Amount, m_nUseAmount == 1);
    });
}

// One list serves both directions of UpdateData. The curve's name and id are not in it; the
// handlers set them.
void CCalcParamDlg::DoDataExchange(plat::DataExchange& dx) {
  dx.Radio(idc_calc::RegulationKind, m_nKind);
  dx.Float(idc_calc::Factor, m_fFactor);
  dx.Float(idc_calc::A, m_fA);
  dx.Float(idc_calc::B, m_fB);
  dx.Float(idc_calc::C, m_fC);
  dx.ComboIndex(idc_calc::RegulationCurve, m_nRegIndex);
  dx.ComboIndex(idc_calc::DedicatedCurve, m_nDedIndex);
  dx.Radio(idc_calc::MethodNone, m_nMethod);
  dx.ComboIndex(idc_calc::Confidence, m_nConfIndex);
  dx.Check(idc_calc::OutliersOnly, m_bOutliersOnly);
  dx.Radio(idc_calc::UseFactor, m_nUseAmount);
  dx.Float(idc_calc::Amount, m_fAmount);
  dx.Text(idc_calc::Standard, m_strStandard);
}

bool CCalcParamDlg::OnInitDialog() {
  for (const auto& n : m_RegNames) ComboAdd(idc_calc::RegulationCurve, plat::GbkToUtf8(n));
  for (const auto& n : m_DedNames) ComboAdd(idc_calc::DedicatedCurve, plat::GbkToUtf8(n));
  ComboSetSel(idc_calc::RegulationCurve, m_nRegIndex);
  ComboSetSel(idc_calc::DedicatedCurve, m_nDedIndex);
  // The coefficients come from the curve's file, so their fields are for display.
  EnableItem(idc_calc::A, false);
  EnableItem(idc_calc::B, false);
  EnableItem(idc_calc::C, false);
  // With an empty list the current curve name stays as it was.
  if (m_nKind == 1) {
    if (m_nDedIndex >= 0 && m_nDedIndex < static_cast<int>(m_DedNames.size())) m_szCurveName = m_DedNames[m_nDedIndex];
    EnableItem(idc_calc::RegulationCurve, false);
  } else {
    if (m_nRegIndex >= 0 && m_nRegIndex < static_cast<int>(m_RegNames.size())) m_szCurveName = m_RegNames[m_nRegIndex];
    EnableItem(idc_calc::DedicatedCurve, false);
  }
  ShowCoefficients();
  // m_nConfIndex is a place in kConfidenceLevels, so 0 selects "0.95"; the list must be filled
  // before the selection is set.
  for (float c : kConfidenceLevels) ComboAdd(idc_calc::Confidence, plat::Format("%.2f", static_cast<double>(c)));
  ComboSetSel(idc_calc::Confidence, m_nConfIndex);
  UpdateOutlierControls();
  UpdateCorrectionControls();
  return true;
}

void CCalcParamDlg::ShowCoefficients() {
  // The last matching file wins; the search ends, without a message, at a file
  // that cannot be opened, and passes over one that is not a curve.
  for (const CurveFileEntry& e : ListCurveFiles(m_strCurveFolder, CurveOpenFailure::Silent)) {
    if (e.name != m_szCurveName || !CurveFitsKind(e.regulation, m_nKind)) continue;
    // Loaded into a local curve, so a file that throws halfway leaves m_fA, m_fB and m_fC as they
    // were.
    CRebCurve curve;
    try {
      curve.Load(e.path);
    } catch (const std::exception&) {
      continue;
    }
    m_fA = curve.m_A;
    m_fB = curve.m_B;
    m_fC = curve.m_C;
  }
}

// Goes by m_szCurveName, which callers must have brought up to date.
void CCalcParamDlg::UpdateOutlierControls() {
  m_nCurveId = static_cast<std::int16_t>(CurveIdOf(m_szCurveName));
  // the outlier settings only for the curves whose statistics remove outliers
  const bool outliers = calc::RulesOf(m_nCurveId).grubbs;
  EnableItem(idc_calc::Confidence, outliers);
  EnableItem(idc_calc::OutliersOnly, outliers);
}

void CCalcParamDlg::UpdateCorrectionControls() {
  m_nCurveId = static_cast<std::int16_t>(CurveIdOf(m_szCurveName));
  const calc::CurveRules& rules = calc::RulesOf(m_nCurveId);
  m_strStandard = rules.standard;
  if (m_nMethod != 1 && m_nMethod != 2) {
    for (int id : {idc_calc::UseFactor, idc_calc::UseAmount, idc_calc::Factor, idc_calc::Amount}) EnableItem(id, false);
  } else if (!rules.FactorAllowed()) {
    // These rules exclude the factor, so the amount is chosen for the user; the UpdateData(false)
    // at the end moves the radio button.
    m_nUseAmount = 1;
    EnableItem(idc_calc::UseFactor, false);
    EnableItem(idc_calc::Factor, false);
    EnableItem(idc_calc::UseAmount, true);
    EnableItem(idc_calc::Amount, true);
  } else {
    EnableItem(idc_calc::UseFactor, true);
    EnableItem(idc_calc::UseAmount, true);
    // While m_nUseAmount is still -1 neither test holds, and both fields stay disabled until a
    // button is clicked.
    EnableItem(idc_calc::Factor, m_nUseAmount == 0);
    EnableItem(idc_calc::Amount, m_nUseAmount == 1);
  }
  UpdateData(false);
}

// The list not in use is disabled but keeps its index, so switching back takes up its earlier
// choice.
void CCalcParamDlg::OnKindClicked(int kind) {
  UpdateData(true);
  EnableItem(idc_calc::RegulationCurve, kind == 0);
  EnableItem(idc_calc::DedicatedCurve, kind == 1);
  const auto& names = kind == 1 ? m_DedNames : m_RegNames;
  const int index = kind == 1 ? m_nDedIndex : m_nRegIndex;
  if (index >= 0 && index < static_cast<int>(names.size())) m_szCurveName = names[index];
  ShowCoefficients();
  UpdateOutlierControls();
  UpdateCorrectionControls();
}

void CCalcParamDlg::OnCurveChosen(int kind) {
  UpdateData(true);
  const auto& names = kind == 1 ? m_DedNames : m_RegNames;
  // `kind` names the list that sent the notice; with nothing selected the previous curve name
  // stays.
  const int index = ComboGetSel(kind == 1 ? idc_calc::DedicatedCurve : idc_calc::RegulationCurve);
  if (index >= 0 && index < static_cast<int>(names.size())) m_szCurveName = names[index];
  ShowCoefficients();
  UpdateOutlierControls();
  UpdateCorrectionControls();
}

void CCalcParamDlg::OnOK() {
  if (!UpdateData(true)) return;
  const auto& names = m_nKind == 1 ? m_DedNames : m_RegNames;
  const int index = m_nKind == 1 ? m_nDedIndex : m_nRegIndex;
  // The curve name must be one of the kind's list, so that the project never
  // holds a kind and a name that do not belong together.
  if (index < 0 || index >= static_cast<int>(names.size()) || names[index] != m_szCurveName) {
    // Kind 1 with an empty m_DedNames ends here whatever the index, even if m_szCurveName still
    // holds a regulation curve's name.
    plat::MessageBox("没找到相应的测强曲线", plat::Buttons::Ok, plat::Icon::Warning);
    return;
  }
  EndDialog(plat::kIdOk);
}
