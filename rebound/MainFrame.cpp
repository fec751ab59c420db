/*
 * Builds the main window around one document and links its panes to the commands. OnCreateClient
 * chains four splitters, each nested in pane 1 of the one before, and the m_pSplit pointers it
 * stores are the way the pane getters reach their views. Printing is passed to the grid view found
 * in the document's view list, and dropped files are opened by the document after a check that
 * they are of one kind. Until OnCreateClient has run, the getters give null and the pane, print
 * and drop functions do nothing.
 */
#include "MainFrame.h"

#include <algorithm>

#include "CompListView.h"
#include "FormBatch.h"
#include "FormSingle.h"
#include "OrgDataView.h"
#include "ReboundDoc.h"
#include "ReboundView.h"
#include "Resource.h"
#include "ui/Prompts.h"

CMainFrame::CMainFrame(plat::Application& app) : plat::FrameWindow(app) {
  BuildCommandUi(ReboundCommandTables(), {"大写", "数字", "滚动"});
  resize(1000, 700);
  OnCommand(cmd::FilePrint, [this] { OnFilePrint(); });
  OnCommand(cmd::FilePrintPreview, [this] { OnFilePrintPreview(); });
  OnCommand(cmd::PrintSettings, [this] { OnPrintSetup(); });
  // The updaters run long after this loop has ended, so each one captures its command id by value.
  for (int id : {cmd::FilePrint, cmd::FilePrintPreview, cmd::PrintSettings})
    OnCommandUpdate(id, [this, id](plat::CommandUi& ui) { ui.Enable(GridViewHandles(id)); });
  OnCommand(cmd::OrigData, [this] { OnViewOrgData(); });
  // The check mark is read from the pane itself and not from a separate flag, so it stays right
  // however the pane was hidden or shown.
  OnCommandUpdate(cmd::OrigData, [this](plat::CommandUi& ui) {
    ui.SetCheck(m_pSplitOrig && !m_pSplitOrig->IsPaneHidden(0));
  });
  OnCommand(cmd::NextPane, [this] { ActivateNextPane(1); });
  OnCommand(cmd::PrevPane, [this] { ActivateNextPane(-1); });
}

CMainFrame::~CMainFrame() {
  // The active view belongs to one of the panes deleted below, so the frame lets go of it first
  // and keeps no pointer to a destroyed view.
  SetActiveView(nullptr);
  // The outer splitter takes the nested ones with it; each stores its sizes.
  delete m_pSplitForm;
}

bool CMainFrame::OnCreateClient(CReboundDoc* doc) {
  CCreateContext context;
  context.m_pCurrentDoc = doc;
  // Stored in the member at once: if a later step fails and returns false, the destructor still
  // deletes what was built so far. m_pDoc is set only after all four splitters exist.
  m_pSplitForm = new CSwitchSplitterWnd(0);
  if (!m_pSplitForm->CreatePanes(this, ViewClassOf<CFormSingle>(), nullptr, &context, false, kPaneFirstId))
    return false;
  m_pSplitList = m_pSplitForm->CreateNested(1, ViewClassOf<CCompListView>(), nullptr, &context, true);
  if (!m_pSplitList) return false;
  m_pSplitGrid = m_pSplitList->CreateNested(1, ViewClassOf<CReboundView>(), nullptr, &context, false);
  if (!m_pSplitGrid) return false;
  // The innermost splitter gets views in both panes, the readings in 0 and the batch form in 1.
  // The three outer ones pass nullptr for pane 1, which is filled by the next nested splitter.
  m_pSplitOrig = m_pSplitGrid->CreateNested(1, ViewClassOf<COrgDataView>(), ViewClassOf<CFormBatch>(), &context, false);
  if (!m_pSplitOrig) return false;
  // Called on the outermost splitter once the whole chain is in place.
  m_pSplitForm->LoadPaneSizes();
  m_pDoc = doc;
  // The form is the active pane at start-up.
  if (plat::View* form = m_pSplitForm->GetPaneView(0)) SetActiveView(form);
  return true;
}

// ---------------------------------------------------------------- panes

CFormSingle* CMainFrame::FormSingle() const {
  // The cast gives null when the pane holds no view or one of another class, so callers of this
  // and the other getters must test the result.
  return m_pSplitForm ? dynamic_cast<CFormSingle*>(m_pSplitForm->GetPaneView(0)) : nullptr;
}
CCompListView* CMainFrame::CompList() const {
  return m_pSplitList ? dynamic_cast<CCompListView*>(m_pSplitList->GetPaneView(0)) : nullptr;
}
CReboundView* CMainFrame::GridView() const {
  return m_pSplitGrid ? dynamic_cast<CReboundView*>(m_pSplitGrid->GetPaneView(0)) : nullptr;
}
COrgDataView* CMainFrame::OrgDataView() const {
  return m_pSplitOrig ? dynamic_cast<COrgDataView*>(m_pSplitOrig->GetPaneView(0)) : nullptr;
}
CFormBatch* CMainFrame::FormBatch() const {
  return m_pSplitOrig ? dynamic_cast<CFormBatch*>(m_pSplitOrig->GetPaneView(1)) : nullptr;
}

void CMainFrame::ActivateNextPane(int step) {
  if (!m_pSplitForm) return;
  std::vector<plat::View*> shown;
  for (plat::View* v : m_pSplitForm->AllViews())
    if (v->Widget() && v->Widget()->isVisibleTo(this)) shown.push_back(v);
  if (shown.empty()) return;
  auto it = std::find(shown.begin(), shown.end(), GetActiveView());
  const int n = static_cast<int>(shown.size());
  // Adding n before the remainder keeps the index from going negative. With 4 panes shown, step -1
  // from index 0 gives (0 - 1 + 4) % 4 = 3, and step 1 from index 3 gives 8 % 4 = 0. When the
  // active view is hidden or there is none, the first shown pane is taken.
  const int at = it == shown.end() ? 0 : static_cast<int>(((it - shown.begin()) + step + n) % n);
  SetActiveView(shown[at]);
  shown[at]->Widget()->setFocus();
}

// ---------------------------------------------------------------- commands

bool CMainFrame::GridViewHandles(int id) const {
  // Looks through the same views as ForwardToGridView, so a print command is enabled only when
  // forwarding it would find a handler.
  if (!m_pDoc) return false;
  for (plat::View* v : m_pDoc->Views())
    if (dynamic_cast<CReboundView*>(v) && v->HasCommandHandler(id)) return true;
  return false;
}

// Works on a copy of the view list, so the loop stays valid if a command changes the document's
// views.
void CMainFrame::ForwardToGridView(int id) {
  if (!m_pDoc) return;
  // Whichever pane is active, the grid view prints.
  for (plat::View* v : std::vector<plat::View*>(m_pDoc->Views()))
    if (dynamic_cast<CReboundView*>(v)) v->RunCommand(id);
}

void CMainFrame::OnFilePrint() { ForwardToGridView(cmd::FilePrint); }
void CMainFrame::OnFilePrintPreview() { ForwardToGridView(cmd::FilePrintPreview); }
void CMainFrame::OnPrintSetup() { ForwardToGridView(cmd::PrintSettings); }

void CMainFrame::OnViewOrgData() {
  if (m_pSplitOrig) m_pSplitOrig->TogglePane(0);
}

// ---------------------------------------------------------------- close and drops

bool CMainFrame::OnClose() {
  if (m_pDoc) m_pDoc->UpdateAllViews(nullptr);
  return plat::FrameWindow::OnClose();
}

void CMainFrame::DropFiles(const std::vector<std::string>& paths) {
  if (!m_pDoc || paths.empty()) return;
  // The first path sets the kind and one path of another kind refuses the whole drop: two files of
  // one kind and a third of another open nothing.
  const int kind = CReboundDoc::KindOfExtension(paths.front());
  for (const auto& p : paths)
    if (CReboundDoc::KindOfExtension(p) != kind) {
      plat::MessageBox("仅可选择一种类型数据打开!", plat::Buttons::Ok, plat::Icon::Warning);
      return;
    }
  // A modified document is not replaced without the save question.
  if (!m_pDoc->SaveModified()) return;
  // Set before OpenFiles, so the flag is already in place while the files are being opened.
  m_pDoc->m_bUpdateViews = 1;
  m_pDoc->OpenFiles(paths, kind);
}
