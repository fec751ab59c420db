/*
 * Lets the user choose a firmware file, starts its upload and reports how it ended. OnStartUpdate
 * checks the file, prepares the upload and shows the modal progress window; from then on the link,
 * the upload and the port watcher drive the dialog through messages_, whose handlers are
 * registered in the constructor. The flag updating_ ties these paths together: whichever ending
 * comes first clears it, and later progress, replies and failures are then dropped. The link and
 * the upload are made in OnInitDialog, so the handlers and buttons that use them need an
 * initialised dialog.
 */
#include "PellisorDlg.h"

#include <QMenu>

#include "FirmwareFile.h"
#include "notify/UserError.h"
#include "HammerLang.h"
#include "ui/Prompts.h"

using namespace h476;

namespace {

plat::DialogTemplate MainTemplate() {
  using plat::ControlKind;
  return {kIddPellisor,
          "固件程序更新",
          230,
          104,
          {{kIdcModelLabel, ControlKind::Label, "请选择仪器型号", 12, 14, 70, 10, 0},
           {kIdcModel, ControlKind::DropList, "", 86, 12, 80, 60, 0},
           {kIdcInstructions, ControlKind::Label, "请上官方网站下载最新软件；固件更新过程中，请保持仪器开机状态", 12, 36,
            206, 20, plat::ctl::MultiLine},
           {kIdcNotes, ControlKind::Button, "注意事项", 12, 80, 56, 14, 0},
           {kIdcStartUpdate, ControlKind::Button, "启动更新", 100, 80, 56, 14, plat::ctl::Default},
           {plat::kIdCancel, ControlKind::Button, "退出", 162, 80, 56, 14, 0}}};
}

plat::DialogTemplate ProgressTemplate() {
  using plat::ControlKind;
  return {kIddPellisorProgress,
          "固件程序更新",
          220,
          52,
          {{plat::kStaticId, ControlKind::Label, "固件程序下载中，请稍候……", 10, 8, 200, 10, 0},
           {kIdcUploadProgress, ControlKind::Progress, "", 10, 24, 200, 14, 0}}};
}

// The About box (dialog 100).
class CAboutDlg : public plat::Dialog {
 public:
  explicit CAboutDlg(QWidget* parent) : plat::Dialog(PellisorAboutTemplate(), parent) {}
};

// The About entry of the window's menu (string 101).
constexpr char kAboutEntry[] = "关于 Pellisor(&A)...";
constexpr char kFirmwareFilter[] = "Bin (*.bin)|*.bin||";

// A firmware file that cannot be uploaded: the message, then the file and the cause.
void ShowFirmwareFailure(const std::string& message, const h476::FirmwareFile& file) {
  plat::MessageBox(plat::FailureText(message, {}, file.cause));
}

}  // namespace

// ---------------------------------------------------------------- main window

CPellisorDlg::CPellisorDlg(QWidget* parent, h476::H476Link::Options linkOptions, FirmwareUpload::Options uploadOptions)
    : plat::Dialog(MainTemplate(), parent),
      linkOptions_(std::move(linkOptions)),
      uploadOptions_(uploadOptions) {
  // Replaces whatever profile the caller passed; it must be set before OnInitDialog builds the
  // link from these options.
  linkOptions_.profile = kPellisorProfile;
  On(kIdcStartUpdate, plat::Notify::Clicked, [this] { OnStartUpdate(); });
  messages_.On(kMsgUploadProgress, this, &CPellisorDlg::OnProgress);
  messages_.On(kMsgWriteResult, this, &CPellisorDlg::OnReplyResult);
  messages_.On(kMsgLangMessage, this, &CPellisorDlg::OnShowMessage);
  messages_.On(kMsgShowText, this, &CPellisorDlg::OnShowText);
  messages_.On(kMsgBlockUnanswered, this, &CPellisorDlg::OnBlockUnanswered);
  messages_.On(kMsgNoReceiverStart, this, &CPellisorDlg::OnNoReceiverStart);
  messages_.On(kMsgUploadFailed, this, &CPellisorDlg::OnUploadFailed);
  messages_.On(plat::kDeviceChangeMessage, this, &CPellisorDlg::OnDeviceChangeMessage);
  // Made once and shown again for later uploads; OnStartUpdate sets its range before each showing.
  progress_ = std::make_unique<CProgressDlg>(ProgressTemplate(), kIdcUploadProgress, this,
                                             CProgressDlg::Frame::CaptionNoClose);
  progress_->SetCancelHook([this] { return AskStopUpload(); });
}

CPellisorDlg::~CPellisorDlg() {
  // Stopped first, because its notices lead to OnDeviceChange, which uses link_ and, through Fail,
  // upload_.
  if (watcher_) watcher_->Stop();
  // The upload goes before its link; the link's threads end with the window.
  upload_.reset();
  // The link is null when the dialog was never initialised.
  if (link_) link_->Shutdown();
  link_.reset();
}

bool CPellisorDlg::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    QMenu menu(this);
    QAction* about = menu.addAction(QString::fromUtf8(kAboutEntry));
    // exec waits for the choice and returns null when the menu is dismissed, which matches no
    // entry. The position arrives in widget coordinates, hence the mapping.
    if (menu.exec(mapToGlobal(pos)) == about) ShowAbout();
  });
  ComboReset(kIdcModel);
  ComboAdd(kIdcModel, "H476");
  ComboSetSel(kIdcModel, 0);

  // The null checks here and below keep an existing link, upload and watcher if initialisation
  // runs again.
  if (!link_) {
    // The port stays closed until the first frame is written.
    link_ = std::make_unique<h476::H476Link>(&messages_, linkOptions_);
    link_->Start();
    // Framing stays on until OnReplyResult sees the firmware-mode request accepted.
    link_->SetFramed(1);
    // Built from *link_, so the link has to exist first and outlive it.
    upload_ = std::make_unique<FirmwareUpload>(*link_, &messages_, uploadOptions_);
  }
  // The period is read here; changing it later does not affect a watcher already running.
  if (!watcher_) watcher_ = plat::PostPortChanges(messages_, watchPeriod_);
  return true;
}

void CPellisorDlg::ShowAbout() {
  CAboutDlg about(this);
  about.DoModal();
}

void CPellisorDlg::OnStartUpdate() {
  // Either flag blocks a second start: the window's own view of the update or the upload's.
  if (updating_ || upload_->Active()) {
    plat::MessageBox(pellisor_text::kRunning);
    return;
  }
  plat::FileDialogRequest request;
  request.filter = kFirmwareFilter;
  request.defaultExt = "bin";
  request.mustExist = true;
  const std::optional<std::vector<std::string>> chosen = plat::Prompts().ChooseFiles(request);
  if (!chosen || chosen->empty()) return;

  // The file is read whole and checked before the instrument is touched.
  FirmwareFile file = ReadFirmwareFile(chosen->front());
  // Each case but None returns, so a rejected file leaves updating_ false and the link unused.
  switch (file.error) {
    case FirmwareFileError::NotBin: plat::MessageBox(pellisor_text::kNotBinFile); return;
    case FirmwareFileError::NameControl: plat::MessageBox(pellisor_text::kNameControl); return;
    case FirmwareFileError::NameCodePage:
      plat::MessageBox(FillInMessage(pellisor_text::kNameCodePage, {file.character}));
      return;
    case FirmwareFileError::CannotOpen: return ShowFirmwareFailure(HammerMessageText(kLangCannotOpenFile), file);
    case FirmwareFileError::Empty: return ShowFirmwareFailure(pellisor_text::kFileEmpty, file);
    case FirmwareFileError::TooLarge: return ShowFirmwareFailure(pellisor_text::kFileTooLarge, file);
    case FirmwareFileError::None: break;
  }
  // The image is moved away here, so file.image must not be used afterwards. If Prepare refuses,
  // no progress window appears.
  if (!upload_->Prepare(std::move(file.image))) return;
  progress_->m_RangeStart = 0;
  // Read after Prepare, as the last progress value depends on the size of the image.
  progress_->m_RangeEnd = upload_->FinalProgress();
  // Set before Start, because OnProgress, OnReplyResult and Fail ignore whatever reaches them
  // while it is false.
  updating_ = true;
  upload_->Start();
  progress_->DoModal();
}

void CPellisorDlg::OnCancel() {
  if (updating_) {
    // No is the default answer, and anything but Yes keeps both the window and the upload going.
    if (plat::MessageBox(pellisor_text::kQuitDuringUpdate, plat::Buttons::YesNo, plat::Icon::Question,
                         plat::Answer::No) != plat::Answer::Yes)
      return;
    // The upload may have ended while the question was shown.
    if (updating_) {
      // Cleared before Stop, so messages of the abandoned upload that are still queued show no
      // failure.
      updating_ = false;
      upload_->Stop();
    }
  }
  plat::Dialog::OnCancel();
}

bool CPellisorDlg::AskStopUpload() {
  if (!updating_) return true;
  if (plat::MessageBox(pellisor_text::kStopDuringUpdate, plat::Buttons::YesNo, plat::Icon::Question,
                       plat::Answer::No) != plat::Answer::Yes)
    return false;
  // The upload may have ended while the question was shown.
  if (updating_) {
    updating_ = false;
    upload_->Stop();
  }
  // CloseProgress is not called here: returning true already lets the progress window close
  // itself.
  return true;
}

void CPellisorDlg::CloseProgress() {
  // A failure can come when the progress window is not yet created or has already ended; both
  // cases are skipped.
  if (progress_->IsCreated() && !progress_->IsEnded()) progress_->EndDialog(plat::kIdOk);
}

void CPellisorDlg::Fail(const std::string& text) {
  if (!updating_) return;
  // Cleared before the message box, which keeps handling messages while it is open: a second
  // failure then returns at once, and the user sees one reason.
  updating_ = false;
  upload_->Stop();
  CloseProgress();
  plat::MessageBox(text);
}

void CPellisorDlg::OnProgress(plat::WindowMessage& m) {
  if (!updating_) return;
  const int value = static_cast<int>(m.wParam);
  progress_->SetPos(value);
  // Reaching the final value is the sole sign of success; with three data blocks the sender's
  // values 1 to 4 just move the bar and 5 ends the update.
  if (value != upload_->FinalProgress()) return;
  // Cleared before the box below, so a port that vanishes while it is shown adds no failure.
  updating_ = false;
  CloseProgress();
  plat::MessageBox(pellisor_text::kDone);
}

void CPellisorDlg::OnReplyResult(plat::WindowMessage& m) {
  if (!updating_) return;
  if (m.wParam == kResultAccepted) {
    // The instrument took the firmware-mode request: the receiver speaks next.
    if (link_->LinkState() < kStateWaitReceiver) {
      link_->SetFramed(0);
      link_->SetLinkState(kStateWaitReceiver);
    }
  } else {
    // Any value other than kResultAccepted counts as a refusal.
    Fail(pellisor_text::kModeRefused);
  }
}

void CPellisorDlg::OnShowMessage(plat::WindowMessage& m) {
  // No port, no bridge driver: the start cannot go on.
  Fail(HammerMessageText(static_cast<int>(m.wParam)));
}

// Does not go through Fail, so the text also appears when no update runs and leaves a running one
// alone. The string is built from the byte range, so no terminator is needed.
void CPellisorDlg::OnShowText(plat::WindowMessage& m) { plat::MessageBox(std::string(m.data.begin(), m.data.end())); }

void CPellisorDlg::OnBlockUnanswered(plat::WindowMessage&) { Fail(pellisor_text::kNoAnswer); }

void CPellisorDlg::OnNoReceiverStart(plat::WindowMessage&) {
  // A receiver that has asked for the upload at all is still starting it.
  if (!upload_->HeardReceiver()) Fail(pellisor_text::kNoAnswer);
}

void CPellisorDlg::OnUploadFailed(plat::WindowMessage& m) {
  switch (m.wParam) {
    case kUploadRefused: Fail(pellisor_text::kBlockRefused); break;
    case kUploadCancelled: Fail(pellisor_text::kCancelled); break;
    // Covers kUploadNoAnswer as well as any reason without a case of its own.
    default: Fail(pellisor_text::kNoAnswer); break;
  }
}

void CPellisorDlg::OnDeviceChangeMessage(plat::WindowMessage& m) {
  // Any event other than an arrival is handled as a departure.
  OnDeviceChange(m.wParam == plat::kDeviceArrival, std::string(m.data.begin(), m.data.end()));
}

void CPellisorDlg::OnDeviceChange(bool arrived, const std::string& portName) {
  // An arriving port is opened by the next upload's first write.
  if (arrived || portName.empty() || portName != link_->PortName()) return;
  // Closed at once: a device node held open keeps a bridge plugged in again
  // from getting its old name back.
  link_->ClosePort();
  // Comes after ClosePort because Fail waits in a message box, which would hold the port open
  // until the user answers. Without an update the port is still closed, but nothing is shown.
  Fail(pellisor_text::kDisconnected);
}
