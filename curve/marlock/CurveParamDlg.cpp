/*
 * Shows a set of curve parameters for editing and closes with OK only when they pass the check.
 * The caller fills m_Params before DoModal; DoDataExchange then maps it both ways,
 * UpdateData(false) filling the controls and UpdateData(true) reading them back. The two radio
 * handlers read the controls first, because EnableControls decides from m_Params and not from the
 * controls.
 */
#include "CurveParamDlg.h"

#include "RebCurve.h"
#include "Resource.h"
#include "text/GbkText.h"

namespace {

constexpr int kRangeEdits[] = {
    idc_curve::AngleMin,    idc_curve::AngleMax,    idc_curve::AngleStep,   idc_curve::FaceMin,
    idc_curve::FaceMax,     idc_curve::FaceStep,    idc_curve::PumpingMin,  idc_curve::PumpingMax,
    idc_curve::PumpingStep, idc_curve::StrengthMin, idc_curve::StrengthMax, idc_curve::StrengthStep};
constexpr int kStrengthEdits[] = {idc_curve::StrengthMin, idc_curve::StrengthMax, idc_curve::StrengthStep,
                                  idc_curve::CarbonationColumns};
constexpr int kFormulaEdits[] = {idc_curve::A, idc_curve::B, idc_curve::C};

}  // namespace

CCurveParamDlg::CCurveParamDlg() : plat::Dialog(CurveParamTemplate()) {
  On(idc_curve::ByTables, plat::Notify::Clicked, [this] { OnTablesChosen(); });
  On(idc_curve::ByFormula, plat::Notify::Clicked, [this] { OnFormulaChosen(); });
}

void CCurveParamDlg::DoDataExchange(plat::DataExchange& dx) {
  CurveParams& p = m_Params;
  dx.Float(idc_curve::AngleMin, p.angle.min);
  dx.Float(idc_curve::AngleMax, p.angle.max);
  dx.Float(idc_curve::AngleStep, p.angle.step);
  dx.Float(idc_curve::FaceMin, p.face.min);
  dx.Float(idc_curve::FaceMax, p.face.max);
  dx.Float(idc_curve::FaceStep, p.face.step);
  dx.Float(idc_curve::PumpingMin, p.pumping.min);
  dx.Float(idc_curve::PumpingMax, p.pumping.max);
  dx.Float(idc_curve::PumpingStep, p.pumping.step);
  dx.Float(idc_curve::StrengthMin, p.strength.min);
  dx.Float(idc_curve::StrengthMax, p.strength.max);
  dx.Float(idc_curve::StrengthStep, p.strength.step);
  dx.Int(idc_curve::CarbonationColumns, p.carbonationColumns);
  dx.TextGbk(idc_curve::Name, p.name, kCurveNameBytes);
  dx.ComboIndex(idc_curve::Region, p.regionIndex);
  dx.Radio(idc_curve::ByTables, p.useFormula);
  dx.Float(idc_curve::A, p.a);
  dx.Float(idc_curve::B, p.b);
  dx.Float(idc_curve::C, p.c);
}

bool CCurveParamDlg::OnInitDialog() {
  for (const char* region : kRegionNames) ComboAdd(idc_curve::Region, plat::GbkToUtf8(region));
  // An index outside the list becomes 0 before the controls are filled, so the combo starts on an
  // entry that exists.
  if (m_Params.regionIndex < 0 || m_Params.regionIndex >= kRegionCount) m_Params.regionIndex = 0;
  UpdateData(false);
  EnableControls();
  return true;
}

void CCurveParamDlg::EnableControls() {
  // The radio pair is stored as an index: 0 for ByTables, 1 for ByFormula.
  const bool formula = m_Params.useFormula == 1;
  // View-only locks the ranges, the column count and the choice of kind, while A, B and C stay
  // open for a curve by formula.
  if (m_Params.viewOnly == 1) {
    for (int id : kRangeEdits) EnableItem(id, false);
    EnableItem(idc_curve::CarbonationColumns, false);
    EnableItem(idc_curve::ByTables, false);
    EnableItem(idc_curve::ByFormula, false);
    for (int id : kFormulaEdits) EnableItem(id, formula);
    return;
  }
  // The kind switches the strength group alone; the angle, face and pumping ranges stay editable
  // for both kinds.
  for (int id : kStrengthEdits) EnableItem(id, !formula);
  for (int id : kFormulaEdits) EnableItem(id, formula);
}

void CCurveParamDlg::OnTablesChosen() {
  UpdateData(true);
  EnableControls();
}

// What was typed so far is read before the strength range is reset, so writing m_Params back keeps
// the other fields. The column count is disabled but not cleared.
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
