#include "RenameCompDlg.h"

#include "ViewResource.h"
#include "text/GbkText.h"

namespace {
// The name field holds 50 bytes with its NUL.
constexpr std::size_t kNameBytes = 49;
}  // namespace

CRenameCompDlg::CRenameCompDlg() : plat::Dialog(RenameCompTemplate()) {}

void CRenameCompDlg::DoDataExchange(plat::DataExchange& dx) {
  dx.Text(idc_rename::Line, m_strLine);
  dx.Text(idc_rename::OldName, m_strOldName);
  dx.Text(idc_rename::NewName, m_strNewName);
}

void CRenameCompDlg::OnOK() {
  if (!UpdateData(true)) return;
  m_strNewName = plat::GbkToUtf8(plat::GbkCut(plat::Utf8ToGbk(m_strNewName), kNameBytes));
  EndDialog(plat::kIdOk);
}
