#include "ReboundInputDlg.h"

#include <random>

#include "AreaGrid.h"
#include "ViewResource.h"
#include "text/CFormat.h"
#include "ui/Prompts.h"

CReboundInputDlg::CReboundInputDlg() : plat::Dialog(ReboundInputTemplate()) {
  for (int i = 0; i < 16; ++i) On(kReadingIds[i], plat::Notify::Changed, [this, i] { OnReadingChanged(i); });
  On(idc_input::UseCarbonation, plat::Notify::Clicked, [this] {
    UpdateData(true);
    EnableItem(idc_input::Carbonation, m_bCarbonation != 0);
    UpdateData(false);
  });
  On(idc_input::Random, plat::Notify::Clicked, [this] { OnRandom(); });
}

void CReboundInputDlg::DoDataExchange(plat::DataExchange& dx) {
  for (int i = 0; i < 16; ++i) dx.Int(kReadingIds[i], m_Readings[i]);
  dx.Text(idc_input::Carbonation, m_strCarbonation);
  dx.Text(idc_input::Title, m_strTitle);
  dx.Check(idc_input::AutoAdd, m_bAutoAdd);
  dx.Check(idc_input::UseCarbonation, m_bCarbonation);
  dx.UInt(idc_input::Middle, m_nMiddle);
}

bool CReboundInputDlg::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  // A reading takes at most two digits, as the grid's reading cells.
  for (int id : kReadingIds) SetGbkLimit(id, 2);
  FocusReading(0);
  m_strCarbonation = m_fCarbonation >= 0 ? plat::Format("%.2f", static_cast<double>(m_fCarbonation)) : std::string();
  m_strShownCarbonation = m_strCarbonation;
  EnableItem(idc_input::Carbonation, m_bCarbonation != 0);
  UpdateData(false);
  return false;  // the focus is set
}

void CReboundInputDlg::FocusReading(int index) {
  SetFocusItem(kReadingIds[index]);
  SelectEditText(kReadingIds[index], 0, 2);
}

void CReboundInputDlg::OnReadingChanged(int index) {
  // An edit emptied on the way to a new value is not checked yet.
  if (Loading() || GetItemText(kReadingIds[index]).empty()) return;
  if (!UpdateData(true)) return;
  if (plat::Format("%d", m_Readings[index]).size() < 2) return;
  if (index < 15) {
    FocusReading(index + 1);
  } else if (m_bCarbonation) {
    SetFocusItem(idc_input::Carbonation);
    SelectEditText(idc_input::Carbonation, 0, -1);
  } else {
    FocusReading(0);
  }
}

void CReboundInputDlg::RandomReadings(unsigned middle, std::time_t now, std::int16_t out[16]) {
  const int c = static_cast<int>(middle);
  for (int k = 0; k < 16; ++k) {
    std::mt19937 gen(static_cast<std::uint32_t>(now + 10000LL * k));
    std::uniform_int_distribution<int> pick(c - 3, c + 3);
    out[k] = static_cast<std::int16_t>(pick(gen));
  }
}

void CReboundInputDlg::OnRandom() {
  if (!UpdateData(true)) return;
  if (m_nMiddle < 10 || m_nMiddle > 80) {
    plat::MessageBox("中间值必须在10至80之间");
    return;
  }
  RandomReadings(m_nMiddle, m_Clock(), m_Readings);
  UpdateData(false);
}

void CReboundInputDlg::OnOK() {
  if (!UpdateData(true)) return;
  // The depth is taken whether or not its box is ticked; a depth left as it
  // was shown stays as it is, empty or "--" is not measured, and any other
  // text is checked and rounded as the grid checks and rounds a typed depth.
  if (m_strCarbonation != m_strShownCarbonation) {
    const QString text = QString::fromStdString(m_strCarbonation).trimmed();
    const plat::GridInput input = views::DepthInput(m_fCarbonationLimit);
    if (!text.isEmpty() && !input.Accepts(text)) {
      if (!IsItemEnabled(idc_input::Carbonation)) {
        SetCheck(idc_input::UseCarbonation, 1);
        EnableItem(idc_input::Carbonation, true);
      }
      RefuseItem(idc_input::Carbonation, input.RefusalText().toStdString());
      return;
    }
    m_fCarbonation = text.isEmpty() ? -1.0f : views::DepthOfText(text.toStdString());
  }
  EndDialog(plat::kIdOk);
}
