/*
 * Edits the text export choices held in a defaults record. The eight section flags and the
 * separator index are copied from the record into the dialog's own members, exchanged with the
 * controls, and copied back only in OnOK, so closing it any other way leaves the record as it was.
 */
#include "ExportTextDlg.h"

#include "ViewResource.h"

namespace {
// The eight sections in the order of the record; the separator follows them.
constexpr std::int16_t TextExportChoices::* kSections[8] = {
    &TextExportChoices::m_ProjectInfo, &TextExportChoices::m_CalcParams,  &TextExportChoices::m_BatchResult,
    &TextExportChoices::m_CompInfo,    &TextExportChoices::m_TestParams,  &TextExportChoices::m_CompResult,
    &TextExportChoices::m_AreaReadings, &TextExportChoices::m_AreaResults};
}  // namespace

CExportTextDlg::CExportTextDlg(DefaultSetInfo* defaults)
    : plat::Dialog(ExportTextTemplate()), m_pDefaults(defaults) {}

bool CExportTextDlg::OnInitDialog() {
  // The entries must keep this order, since m_Separator stores the index: 0 comma, 1 space, 2 tab.
  for (const char* t : {"逗号", "空格", "制表符"}) ComboAdd(kExportSeparatorId, t);
  const TextExportChoices& c = m_pDefaults->m_ExportChoices;
  for (int i = 0; i < 8; ++i) m_Checks[i] = c.*kSections[i];
  m_nSeparator = c.m_Separator;
  return plat::Dialog::OnInitDialog();
}

void CExportTextDlg::DoDataExchange(plat::DataExchange& dx) {
  for (int i = 0; i < 8; ++i) dx.Check(kExportChoiceIds[i], m_Checks[i]);
  dx.ComboIndex(kExportSeparatorId, m_nSeparator);
}

void CExportTextDlg::OnOK() {
  // A failed exchange keeps the dialog open and the record unchanged.
  if (!UpdateData(true)) return;
  TextExportChoices& c = m_pDefaults->m_ExportChoices;
  for (int i = 0; i < 8; ++i) c.*kSections[i] = static_cast<std::int16_t>(m_Checks[i]);
  c.m_Separator = static_cast<std::int16_t>(m_nSeparator);
  EndDialog(plat::kIdOk);
}
