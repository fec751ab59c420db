// The document's exports (text report, NDH, database), the text import and
// the serial send and receive commands.
#include "DatabaseExport.h"
#include "ExportTextDlg.h"
#include "ImportTextDlg.h"
#include "InstrumentFileReader.h"
#include "ReboundDoc.h"
#include "ReboundView.h"
#include "Resource.h"
#include "SendDataDlg.h"
#include "notify/UserError.h"
#include "text/TextFile.h"
#include "ui/Prompts.h"

namespace {

// The path chosen in a save dialog that opens in `folder` and proposes the
// document's path without its extension; nullopt when cancelled.
std::optional<std::string> ChooseExportPath(const std::string& docPath, const std::string& folder, const char* ext,
                                            const char* filter) {
  plat::FileDialogRequest r;
  r.save = true;
  r.confirmOverwrite = true;
  r.defaultExt = ext;
  r.filter = filter;
  r.initialFolder = folder;
  // A document that was not saved yet has an empty path, and the dialog then opens without a
  // proposed name.
  r.initialName = docPath.empty() ? std::string() : GetPathWithoutExt(docPath);
  auto files = plat::Prompts().ChooseFiles(r);
  // An answer without a file counts as a cancel, so front() below is not reached with an empty
  // list.
  if (!files || files->empty()) return std::nullopt;
  return files->front();
}

// Writes a text export; the file replaces the target only when complete.
void SaveText(const plat::TextFileWriter& out, const std::string& path) {
  // A failed save ends in a message here and nothing is passed back, so the callers make this
  // their last step.
  try {
    out.Save(plat::ToNativePath(path));
  } catch (const std::exception& e) {
    plat::MessageBox(plat::FailureText("写文本文件失败！", path, e));
  }
}

}  // namespace

void CReboundDoc::RegisterExportCommands() {
  OnCommand(cmd::ExportText, [this] { OnExportText(); });
  OnCommand(cmd::ExportNdh, [this] { OnExportNdh(); });
  OnCommand(cmd::ExportDatabase, [this] { OnExportMdb(); });
  OnCommand(cmd::ImportText, [this] { OnImportText(); });
  OnCommand(cmd::SendData, [this] { OnSendData(); });
  OnCommand(cmd::ReceiveData, [this] { OnReceiveData(); });
}

void CReboundDoc::OnExportText() {
  // The dialog is given the document's own m_Defaults, and ExportReport below takes its choices
  // from that same record, so the dialog has to run before the report is built. Cancelling either
  // dialog leaves before anything is written.
  CExportTextDlg choices(&m_Defaults);
  if (choices.DoModal() != plat::kIdOk) return;
  const auto path = ChooseExportPath(GetPathName(), DialogFolder(), "TXT", "文本文件 (*.TXT)|*.TXT||");
  if (!path) return;
  plat::TextFileWriter out;
  m_File.ExportReport(out, m_Defaults.m_ExportChoices);
  SaveText(out, *path);
}

void CReboundDoc::OnExportNdh() {
  const auto path = ChooseExportPath(GetPathName(), DialogFolder(), "NDH", "文本文件 (*.NDH)|*.NDH||");
  if (!path) return;
  plat::TextFileWriter out;
  m_File.ExportText(out, 1);
  SaveText(out, *path);
}

void CReboundDoc::OnExportMdb() {
  const auto path = ChooseExportPath(GetPathName(), DialogFolder(), "db", "数据库文件 (*.db)|*.db||");
  if (!path) return;
  try {
    ExportDatabase(m_File, *path);
  } catch (const plat::UserError& e) {
    plat::ShowError(e);
    // Leaves here so that the success message cannot follow an error.
    return;
  }
  plat::MessageBox("导出到数据库文件成功！");
}

void CReboundDoc::OnImportText() {
  CImportTextDlg dlg;
  // The dialog knows nothing of the document, so the path and the modified state must be set
  // before DoModal. Its return value is not needed: m_bOpenFileReplaced alone decides about the
  // reload.
  dlg.m_strOpenPath = GetPathName();
  dlg.m_bOpenModified = IsModified();
  dlg.DoModal();
  // The window shows what its file now holds.
  if (dlg.m_bOpenFileReplaced) {
    // A copy, so the name stays fixed while the document is reopened. No save question is asked at
    // this point because the dialog has already warned that unsaved changes will be lost.
    const std::string path = GetPathName();
    OnOpenDocument(path);
  }
}

void CReboundDoc::OnSendData() {
  CSendDataDlg dlg;
  dlg.DoModal();
}

void CReboundDoc::OnReceiveData() {
  // Loops over a copy of the view list, so the loop stays valid if the list changes while a dialog
  // is open.
  for (plat::View* v : std::vector<plat::View*>(Views()))
    if (auto* grid = dynamic_cast<CReboundView*>(v)) grid->ShowReceiveDialog();
}

// Returns 0 as soon as the reader refuses the file, without running the steps below, and 1 after
// the document has been brought up to date.
int CReboundDoc::ImportReceivedFile(const std::string& path) {
  if (!ReadInstrumentFile(path, CInstrumentFileReader::kKindHt)) return 0;
  RemoveDefaultComponent();
  UseHeaderCurve();
  // The last component becomes the current one: with 5 components the index is 4. With none, max
  // gives 0 instead of -1.
  m_File.m_CurrentComp = std::max(0, static_cast<int>(m_File.m_Components.size()) - 1);
  m_nHasData = 1;
  SetModifiedFlag(true);
  // Comes last, so the views draw from the final components, current index and flags.
  UpdateAllViews(nullptr);
  return 1;
}
