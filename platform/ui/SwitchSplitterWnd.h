// CSwitchSplitterWnd: a splitter of two panes, side by side (two columns) or
// one above the other (two rows), whose one row or column can be hidden and
// shown again, whose pane sizes are kept in the application profile
// (section "SplitterWnd", value "Panes_<instance>": hidden column, size of
// pane 0, hidden row, size of pane 1), and whose panes can each hold a list of
// interchangeable views, one of them shown at a time.
//
// A pane holds either views or a nested splitter. The splitter owns the views
// it creates (they are destroyed with it, after the sizes are saved); nested
// splitters are child windows and go with their parent.
#pragma once
#include <QPointer>
#include <QSplitter>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/Document.h"

class QStackedWidget;

namespace plat {
class Profile;
}

// What new views are created for: the document they show.
struct CCreateContext {
  plat::Document* m_pCurrentDoc = nullptr;
};

// A view class: makes one view of that class (nullptr when it cannot).
using ViewClass = std::function<std::unique_ptr<plat::View>()>;

template <class T> ViewClass ViewClassOf() {
  return [] { return std::unique_ptr<plat::View>(new T); };
}

// Id of the first pane of a frame and of the pane at (row, col).
inline constexpr int kPaneFirstId = 0xE900;
inline constexpr int PaneIdOf(int row, int col) { return kPaneFirstId + row * 16 + col; }

class CSwitchSplitterWnd : public QSplitter {
  Q_OBJECT
 public:
  explicit CSwitchSplitterWnd(int instance);
  ~CSwitchSplitterWnd() override;

  // Creates the two panes in `parent` (a main window's client area, a pane
  // of another splitter, or any widget), with a view of `first` in pane 0
  // and, when given, one of `second` in pane 1, each 100 x 100 to start.
  bool CreatePanes(QWidget* parent, const ViewClass& first, const ViewClass& second, CCreateContext* context,
                   bool sideBySide, int id = kPaneFirstId);
  // A splitter with the next instance number inside pane `pane`.
  CSwitchSplitterWnd* CreateNested(int pane, const ViewClass& first, const ViewClass& second,
                                   CCreateContext* context, bool sideBySide);

  // Hides pane `index` when none is hidden, shows it when it is the hidden one.
  void TogglePane(int index);
  bool IsPaneHidden(int index) const;
  void HideColumn(int index);
  void ShowColumn();
  void HideRow(int index);
  void ShowRow();

  // The present sizes of the panes (nested splitters first), unless a pane is hidden.
  void RecordSizes();
  // Applies the stored sizes to this splitter and its nested splitters.
  void LoadPaneSizes();
  // Stores the sizes of this splitter and its nested splitters.
  void SavePaneSizes();

  // ---- view lists
  // Makes a view of `viewClass` in pane `pane`, shows it in place of the
  // pane's view and appends it to the pane's list; its place, or -1.
  int AddView(int pane, const ViewClass& viewClass, CCreateContext* context);
  // Shows the view at `place` of the pane's list (-1: the one after the
  // current one, wrapping to the first).
  void ShowView(int pane, int place = -1);

  // The view that pane `pane` shows (nullptr when it holds a splitter).
  plat::View* GetPaneView(int pane) const;
  CSwitchSplitterWnd* GetNested(int pane) const;
  // The pane's window.
  QWidget* PaneWidget(int pane) const;
  // The pane's id (PaneIdOf its row and column).
  int PaneId(int pane) const;
  // The first view shown in pane `pane`, looking into nested splitters.
  plat::View* FirstView(int pane) const;
  // Every view this splitter and its nested splitters made.
  std::vector<plat::View*> AllViews() const;

  // Where the sizes are kept; the running program's profile unless set.
  void SetProfile(plat::Profile* profile) { profile_ = profile; }
  std::string ProfileKey() const;

  QPointer<CSwitchSplitterWnd> m_pNested[2];
  int m_nHiddenCol = -1;
  int m_nHiddenRow = -1;
  int m_nSize[2] = {100, 100};
  int m_nMinSize[2] = {10, 10};
  bool m_bSideBySide = false;
  std::string m_strSection = "SplitterWnd";
  int m_nInstance;
  std::vector<plat::View*> m_Views[2];
  int m_nCurView[2] = {0, 0};

 private:
  plat::View* MakeView(int pane, const ViewClass& viewClass, CCreateContext* context);
  void Hide(int index, bool record);
  void Show();
  // Lays the panes out by m_nSize: pane 0 at its size, pane 1 the rest.
  void Layout();
  // Makes a view outside `pane` active when the active view is inside it.
  void MoveActiveOutOf(int pane);
  plat::Profile* Profile() const;

  QStackedWidget* panes_[2] = {nullptr, nullptr};
  std::vector<std::unique_ptr<plat::View>> owned_;
  plat::Profile* profile_ = nullptr;
  int id_ = kPaneFirstId;
};
