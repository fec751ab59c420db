#include "MainFrame.h"

#include <QPlainTextEdit>

#include "ReboundDoc.h"
#include "Resource.h"
#include "RebUtil.h"
#include "text/CFormat.h"
#include "text/GbkText.h"
#include "ui/Prompts.h"

using plat::GetFieldUtf8;

CSummaryView::CSummaryView() : edit_(new QPlainTextEdit) {
  edit_->setReadOnly(true);
  edit_->setFrameShape(QFrame::NoFrame);
}

CSummaryView::~CSummaryView() {
  if (!edit_->parent()) delete edit_;
}

QWidget* CSummaryView::Widget() { return edit_; }

std::string CSummaryView::Text() const { return edit_->toPlainText().toStdString(); }

void CSummaryView::OnUpdate(plat::View*, long, void*) {
  auto* doc = dynamic_cast<CReboundDoc*>(GetDocument());
  if (!doc) return;
  const CommonInfo& h = doc->m_File.m_Header;
  std::string t;
  t += "工程名称：" + GetFieldUtf8(h.m_ProjectName) + "\n";
  t += "检测单位：" + GetFieldUtf8(h.m_TestUnit) + "\n";
  t += "测强曲线：" + GetFieldUtf8(h.m_CurveName) + "（" + GetFieldUtf8(h.m_Region) + "）\n";
  t += plat::Format("构件数：%d  有效构件数：%d  测区总数：%d\n", h.m_CompCount, h.m_ValidCompCount, h.m_AreaTotal);
  if (h.m_BatchMode)
    t += plat::Format("按批处理：平均值 %.1f  标准差 %.2f  推定值 %.1f\n", h.m_BatchMean, h.m_BatchSd,
                      h.m_BatchEstimate);
  t += "\n序号\t构件名称\t测区数\t平均值\t标准差\t推定值\n";
  for (int i = 0; i < doc->m_File.CompCount(); ++i) {
    const CompData& c = doc->m_File.m_Components[i];
    t += plat::Format("%d%s\t", i + 1, c.m_Qualified ? "" : "*") + GetFieldUtf8(c.m_Name) +
         plat::Format("\t%d\t%.1f\t%.2f\t%.1f%s\n", c.m_AreaCount, c.m_Mean, c.m_Sd, c.m_Estimate,
                      c.m_Valid ? "" : "\t无效");
  }
  edit_->setPlainText(QString::fromStdString(t));
}

CMainFrame::CMainFrame(plat::Application& app) : plat::FrameWindow(app) {
  BuildCommandUi(ReboundCommandTables(), {"大写", "数字", "滚动"});
  resize(1000, 700);
}

CMainFrame::~CMainFrame() {
  if (summary_) {
    if (doc_) doc_->RemoveView(summary_);
    delete summary_;
  }
}

void CMainFrame::CreateClient(CReboundDoc* doc) {
  doc_ = doc;
  summary_ = new CSummaryView;
  setCentralWidget(summary_->Widget());
  doc->AddView(summary_);
  SetActiveView(summary_);
}

void CMainFrame::DropFiles(const std::vector<std::string>& paths) {
  if (!doc_ || paths.empty()) return;
  const int kind = CReboundDoc::KindOfExtension(paths.front());
  for (const auto& p : paths)
    if (CReboundDoc::KindOfExtension(p) != kind) {
      plat::MessageBox("仅可选择一种类型数据打开!", plat::Buttons::Ok, plat::Icon::Warning);
      return;
    }
  // A modified document is not replaced without the save question.
  if (!doc_->SaveModified()) return;
  doc_->m_bUpdateViews = 1;
  doc_->OpenFiles(paths, kind);
}

bool CMainFrame::OnClose() {
  if (doc_) doc_->UpdateAllViews(nullptr);
  return plat::FrameWindow::OnClose();
}
