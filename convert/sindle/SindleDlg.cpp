/*
 * Collects files in a list, runs them through a ConversionWorker and shows the outcome. OnOK
 * drives the run on the window's thread: it starts the worker, waits in a nested event loop, opens
 * the progress window if the run outlasts the delay, then takes the result and closes the dialog.
 * The worker's posted messages are handled inside those loops; they keep position_ current and set
 * runEnded_, which tells the waiting code that the result is ready.
 */
#include "SindleDlg.h"

#include <QAction>
#include <QApplication>
#include <QTimer>

#include "DataConverter.h"
#include "Resource.h"
#include "SummaryDlg.h"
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
  messages_.On(kMsgConversionProgress, this, &CSindleDlg::OnConversionProgress);
  messages_.On(kMsgConversionEnded, this, &CSindleDlg::OnConversionEnded);
  progress_ = std::make_unique<CProgressDlg>(SindleProgressTemplate(), sid::ProgressBar, this);
  // The run stops before its next file; the window ends with the run.
  progress_->SetCancelHook([this] {
    worker_->RequestStop();
    return false;
  });
  worker_ = std::make_unique<ConversionWorker>(&messages_);
}

// Ends the thread while messages_ and progress_ still exist, since a running job goes on posting
// until its current file is done.
CSindleDlg::~CSindleDlg() { worker_.reset(); }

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
  // UpdateData overwrites m_nSourceKind, so the old value is kept to tell a real change from a
  // click on the radio already chosen.
  const int old = m_nSourceKind;
  UpdateData(true);
  if (old == m_nSourceKind || ListCount(sid::FileList) == 0) return;
  if (plat::MessageBox("切换数据类型后，会清除列表！\n确实要切换数据类型?", plat::Buttons::YesNo,
                       plat::Icon::Question) == plat::Answer::Yes) {
    ListReset(sid::FileList);
    ShowCount();
  } else {
    // Answering No takes the member back, and the UpdateData(false) below moves the radio back
    // too: a switch from 0 to 1 ends as 0 on both sides.
    m_nSourceKind = old;
  }
  UpdateData(false);
}

std::string CSindleDlg::TolvanePath() {
  std::string tools = plat::FindEntryNoCase(plat::ProgramFolder(), "tools");
  // Without such a folder a path is still formed, and OnDataTransfer reports the program as
  // missing.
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
  std::vector<std::string> files = Files();
  if (files.empty()) {
    plat::MessageBox("请先选择待转换的数据文件！");
    return;
  }
  // The files are converted on the worker; a run that lasts shows the
  // progress window, which blocks this window, so nothing is shown while it
  // is up: why a file failed is told after the run, with the summary.
  progress_->m_RangeStart = 0;
  // Read before files is moved into the job below.
  progress_->m_RangeEnd = static_cast<std::int32_t>(files.size());
  // Reset before Start, so that the end of an earlier run cannot pass for the end of this one.
  runEnded_ = false;
  position_ = 0;
  ConversionWorker::Job job{std::move(files), m_nSourceKind == 1 ? CDataConverter::kSourceQvz : CDataConverter::kSourceHtd,
                            m_nTarget, fileStartHook_};
  if (!worker_->Start(std::move(job))) return;
  converting_ = true;
  if (!WaitForRunEnd(progressDelayMs_)) {
    // the bar starts where the run stands
    QTimer::singleShot(0, progress_.get(), [this] { progress_->SetPos(position_); });
    progress_->DoModal();
    // TakeRun's result is dereferenced below, so the end must have been seen however the progress
    // window closed; this returns at once when it has.
    WaitForRunEnd(-1);
  }
  // Cleared before TakeRun, which may rethrow: OnCancel would otherwise go on refusing to close
  // the window.
  converting_ = false;
  ShowSummary(*worker_->TakeRun());
  EndDialog(plat::kIdOk);
}

void CSindleDlg::OnCancel() {
  // Only a close request of the window system reaches the window while a run
  // waits for its progress window; the run goes on to its summary.
  if (converting_) return;
  plat::Dialog::OnCancel();
}

bool CSindleDlg::WaitForRunEnd(int ms) {
  // 0 only asks, without running events; a negative ms starts no timer, so the loop waits for
  // OnConversionEnded.
  if (runEnded_ || ms == 0) return runEnded_;
  QEventLoop loop;
  QTimer limit;
  limit.setSingleShot(true);
  QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
  if (ms > 0) limit.start(ms);
  waitLoop_ = &loop;
  // Holds back clicks and keys, so the start button cannot begin a second run from inside this
  // one.
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  waitLoop_ = nullptr;
  return runEnded_;
}

void CSindleDlg::OnConversionProgress(plat::WindowMessage& m) {
  // The index equals the number of files done before it: 2 means files 0 and 1 are finished.
  position_ = static_cast<std::int32_t>(m.wParam);
  progress_->SetPos(position_);
}

void CSindleDlg::OnConversionEnded(plat::WindowMessage& m) {
  runEnded_ = true;
  if (waitLoop_) waitLoop_->quit();
  position_ = static_cast<std::int32_t>(m.wParam);
  progress_->SetPos(position_);
  // A run shorter than the delay never opened the window; for a longer one this is what lets
  // DoModal in OnOK return.
  if (progress_->IsCreated() && !progress_->IsEnded()) progress_->EndDialog(plat::kIdOk);
}

void CSindleDlg::ShowSummary(const ConversionRun& run) {
  const std::string summary = ConversionSummary(run);
  // A stopped run without failures can also land here; its summary then counts the files left.
  if (run.messages.empty()) {
    plat::MessageBox(summary);
    return;
  }
  CSummaryDlg box(summary, run.messages, this);
  box.DoModal();
}

void CSindleDlg::OnAbout() {
  plat::Dialog about(SindleAboutTemplate(), this);
  about.DoModal();
}
