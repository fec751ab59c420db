// CMainFrame: Marlock's main window: menu, toolbar, status bar (with the focus
// text of the table views in pane 1) and a splitter of two rows, row 0 showing
// the strength or the test-face table, row 1 the angle or the pumping table.
#pragma once
#include <string>
#include <vector>

#include "ui/Frame.h"
#include "ui/SwitchSplitterWnd.h"

class QLabel;
class CMarlockDoc;

namespace marlock {

class CMainFrame : public plat::FrameWindow {
  Q_OBJECT
 public:
  explicit CMainFrame(plat::Application& app);
  // Deletes the splitter, which stores its pane sizes.
  ~CMainFrame() override;

  // The splitter and the six views for the document.
  bool OnCreateClient(CMarlockDoc* doc);

  void OnViewStrengthTable();
  void OnViewFaceTable();
  void OnViewAngleTable();
  void OnViewPumpTable();

  // Status pane 1.
  void SetFocusText(const std::string& text);
  std::string FocusText() const;

  CSwitchSplitterWnd* m_pSplitter = nullptr;
  // Places of the views in their rows' lists (-1 when the view could not be made).
  int m_nFaceView = -1;
  int m_nStrengthView = -1;
  int m_nPumpView = -1;
  int m_nAngleView = -1;
  CMarlockDoc* m_pDoc = nullptr;

 protected:
  void OnDropFiles(const std::vector<std::string>& paths) override;

 private:
  // Makes `table` the active one and shows the view at `place` in `row`.
  void ShowTable(int table, int row, int place);
  // F6 and Shift+F6: the other row's view becomes active.
  void ActivateNextPane(int step);

  QLabel* focusPane_ = nullptr;
};

}  // namespace marlock

// Marlock's own main window; Rebound has one of the same name.
using marlock::CMainFrame;
