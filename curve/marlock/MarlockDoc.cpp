/*
 * Holds the curve being edited and runs the commands that replace, save or convert it. New, open
 * and import end the same way: the curve is filled, m_nHasData becomes 1 and the views are
 * refreshed, in that order, because the views' row commands and focus text depend on the flag.
 * Text still being typed lives in a grid and not in m_Curve, so saving and exporting call
 * CommitEdits first. Cancelled file and parameter dialogs return before the curve is touched.
 */
#include "MarlockDoc.h"

#include <exception>

#include "CurveParamDlg.h"
#include "CurveParams.h"
#include "CurveText.h"
#include "HTFile.h"
#include "RebUtil.h"
#include "Resource.h"
#include "TableViews.h"
#include "fs/Paths.h"
#include "notify/UserError.h"
#include "text/TextFile.h"
#include "ui/Launch.h"
#include "ui/Profile.h"
#include "ui/Prompts.h"

namespace {

constexpr char kProfileSection[] = "Marlock";
constexpr char kDefaultDir[] = "DefaultDir";
constexpr char kCurveFilter[] = "曲线文件 (*.CVE)|*.CVE||";
constexpr char kTextFilter[] = "文本文件 (*.TXT)|*.TXT||";

}  // namespace

CMarlockDoc::CMarlockDoc() {
  OnCommand(mcmd::FileNew, [this] { OnFileNew(); });
  OnCommand(mcmd::FileOpen, [this] { OnFileOpen(); });
  OnCommand(mcmd::FileSave, [this] {
    CommitEdits();
    DoFileSave();
  });
  OnCommand(mcmd::FileSaveAs, [this] {
    CommitEdits();
    DoSave({});
  });
  OnCommand(mcmd::CurveParams, [this] { OnCurveParams(); });
  // Parameters and export need a curve, so both stay grey until m_nHasData is 1; their handlers
  // test it again.
  OnCommandUpdate(mcmd::CurveParams, [this](plat::CommandUi& ui) { ui.Enable(m_nHasData == 1); });
  OnCommand(mcmd::HelpTopics, [this] { OnHelpTopics(); });
  OnCommand(mcmd::ImportText, [this] { OnImportText(); });
  OnCommand(mcmd::ExportText, [this] { OnExportText(); });
  OnCommandUpdate(mcmd::ExportText, [this](plat::CommandUi& ui) { ui.Enable(m_nHasData == 1); });
}

// ---------------------------------------------------------------- curve files

void CMarlockDoc::CommitEdits() {
  // The loop walks a copy of the view list, so it stays valid if ending an edit changes the list.
  for (plat::View* v : std::vector<plat::View*>(Views()))
    if (auto* table = dynamic_cast<CRebTableView*>(v)) table->CommitEdit();
}

bool CMarlockDoc::SaveModified() {
  // Committing comes first because a stored value sets the modified flag, which the base class
  // needs in order to ask about it.
  CommitEdits();
  return plat::Document::SaveModified();
}

void CMarlockDoc::LoadFile(const std::string& path) {
  CRebCurve scratch;
  try {
    // A throw here leaves m_Curve as it was, since only the scratch curve has been written.
    scratch.Load(path);
  } catch (const CurveFormatError&) {
    throw;  // the format message naming the file and the cause
  } catch (const std::exception& e) {
    throw plat::InputFailure(plat::kOpenFailedMessage, path, plat::CauseOf(e));
  }
  // The move below replaces the whole curve, so the present m_File is carried over into the
  // scratch curve first.
  scratch.m_File = m_Curve.m_File;
  m_Curve = std::move(scratch);
}

// Whatever Store throws is turned into one failure that names the path and the cause.
void CMarlockDoc::StoreFile(const std::string& path) {
  try {
    m_Curve.Store(path);
  } catch (const std::exception& e) {
    throw plat::FileFailure(plat::FailureText(plat::kSaveFailedMessage, path, e));
  }
}

std::string CMarlockDoc::SaveAsFolder() const {
  // A new curve goes where Rebound reads the suite's curves.
  return GetPathName().empty() ? GetFolderOfPath(GetCurveSearchPath()) : plat::Document::SaveAsFolder();
}

bool CMarlockDoc::OnOpenDocument(const std::string& path) {
  if (!plat::Document::OnOpenDocument(path)) return false;
  m_nHasData = 1;
  UpdateAllViews(nullptr);
  // The folder is remembered for each successful open that comes through here, and OnFileOpen
  // starts its dialog there the next time.
  if (plat::Profile* p = plat::CurrentProfile()) p->WriteString(kProfileSection, kDefaultDir, GetFolderOfPath(path));
  return true;
}

void CMarlockDoc::OnFileOpen() {
  if (!SaveModified()) return;
  plat::FileDialogRequest r;
  r.defaultExt = "CVE";
  r.filter = kCurveFilter;
  r.mustExist = true;
  if (plat::Profile* p = plat::CurrentProfile()) r.initialFolder = p->GetString(kProfileSection, kDefaultDir);
  const auto chosen = plat::Prompts().ChooseFiles(r);
  // A cancelled dialog gives no value; an empty list is treated the same way.
  if (!chosen || chosen->empty()) return;
  OnOpenDocument(chosen->front());
}

// ---------------------------------------------------------------- new curve and parameters

void CMarlockDoc::OnFileNew() {
  // The question about unsaved changes comes before the dialog, so answering it with cancel never
  // shows the parameters.
  if (!SaveModified()) return;
  CCurveParamDlg dlg;
  dlg.m_Params = NewCurveParams();
  if (dlg.DoModal() != plat::kIdOk) return;
  MakeNewCurve(m_Curve, dlg.m_Params);
  m_nHasData = 1;
  plat::Document::OnNewDocument();
  // The flag is set after OnNewDocument, so the new curve counts as unsaved whatever that call
  // does to the flag.
  SetModifiedFlag(true);
  UpdateAllViews(nullptr);
}

void CMarlockDoc::OnCurveParams() {
  if (m_nHasData != 1) return;
  CCurveParamDlg dlg;
  dlg.m_Params = ParamsOfCurve(m_Curve);
  if (dlg.DoModal() != plat::kIdOk) return;
  // The views are not refreshed here, as the dialog leaves the tables of an existing curve alone.
  // OK marks the curve as changed even if no field was altered.
  ApplyCurveParams(m_Curve, dlg.m_Params);
  SetModifiedFlag(true);
}

// ---------------------------------------------------------------- text

bool CMarlockDoc::ImportTextFile(const std::string& path) {
  try {
    ReadCurveTextFile(path, m_Curve);
  } catch (const CurveFormatError& e) {
    // A text in the wrong format gets its own message as a warning; other failures are reported as
    // a file that could not be opened.
    plat::MessageBox(e.what(), plat::Buttons::Ok, plat::Icon::Warning);
    return false;
  } catch (const std::exception& e) {
    plat::MessageBox(plat::FailureText(plat::kOpenFailedMessage, path, e));
    return false;
  }
  m_nHasData = 1;
  // The import sets no path, so the document keeps the one it had and the imported curve counts as
  // an unsaved change to it.
  SetModifiedFlag(true);
  UpdateAllViews(nullptr);
  return true;
}

void CMarlockDoc::OnImportText() {
  plat::FileDialogRequest r;
  r.defaultExt = "TXT";
  r.filter = kTextFilter;
  r.mustExist = true;
  const auto chosen = plat::Prompts().ChooseFiles(r);
  if (!chosen || chosen->empty()) return;
  ImportTextFile(chosen->front());
}

bool CMarlockDoc::ExportTextFile(const std::string& path) {
  CommitEdits();
  plat::TextFileWriter out;
  // The text is built in memory first; only the save touches the file, and its failure is reported
  // here instead of being thrown on.
  WriteText(m_Curve, out);
  try {
    out.Save(path);
  } catch (const std::exception& e) {
    plat::MessageBox(plat::FailureText("写文本文件失败！", path, e));
    return false;
  }
  return true;
}

void CMarlockDoc::OnExportText() {
  if (m_nHasData != 1) return;
  plat::FileDialogRequest r;
  r.save = true;
  r.confirmOverwrite = true;
  r.defaultExt = "TXT";
  r.filter = kTextFilter;
  // The curve file's path without its extension (a dot in a folder's name is none).
  if (!GetPathName().empty()) {
    // For a curve at data.v2/north.cve the dialog proposes data.v2/north, with data.v2 as the
    // folder; a curve without a path gets no proposal.
    r.initialName = GetPathWithoutExt(GetPathName());
    r.initialFolder = GetFolderOfPath(GetPathName());
  }
  const auto chosen = plat::Prompts().ChooseFiles(r);
  if (!chosen || chosen->empty()) return;
  ExportTextFile(chosen->front());
}

// ---------------------------------------------------------------- help

std::string CMarlockDoc::HelpPath() { return plat::JoinPath(plat::SuiteFolder(), "Help/Marlock.html"); }

void CMarlockDoc::OnHelpTopics() { plat::OpenHelpPage(HelpPath()); }
