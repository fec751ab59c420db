/*
 * On OK, compares the typed password with m_strStored and closes only on a match; in change mode
 * the two new entries must agree as well. The caller sets m_strStored beforehand and reads it back
 * when m_bStoredChanged is true, since nothing is saved here.
 */
#include "PasswordDlg.h"

#include "Password.h"
#include "Resource.h"

using namespace idc_password;

CPasswordDlg::CPasswordDlg() : plat::Dialog(PasswordTemplate()) {
  for (int id : {Enter, Change})
    On(id, plat::Notify::Clicked, [this] {
      // Brings the clicked radio into m_nMode first, because EnableNewEdits() looks at the member
      // and not at the control.
      UpdateData(true);
      EnableNewEdits();
    });
}

void CPasswordDlg::DoDataExchange(plat::DataExchange& dx) {
  dx.Text(New, m_strNew);
  dx.Text(NewAgain, m_strNewAgain);
  dx.Text(Old, m_strPassword);
  dx.Radio(Enter, m_nMode);
}

void CPasswordDlg::EnableNewEdits() {
  EnableItem(New, m_nMode == 1);
  EnableItem(NewAgain, m_nMode == 1);
}

bool CPasswordDlg::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  EnableNewEdits();
  return true;
}

void CPasswordDlg::OnOK() {
  if (!UpdateData(true)) return;
  const bool matches = PasswordMatches(m_strPassword, m_strStored);
  if (m_nMode == 1) {
    if (!matches) {
      plat::MessageBox("旧密码不正确，请核对后输入！", plat::Buttons::Ok, plat::Icon::Warning);
      return;
    }
    if (m_strNew != m_strNewAgain) {
      plat::MessageBox("两次输入的新密码不一致！", plat::Buttons::Ok, plat::Icon::Warning);
      return;
    }
    // Two empty new entries pass the check above and store "", after which an empty typed password
    // matches.
    m_strStored = HashPassword(m_strNew);
    m_bStoredChanged = true;
  } else {
    if (!matches) {
      plat::MessageBox("密码不正确，请核对后输入！", plat::Buttons::Ok, plat::Icon::Warning);
      return;
    }
    // A password kept in clear by an earlier installation is stored hashed from now on.
    if (!m_strStored.empty() && !IsHashedPassword(m_strStored)) {
      m_strStored = HashPassword(m_strPassword);
      m_bStoredChanged = true;
    }
  }
  EndDialog(plat::kIdOk);
}
