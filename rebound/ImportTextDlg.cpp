/*
 * Gathers text files in a list and converts them one after another when the import button is
 * pressed. OnOK walks the list and hands each path to the member ImportTextFile, which finds the
 * target through TargetOf, settles the question about the open project's file and leaves the
 * conversion to the global function of the same name. The result sorts each file into written,
 * skipped or failed for one closing message. The caller sets m_strOpenPath and m_bOpenModified
 * before the dialog runs and reads m_bOpenFileReplaced afterwards.
 */
#include "ImportTextDlg.h"

#include "TextImport.h"
#include "fs/Paths.h"
#include "notify/UserError.h"
#include "ui/Prompts.h"

namespace {
constexpr int kDialogId = 147;
constexpr int kListId = 1000;
constexpr int kSelectId = 1101;
}  // namespace

const plat::DialogTemplate& ImportTextTemplate() {
  using plat::ControlKind;
  namespace ctl = plat::ctl;
  // Built on the first call and kept for the rest of the run, which is what allows it to be
  // returned by reference.
  static const plat::DialogTemplate t{kDialogId, "导入文本文件", 231, 134,
                                      {
                                          {plat::kStaticId, ControlKind::Label, "待导入数据文件(文本文件)", 7, 7, 120, 8, 0},
                                          {kListId, ControlKind::ListBox, "", 7, 18, 217, 88, ctl::AlwaysScroll | ctl::Group},
                                          {kSelectId, ControlKind::Button, "选择文件", 7, 113, 50, 14, ctl::Group},
                                          {plat::kIdOk, ControlKind::Button, "导入", 120, 113, 50, 14, ctl::Default},
                                          {plat::kIdCancel, ControlKind::Button, "退出", 174, 113, 50, 14, 0},
                                      }};
  return t;
}

CImportTextDlg::CImportTextDlg() : plat::Dialog(ImportTextTemplate()) {
  On(kSelectId, plat::Notify::Clicked, [this] { OnSelectFiles(); });
  // A double click on the list offers to empty it as a whole, not to remove the entry under the
  // mouse.
  On(kListId, plat::Notify::DoubleClicked, [this] { OnClearList(); });
}

void CImportTextDlg::OnSelectFiles() {
  plat::FileDialogRequest r;
  r.multiSelect = true;
  r.mustExist = true;
  r.defaultExt = "TXT";
  r.filter = "文本文件 (*.TXT)|*.TXT||";
  auto files = plat::Prompts().ChooseFiles(r);
  if (!files) return;
  for (const auto& f : *files) ListAdd(kListId, f);
}

void CImportTextDlg::OnClearList() {
  if (plat::MessageBox("确实要清除列表吗?", plat::Buttons::YesNo, plat::Icon::Question) == plat::Answer::Yes)
    ListReset(kListId);
}

std::string CImportTextDlg::TargetOf(const std::string& path) const {
  // Handing back m_strOpenPath in its own spelling lets ImportTextFile recognise the open file by
  // a plain string comparison, and the question and the summary then show the name the user knows.
  const std::string target = TextImportOutputPath(path);
  // A name that differs from the open project's only in case is its file.
  return !m_strOpenPath.empty() && plat::SameTarget(target, m_strOpenPath) ? m_strOpenPath : target;
}

TextImportResult CImportTextDlg::ImportTextFile(const std::string& path) {
  const auto yes = [](const std::string& question) {
    return plat::MessageBox(question, plat::Buttons::YesNo, plat::Icon::Question) == plat::Answer::Yes;
  };
  ReplaceQuestion ask = yes;
  const std::string target = TargetOf(path);
  // The open project's own file, on disk or not yet: asked for whatever stands there.
  const bool openFile = !m_strOpenPath.empty() && target == m_strOpenPath;
  if (openFile) {
    std::string question = "数据文件是当前打开的工程，是否替换？替换后窗口将重新打开该文件";
    question += m_bOpenModified ? "，当前工程未保存的修改将丢失。\n" : "。\n";
    if (!yes(question + target)) return TextImportResult::Skipped;
    // The user has just agreed to the replacement, so the converter is given no question and does
    // not ask a second time for the same file.
    ask = nullptr;
  }
  try {
    // The leading :: is needed: without it the name would find this member function instead of the
    // converter.
    const TextImportResult result = ::ImportTextFile(path, target, ask);
    // Set only when the file was really written, so a skipped or failed import causes no reload.
    // It is not cleared again here, so one replacement among several files is enough.
    if (openFile && result == TextImportResult::Written) m_bOpenFileReplaced = true;
    return result;
  } catch (const plat::UserError& e) {
    plat::ShowError(e);
    return TextImportResult::Failed;
  }
}

void CImportTextDlg::OnOK() {
  const int n = ListCount(kListId);
  if (n == 0) {
    plat::MessageBox("请先选择待导入的数据文件！");
    // Returns without EndDialog, so the dialog stays open for choosing files.
    return;
  }
  std::string written, skipped, failed;
  for (int i = 0; i < n; ++i) {
    const std::string path = ListText(kListId, i);
    // A failure reported as a result does not stop the loop; the remaining files are still
    // converted. Written and skipped files are listed under the name of the data file, failed ones
    // under that of the text file.
    switch (ImportTextFile(path)) {
      case TextImportResult::Written: written += "\n" + TargetOf(path); break;
      case TextImportResult::Skipped: skipped += "\n" + TargetOf(path); break;
      case TextImportResult::Failed: failed += "\n" + path; break;
    }
  }
  // What was written and what was not, in one message at the end.
  std::string summary = written.empty() ? "没有写入数据文件。" : "已写入数据文件：" + written;
  if (!skipped.empty()) summary += "\n\n未替换的已有数据文件：" + skipped;
  if (!failed.empty()) summary += "\n\n导入失败的文本文件：" + failed;
  plat::MessageBox(summary, plat::Buttons::Ok, failed.empty() ? plat::Icon::Information : plat::Icon::Warning);
  EndDialog(plat::kIdOk);
}
