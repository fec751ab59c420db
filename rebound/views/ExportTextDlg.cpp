#include "ExportTextDlg.h"

#include "ViewResource.h"

namespace {
// The nine choices in the order of the record.
std::int16_t* Choices(TextExportChoices& c) {
  static_assert(sizeof(TextExportChoices) == 9 * sizeof(std::int16_t));
  return &c.m_ProjectInfo;
}
}  // namespace

CExportTextDlg::CExportTextDlg(DefaultSetInfo* defaults)
    : plat::Dialog(ExportTextTemplate()), m_pDefaults(defaults) {}

bool CExportTextDlg::OnInitDialog() {
  for (const char* t : {"逗号", "空格", "制表符"}) ComboAdd(kExportSeparatorId, t);
  TextExportChoices c = m_pDefaults->m_ExportChoices;
  const std::int16_t* v = Choices(c);
  for (int i = 0; i < 8; ++i) m_Checks[i] = v[i];
  m_nSeparator = v[8];
  return plat::Dialog::OnInitDialog();
}

void CExportTextDlg::DoDataExchange(plat::DataExchange& dx) {
  for (int i = 0; i < 8; ++i) dx.Check(kExportChoiceIds[i], m_Checks[i]);
  dx.ComboIndex(kExportSeparatorId, m_nSeparator);
}

void CExportTextDlg::OnOK() {
  if (!UpdateData(true)) return;
  TextExportChoices c = m_pDefaults->m_ExportChoices;
  std::int16_t* v = Choices(c);
  for (int i = 0; i < 8; ++i) v[i] = static_cast<std::int16_t>(m_Checks[i]);
  v[8] = static_cast<std::int16_t>(m_nSeparator);
  m_pDefaults->m_ExportChoices = c;
  EndDialog(plat::kIdOk);
}
