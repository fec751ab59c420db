// CMainFrame: Rebound's main window: the toolbar, the status bar and the five
// panes in four nested view-switching splitters (form above everything; the
// component list beside the rest; the test-area grid above the original
// readings, which sit above the batch form). It passes printing on to the
// grid view, hides and shows the original readings, and opens dropped files.
#pragma once
#include <string>
#include <vector>

#include "ui/SwitchSplitterWnd.h"
#include "ui/Document.h"
#include "ui/Frame.h"

class CReboundDoc;
class CFormSingle;
class CCompListView;
class CReboundView;
class COrgDataView;
class CFormBatch;

class CMainFrame : public plat::FrameWindow {
  Q_OBJECT
 public:
  explicit CMainFrame(plat::Application& app);
  // Deletes the splitters, which store their pane sizes.
  ~CMainFrame() override;

  // Builds the splitters and the panes for the document.
  bool OnCreateClient(CReboundDoc* doc);
  void CreateClient(CReboundDoc* doc) { OnCreateClient(doc); }
  // Files dropped from the desktop, opened through the document.
  void DropFiles(const std::vector<std::string>& paths);

  void OnFilePrint();
  void OnFilePrintPreview();
  void OnPrintSetup();
  void OnViewOrgData();

  // The panes.
  CFormSingle* FormSingle() const;
  CCompListView* CompList() const;
  CReboundView* GridView() const;
  COrgDataView* OrgDataView() const;
  CFormBatch* FormBatch() const;

  CSwitchSplitterWnd* m_pSplitForm = nullptr;
  CSwitchSplitterWnd* m_pSplitList = nullptr;
  CSwitchSplitterWnd* m_pSplitGrid = nullptr;
  CSwitchSplitterWnd* m_pSplitOrig = nullptr;
  CReboundDoc* m_pDoc = nullptr;

 protected:
  bool OnClose() override;
  void OnDropFiles(const std::vector<std::string>& paths) override { DropFiles(paths); }

 private:
  // Runs a command of the grid view (the printing commands).
  void ForwardToGridView(int id);
  bool GridViewHandles(int id) const;
  // F6 and Shift+F6: the next or previous shown pane becomes active.
  void ActivateNextPane(int step);
};
