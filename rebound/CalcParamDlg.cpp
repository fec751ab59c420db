#include "CalcParamDlg.h"

#include "RebCurveFiles.h"
#include "RebUtil.h"
#include "Resource.h"
#include "text/CFormat.h"
#include "text/GbkText.h"
#include "ui/Prompts.h"

namespace {

bool OutlierCurve(int id) { return id == 2 || (id >= 21 && id <= 25); }

// Curves corrected both by factor and by amount (ids 0, 4, 7, 8, 9, 12, 13, 14).
bool FactorOrAmountCurve(int id) {
  return id == 0 || id == 4 || id == 7 || id == 8 || id == 9 || id == 12 || id == 13 || id == 14;
}

}  // namespace

CCalcParamDlg::CCalcParamDlg() : plat::Dialog(CalcParamTemplate()) {
  On(1046, plat::Notify::Clicked, [this] { OnKindClicked(1); });
  On(1057, plat::Notify::Clicked, [this] { OnKindClicked(0); });
  On(1071, plat::Notify::SelChange, [this] { OnCurveChosen(1); });
  On(1049, plat::Notify::SelChange, [this] { OnCurveChosen(0); });
  for (int id : {1098, 1055, 1056})
    On(id, plat::Notify::Clicked, [this] {
      UpdateData(true);
      UpdateCorrectionControls();
    });
  for (int id : {1120, 1121})
    On(id, plat::Notify::Clicked, [this] {
      UpdateData(true);
      EnableItem(1054, m_nUseAmount == 0);
      EnableItem(1072, m_nUseAmount == 1);
    });
}

void CCalcParamDlg::DoDataExchange(plat::DataExchange& dx) {
  dx.Radio(1057, m_nKind);
  dx.Float(1054, m_fFactor);
  dx.Float(1051, m_fA);
  dx.Float(1052, m_fB);
  dx.Float(1053, m_fC);
  dx.ComboIndex(1049, m_nRegIndex);
  dx.ComboIndex(1071, m_nDedIndex);
  dx.Radio(1098, m_nMethod);
  dx.ComboIndex(1103, m_nConfIndex);
  dx.Check(1102, m_bOutliersOnly);
  dx.Radio(1120, m_nUseAmount);
  dx.Float(1072, m_fAmount);
  dx.Text(1197, m_strStandard);
}

bool CCalcParamDlg::OnInitDialog() {
  for (const auto& n : m_RegNames) ComboAdd(1049, plat::GbkToUtf8(n));
  for (const auto& n : m_DedNames) ComboAdd(1071, plat::GbkToUtf8(n));
  ComboSetSel(1049, m_nRegIndex);
  ComboSetSel(1071, m_nDedIndex);
  EnableItem(1051, false);
  EnableItem(1052, false);
  EnableItem(1053, false);
  // With an empty list the current curve name stays as it was.
  if (m_nKind == 1) {
    if (m_nDedIndex >= 0 && m_nDedIndex < static_cast<int>(m_DedNames.size())) m_szCurveName = m_DedNames[m_nDedIndex];
    EnableItem(1049, false);
  } else {
    if (m_nRegIndex >= 0 && m_nRegIndex < static_cast<int>(m_RegNames.size())) m_szCurveName = m_RegNames[m_nRegIndex];
    EnableItem(1071, false);
  }
  ShowCoefficients();
  for (float c : kConfidenceLevels) ComboAdd(1103, plat::Format("%.2f", static_cast<double>(c)));
  ComboSetSel(1103, m_nConfIndex);
  UpdateOutlierControls();
  UpdateCorrectionControls();
  return true;
}

void CCalcParamDlg::ShowCoefficients() {
  // The last matching file wins; the search ends, without a message, at a file
  // that cannot be opened, and passes over one that is not a curve.
  for (const CurveFileEntry& e : ListCurveFiles(m_strCurveFolder, CurveOpenFailure::Silent)) {
    if (e.name != m_szCurveName || !CurveFitsKind(e.regulation, m_nKind)) continue;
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

void CCalcParamDlg::UpdateOutlierControls() {
  m_nCurveId = static_cast<std::int16_t>(CurveIdOf(m_szCurveName));
  EnableItem(1103, OutlierCurve(m_nCurveId));
  EnableItem(1102, OutlierCurve(m_nCurveId));
}

void CCalcParamDlg::UpdateCorrectionControls() {
  m_nCurveId = static_cast<std::int16_t>(CurveIdOf(m_szCurveName));
  m_strStandard = plat::GbkToUtf8(plat::GetField(kCurveStandards[m_nCurveId]));
  if (m_nMethod != 1 && m_nMethod != 2) {
    for (int id : {1120, 1121, 1054, 1072}) EnableItem(id, false);
  } else if (!FactorOrAmountCurve(m_nCurveId)) {
    // These curves are corrected by an amount only.
    m_nUseAmount = 1;
    EnableItem(1120, false);
    EnableItem(1054, false);
    EnableItem(1121, true);
    EnableItem(1072, true);
  } else {
    EnableItem(1120, true);
    EnableItem(1121, true);
    EnableItem(1054, m_nUseAmount == 0);
    EnableItem(1072, m_nUseAmount == 1);
  }
  UpdateData(false);
}

void CCalcParamDlg::OnKindClicked(int kind) {
  UpdateData(true);
  EnableItem(1049, kind == 0);
  EnableItem(1071, kind == 1);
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
  const int index = ComboGetSel(kind == 1 ? 1071 : 1049);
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
    plat::MessageBox("没找到相应的测强曲线", plat::Buttons::Ok, plat::Icon::Warning);
    return;
  }
  EndDialog(plat::kIdOk);
}
