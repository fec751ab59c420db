// CReboundView: the test areas of the current component as an editable grid
// (readings, carbonation depth and core strength are typed in; every stored
// edit recomputes the project), the rebound input command and the context
// menu of test areas.
#pragma once
#include <QPointer>
#include <memory>
#include <string>

#include "AreaGrid.h"
#include "ui/Document.h"

class CReboundDoc;
class CReceiveDataDlg;
namespace plat {
class QtMessageWindow;
}
class CReboundReport;
class CHTFile;
struct CommonInfo;
struct CompData;

class CReboundView : public plat::View {
 public:
  CReboundView();
  ~CReboundView() override;

  QWidget* Widget() override;
  void OnUpdate(plat::View* sender, long hint, void* hintObject) override;

  // The grid; nullptr before the first update.
  plat::GridCtrl* Grid() const { return grid_; }
  // 32808: the input dialog for one test area after another.
  void OnReboundInput();
  // What the grid reports.
  void OnGridNotify(const plat::GridNotification& n);
  // 32829: the receive dialog of this view, made when missing, else brought to the front.
  void ShowReceiveDialog();
  CReceiveDataDlg* ReceiveDialog() const;
  // The receive dialog's notice: imports the instrument file written; 1 when imported.
  int OnReceivedFile(const std::string& path);

  // Printing the report (ReboundPrint.cpp): print, print preview and the
  // print settings sheet "打印设置".
  void OnFilePrint();
  void OnFilePrintPreview();
  void OnPrintSetup();
  // The document's print settings into the report, paper and orientation
  // into the application's printer settings.
  void OnPreparePrinting(CReboundReport& report);

  CReboundDoc* m_pDoc = nullptr;
  CHTFile* m_pFile = nullptr;
  CommonInfo* m_pHeader = nullptr;
  CompData* m_pComp = nullptr;
  int m_bShowOutliers = 0;

 private:
  CReboundDoc* Doc() const;
  void Fill();
  // Stores an edited cell of row `row` (area row - 1) into the records.
  void StoreCell(int row, int col, const std::string& text);

  QPointer<views::GridPane> pane_;
  QPointer<plat::GridCtrl> grid_;
  std::unique_ptr<plat::QtMessageWindow> notices_;
  QPointer<CReceiveDataDlg> receive_;
};
