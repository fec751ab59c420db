/*
 * Builds the window around a two-row splitter and keeps three things in step: the view shown in a
 * row, the view that takes the commands, and the document's active table. The four menu handlers
 * go through ShowTable, which records the table, swaps the view into its row and activates it. F6
 * moves between the rows by the same Activate step. OnCreateClient must have run before these do
 * anything visible; until then m_pSplitter is null and they return early.
 */
#include "MainFrame.h"

#include <QLabel>
#include <QStatusBar>

#include "MarlockDoc.h"
#include "Resource.h"
#include "TableViews.h"
#include "ui/Application.h"
#include "ui/QtText.h"

namespace {

// What pane `row` of the splitter shows.
template <class V> bool Shows(const CSwitchSplitterWnd* s, int row) {
  // A null splitter or an empty pane counts as not showing the view, which leaves the menu command
  // enabled.
  return s && dynamic_cast<V*>(s->GetPaneView(row)) != nullptr;
}

// The view takes the commands and the focus; its table becomes the active one.
void Activate(plat::FrameWindow& frame, plat::View* v) {
  frame.SetActiveView(v);
  // A view that is no table view leaves the active table as it was.
  if (auto* t = dynamic_cast<CRebTableView*>(v)) t->Activate();
  if (v->Widget()) v->Widget()->setFocus();
}

}  // namespace

marlock::CMainFrame::CMainFrame(plat::Application& app) : plat::FrameWindow(app) {
  // Pane 1 stretches and carries the focus text; then Num Lock and Scroll Lock.
  QStatusBar* bar = statusBar();
  focusPane_ = new QLabel(bar);
  focusPane_->setObjectName(QStringLiteral("focusPane"));
  focusPane_->setMinimumWidth(50);
  bar->addPermanentWidget(focusPane_, 1);
  BuildCommandUi(MarlockCommandTables(), {"数字", "滚动"});
  resize(900, 650);

  OnCommand(mcmd::ViewStrengthTable, [this] { OnViewStrengthTable(); });
  // The command of a table already on screen is greyed; the other three view commands follow the
  // same rule for their rows.
  OnCommandUpdate(mcmd::ViewStrengthTable,
                  [this](plat::CommandUi& ui) { ui.Enable(!Shows<CMarlockView>(m_pSplitter, 0)); });
  OnCommand(mcmd::ViewFaceTable, [this] { OnViewFaceTable(); });
  OnCommandUpdate(mcmd::ViewFaceTable,
                  [this](plat::CommandUi& ui) { ui.Enable(!Shows<CFaceModView>(m_pSplitter, 0)); });
  OnCommand(mcmd::ViewAngleTable, [this] { OnViewAngleTable(); });
  OnCommandUpdate(mcmd::ViewAngleTable,
                  [this](plat::CommandUi& ui) { ui.Enable(!Shows<CAngleModView>(m_pSplitter, 1)); });
  OnCommand(mcmd::ViewPumpTable, [this] { OnViewPumpTable(); });
  OnCommandUpdate(mcmd::ViewPumpTable,
                  [this](plat::CommandUi& ui) { ui.Enable(!Shows<CBumpModView>(m_pSplitter, 1)); });
  OnCommand(mcmd::NextPane, [this] { ActivateNextPane(1); });
  OnCommand(mcmd::PrevPane, [this] { ActivateNextPane(-1); });
}

marlock::CMainFrame::~CMainFrame() {
  // The frame drops its active view before the splitter goes, so it keeps no pointer into the
  // panes during the deletion.
  SetActiveView(nullptr);
  delete m_pSplitter;
}

bool marlock::CMainFrame::OnCreateClient(CMarlockDoc* doc) {
  CCreateContext context;
  context.m_pCurrentDoc = doc;
  m_pSplitter = new CSwitchSplitterWnd(0);
  if (!m_pSplitter->CreatePanes(this, ViewClassOf<CMarlockView>(), ViewClassOf<CAngleModView>(), &context, false,
                                kPaneFirstId))
    return false;
  // Each new view takes its row's place; the first two stay hidden in no list.
  m_nFaceView = m_pSplitter->AddView(0, ViewClassOf<CFaceModView>(), &context);
  // The order within a row matters: the view added last is the one left showing, so the window
  // opens with strength in row 0 and angle in row 1.
  m_nStrengthView = m_pSplitter->AddView(0, ViewClassOf<CMarlockView>(), &context);
  m_nPumpView = m_pSplitter->AddView(1, ViewClassOf<CBumpModView>(), &context);
  m_nAngleView = m_pSplitter->AddView(1, ViewClassOf<CAngleModView>(), &context);
  m_pSplitter->LoadPaneSizes();
  m_pDoc = doc;
  if (plat::View* first = m_pSplitter->GetPaneView(0)) SetActiveView(first);
  return true;
}

void marlock::CMainFrame::ShowTable(int table, int row, int place) {
  // The table is recorded before the view is shown, and even when there is no splitter.
  if (m_pDoc) m_pDoc->m_nActiveTable = table;
  if (!m_pSplitter) return;
  m_pSplitter->ShowView(row, place);
  // The view shown takes the commands of the row it replaced.
  if (plat::View* v = m_pSplitter->GetPaneView(row)) Activate(*this, v);
}

void marlock::CMainFrame::OnViewStrengthTable() { ShowTable(0, 0, m_nStrengthView); }
// Table numbers and rows are separate: face is table 2 but shares row 0 with strength, and angle
// is table 1 but sits in row 1.
void marlock::CMainFrame::OnViewFaceTable() { ShowTable(2, 0, m_nFaceView); }
void marlock::CMainFrame::OnViewAngleTable() { ShowTable(1, 1, m_nAngleView); }
void marlock::CMainFrame::OnViewPumpTable() { ShowTable(3, 1, m_nPumpView); }

void marlock::CMainFrame::ActivateNextPane(int step) {
  if (!m_pSplitter) return;
  plat::View* views[2] = {m_pSplitter->GetPaneView(0), m_pSplitter->GetPaneView(1)};
  // An active view that is not row 1's, or none at all, counts as row 0.
  const int at = GetActiveView() == views[1] ? 1 : 0;
  // The added 2 keeps the remainder from going negative: from row 0 with step -1, (0 - 1 + 2) % 2
  // gives 1. With two rows both directions reach the same pane.
  plat::View* next = views[(at + step + 2) % 2];
  if (next) Activate(*this, next);
}

void marlock::CMainFrame::SetFocusText(const std::string& text) {
  if (focusPane_) focusPane_->setText(plat::Qs(text));
}

std::string marlock::CMainFrame::FocusText() const { return focusPane_ ? focusPane_->text().toStdString() : std::string(); }

void marlock::CMainFrame::OnDropFiles(const std::vector<std::string>& paths) {
  // Of several dropped files the first is opened and the rest are ignored.
  if (paths.empty()) return;
  if (plat::Application* app = plat::Application::Instance()) app->OpenDocumentFile(paths.front());
}
