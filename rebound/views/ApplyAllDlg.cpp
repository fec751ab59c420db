/*
 * Lets the user tick which of sixteen component fields are to be copied, and does the copying. The
 * ticks travel from the defaults record into m_Checks, through DoDataExchange to the boxes and
 * back, and reach the record again in OnOK. Index i ties kApplyAllIds, m_Checks and m_ApplyToAll
 * together, so their order must change together.
 */
#include "ApplyAllDlg.h"

#include <cstring>

#include "ViewResource.h"

CApplyAllDlg::CApplyAllDlg(DefaultSetInfo* defaults) : plat::Dialog(ApplyAllTemplate()), m_pDefaults(defaults) {
  On(kApplyAllSelectAll, plat::Notify::Clicked, [this] {
    const int all = GetCheck(kApplyAllSelectAll);
    for (int id : kApplyAllIds) SetCheck(id, all);
  });
}

bool CApplyAllDlg::OnInitDialog() {
  m_bAll = 1;
  for (int i = 0; i < 16; ++i) {
    m_Checks[i] = m_pDefaults->m_ApplyToAll[i] != 0 ? 1 : 0;
    // One cleared flag is enough to clear the select-all box: flags 1, 1, 0 leave m_bAll at 0.
    if (!m_Checks[i]) m_bAll = 0;
  }
  return plat::Dialog::OnInitDialog();
}

void CApplyAllDlg::DoDataExchange(plat::DataExchange& dx) {
  for (int i = 0; i < 16; ++i) dx.Check(kApplyAllIds[i], m_Checks[i]);
  dx.Check(kApplyAllSelectAll, m_bAll);
}

void CApplyAllDlg::OnOK() {
  // A failed exchange keeps the dialog open and the defaults record untouched.
  if (!UpdateData(true)) return;
  for (int i = 0; i < 16; ++i) m_pDefaults->m_ApplyToAll[i] = static_cast<std::int16_t>(m_Checks[i]);
  EndDialog(plat::kIdOk);
}

void ApplyComponentFields(const std::int16_t flags[16], const CompData& from, CompData& to) {
  // dst is a reference to the array itself, so sizeof gives the full field size, not that of a
  // pointer.
  auto copyText = [](auto& dst, const auto& src) { std::memcpy(dst, src, sizeof dst); };
  if (flags[0]) to.m_DesignGrade = from.m_DesignGrade;
  if (flags[1]) copyText(to.m_CastDate, from.m_CastDate);
  if (flags[2]) copyText(to.m_TestDate, from.m_TestDate);
  if (flags[3]) copyText(to.m_HammerModel, from.m_HammerModel);
  if (flags[4]) copyText(to.m_HammerNo, from.m_HammerNo);
  if (flags[5]) copyText(to.m_HammerCertNo, from.m_HammerCertNo);
  if (flags[6]) copyText(to.m_Tester, from.m_Tester);
  if (flags[7]) copyText(to.m_TesterCertNo, from.m_TesterCertNo);
  if (flags[8]) to.m_Angle = from.m_Angle;
  if (flags[9]) to.m_Face = from.m_Face;
  if (flags[10]) to.m_Pumped = from.m_Pumped;
  if (flags[11]) to.m_Rough = from.m_Rough;
  if (flags[12]) to.m_Wet = from.m_Wet;
  if (flags[13]) to.m_Temperature = from.m_Temperature;
  if (flags[14]) to.m_Humidity = from.m_Humidity;
  // The last flag covers both calibration values, which are copied as a pair.
  if (flags[15]) {
    to.m_Calibration1 = from.m_Calibration1;
    to.m_Calibration2 = from.m_Calibration2;
  }
}
