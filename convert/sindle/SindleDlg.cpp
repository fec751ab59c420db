#include "SindleDlg.h"

#include <QAction>
#include <QApplication>
#include <QProgressDialog>

#include "DataConverter.h"
#include "Resource.h"
#include "fs/Paths.h"
#include "text/CFormat.h"
#include "ui/Launch.h"
#include "ui/Prompts.h"

CSindleDlg::CSindleDlg() : plat::Dialog(SindleTemplate()) {
  On(sid::SelectFiles, plat::Notify::Clicked, [this] { OnSelectFiles(); });
  On(sid::FileList, plat::Notify::DoubleClicked, [this] { OnListDblClk(); });
  On(sid::SourceHtd, plat::Notify::Clicked, [this] { OnSourceTypeChanged(); });
  On(sid::SourceQvz, plat::Notify::Clicked, [this] { OnSourceTypeChanged(); });
  On(sid::Target1, plat::Notify::Clicked, [this] { UpdateData(true); });
  On(sid::Target2, plat::Notify::Clicked, [this] { UpdateData(true); });
  On(sid::DataTransfer, plat::Notify::Clicked, [this] { OnDataTransfer(); });
  // The About box, from the window's context menu.
  auto* about = new QAction(QStringLiteral("关于 Sindle(&A)..."), this);
  connect(about, &QAction::triggered, this, [this] { OnAbout(); });
  addAction(about);
  setContextMenuPolicy(Qt::ActionsContextMenu);
}

void CSindleDlg::DoDataExchange(plat::DataExchange& dx) {
  dx.Radio(sid::Target1, m_nTarget);
  dx.Radio(sid::SourceHtd, m_nSourceKind);
  dx.Text(sid::Count, m_strCount);
}

bool CSindleDlg::OnInitDialog() {
  setWindowIcon(QApplication::windowIcon());
  return plat::Dialog::OnInitDialog();
}

std::vector<std::string> CSindleDlg::Files() const {
  std::vector<std::string> files;
  for (int i = 0; i < ListCount(sid::FileList); ++i) files.push_back(ListText(sid::FileList, i));
  return files;
}

void CSindleDlg::ShowCount() {
  m_strCount = plat::Format("（共选择%d个数据文件）", ListCount(sid::FileList));
  SetItemText(sid::Count, m_strCount);
}

void CSindleDlg::OnSelectFiles() {
  plat::FileDialogRequest r;
  r.filter = m_nSourceKind == 0 ? "数据文件 (*.Htd)|*.Htd||" : "数据文件 (*.qvz)|*.qvz||";
  r.defaultExt = "Htd";
  r.multiSelect = true;
  r.mustExist = true;
  const auto chosen = plat::Prompts().ChooseFiles(r);
  if (!chosen) return;
  for (const std::string& path : *chosen) ListAdd(sid::FileList, path);
  ShowCount();
}

void CSindleDlg::OnListDblClk() {
  if (plat::MessageBox("确实要清除列表吗?", plat::Buttons::YesNo, plat::Icon::Question) != plat::Answer::Yes) return;
  ListReset(sid::FileList);
  ShowCount();
}

void CSindleDlg::OnSourceTypeChanged() {
  const int old = m_nSourceKind;
  UpdateData(true);
  if (old == m_nSourceKind || ListCount(sid::FileList) == 0) return;
  if (plat::MessageBox("切换数据类型后，会清除列表！\n确实要切换数据类型?", plat::Buttons::YesNo,
                       plat::Icon::Question) == plat::Answer::Yes) {
    ListReset(sid::FileList);
    ShowCount();
  } else {
    m_nSourceKind = old;
  }
  UpdateData(false);
}

std::string CSindleDlg::TolvanePath() {
  std::string tools = plat::FindEntryNoCase(plat::ProgramFolder(), "tools");
  if (tools.empty()) tools = plat::ProgramPath("Tools");
  return plat::JoinPath(tools, "Tolvane");
}

void CSindleDlg::OnDataTransfer() {
  UpdateData(true);
  plat::MessageBox("请先使用传输线将回弹仪与本计算机相连！");
  const std::string path = TolvanePath();
  if (!FileExists(path)) {
    plat::MessageBox("数据传输软件不存在！");
    return;
  }
  if (!plat::StartProgram(path)) plat::MessageBox("启动数据传输软件失败！", plat::Buttons::Ok, plat::Icon::Warning);
}

void CSindleDlg::OnOK() {
  if (!UpdateData(true)) return;
  const std::vector<std::string> files = Files();
  if (files.empty()) {
    plat::MessageBox("请先选择待转换的数据文件！");
    return;
  }
  // Many large files take a while: a progress window once the run lasts. It
  // blocks this window, so nothing is shown while it is up: why a file
  // failed is told after the run, with the summary. Escape and its close box
  // stop the run after the file being converted; what was converted stays,
  // and the summary counts the files left.
  ConversionRun run;
  {
    QProgressDialog progress(QStringLiteral("正在转换数据文件..."), QString(), 0, static_cast<int>(files.size()), this);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(progressDelayMs_);
    bool stop = false;
    QObject::connect(&progress, &QProgressDialog::canceled, &progress, [&stop] { stop = true; });
    QObject::connect(&progress, &QDialog::rejected, &progress, [&stop] { stop = true; });
    // each step of the bar lets the window take its events: Escape and the
    // close box are seen between two files
    run = ConvertFiles(files, m_nSourceKind == 1 ? CDataConverter::kSourceQvz : CDataConverter::kSourceHtd, m_nTarget,
                       [&](int index, int) {
                         progress.setValue(index);
                         return !stop;
                       });
    if (!stop) progress.setValue(static_cast<int>(files.size()));
  }
  std::string text = ConversionSummary(run);
  if (!run.messages.empty()) text += "\n";
  for (const std::string& m : run.messages) text += "\n" + m;
  plat::MessageBox(text);
  EndDialog(plat::kIdOk);
}

void CSindleDlg::OnAbout() {
  plat::Dialog about(SindleAboutTemplate(), this);
  about.DoModal();
}
