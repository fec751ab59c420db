/*
 * Runs the settings dialog: it owns the pages and the link, and matches the instrument's answers
 * to what was asked. A page's read waits in reads_ until its record arrives. A write first waits
 * in pending_ while the device information is fetched, is then sent by its page, and waits in
 * awaited_ for the result. The three queues are first in, first out, and a timer, a missing port
 * or a lost port empties them. Message boxes let other messages in, so queues are brought up to
 * date before one is shown.
 */
#include "SystemConfigureDlg.h"

#include <QGroupBox>
#include <algorithm>

#include "DunmereApp.h"
#include "DunmereDlg.h"
#include "DunmereResources.h"
#include "HammerLang.h"
#include "ui/Prompts.h"

using namespace h476;
using plat::ControlKind;

namespace {

// The pages, in the order of their buttons.
constexpr int kPageIds[] = {kIddDeviceInfo, kIddSystemPara, kIddScanPara, kIddServicePara, kIddBluetooth};

plat::DialogTemplate ContainerTemplate() {
  return {kIddSystemConfig,
          "系统设置",
          408,
          246,
          {{kIdcShowDeviceInfo, ControlKind::Button, "设备信息", 7, 12, 70, 14, 0},
           {kIdcShowSystemPara, ControlKind::Button, "系统参数", 7, 30, 70, 14, 0},
           {kIdcShowScanPara, ControlKind::Button, "扫描参数", 7, 48, 70, 14, 0},
           {kIdcShowServicePara, ControlKind::Button, "维修参数", 7, 66, 70, 14, 0},
           {kIdcShowBluetooth, ControlKind::Button, "蓝牙模块配置", 7, 84, 70, 14, 0},
           {kIdcRestoreDefaults, ControlKind::Button, "恢复系统默认设置", 7, 150, 70, 14, 0},
           {kIdcWriteKey, ControlKind::Button, "写入加密密钥", 7, 168, 70, 14, 0},
           {plat::kIdCancel, ControlKind::Button, "退出", 7, 211, 70, 14, 0},
           {kIdcPageArea, ControlKind::GroupBox, "参数区域", 84, 4, kSettingsPageCx + 8, kSettingsPageCy + 16, 0}}};
}

}  // namespace

// Most operations find their message by adding the code to a base number; the three named here
// have messages of their own.
int SettingsResultMessage(int code, bool accepted) {
  switch (code) {
    case op::kManualRebound: return accepted ? kHammerMsgManualReboundDone : kHammerMsgManualReboundFailed;
    case op::kBluetoothName: return accepted ? kHammerMsgBluetoothNameDone : kHammerMsgBluetoothNameFailed;
    case op::kBluetoothPin: return accepted ? kHammerMsgBluetoothPinDone : kHammerMsgBluetoothPinFailed;
    default: return (accepted ? kHammerMsgDoneBase : kHammerMsgFailedBase) + code;
  }
}

// ---------------------------------------------------------------- the dialog

CSystemConfigureDlg::CSystemConfigureDlg(std::string langPath, QWidget* parent, h476::H476Link::Options linkOptions)
    : plat::Dialog(ContainerTemplate(), parent),
      m_LangPath(std::move(langPath)),
      linkOptions_(std::move(linkOptions)),
      replyWait_(DunmereReplyWait()) {
  deviceInfo_ = std::make_unique<CDeviceInfoDlg>(*this);
  systemPara_ = std::make_unique<CSystemParaDlg>(*this);
  scanPara_ = std::make_unique<CScanParaDlg>(*this);
  servicePara_ = std::make_unique<CServiceParaDlg>(*this);
  bluetooth_ = std::make_unique<CBluetoothSetDlg>(*this);

  const std::pair<int, int> switches[] = {{kIdcShowDeviceInfo, kIddDeviceInfo},
                                          {kIdcShowSystemPara, kIddSystemPara},
                                          {kIdcShowScanPara, kIddScanPara},
                                          {kIdcShowServicePara, kIddServicePara},
                                          {kIdcShowBluetooth, kIddBluetooth}};
  // The init-capture copies the page id, so the handler does not depend on the loop's variables.
  for (const auto& [button, page] : switches) On(button, plat::Notify::Clicked, [this, page = page] { ShowPage(page); });
  // These two operations belong to no page, so StartOperation skips the page checks for them.
  On(kIdcRestoreDefaults, plat::Notify::Clicked, [this] { StartOperation(op::kRestoreDefaults); });
  On(kIdcWriteKey, plat::Notify::Clicked, [this] { StartOperation(op::kEncryptionKey); });

  messages_.On(kMsgDeviceReply, this, &CSystemConfigureDlg::OnDeviceReply);
  messages_.On(kMsgWriteResult, this, &CSystemConfigureDlg::OnWriteResult);
  messages_.On(kMsgLangMessage, this, &CSystemConfigureDlg::OnShowMessage);
  messages_.On(plat::kDeviceChangeMessage, this, &CSystemConfigureDlg::OnDeviceChangeMessage);

  staleTimer_ = new QTimer(this);
  QObject::connect(staleTimer_, &QTimer::timeout, this, [this] { DropStale(); });
}

CSystemConfigureDlg::~CSystemConfigureDlg() {
  // The link was given the address of messages_, so it is shut down and destroyed here, while the
  // members still exist.
  if (watcher_) watcher_->Stop();
  // Closing the port lets the transfer dialog open it again.
  if (link_) link_->Shutdown();
  link_.reset();
}

CSettingsPage* CSystemConfigureDlg::Page(int dialogId) const {
  switch (dialogId) {
    case kIddDeviceInfo: return deviceInfo_.get();
    case kIddSystemPara: return systemPara_.get();
    case kIddScanPara: return scanPara_.get();
    case kIddServicePara: return servicePara_.get();
    case kIddBluetooth: return bluetooth_.get();
    default: return nullptr;
  }
}

// Null means that no page has a field to check or a write to send: restoring the defaults, the key
// and showing the device information.
CSettingsPage* CSystemConfigureDlg::PageOf(int code) const {
  switch (code) {
    case op::kInstrumentNumber:
    case op::kHardwareVersion: return deviceInfo_.get();
    case op::kScanPara: return scanPara_.get();
    case op::kLastService:
    case op::kTotalImpacts: return servicePara_.get();
    case op::kBluetoothName:
    case op::kBluetoothPin: return bluetooth_.get();
    case op::kManualRebound: return systemPara_.get();
    // The codes 6 to 13 run without a gap and all belong to the system parameters.
    default: return code >= op::kLanguage && code <= op::kPrinterAddress ? systemPara_.get() : nullptr;
  }
}

bool CSystemConfigureDlg::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  // A second opening of the same dialog object keeps the link it already has.
  if (!link_) {
    // The port opens with the first request.
    link_ = std::make_unique<h476::H476Link>(&messages_, linkOptions_);
    link_->Start();
    link_->SetMode(kModeData);
    link_->SetFramed(1);
  }
  for (int id : kPageIds) {
    CSettingsPage* page = Page(id);
    page->hide();
    page->setParent(this);
    // Controls left from an earlier opening go first. Init has to follow BuildControls, because it
    // fills the lists and fields just built.
    if (page->Built()) page->DestroyControls();
    page->BuildControls();
    page->Init();
  }
  PlacePages();
  ShowPage(kIddDeviceInfo);
  // Requests of an earlier opening must not be matched with replies to this one.
  pending_.clear();
  awaited_.clear();
  reads_.clear();
  // The queues are looked at every 250 ms, so a wait may end about that much later than
  // replyWait_.
  staleTimer_->start(250);
  if (!watcher_) {
    watcher_ = plat::PostPortChanges(messages_, watchPeriod_);
  }
  return true;
}

void CSystemConfigureDlg::PlacePages() {
  // Inside the page area's frame and below its title, so that a page's own
  // title never runs into the area's; the area and the window grow to hold
  // the pages in any style.
  auto* area = ItemAs<QGroupBox>(kIdcPageArea);
  // The style sets the frame's margins, and before polishing they may not be final.
  area->ensurePolished();
  const QMargins frame = area->contentsMargins();
  const QSize pageSize = Page(kIddDeviceInfo)->size();
  area->resize(pageSize.width() + frame.left() + frame.right(), pageSize.height() + frame.top() + frame.bottom());
  const QPoint at = area->pos() + QPoint(frame.left(), frame.top());
  for (int id : kPageIds) Page(id)->setGeometry(QRect(at, pageSize));
  const int margin = Item(kIdcShowDeviceInfo)->x();
  // QRect::right() is x + width - 1, hence the + 1: an area at x 100 with width 300 has right()
  // 399 and ends at 400. The left margin is repeated on the right and below.
  const QSize needed(area->geometry().right() + 1 + margin, area->geometry().bottom() + 1 + margin);
  if (needed.width() > width() || needed.height() > height()) setFixedSize(size().expandedTo(needed));
}

void CSystemConfigureDlg::ShowPage(int dialogId) {
  for (int id : kPageIds)
    Page(id)->setVisible(id == dialogId);
}

// isHidden() tells a page's own state even while the dialog is not on screen; isVisible() would be
// false for all pages then.
int CSystemConfigureDlg::VisiblePage() const {
  for (int id : kPageIds)
    if (!Page(id)->isHidden()) return id;
  return 0;
}

void CSystemConfigureDlg::SendRead(std::uint8_t sub) {
  // The sub-command is also the first byte of the reply, which is how OnDeviceReply finds this
  // entry.
  reads_.push_back({sub, std::chrono::steady_clock::now()});
  const std::uint8_t zero = 0;
  link_->SendCommand(LinkCommand(kCmdRead, sub, {&zero, 1}));
}

std::string CSystemConfigureDlg::Text(int n) const { return DunmereMessage(n, m_LangPath); }
void CSystemConfigureDlg::ShowLangMessage(int n) { plat::MessageBox(Text(n)); }

bool CSystemConfigureDlg::Ask(int message) {
  // Enter answers No; and a port that goes away while the question shows
  // takes the instrument it was asked for with it.
  const std::uint64_t losses = portLosses_;
  if (plat::MessageBox(Text(message), plat::Buttons::YesNo, plat::Icon::Question, plat::Answer::No) != plat::Answer::Yes)
    return false;
  // The box runs its own event loop, so OnDeviceChange may have raised the counter since it was
  // copied. A count also notices a port that went and came back.
  if (portLosses_ == losses) return true;
  ShowLangMessage(kHammerMsgDisconnected);
  return false;
}

void CSystemConfigureDlg::StartOperation(int code) {
  // A value the page refuses sends nothing, not even the request; nor does a
  // question the user answers with No.
  CSettingsPage* page = PageOf(code);
  if (page && !page->CheckInput(code)) return;
  // What the page shows before it has read the instrument is not the
  // instrument's: writing it replaces the instrument's values.
  if (page && page->WritesPageValues(code) && !page->HasRead() && !Ask(kHammerMsgAskUnread)) return;
  if (code == op::kRestoreDefaults && !Ask(kHammerMsgAskDefaults)) return;
  // The operation itself is not sent yet. It waits here until the device information arrives, and
  // OnDeviceReply then hands it to RunPendingWrite.
  pending_.push_back({code, std::chrono::steady_clock::now()});
  const std::uint8_t zero = 0;
  link_->SendCommand(LinkCommand(kCmdRead, kReadDeviceInfo, {&zero, 1}));
}

void CSystemConfigureDlg::OnDeviceReply(plat::WindowMessage& m) {
  const std::vector<std::uint8_t>& data = m.data;
  if (data.empty()) return;
  // A record comes only for a read that waits for it; a late one is dropped.
  const auto read = std::find_if(reads_.begin(), reads_.end(), [&](const Waiting& w) { return w.code == data[0]; });
  // Device information has no entry in reads_, because the operations waiting for it stand in
  // pending_.
  if (data[0] != kReadDeviceInfo && read == reads_.end()) return;
  switch (data[0]) {
    case kReadDeviceInfo: {
      DeviceInfo info;
      // A malformed reply leaves the operation in the queue, where DropStale ends it.
      if (data.size() != kDeviceInfoReplyBytes || !DeviceInfo::Parse(data, info)) return;
      m_DeviceInfo = info;
      // The link gets the new information before the write that follows from it is sent.
      link_->SetDeviceInfo(info);
      if (pending_.empty()) return;
      const int code = pending_.front().code;
      // Taken off before it runs: a refused field shows a message, and a second reply handled
      // meanwhile would otherwise start the same operation again. One reply releases one
      // operation, the oldest.
      pending_.pop_front();
      RunPendingWrite(code);
      return;
    }
    case kReadSystem:
      // A record that does not parse leaves its read waiting, so a good reply can still answer it
      // before the time is up.
      if (!SystemParaRecord::Parse(data, systemPara_->m_Record)) return;
      systemPara_->ShowSystemPara();
      break;
    case kReadScan:
      if (!ScanParaRecord::Parse(data, scanPara_->m_Record)) return;
      scanPara_->ShowScanPara();
      break;
    case kReadService:
      if (!ServiceParaRecord::Parse(data, servicePara_->m_Record)) return;
      servicePara_->ShowServicePara();
      break;
    default:
      return;
  }
  // The read of this record is answered.
  reads_.erase(read);
}

void CSystemConfigureDlg::RunPendingWrite(int code) {
  bool sent = false;
  switch (code) {
    case op::kShowDeviceInfo:
      deviceInfo_->m_DeviceInfo = m_DeviceInfo;
      deviceInfo_->ShowDeviceInfo();
      // Showing the information sends nothing, so no result is awaited.
      return;
    case op::kRestoreDefaults: {
      const std::uint8_t zero = 0;
      link_->SendCommand(LinkCommand(kCmdDelete, kRestoreDefaults, {&zero, 1}));
      sent = true;
      break;
    }
    case op::kEncryptionKey:
      // The frame carries nothing but the authentication block, which the
      // instrument keeps.
      link_->SendCommand(LinkCommand(kCmdWrite, kWriteKey));
      sent = true;
      break;
    default: {
      CSettingsPage* page = PageOf(code);
      // A missing page or a refused value leaves `sent` false.
      sent = page && page->Write(code);
      break;
    }
  }
  // A result does not say which write it belongs to; the order alone tells. An entry for a write
  // that was not sent would take the result of the next one.
  if (sent) awaited_.push_back({code, std::chrono::steady_clock::now()});
}

void CSystemConfigureDlg::OnWriteResult(plat::WindowMessage& m) {
  if (awaited_.empty()) return;  // no write of this dialog waits for it
  const int code = awaited_.front().code;
  // The entry goes before the message shows, so a result arriving while the box is open meets the
  // next write.
  awaited_.pop_front();
  ShowLangMessage(SettingsResultMessage(code, m.wParam == kResultAccepted));
}

void CSystemConfigureDlg::OnShowMessage(plat::WindowMessage& m) {
  // No port: the requests went nowhere.
  pending_.clear();
  awaited_.clear();
  reads_.clear();
  ShowLangMessage(static_cast<int>(m.wParam));
}

void CSystemConfigureDlg::DropStale() {
  // An entry is stale when it is older than replyWait_: with a wait of 2000 ms, one made 2100 ms
  // ago goes and one made 1900 ms ago stays.
  const auto limit = std::chrono::steady_clock::now() - replyWait_;
  bool dropped = false;
  for (std::deque<Waiting>* q : {&pending_, &awaited_, &reads_}) {
    // Entries are appended in time order, so the search can stop at the first one that is young
    // enough.
    while (!q->empty() && q->front().since < limit) {
      q->pop_front();
      dropped = true;
    }
  }
  // One message covers whatever was dropped in this round, from all three queues.
  if (dropped) ShowLangMessage(kHammerMsgNoAnswer);
}

void CSystemConfigureDlg::OnDeviceChangeMessage(plat::WindowMessage& m) {
  OnDeviceChange(m.wParam == plat::kDeviceArrival, std::string(m.data.begin(), m.data.end()));
}

void CSystemConfigureDlg::OnDeviceChange(bool arrived, const std::string& portName) {
  // An arriving port is opened by the next request.
  if (arrived || !link_ || !link_->IsPortOpen() || portName.empty() || portName != link_->PortName()) return;
  // Closed at once: a device node held open keeps a bridge plugged in again
  // from getting its old name back.
  link_->ClosePort();
  // Counted even when nothing is waiting, because a question of Ask may be open whose operation is
  // not queued yet.
  ++portLosses_;
  // Another instrument may come back on the port: the pages hold nothing of it yet.
  for (int id : kPageIds) Page(id)->ForgetRead();
  // With empty queues the loss passes without a message here; an open question reports it by
  // itself once answered with Yes.
  if (pending_.empty() && awaited_.empty() && reads_.empty()) return;
  pending_.clear();
  awaited_.clear();
  reads_.clear();
  ShowLangMessage(kHammerMsgDisconnected);
}

std::function<void(QWidget*)> SettingsDialogRunner(std::string langPath, h476::H476Link::Options linkOptions) {
  // The runner keeps its own copies and passes them on by copy, so it can be called repeatedly.
  // Each call makes a new dialog, whose destructor closes the port after DoModal returns.
  return [langPath = std::move(langPath), linkOptions = std::move(linkOptions)](QWidget* parent) {
    CSystemConfigureDlg dlg(langPath, parent, linkOptions);
    dlg.DoModal();
  };
}
