/*
 * Builds the two progress windows and the project choice from templates laid out in code, with
 * Chinese texts that the language file's entries replace. Both progress windows come from one
 * helper and differ in template and range. The project choice fills its list from the names and
 * count its owner has set, so these must be in place before it opens; after OK the owner finds the
 * chosen row indexes in m_Chosen.
 */
#include "TransferDialogs.h"

#include <algorithm>

#include "TolvaneResources.h"
#include "qt/LangDialog.h"
#include "ui/Prompts.h"

namespace {

plat::DialogTemplate TransTemplate() {
  using plat::ControlKind;
  return {kIddTransProgress, "数据传输", 220, 60,
          {{kIdcTransText, ControlKind::Label, "数据传输中，请保持仪器开机状态", 10, 10, 200, 12, 0},
           {kIdcProgressBar, ControlKind::Progress, "", 10, 30, 200, 14, 0}}};
}

// Shares the bar's control id with the transfer template, which lets MakeProgress pass one id for
// both.
plat::DialogTemplate DeleteTemplate() {
  using plat::ControlKind;
  return {kIddDeleteProgress, "数据删除", 220, 60,
          {{kIdcDeleteText, ControlKind::Label, "数据删除中，请勿关闭仪器……", 10, 10, 200, 12, 0},
           {kIdcProgressBar, ControlKind::Progress, "", 10, 30, 200, 14, 0}}};
}

plat::DialogTemplate EngineerTemplate() {
  using plat::ControlKind;
  namespace ctl = plat::ctl;
  // The list ends at x 137 and the buttons run from 145 to 193, which leaves the same margin of 7
  // on both sides of the 200 width. OK is the default button, so Enter confirms the choice.
  return {kIddEngineer, "工程选择", 200, 150,
          {{kIdcProjectCaption, ControlKind::Label, "工程列表", 7, 7, 120, 10, 0},
           {kIdcProjectList, ControlKind::ListBox, "", 7, 20, 130, 120, ctl::MultiSelect},
           {kIdcProjectSelectAll, ControlKind::Button, "全选", 145, 20, 48, 14, 0},
           {kIdcProjectClear, ControlKind::Button, "清除", 145, 40, 48, 14, 0},
           {plat::kIdOk, ControlKind::Button, "确定", 145, 106, 48, 14, ctl::Default},
           {plat::kIdCancel, ControlKind::Button, "取消", 145, 126, 48, 14, 0}}};
}

}  // namespace

// ---- progress windows

namespace {

// Tolvane's progress windows take their texts from the language file; Esc,
// the close box and Alt+F4 do nothing unless the caller gives them a way out.
std::unique_ptr<CProgressDlg> MakeProgress(const plat::DialogTemplate& layout, std::int32_t rangeEnd,
                                           const std::string& langPath, QWidget* parent) {
  auto progress = std::make_unique<CProgressDlg>(layout, kIdcProgressBar, parent);
  progress->SetLanguage(langPath);
  progress->m_RangeEnd = rangeEnd;
  progress->SetCancelHook([] { return false; });
  return progress;
}

}  // namespace

std::unique_ptr<CProgressDlg> MakeTransferProgress(const std::string& langPath, QWidget* parent) {
  // The two windows count on different scales: with a range from 0, position 50 is half of the
  // delete bar but only a twentieth of this one.
  return MakeProgress(TransTemplate(), 1000, langPath, parent);
}

std::unique_ptr<CProgressDlg> MakeDeleteProgress(const std::string& langPath, QWidget* parent) {
  return MakeProgress(DeleteTemplate(), 100, langPath, parent);
}

// ---- project choice

CEngineerDlg::CEngineerDlg(std::string langPath, QWidget* parent)
    : plat::Dialog(EngineerTemplate(), parent), lang_(std::move(langPath)) {
  On(kIdcProjectSelectAll, plat::Notify::Clicked, [this] { OnSelectAll(); });
  On(kIdcProjectClear, plat::Notify::Clicked, [this] { OnClearAll(); });
}

bool CEngineerDlg::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  ApplyLangToDialog(*this, kIddEngineer, lang_);
  ListReset(kIdcProjectList);
  // The count is held to the names really there: 5 with three names shows 3, and a negative count
  // shows none.
  const int n = std::clamp<int>(m_Count, 0, static_cast<int>(m_Names.size()));
  for (int i = 0; i < n; ++i) ListAdd(kIdcProjectList, m_Names[i]);
  // Everything starts selected, so OK straight away takes all the projects.
  OnSelectAll();
  return true;
}

void CEngineerDlg::OnSelectAll() {
  for (int i = 0; i < ListCount(kIdcProjectList); ++i) ListSetSel(kIdcProjectList, i, true);
}

void CEngineerDlg::OnClearAll() {
  for (int i = 0; i < ListCount(kIdcProjectList); ++i) ListSetSel(kIdcProjectList, i, false);
}

void CEngineerDlg::OnOK() {
  const std::vector<int> sel = ListSelection(kIdcProjectList);
  // An empty choice keeps the dialog open and leaves m_Chosen as it was. With no projects listed,
  // OK therefore never closes it and Cancel is the way out.
  if (sel.empty()) {
    // the project dialog has no message of its own: the language file's "choose a project"
    plat::MessageBox(LoadLangMessage(tolv_msg::kChooseProject, lang_));
    return;
  }
  // Rows were added in the order of m_Names, so a row index is also an index into the names. The
  // assignment replaces an earlier choice.
  m_Chosen.assign(sel.begin(), sel.end());
  EndDialog(plat::kIdOk);
}
