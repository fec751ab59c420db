#include "CurveParamDlg.h"

#include "RebCurve.h"
#include "Resource.h"
#include "text/GbkText.h"

namespace {

constexpr int kRangeEdits[] = {1000, 1001, 1002, 1007, 1008, 1009, 1010, 1011, 1012, 1013, 1014, 1015};
constexpr int kStrengthEdits[] = {1013, 1014, 1015, 1019};
constexpr int kFormulaEdits[] = {1016, 1017, 1018};

}  // namespace

CCurveParamDlg::CCurveParamDlg() : plat::Dialog(CurveParamTemplate()) {
  On(1003, plat::Notify::Clicked, [this] { OnTablesChosen(); });
  On(1004, plat::Notify::Clicked, [this] { OnFormulaChosen(); });
}

void CCurveParamDlg::DoDataExchange(plat::DataExchange& dx) {
  CurveParams& p = m_Params;
  dx.Float(1000, p.angle.min);
  dx.Float(1001, p.angle.max);
  dx.Float(1002, p.angle.step);
  dx.Float(1007, p.face.min);
  dx.Float(1008, p.face.max);
  dx.Float(1009, p.face.step);
  dx.Float(1010, p.pumping.min);
  dx.Float(1011, p.pumping.max);
  dx.Float(1012, p.pumping.step);
  dx.Float(1013, p.strength.min);
  dx.Float(1014, p.strength.max);
  dx.Float(1015, p.strength.step);
  dx.Int(1019, p.carbonationColumns);
  dx.TextGbk(1006, p.name, kCurveNameBytes);
  dx.ComboIndex(1005, p.regionIndex);
  dx.Radio(1003, p.useFormula);
  dx.Float(1016, p.a);
  dx.Float(1017, p.b);
  dx.Float(1018, p.c);
}

bool CCurveParamDlg::OnInitDialog() {
  for (const char* region : kRegionNames) ComboAdd(1005, plat::GbkToUtf8(region));
  if (m_Params.regionIndex < 0 || m_Params.regionIndex >= kRegionCount) m_Params.regionIndex = 0;
  UpdateData(false);
  EnableControls();
  return true;
}

void CCurveParamDlg::EnableControls() {
  const bool formula = m_Params.useFormula == 1;
  if (m_Params.viewOnly == 1) {
    for (int id : kRangeEdits) EnableItem(id, false);
    EnableItem(1019, false);
    EnableItem(1003, false);
    EnableItem(1004, false);
    for (int id : kFormulaEdits) EnableItem(id, formula);
    return;
  }
  for (int id : kStrengthEdits) EnableItem(id, !formula);
  for (int id : kFormulaEdits) EnableItem(id, formula);
}

void CCurveParamDlg::OnTablesChosen() {
  UpdateData(true);
  EnableControls();
}

void CCurveParamDlg::OnFormulaChosen() {
  UpdateData(true);
  // A curve by formula has no strength rows.
  m_Params.strength = {};
  UpdateData(false);
  EnableControls();
}

void CCurveParamDlg::OnOK() {
  if (!UpdateData(true)) return;
  const std::string problem = CheckCurveParams(m_Params);
  if (!problem.empty()) {
    plat::MessageBox(problem);
    return;
  }
  EndDialog(plat::kIdOk);
}
