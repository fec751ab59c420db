// CMainFrame: Rebound's main window. Until the five panes exist it shows one
// summary pane of the open project.
#pragma once
#include <string>
#include <vector>

#include "ui/Document.h"
#include "ui/Frame.h"

class QPlainTextEdit;
class CReboundDoc;

// A read-only summary of the project: its texts, curve and components.
class CSummaryView : public plat::View {
 public:
  CSummaryView();
  ~CSummaryView() override;
  QWidget* Widget() override;
  void OnUpdate(plat::View* sender, long hint, void* hintObject) override;
  std::string Text() const;

 private:
  QPlainTextEdit* edit_;
};

class CMainFrame : public plat::FrameWindow {
  Q_OBJECT
 public:
  explicit CMainFrame(plat::Application& app);
  ~CMainFrame() override;
  // Builds the pane for the document.
  void CreateClient(CReboundDoc* doc);
  CSummaryView* Summary() { return summary_; }
  // Files dropped from the desktop, opened through the document.
  void DropFiles(const std::vector<std::string>& paths);

 protected:
  bool OnClose() override;
  void OnDropFiles(const std::vector<std::string>& paths) override { DropFiles(paths); }

 private:
  CSummaryView* summary_ = nullptr;
  CReboundDoc* doc_ = nullptr;
};
