#include "RenameCompDlg.h"

#include "HTRecords.h"
#include "RecordCopy.h"
#include "ViewResource.h"

CRenameCompDlg::CRenameCompDlg() : plat::Dialog(RenameCompTemplate()) {}

void CRenameCompDlg::DoDataExchange(plat::DataExchange& dx) {
  dx.Text(idc_rename::Line, m_strLine);
  dx.Text(idc_rename::OldName, m_strOldName);
  // the new name takes what a component's name holds
  dx.Text(idc_rename::NewName, m_strNewName, Room(&CompData::m_Name));
}
