/*
 * Shows the batch evaluation held in the document's header and writes the user's changes of mode,
 * grade and coefficient back into it. Handlers carry values from the controls to the record and
 * set the modified flag, while OnUpdate carries them from the record to the controls. filling_ is
 * above zero during that refill, so the handlers ignore changes the form makes itself. Grade and
 * coefficient are also stored in the document's defaults, the mode is not.
 */
#include "FormBatch.h"

#include <QMouseEvent>

#include "HTFile.h"
#include "Presented.h"
#include "ReboundDoc.h"
#include "ViewResource.h"
#include "ViewText.h"
#include "text/CFormat.h"
#include "ui/Prompts.h"

namespace b = idc_batch;

CFormBatch::CFormBatch() : plat::FormPane(FormBatchTemplate()) {
  BuildControls();
  for (int g = 5; g <= 80; g += 5) ComboAdd(b::Grade, plat::Format("%d", g));
  SetGbkLimit(b::Grade, 2);
  SetGbkLimit(b::Counts, 9);
  SetItemText(b::Counts, "1-1");
  On(b::BatchMode, plat::Notify::Clicked, [this] {
    CReboundDoc* d = Doc();
    if (filling_ || !d) return;
    // Nothing is computed here: the next calculation follows the mode.
    d->m_File.m_Header.m_BatchMode = GetCheck(b::BatchMode) ? 1 : 0;
    // Runs after the mode is stored, because the grade and coefficient fields are enabled from it.
    EnableSettings(*d);
    d->SetModifiedFlag(true);
  });
  // A selection is read from the list entry, typed text from the edit field; both end in SetGrade.
  On(b::Grade, plat::Notify::SelChange, [this] { SetGrade(plat::ParseInt(ComboText(b::Grade, ComboGetSel(b::Grade)))); });
  On(b::Grade, plat::Notify::EditChange, [this] { SetGrade(plat::ParseInt(GetItemText(b::Grade))); });
  On(b::K, plat::Notify::Changed, [this] {
    CReboundDoc* d = Doc();
    if (filling_ || Loading() || !d) return;
    plat::DataExchange dx(*this, true);
    // k starts as the stored value, and a failed exchange returns before either copy is written,
    // so text that is no number leaves header and defaults alone.
    float k = d->m_File.m_Header.m_BatchK;
    dx.Float(b::K, k);
    if (dx.Failed()) return;
    d->m_File.m_Header.m_BatchK = k;
    d->m_Defaults.m_BatchK = k;
    d->SetModifiedFlag(true);
  });
}

CReboundDoc* CFormBatch::Doc() const { return dynamic_cast<CReboundDoc*>(GetDocument()); }

void CFormBatch::SetGrade(int value) {
  CReboundDoc* d = Doc();
  if (filling_ || !d) return;
  const auto grade = static_cast<std::int16_t>(std::min(value, 80));
  d->m_File.m_Header.m_BatchGrade = grade;
  d->m_Defaults.m_BatchGrade = grade;
  // The field shows the grade stored (80 for a typed 90).
  ++filling_;
  // filling_ makes the nested SetGrade that this write can trigger return at once.
  if (const std::string g = plat::Format("%d", grade); GetItemText(b::Grade) != g) SetItemText(b::Grade, g);
  --filling_;
  d->SetModifiedFlag(true);
}

// Needs m_nCurveId to be current, as the coefficient's rule is looked up by it; OnUpdate sets it
// before calling here.
void CFormBatch::EnableSettings(CReboundDoc& doc) {
  const bool allowed = doc.m_bEditAllowed == 1;
  const bool batch = doc.m_File.m_Header.m_BatchMode != 0;
  EnableItem(b::BatchMode, allowed);
  EnableItem(b::Grade, batch && allowed);
  // the coefficient only where the batch estimate uses it
  EnableItem(b::K, batch && allowed && calc::RulesOf(m_nCurveId).UsesBatchK());
}

void CFormBatch::OnUpdate(plat::View*, long, void*) {
  CReboundDoc* d = Doc();
  if (!d) return;
  ++filling_;
  const CommonInfo& h = d->m_File.m_Header;
  m_nCurveId = h.CurveId();
  auto marked = [&](float v) { return h.MarkStrength(v, "%3.1f"); };
  EnableSettings(*d);
  SetCheck(b::BatchMode, h.m_BatchMode != 0 ? 1 : 0);
  SetItemText(b::Counts, plat::Format("%d-%d", h.m_ValidCompCount, h.m_CompCount));
  SetItemText(b::Mean, h.m_BatchMean < 0.00001f ? std::string("---") : marked(h.m_BatchMean));
  SetItemText(b::Sd, h.m_BatchSd < 0.00001f ? std::string("---") : plat::Format("%.2f", static_cast<double>(h.m_BatchSd)));
  // before the batch has been evaluated there is no value to show, not the
  // bound that an unset 0 would be marked with
  const bool evaluated = present::BatchEvaluated(h);
  SetItemText(b::MinMean, evaluated ? marked(h.m_BatchMinMean) : std::string("---"));
  if (!evaluated) SetItemText(b::Estimate, "---");
  else if (calc::RulesOf(m_nCurveId).HarbourVerdict()) SetItemText(b::Estimate, h.m_BatchQualified ? "合格" : "不合格");
  else SetItemText(b::Estimate, marked(h.m_BatchEstimate));
  if (const std::string g = plat::Format("%d", h.m_BatchGrade); GetItemText(b::Grade) != g) SetItemText(b::Grade, g);
  // The coefficient as the user left it when it reads as the same number.
  const std::string typed = GetItemText(b::K);
  // Compared as float: with 1.7 stored, a typed "1.70" stays instead of turning into "1.7" under
  // the caret.
  if (typed.empty() || static_cast<float>(plat::ParseDouble(typed)) != h.m_BatchK)
    SetItemText(b::K, plat::Format("%.*g", 6, static_cast<double>(h.m_BatchK)));
  --filling_;
}

void CFormBatch::mousePressEvent(QMouseEvent* e) {
  CReboundDoc* d = Doc();
  // While editing is locked, a left click offers to unlock it; the base class gets the click
  // whatever the answer.
  if (e->button() == Qt::LeftButton && d && d->m_bEditAllowed != 1) {
    if (plat::MessageBox("是否要修改数据？", plat::Buttons::YesNo, plat::Icon::Question) == plat::Answer::Yes)
      d->OnPermission();
  }
  plat::FormPane::mousePressEvent(e);
}
