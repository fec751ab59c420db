/*
 * Two stacked-widget panes hold the views; the splitter hides one pane at a time and carries the
 * sizes between the screen, m_nSize and the profile text. CreatePanes has to run first: AddView,
 * CreateNested and hiding do nothing while panes_ is null. MakeView puts a view's widget in its
 * pane and the view itself in owned_; AddView also lists it in m_Views, which ShowView steps
 * through. Recording, loading and saving sizes go on into the nested splitters in m_pNested, which
 * use the next instance number in their profile key.
 */
#include "ui/SwitchSplitterWnd.h"

#include <QMainWindow>
#include <QStackedWidget>
#include <cstdio>

#include "ui/Document.h"
#include "ui/Frame.h"
#include "ui/Profile.h"

CSwitchSplitterWnd::CSwitchSplitterWnd(int instance) : m_nInstance(instance) {
  // The handle cannot shrink a pane to nothing, so a pane leaves the screen through Hide, which
  // keeps m_nHiddenCol or m_nHiddenRow in step.
  setChildrenCollapsible(false);
  setOpaqueResize(true);
}

CSwitchSplitterWnd::~CSwitchSplitterWnd() {
  // Saved first, while the panes and the nested splitters still exist to be measured.
  SavePaneSizes();
  // The frame must not keep a view that is going away as its active one.
  if (auto* frame = dynamic_cast<plat::FrameWindow*>(window()))
    for (const auto& v : owned_)
      if (frame->GetActiveView() == v.get()) frame->SetActiveView(nullptr);
  // Views first, while their panes still exist; nested splitters go with
  // the child windows afterwards.
  while (!owned_.empty()) owned_.pop_back();
}

plat::Profile* CSwitchSplitterWnd::Profile() const { return profile_ ? profile_ : plat::CurrentProfile(); }

std::string CSwitchSplitterWnd::ProfileKey() const { return "Panes_" + std::to_string(m_nInstance); }

// ---------------------------------------------------------------- creation

plat::View* CSwitchSplitterWnd::MakeView(int pane, const ViewClass& viewClass, CCreateContext* context) {
  // Both checks come before anything is attached, so a failure leaves the document, the pane and
  // owned_ as they were.
  if (!viewClass) return nullptr;
  std::unique_ptr<plat::View> view = viewClass();
  if (!view || !view->Widget()) return nullptr;
  if (context && context->m_pCurrentDoc) context->m_pCurrentDoc->AddView(view.get());
  QWidget* w = view->Widget();
  panes_[pane]->addWidget(w);
  panes_[pane]->setCurrentWidget(w);
  // Taken before the move below empties the local pointer; the pane holds the widget, owned_ the
  // view object.
  plat::View* v = view.get();
  owned_.push_back(std::move(view));
  return v;
}

// Returns false when a view cannot be made; the splitter then stays in its parent and is the
// caller's to delete, as CreateNested does. An empty `second` leaves pane 1 vacant for
// CreateNested or AddView to fill.
bool CSwitchSplitterWnd::CreatePanes(QWidget* parent, const ViewClass& first, const ViewClass& second,
                                     CCreateContext* context, bool sideBySide, int id) {
  m_bSideBySide = sideBySide;
  id_ = id;
  setOrientation(sideBySide ? Qt::Horizontal : Qt::Vertical);
  if (auto* main = qobject_cast<QMainWindow*>(parent)) {
    main->setCentralWidget(this);
  } else if (auto* stack = qobject_cast<QStackedWidget*>(parent)) {
    stack->addWidget(this);
    stack->setCurrentWidget(this);
  } else if (parent) {
    setParent(parent);
  }
  for (int i = 0; i < 2; ++i) {
    panes_[i] = new QStackedWidget(this);
    panes_[i]->setObjectName(QStringLiteral("pane%1").arg(i));
    panes_[i]->setMinimumSize(m_nMinSize[i], m_nMinSize[i]);
    addWidget(panes_[i]);
  }
  // Pane 0 keeps its size when the splitter grows or shrinks; pane 1 takes the rest.
  setStretchFactor(0, 0);
  setStretchFactor(1, 1);
  if (!MakeView(0, first, context)) return false;
  if (second && !MakeView(1, second, context)) return false;
  setSizes({100, 100});
  show();
  return true;
}

CSwitchSplitterWnd* CSwitchSplitterWnd::CreateNested(int pane, const ViewClass& first, const ViewClass& second,
                                                     CCreateContext* context, bool sideBySide) {
  if (pane < 0 || pane > 1 || !panes_[pane]) return nullptr;
  auto* nested = new CSwitchSplitterWnd(m_nInstance + 1);
  // Copied once: a later SetProfile on this splitter does not reach the nested one.
  nested->profile_ = profile_;
  if (!nested->CreatePanes(panes_[pane], first, second, context, sideBySide, PaneId(pane))) {
    delete nested;
    return nullptr;
  }
  // Set on success alone; as a QPointer it turns null by itself when the child is destroyed.
  m_pNested[pane] = nested;
  return nested;
}

// ---------------------------------------------------------------- panes

QWidget* CSwitchSplitterWnd::PaneWidget(int pane) const { return pane == 0 || pane == 1 ? panes_[pane] : nullptr; }

// Pane 1 has id 0xE901 side by side (row 0, column 1) and 0xE910 one above the other (row 1,
// column 0).
int CSwitchSplitterWnd::PaneId(int pane) const { return m_bSideBySide ? PaneIdOf(0, pane) : PaneIdOf(pane, 0); }

CSwitchSplitterWnd* CSwitchSplitterWnd::GetNested(int pane) const {
  return pane == 0 || pane == 1 ? m_pNested[pane].data() : nullptr;
}

// Matches the pane's current widget against owned_, so an empty pane or one showing a nested
// splitter gives nullptr.
plat::View* CSwitchSplitterWnd::GetPaneView(int pane) const {
  if (pane < 0 || pane > 1 || !panes_[pane]) return nullptr;
  QWidget* shown = panes_[pane]->currentWidget();
  for (const auto& v : owned_)
    if (v->Widget() == shown) return v.get();
  return nullptr;
}

// Passes over a hidden pane inside a nested splitter, but does not test whether `pane` itself is
// hidden.
plat::View* CSwitchSplitterWnd::FirstView(int pane) const {
  if (CSwitchSplitterWnd* n = GetNested(pane)) {
    for (int i = 0; i < 2; ++i)
      if (!n->IsPaneHidden(i))
        if (plat::View* v = n->FirstView(i)) return v;
    return nullptr;
  }
  return GetPaneView(pane);
}

std::vector<plat::View*> CSwitchSplitterWnd::AllViews() const {
  std::vector<plat::View*> all;
  for (const auto& v : owned_) all.push_back(v.get());
  for (const auto& n : m_pNested)
    if (n)
      for (plat::View* v : n->AllViews()) all.push_back(v);
  return all;
}

// ---------------------------------------------------------------- hiding and showing

bool CSwitchSplitterWnd::IsPaneHidden(int index) const {
  return m_bSideBySide ? m_nHiddenCol == index : m_nHiddenRow == index;
}

// While one pane is hidden, toggling the other has no effect: with pane 0 hidden, TogglePane(1)
// changes nothing and TogglePane(0) brings pane 0 back.
void CSwitchSplitterWnd::TogglePane(int index) {
  const int hidden = m_bSideBySide ? m_nHiddenCol : m_nHiddenRow;
  if (hidden == -1) {
    if (m_bSideBySide) HideColumn(index);
    else HideRow(index);
  } else if (hidden == index) {
    if (m_bSideBySide) ShowColumn();
    else ShowRow();
  }
}

// Does nothing in a splitter of rows, just as HideRow does nothing in one of columns.
void CSwitchSplitterWnd::HideColumn(int index) {
  if (m_bSideBySide) Hide(index, true);
}

void CSwitchSplitterWnd::HideRow(int index) {
  if (!m_bSideBySide) Hide(index, true);
}

void CSwitchSplitterWnd::ShowColumn() {
  if (m_bSideBySide) Show();
}

void CSwitchSplitterWnd::ShowRow() {
  if (!m_bSideBySide) Show();
}

void CSwitchSplitterWnd::Hide(int index, bool record) {
  int& hidden = m_bSideBySide ? m_nHiddenCol : m_nHiddenRow;
  if (hidden != -1 || index < 0 || index > 1 || !panes_[index]) return;
  // Has to precede the next line, because RecordSizes skips a splitter that has a hidden pane; the
  // sizes taken here are the ones Show restores.
  if (record) RecordSizes();
  hidden = index;
  MoveActiveOutOf(index);
  // The pane keeps its views; the other one fills the splitter.
  panes_[index]->hide();
}

void CSwitchSplitterWnd::Show() {
  int& hidden = m_bSideBySide ? m_nHiddenCol : m_nHiddenRow;
  if (hidden == -1) return;
  const int index = hidden;
  // Cleared before Layout, which returns at once while a pane counts as hidden.
  hidden = -1;
  panes_[index]->show();
  Layout();
}

// Changes nothing when the window is no FrameWindow, when the active view lies outside the pane,
// or when the other pane shows no view.
void CSwitchSplitterWnd::MoveActiveOutOf(int pane) {
  auto* frame = dynamic_cast<plat::FrameWindow*>(window());
  if (!frame) return;
  plat::View* active = frame->GetActiveView();
  QWidget* w = active ? active->Widget() : nullptr;
  if (!w || !(panes_[pane] == w || panes_[pane]->isAncestorOf(w))) return;
  // The pane of the next row or column, or of the first when it was the last.
  const int other = pane == 1 ? 0 : 1;
  if (plat::View* next = FirstView(other)) {
    frame->SetActiveView(next);
    if (next->Widget()) next->Widget()->setFocus();
  }
}

// A width of 405 with a handle of 5 and m_nSize[0] of 150 gives a total of 400 and panes of 150
// and 250. When pane 0 would take all the room, as before the first layout, pane 1 gets its
// recorded size and QSplitter fits the pair to the space.
void CSwitchSplitterWnd::Layout() {
  if (IsPaneHidden(0) || IsPaneHidden(1)) return;
  const int total = (orientation() == Qt::Horizontal ? width() : height()) - handleWidth();
  const int first = std::max(m_nSize[0], m_nMinSize[0]);
  if (total > first) setSizes({first, total - first});
  else setSizes({first, std::max(m_nSize[1], m_nMinSize[1])});
}

// ---------------------------------------------------------------- sizes

void CSwitchSplitterWnd::RecordSizes() {
  // Nested splitters are recorded even when this one has a hidden pane and skips its own sizes.
  for (const auto& n : m_pNested)
    if (n) n->RecordSizes();
  if (IsPaneHidden(0) || IsPaneHidden(1) || !panes_[0] || !panes_[1]) return;
  const QList<int> s = sizes();
  // Before the splitter was ever laid out there is nothing to record.
  if (s.size() < 2 || s[0] <= 0 || s[1] <= 0) return;
  m_nSize[0] = s[0];
  m_nSize[1] = s[1];
  for (int i = 0; i < 2; ++i) {
    const QSize m = panes_[i]->minimumSize();
    // The minimum is kept along the splitting direction: width for columns, height for rows.
    m_nMinSize[i] = m_bSideBySide ? m.width() : m.height();
  }
}

// Needs the panes and the direction from CreatePanes. The text "1 200 -1 300" sets the sizes 200
// and 300 and, side by side, hides pane 1; a splitter of rows finds -1 in its own field and hides
// nothing.
void CSwitchSplitterWnd::LoadPaneSizes() {
  std::string value = "-1 150 -1 150";
  if (plat::Profile* p = Profile()) value = p->GetString(m_strSection, ProfileKey(), value);
  // Fields that cannot be read keep their initial values.
  int hiddenCol = -1, size0 = 100, hiddenRow = -1, size1 = 100;
  std::sscanf(value.c_str(), "%d %d %d %d", &hiddenCol, &size0, &hiddenRow, &size1);
  m_nSize[0] = size0;
  m_nSize[1] = size1;
  for (int i = 0; i < 2; ++i)
    if (panes_[i]) panes_[i]->setMinimumSize(m_nMinSize[i], m_nMinSize[i]);
  const int hidden = m_bSideBySide ? hiddenCol : hiddenRow;
  // Runs before Hide, since it does nothing once a pane is hidden.
  Layout();
  // The sizes just read stay the ones the hidden pane comes back with.
  if (hidden == 0 || hidden == 1) Hide(hidden, false);
  for (const auto& n : m_pNested)
    if (n) n->LoadPaneSizes();
}

// With a pane hidden, RecordSizes leaves m_nSize alone, so the text carries the sizes from before
// the hiding.
void CSwitchSplitterWnd::SavePaneSizes() {
  RecordSizes();
  const int size0 = m_nSize[0] == -1 ? 100 : m_nSize[0];
  const int size1 = m_nSize[1] == -1 ? 100 : m_nSize[1];
  if (plat::Profile* p = Profile()) {
    // Four ints of at most 11 characters, three spaces and the final zero need 48 bytes, so any
    // values fit.
    char text[64];
    std::snprintf(text, sizeof text, "%d %d %d %d", m_nHiddenCol, size0, m_nHiddenRow, size1);
    p->WriteString(m_strSection, ProfileKey(), text);
  }
  for (const auto& n : m_pNested)
    if (n) n->SavePaneSizes();
}

// ---------------------------------------------------------------- view lists

int CSwitchSplitterWnd::AddView(int pane, const ViewClass& viewClass, CCreateContext* context) {
  // A failure returns before the list changes. CreatePanes does not come through here, so its
  // views are not in m_Views and ShowView does not go back to them.
  if (pane < 0 || pane > 1 || !panes_[pane]) return -1;
  plat::View* v = MakeView(pane, viewClass, context);
  if (!v) return -1;
  m_Views[pane].push_back(v);
  m_nCurView[pane] = static_cast<int>(m_Views[pane].size()) - 1;
  update();
  return m_nCurView[pane];
}

void CSwitchSplitterWnd::ShowView(int pane, int place) {
  if (pane < 0 || pane > 1 || !panes_[pane] || m_Views[pane].empty()) return;
  const int n = static_cast<int>(m_Views[pane].size());
  // With three views and m_nCurView at 2, 2 + 1 reaches n and place becomes 0; from 0 it becomes
  // 1.
  if (place == -1) place = m_nCurView[pane] + 1 >= n ? 0 : m_nCurView[pane] + 1;
  if (place < 0 || place >= n) return;
  // The pane keeps its size: only the view it shows changes.
  panes_[pane]->setCurrentWidget(m_Views[pane][place]->Widget());
  m_nCurView[pane] = place;
  update();
}
