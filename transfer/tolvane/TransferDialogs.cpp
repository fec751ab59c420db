#include "TransferDialogs.h"

#include <QEventLoop>
#include <QProgressBar>
#include <algorithm>

#include "qt/LangDialog.h"
#include "ui/Prompts.h"

namespace {

plat::DialogTemplate TransTemplate() {
  using plat::ControlKind;
  return {kIddTransProgress, "数据传输", 220, 60,
          {{1021, ControlKind::Label, "数据传输中，请保持仪器开机状态", 10, 10, 200, 12, 0},
           {kIdcProgressBar, ControlKind::Progress, "", 10, 30, 200, 14, 0}}};
}

plat::DialogTemplate DeleteTemplate() {
  using plat::ControlKind;
  return {kIddDeleteProgress, "数据删除", 220, 60,
          {{1010, ControlKind::Label, "数据删除中，请勿关闭仪器……", 10, 10, 200, 12, 0},
           {kIdcProgressBar, ControlKind::Progress, "", 10, 30, 200, 14, 0}}};
}

plat::DialogTemplate EngineerTemplate() {
  using plat::ControlKind;
  namespace ctl = plat::ctl;
  return {kIddEngineer, "工程选择", 200, 150,
          {{1016, ControlKind::Label, "工程列表", 7, 7, 120, 10, 0},
           {1019, ControlKind::ListBox, "", 7, 20, 130, 120, ctl::MultiSelect},
           {1017, ControlKind::Button, "全选", 145, 20, 48, 14, 0},
           {1018, ControlKind::Button, "清除", 145, 40, 48, 14, 0},
           {plat::kIdOk, ControlKind::Button, "确定", 145, 106, 48, 14, ctl::Default},
           {plat::kIdCancel, ControlKind::Button, "取消", 145, 126, 48, 14, 0}}};
}

QProgressBar* Bar(const plat::ControlHost& host) { return host.ItemAs<QProgressBar>(kIdcProgressBar); }

}  // namespace

// ---- transfer progress

CTransProgressDlg::CTransProgressDlg(std::string langPath, QWidget* parent)
    : plat::Dialog(TransTemplate(), parent), lang_(std::move(langPath)) {}

bool CTransProgressDlg::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  ApplyLangToDialog(*this, kIddTransProgress, lang_);
  Bar(*this)->setRange(0, m_RangeEnd);
  Bar(*this)->setValue(0);
  return true;
}

void CTransProgressDlg::SetRange(std::int32_t end) {
  m_RangeEnd = end;
  if (Built()) Bar(*this)->setRange(0, end);
}

void CTransProgressDlg::SetPos(std::int32_t pos) {
  if (Built()) Bar(*this)->setValue(std::clamp(pos, 0, m_RangeEnd));
}

int CTransProgressDlg::exec() {
  if (!wayOut_) return plat::Dialog::exec();
  QEventLoop loop;
  QObject::connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
  show();
  if (!IsEnded()) loop.exec(QEventLoop::DialogExec);
  return Result();
}

int CTransProgressDlg::Pos() const { return Built() ? Bar(*this)->value() : 0; }
int CTransProgressDlg::RangeMax() const { return Built() ? Bar(*this)->maximum() : m_RangeEnd; }

// ---- delete progress

CDeleteProgressDlg::CDeleteProgressDlg(std::string langPath, QWidget* parent)
    : plat::Dialog(DeleteTemplate(), parent), lang_(std::move(langPath)) {}

bool CDeleteProgressDlg::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  ApplyLangToDialog(*this, kIddDeleteProgress, lang_);
  Bar(*this)->setRange(0, m_RangeEnd);
  Bar(*this)->setValue(0);
  return true;
}

void CDeleteProgressDlg::SetPos(int pos) {
  if (Built()) Bar(*this)->setValue(std::clamp(pos, 0, static_cast<int>(m_RangeEnd)));
}

int CDeleteProgressDlg::Pos() const { return Built() ? Bar(*this)->value() : 0; }
int CDeleteProgressDlg::RangeMax() const { return Built() ? Bar(*this)->maximum() : m_RangeEnd; }

// ---- project choice

CEngineerDlg::CEngineerDlg(std::string langPath, QWidget* parent)
    : plat::Dialog(EngineerTemplate(), parent), lang_(std::move(langPath)) {
  On(1017, plat::Notify::Clicked, [this] { OnSelectAll(); });
  On(1018, plat::Notify::Clicked, [this] { OnClearAll(); });
}

bool CEngineerDlg::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  ListReset(1019);
  const int n = std::clamp<int>(m_Count, 0, static_cast<int>(m_Names.size()));
  for (int i = 0; i < n; ++i) ListAdd(1019, m_Names[i]);
  OnSelectAll();
  return true;
}

void CEngineerDlg::OnSelectAll() {
  for (int i = 0; i < ListCount(1019); ++i) ListSetSel(1019, i, true);
}

void CEngineerDlg::OnClearAll() {
  for (int i = 0; i < ListCount(1019); ++i) ListSetSel(1019, i, false);
}

void CEngineerDlg::OnOK() {
  const std::vector<int> sel = ListSelection(1019);
  if (sel.empty()) {
    // the project dialog has no message of its own: the language file's "choose a project"
    plat::MessageBox(LoadLangMessage(20, lang_));
    return;
  }
  m_Chosen.assign(sel.begin(), sel.end());
  EndDialog(plat::kIdOk);
}
