/*
 * Binds the current component's record to a form in both directions. Handlers registered through
 * OnField store a new value in the record and then call Changed, which recalculates if asked, sets
 * the modified flag and updates the views, this form among them. OnUpdate refills the controls
 * from the record and adjusts some record values to the curve on the way. filling_ is above zero
 * during the refill, so the handlers do not take it for user input. OnDefaults and OnApplyAll
 * write several fields at once and also end in Changed.
 */
#include "FormSingle.h"

#include <QMouseEvent>
#include <cstdio>

#include "ApplyAllDlg.h"
#include "DefaultSetInfo.h"
#include "HTFile.h"
#include "RebUtil.h"
#include "ReboundDoc.h"
#include "RecordCopy.h"
#include "ViewResource.h"
#include "ViewText.h"
#include "text/CFormat.h"
#include "text/GbkText.h"
#include "ui/Prompts.h"

namespace s = idc_single;

namespace {

// The calibration values a component keeps and the form shows (0: none).
constexpr int kCalibrationHigh = 89;

// Values outside 1 to 89 give an empty text, so a stored 0 shows as a blank field.
std::string CalibrationText(int v) { return v >= 1 && v <= kCalibrationHigh ? plat::Format("%d", v) : std::string(); }

// Parts that cannot be read stay 0, and a 0 for month or day makes no valid QDate, so an empty or
// cut-off text gives the current date.
QDate DateOfText(const std::string& gbk) {
  int y = 0, m = 0, d = 0;
  std::sscanf(plat::GbkToUtf8(gbk).c_str(), "%d年%d月%d日", &y, &m, &d);
  const QDate date(y, m, d);
  return date.isValid() ? date : QDate::currentDate();
}

}  // namespace

CFormSingle::CFormSingle() : plat::FormPane(FormSingleTemplate()) {
  BuildControls();
  // The index in each of these lists is the value stored in the record, so reordering entries
  // changes the meaning of saved data: m_Face is 0 for side, 1 for surface, 2 for bottom.
  for (const char* t : {"干燥", "潮湿"}) ComboAdd(s::Wet, t);
  for (const char* t : {"光洁", "粗糙"}) ComboAdd(s::Rough, t);
  for (const char* t : {"侧面", "表面", "底面"}) ComboAdd(s::Face, t);
  for (int g = 5; g <= 80; g += 5) ComboAdd(s::Grade, plat::Format("%d", g));
  // A text edit takes what its field holds, so what it shows is what is stored.
  SetGbkLimit(s::Name, Room(&CompData::m_Name));
  SetGbkLimit(s::Grade, 2);
  for (int id : {s::Calibration1, s::Calibration2}) SetGbkLimit(id, 2);

  // The name shows in the list at once: views updated before and after the flag.
  OnField(s::Name, plat::Notify::Changed, [this](CReboundDoc& d, CompData& c) {
    // The form works in UTF-8 and the record in GBK, so text is converted on its way into a field.
    plat::SetField(c.m_Name, plat::Utf8ToGbk(GetItemText(s::Name)));
    d.UpdateAllViews(nullptr);
    Changed(d, false);
  });
  // The one member pointer picks both the length limit and the destination, so the two cannot
  // drift apart.
  auto textField = [this](int id, auto member) {
    SetGbkLimit(id, Room(member));
    OnField(id, plat::Notify::Changed, [this, id, member](CReboundDoc& d, CompData& c) {
      plat::SetField(c.*member, plat::Utf8ToGbk(GetItemText(id)));
      Changed(d, false);
    });
  };
  textField(s::HammerModel, &CompData::m_HammerModel);
  textField(s::HammerNo, &CompData::m_HammerNo);
  textField(s::HammerCertNo, &CompData::m_HammerCertNo);
  textField(s::Tester, &CompData::m_Tester);
  textField(s::TesterCertNo, &CompData::m_TesterCertNo);

  auto dateField = [this](int id, auto member) {
    OnField(id, plat::Notify::DateChange, [this, id, member](CReboundDoc& d, CompData& c) {
      const QDate date = GetDate(id);
      const std::string gbk = plat::Utf8ToGbk(plat::Format("%4d年%02d月%02d日", date.year(), date.month(), date.day()));
      // Choosing the day already stored returns here and does not mark the document modified.
      if (gbk == plat::GetField(c.*member)) return;
      plat::SetField(c.*member, gbk);
      Changed(d, false);
    });
  };
  dateField(s::CastDate, &CompData::m_CastDate);
  dateField(s::TestDate, &CompData::m_TestDate);

  OnField(s::Wet, plat::Notify::SelChange, [this](CReboundDoc& d, CompData& c) {
    c.m_Wet = static_cast<std::int16_t>(ComboGetSel(s::Wet));
    Changed(d, false);
  });
  OnField(s::Rough, plat::Notify::SelChange, [this](CReboundDoc& d, CompData& c) {
    c.m_Rough = static_cast<std::int16_t>(ComboGetSel(s::Rough));
    Changed(d, false);
  });
  OnField(s::Face, plat::Notify::SelChange, [this](CReboundDoc& d, CompData& c) {
    c.m_Face = static_cast<std::int16_t>(ComboGetSel(s::Face));
    // Face, angle and pumping pass true, so results are recalculated before the views are
    // refreshed; the other fields bound in this constructor pass false and leave the results as
    // they are.
    Changed(d, true);
  });
  OnField(s::Angle, plat::Notify::SelChange, [this](CReboundDoc& d, CompData& c) {
    // OnUpdate set m_nCurveId and filled the list from these same angles, so a list index is also
    // an index here. An index outside the span stores nothing.
    const std::span<const int> angles = calc::RulesOf(m_nCurveId).angles;
    const int i = ComboGetSel(s::Angle);
    if (i < 0 || i >= static_cast<int>(angles.size())) return;
    c.m_Angle = static_cast<std::int16_t>(angles[i]);
    Changed(d, true);
  });
  OnField(s::Pumped, plat::Notify::Clicked, [this](CReboundDoc& d, CompData& c) {
    c.m_Pumped = GetCheck(s::Pumped) ? 1 : 0;
    Changed(d, true);
  });
  OnField(s::Grade, plat::Notify::SelChange, [this](CReboundDoc& d, CompData& c) {
    const int v = plat::ParseInt(ComboText(s::Grade, ComboGetSel(s::Grade)));
    // Grades above 80 are stored as 80, here and for typed text: after typing 95 the refill shows
    // 80.
    c.m_DesignGrade = static_cast<std::int16_t>(std::min(v, 80));
    Changed(d, false);
  });
  OnField(s::Grade, plat::Notify::EditChange, [this](CReboundDoc& d, CompData& c) {
    const int v = plat::ParseInt(GetItemText(s::Grade));
    c.m_DesignGrade = static_cast<std::int16_t>(std::min(v, 80));
    Changed(d, false);
  });
  // Read when the focus leaves, so a half-typed number such as "-" is not judged.
  OnField(s::Temperature, plat::Notify::KillFocus, [this](CReboundDoc& d, CompData& c) {
    plat::DataExchange dx(*this, true);
    int v = c.m_Temperature;
    dx.Int(s::Temperature, v);
    if (dx.Failed()) return;
    // Outside -50 to 100 the value becomes 25, not the nearest bound: 120 is stored as 25.
    if (v > 100 || v < -50) v = 25;
    c.m_Temperature = static_cast<std::int16_t>(v);
    Changed(d, false);
  });
  OnField(s::Humidity, plat::Notify::KillFocus, [this](CReboundDoc& d, CompData& c) {
    plat::DataExchange dx(*this, true);
    int v = c.m_Humidity;
    dx.Int(s::Humidity, v);
    if (dx.Failed()) return;
    if (v > 100 || v < -100) v = 50;
    c.m_Humidity = static_cast<std::int16_t>(v);
    Changed(d, false);
  });
  auto calibrationField = [this](int id, std::int16_t CompData::*member) {
    OnField(id, plat::Notify::Changed, [this, id, member](CReboundDoc& d, CompData& c) {
      const int v = plat::ParseInt(GetItemText(id));
      if (v > kCalibrationHigh) {
        // A value the form could not show is not stored: the field shows the old one.
        ++filling_;
        // Writing the old text can raise the Changed event again; filling_ makes that nested call
        // return. With 80 stored and 95 typed, the field goes back to 80.
        SetItemText(id, CalibrationText(c.*member));
        --filling_;
        plat::MessageBox(plat::Format("回弹仪率定值只能是1到%d之间的整数！", kCalibrationHigh), plat::Buttons::Ok,
                         plat::Icon::Warning);
        return;
      }
      c.*member = static_cast<std::int16_t>(v);
      Changed(d, false);
    });
  };
  calibrationField(s::Calibration1, &CompData::m_Calibration1);
  calibrationField(s::Calibration2, &CompData::m_Calibration2);
  On(s::Defaults, plat::Notify::Clicked, [this] { OnDefaults(); });
  On(s::ApplyAll, plat::Notify::Clicked, [this] { OnApplyAll(); });
}

CReboundDoc* CFormSingle::Doc() const { return dynamic_cast<CReboundDoc*>(GetDocument()); }

CompData* CFormSingle::Comp() const {
  CReboundDoc* d = Doc();
  return d ? d->CurrentComponent() : nullptr;
}

// Document and component are looked up when the event fires, not when the handler is registered,
// since the current component changes while the form lives. Without both of them nothing runs, so
// `change` can use its references unchecked.
void CFormSingle::OnField(int id, plat::Notify what, std::function<void(CReboundDoc&, CompData&)> change) {
  On(id, what, [this, change = std::move(change)] {
    if (filling_ || Loading()) return;
    CReboundDoc* d = Doc();
    CompData* c = Comp();
    if (d && c) change(*d, *c);
  });
}

// The views come last because they read the results and the flag set before. The update leads back
// to OnUpdate here, where filling_ stops the refill from starting another round.
void CFormSingle::Changed(CReboundDoc& doc, bool recompute) {
  if (recompute) doc.Calculate();
  doc.SetModifiedFlag(true);
  doc.UpdateAllViews(nullptr);
}

std::string CFormSingle::AngleText(int angle) {
  if (angle > 0) return plat::Format("向上%d", angle);
  // The word already gives the direction, so the sign is dropped: -45 reads as 45 downwards.
  if (angle < 0) return plat::Format("向下%d", -angle);
  return plat::Format("水平%d", angle);
}

void CFormSingle::OnInitialUpdate() {
  plat::View::OnInitialUpdate();
  SetDateFormat(s::CastDate, "yyyy年MM月dd日");
  SetDateFormat(s::TestDate, "yyyy年MM月dd日");
}

// Writes the control only when the day differs. A text that is no date shows the current day, and
// the record's text is left alone here.
void CFormSingle::ShowDate(int id, const char* gbkField) {
  const QDate date = DateOfText(gbkField);
  if (GetDate(id) != date) SetDate(id, date);
}

void CFormSingle::OnUpdate(plat::View*, long, void*) {
  CReboundDoc* d = Doc();
  CompData* c = Comp();
  if (!d || !c) return;
  ++filling_;
  const CommonInfo& h = d->m_File.m_Header;
  m_nCurveId = h.CurveId();
  SetItemText(s::Name, views::FieldText(c->m_Name));
  // A combo's edit field is only rewritten when its text differs (the caret stays).
  if (const std::string g = plat::Format("%d", c->m_DesignGrade); GetItemText(s::Grade) != g) SetItemText(s::Grade, g);
  ShowDate(s::CastDate, c->m_CastDate);
  // The date text begins with the year, and its digits are single bytes in GBK, so four bytes hold
  // it. A year outside 1000 to 2050 replaces the date in the record itself, not just on the form,
  // by today's.
  const int year = plat::ParseInt(plat::GetField(c->m_TestDate).substr(0, 4));
  if (year < 1000 || year > 2050) plat::SetField(c->m_TestDate, TodayDateText());
  ShowDate(s::TestDate, c->m_TestDate);

  SetItemText(s::HammerModel, views::FieldText(c->m_HammerModel));
  SetItemText(s::HammerNo, views::FieldText(c->m_HammerNo));
  SetItemText(s::HammerCertNo, views::FieldText(c->m_HammerCertNo));
  SetItemText(s::Tester, views::FieldText(c->m_Tester));
  SetItemText(s::TesterCertNo, views::FieldText(c->m_TesterCertNo));
  SetItemText(s::Code, views::FieldText(c->m_Code));
  SetItemText(s::OrigTestDate, views::FieldText(c->m_OrigTestDate));
  SetItemText(s::Calibration1, CalibrationText(c->m_Calibration1));
  SetItemText(s::Calibration2, CalibrationText(c->m_Calibration2));
  SetItemText(s::Temperature, plat::Format("%d", c->m_Temperature));
  SetItemText(s::Humidity, plat::Format("%d", c->m_Humidity));

  // For mean and carbonation only a negative value counts as absent, so 0 shows as "0.0"; a
  // deviation of 0 shows as dashes.
  SetItemText(s::Mean, c->m_Mean < 0 ? "---" : plat::Format("%.1f", static_cast<double>(c->m_Mean)));
  SetItemText(s::Sd, c->m_Sd > 0 ? plat::Format("%.2f", static_cast<double>(c->m_Sd)) : "---");
  SetItemText(s::Carbonation,
              c->m_Carbonation < 0 ? "--" : plat::Format("%.1f", static_cast<double>(c->m_Carbonation)));
  SetItemText(s::Min, h.MarkStrength(c->m_Min));
  const calc::CurveRules& rules = calc::RulesOf(m_nCurveId);
  // Curves with this verdict show pass or fail in the place of a strength.
  if (rules.HarbourVerdict()) SetItemText(s::Estimate, c->m_Qualified ? "合格" : "不合格");
  else SetItemText(s::Estimate, h.MarkStrength(c->m_Estimate));

  ComboSetSel(s::Wet, c->m_Wet);
  ComboSetSel(s::Rough, c->m_Rough);
  ComboSetSel(s::Face, c->m_Face);

  const bool allowed = d->m_bEditAllowed == 1;
  // Only a Free curve leaves pumping to the user. Otherwise the record takes the curve's value and
  // the box is locked, so a choice made under another curve does not linger. The check mark is set
  // afterwards to show the value that results.
  if (rules.pumped == calc::PumpedRule::Free) {
    EnableItem(s::Pumped, allowed);
  } else {
    c->m_Pumped = rules.pumped == calc::PumpedRule::On ? 1 : 0;
    EnableItem(s::Pumped, false);
  }
  SetCheck(s::Pumped, c->m_Pumped != 0 ? 1 : 0);

  // The angle list of the curve, with the component's angle chosen.
  const int before = ComboGetSel(s::Angle);
  const std::span<const int> angles = rules.angles;
  ComboReset(s::Angle);
  for (int a : angles) ComboAdd(s::Angle, AngleText(a));
  const auto at = std::find(angles.begin(), angles.end(), c->m_Angle);
  // An angle missing from the curve's list is handled by the list's length. With nine entries the
  // middle one, index 4, is selected and 0 is stored as the angle; with any other length the
  // earlier index is selected again and the record keeps its angle.
  if (at != angles.end()) {
    ComboSetSel(s::Angle, static_cast<int>(at - angles.begin()));
  } else if (angles.size() == 9) {
    ComboSetSel(s::Angle, 4);
    c->m_Angle = 0;
  } else {
    ComboSetSel(s::Angle, before);
  }

  for (int id : {s::Name, s::Grade, s::CastDate, s::TestDate, s::HammerModel, s::HammerNo, s::HammerCertNo, s::Tester,
                 s::TesterCertNo, s::Wet, s::Rough, s::Angle, s::Face, s::Temperature, s::Humidity, s::Calibration1,
                 s::Calibration2, s::Defaults})
    EnableItem(id, allowed);
  // Applying to all needs at least one other component to write to.
  EnableItem(s::ApplyAll, allowed && h.m_CompCount > 1);
  --filling_;
}

void CFormSingle::mousePressEvent(QMouseEvent* e) {
  CReboundDoc* d = Doc();
  // The question appears only while editing is locked, and the click goes on to the base class
  // after it.
  if (e->button() == Qt::LeftButton && d && d->m_bEditAllowed != 1) {
    if (plat::MessageBox("是否要修改数据？", plat::Buttons::YesNo, plat::Icon::Question) == plat::Answer::Yes)
      d->OnPermission();
  }
  plat::FormPane::mousePressEvent(e);
}

void CFormSingle::OnDefaults() {
  CReboundDoc* d = Doc();
  CompData* c = Comp();
  if (!d || !c) return;
  // Read from the defaults file into a local record, not taken from the document's m_Defaults; a
  // failed load returns before the component is touched.
  DefaultSetInfo record;
  if (!LoadDefaults(d->m_strDefaultsPath, record)) return;
  c->m_DesignGrade = record.m_DesignGrade;
  plat::CopyField(c->m_HammerModel, record.m_HammerModel);
  plat::CopyField(c->m_HammerNo, record.m_HammerNo);
  plat::CopyField(c->m_HammerCertNo, record.m_HammerCertNo);
  plat::CopyField(c->m_Tester, record.m_Tester);
  plat::CopyField(c->m_TesterCertNo, record.m_TesterCertNo);
  // This refill also fits pumping and angle to the curve, so the calculation in Changed works on
  // the adjusted record.
  OnUpdate(nullptr, 0, nullptr);
  Changed(*d, true);
}

void CFormSingle::OnApplyAll() {
  CReboundDoc* d = Doc();
  if (!d || d->m_File.CompCount() < 2) return;
  // The dialog is given the document's defaults, whose m_ApplyToAll selects the fields copied
  // below.
  CApplyAllDlg dlg(&d->m_Defaults);
  if (dlg.DoModal() != plat::kIdOk) return;
  CHTFile& file = d->m_File;
  const int cur = file.m_CurrentComp;
  if (cur < 0 || cur >= file.CompCount()) return;
  // A copy serves as the source, so writing to the other components cannot alter it.
  const CompData from = file.m_Components[cur];
  // Components not marked valid are passed over: with three components, the first current and the
  // third not valid, only the second is written.
  for (int i = 0; i < file.CompCount(); ++i)
    if (i != cur && file.m_Components[i].m_Valid) ApplyComponentFields(d->m_Defaults.m_ApplyToAll, from, file.m_Components[i]);
  Changed(*d, true);
}
