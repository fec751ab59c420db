#include "DunmereDlg.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QResizeEvent>
#include <QTreeWidget>
#include <algorithm>

#include "DunmereApp.h"
#include "DunmereResources.h"
#include "H476Record.h"
#include "HammerLang.h"
#include "HammerReplies.h"
#include "LangFile.h"
#include "archive/Archive.h"
#include "bytes/Bytes.h"
#include "qt/LangDialog.h"
#include "ui/Prompts.h"

namespace {

plat::DialogTemplate MainTemplate() {
  using plat::ControlKind;
  namespace ctl = plat::ctl;
  return {kIddDunmere,
          "数据传输",
          254,
          199,
          {{kIdcListLabel, ControlKind::Label, "构件列表", 7, 6, 120, 10, 0},
           {kIdcObjectList, ControlKind::ListView, "", 7, 18, 240, 138, ctl::CheckBoxes},
           {kIdcSelectAll, ControlKind::CheckBox, "全选", 7, 161, 60, 10, 0},
           {kIdcSystemConfig, ControlKind::Button, "系统配置", 141, 159, 50, 14, ctl::Hidden},
           {kIdcGetObjectList, ControlKind::Button, "获取构件列表", 7, 178, 70, 14, 0},
           {kIdcTransferObjects, ControlKind::Button, "传输", 85, 178, 50, 14, 0},
           {kIdcDeleteObjects, ControlKind::Button, "删除构件", 141, 178, 50, 14, 0},
           {plat::kIdCancel, ControlKind::Button, "退出", 197, 178, 50, 14, 0}}};
}

plat::DialogTemplate ProgressTemplate() {
  using plat::ControlKind;
  return {kIddDunmereProgress,
          "",
          243,
          54,
          {{kIdcProgressText, ControlKind::Label, "数据传输中，请保持仪器开机状态", 10, 10, 223, 10, 0},
           {kIdcProgressBar, ControlKind::Progress, "", 10, 28, 223, 14, 0}}};
}

// Messages of the language file.
constexpr int kMsgFileFailed = 44;
constexpr int kMsgTransferDone = 45;
constexpr int kMsgChooseTransfer = 46;
constexpr int kMsgChooseDelete = 47;
constexpr int kMsgDeleted = 48;
constexpr int kMsgDeleteRefused = 67;
constexpr int kMsgListSequence = 90;
constexpr int kMsgNoData = 91;
constexpr int kMsgTransferring = 92;
constexpr int kMsgDeleting = 93;
constexpr int kMsgListing = 94;

}  // namespace

// ---------------------------------------------------------------- main window

CDunmereDlg::CDunmereDlg(std::string langPath, QWidget* parent, h476::H476Link::Options linkOptions)
    : plat::Dialog(MainTemplate(), parent),
      m_LangPath(std::move(langPath)),
      linkOptions_(std::move(linkOptions)),
      replyWait_(DunmereReplyWait()) {
  setWindowFlag(Qt::WindowMinMaxButtonsHint, true);
  On(kIdcGetObjectList, plat::Notify::Clicked, [this] { OnGetObjectList(); });
  On(kIdcTransferObjects, plat::Notify::Clicked, [this] { OnTransfer(); });
  On(kIdcDeleteObjects, plat::Notify::Clicked, [this] { OnDeleteObjects(); });
  On(kIdcSelectAll, plat::Notify::Clicked, [this] { OnSelectAll(); });
  On(kIdcSystemConfig, plat::Notify::Clicked, [this] { OnSystemConfig(); });

  messages_.On(h476::kMsgDeviceReply, this, &CDunmereDlg::OnDeviceInfo);
  messages_.On(h476::kMsgWriteResult, this, &CDunmereDlg::OnReplyResult);
  messages_.On(h476::kMsgLangMessage, this, &CDunmereDlg::OnShowMessage);
  messages_.On(h476::kMsgObjectList, this, &CDunmereDlg::OnObjectList);
  messages_.On(h476::kMsgListSequenceError, this, &CDunmereDlg::OnListSequenceError);
  messages_.On(h476::kMsgObjectData, this, &CDunmereDlg::OnObjectData);
  messages_.On(plat::kDeviceChangeMessage, this, &CDunmereDlg::OnDeviceChangeMessage);

  timer_ = new QTimer(this);
  QObject::connect(timer_, &QTimer::timeout, this, [this] { OnTimer(); });
  replyTimer_ = new QTimer(this);
  replyTimer_->setSingleShot(true);
  QObject::connect(replyTimer_, &QTimer::timeout, this, [this] { OnReplyWaitOver(); });
  progress_ = std::make_unique<CProgressDlg>(ProgressTemplate(), kIdcProgressBar, this, CProgressDlg::Frame::None);
  progress_->SetEnterEnds(true);
}

CDunmereDlg::~CDunmereDlg() {
  if (timer_) timer_->stop();
  if (replyTimer_) replyTimer_->stop();
  if (watcher_) watcher_->Stop();
  // The link's threads end with the window: nothing posts to it afterwards.
  if (link_) link_->Shutdown();
  link_.reset();
}

QTreeWidget* CDunmereDlg::List() const { return ItemAs<QTreeWidget>(kIdcObjectList); }
int CDunmereDlg::RowCount() const { return List() ? List()->topLevelItemCount() : 0; }

void CDunmereDlg::SetRowChecked(int row, bool on) {
  if (QTreeWidgetItem* item = List()->topLevelItem(row)) item->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
}

bool CDunmereDlg::RowChecked(int row) const {
  const QTreeWidgetItem* item = List()->topLevelItem(row);
  return item && item->checkState(0) == Qt::Checked;
}

std::string CDunmereDlg::RowText(int row, int column) const {
  const QTreeWidgetItem* item = List()->topLevelItem(row);
  return item ? item->text(column).toStdString() : std::string();
}

bool CDunmereDlg::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  ApplyLangToDialog(m_LangPath, *this);
  // The window can be resized; the list takes the room.
  setMinimumSize(size());
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  if (!layoutRecorded_) {
    layoutRecorded_ = true;
    baseSize_ = size();
    for (int id : ControlIds()) baseRects_.emplace_back(id, Item(id)->geometry());
  }

  // The About entry: there is no system menu here, so it is on the window's
  // context menu.
  setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    QMenu menu(this);
    QAction* about = menu.addAction(QString::fromStdString(Text(kHammerMsgAboutEntry)));
    if (menu.exec(mapToGlobal(pos)) == about) ShowAbout();
  });
  m_Busy = 0;

  QTreeWidget* list = List();
  list->setColumnCount(2);
  auto* header = new QTreeWidgetItem;
  header->setText(0, QString::fromStdString(Text(kHammerMsgColumnName)));
  header->setText(1, QString::fromStdString(Text(kHammerMsgColumnTime)));
  header->setTextAlignment(0, Qt::AlignCenter);
  header->setTextAlignment(1, Qt::AlignCenter);
  list->setHeaderItem(header);
  list->setAllColumnsShowFocus(true);
  list->setColumnWidth(0, list->width() / 2);
  list->setColumnWidth(1, list->width() / 2);
  SizeColumns();
  QObject::connect(list, &QTreeWidget::itemChanged, this,
                   [this](QTreeWidgetItem* item, int column) { OnListItemChanged(item, column); });
  m_TimerRunning = 0;

  link_ = std::make_unique<h476::H476Link>(&messages_, linkOptions_);
  link_->Start();
  link_->SetMode(h476::kModeData);
  link_->SetFramed(1);
  link_->OpenPort();  // a failure is reported by the link (1732)

  watcher_ = plat::PostPortChanges(messages_, watchPeriod_);
  return true;
}

void CDunmereDlg::resizeEvent(QResizeEvent* e) {
  plat::Dialog::resizeEvent(e);
  if (!layoutRecorded_) return;
  const int dx = width() - baseSize_.width();
  const int dy = height() - baseSize_.height();
  for (const auto& [id, r] : baseRects_) {
    QWidget* w = Item(id);
    if (!w) continue;
    if (id == kIdcObjectList) w->setGeometry(r.adjusted(0, 0, dx, dy));
    else if (id == kIdcListLabel) w->setGeometry(r);
    else if (id == plat::kIdCancel) w->setGeometry(r.translated(dx, dy));
    else w->setGeometry(r.translated(0, dy));
  }
}

void CDunmereDlg::SizeColumns() {
  // Every column gets the mean of the widths that fit their contents and headers.
  QTreeWidget* list = List();
  list->setUpdatesEnabled(false);
  int total = 0;
  for (int c = 0; c < 2; ++c) {
    list->resizeColumnToContents(c);
    total += std::max(list->columnWidth(c), list->header()->sectionSizeHint(c));
  }
  for (int c = 0; c < 2; ++c) list->setColumnWidth(c, total / 2);
  list->setUpdatesEnabled(true);
}

void CDunmereDlg::ShowAbout() {
  // in the language of the start
  LangTemplateDialog about(DunmereAboutTemplate(), m_LangPath, this);
  about.DoModal();
}

std::string CDunmereDlg::Text(int n) const { return DunmereMessage(n, m_LangPath); }
void CDunmereDlg::ShowLangMessage(int n) { ShowText(Text(n)); }
void CDunmereDlg::ShowText(const std::string& text) { plat::MessageBox(text); }

// ---------------------------------------------------------------- requests

void CDunmereDlg::SendObjectRequest(std::uint8_t command, std::uint8_t sub, std::uint16_t index) {
  std::array<std::uint8_t, 2> be{};
  plat::StoreBe16(be, 0, index);
  awaiting_ = command == h476::kCmdDelete ? Await::Delete : Await::Object;
  ArmReplyWait();
  link_->SendCommand(h476::LinkCommand(command, sub, be));
}

void CDunmereDlg::SendDeviceInfoRequest() {
  const std::uint8_t zero = 0;
  awaiting_ = Await::DeviceInfo;
  ArmReplyWait();
  link_->SendCommand(h476::LinkCommand(h476::kCmdRead, h476::kReadDeviceInfo, {&zero, 1}));
}

void CDunmereDlg::RunProgress(int rangeEnd, int textMessage) {
  m_Busy = 1;
  progress_->m_RangeStart = 0;
  progress_->m_RangeEnd = rangeEnd;
  progress_->SetText(kIdcProgressText, Text(textMessage));
  progress_->DoModal();
  // The window closes the progress when its operation ends; closed while the
  // window is still busy, the user's Enter or Esc ended it: so ends the operation.
  if (m_Busy) GiveUpOperation();
}

void CDunmereDlg::CloseProgress() {
  if (progress_->IsCreated() && !progress_->IsEnded()) progress_->EndDialog(plat::kIdOk);
}

bool CDunmereDlg::OperationUnderWay() const {
  return m_Busy != 0 || awaiting_ != Await::Nothing || listing_ || transferring_ || deleting_;
}

void CDunmereDlg::EndOperation() {
  StopListTimer();
  replyTimer_->stop();
  if (m_Busy) CloseProgress();
  m_Busy = 0;
  awaiting_ = Await::Nothing;  // a reply that comes now is no one's
  listing_ = false;
  transferring_ = false;
  deleting_ = false;
  checking_ = false;
}

void CDunmereDlg::GiveUpOperation() {
  // Only a delete whose first frame went out may have changed the instrument's list.
  const bool deleteCut = deleting_ && m_DeletePos > 0;
  EndOperation();
  if (deleteCut) ClearList();
}

void CDunmereDlg::ArmReplyWait() {
  framesAtArm_ = link_->ReceivedFrames();
  replyTimer_->start(static_cast<int>(std::min<std::chrono::milliseconds::rep>(replyWait_.count(), INT32_MAX)));
}

void CDunmereDlg::OnReplyWaitOver() {
  if (!OperationUnderWay()) return;
  const std::uint64_t frames = link_->ReceivedFrames();
  if (awaiting_ == Await::List && frames != framesAtArm_) {
    // Frames came (a long list): the wait runs from the last of them.
    const auto left = replyWait_ - std::chrono::duration_cast<std::chrono::milliseconds>(
                                       std::chrono::steady_clock::now() - link_->LastFrameTime());
    if (left.count() > 0) {
      framesAtArm_ = frames;
      replyTimer_->start(static_cast<int>(std::min<std::chrono::milliseconds::rep>(left.count(), INT32_MAX)));
      return;
    }
  }
  GiveUpOperation();
  ShowLangMessage(kHammerMsgNoAnswer);
}

void CDunmereDlg::StopListTimer() {
  if (!m_TimerRunning) return;
  m_TimerRunning = 0;
  timer_->stop();
}

std::vector<std::uint16_t> CDunmereDlg::TickedIndexes() const {
  const int n = RowCount();
  std::vector<std::uint16_t> indexes;
  for (int r = 0; r < n; ++r)
    if (RowChecked(r)) indexes.push_back(static_cast<std::uint16_t>(n - 1 - r));
  return indexes;
}

bool CDunmereDlg::StepStillStands(std::uint64_t listGeneration, std::uint64_t portLosses) {
  if (portLosses_ != portLosses) {
    ShowLangMessage(kHammerMsgDisconnected);
    return false;
  }
  if (listGeneration_ != listGeneration) {
    ShowLangMessage(kHammerMsgListChanged);
    return false;
  }
  return true;
}

void CDunmereDlg::InstrumentChanged() {
  EndOperation();
  ClearList();
  ShowLangMessage(kHammerMsgListChanged);
}

void CDunmereDlg::BeginConfirmedStep() {
  checking_ = false;
  if (transferring_) {
    SendObjectRequest(h476::kCmdRead, h476::kReadObject, m_Indexes[0]);
  } else if (deleting_) {
    SendNextDelete();
  }
}

// ---------------------------------------------------------------- list

void CDunmereDlg::OnGetObjectList() {
  if (OperationUnderWay()) return;  // its reply or its wait ends it first
  if (!link_->IsPortOpen() && !link_->OpenPort()) return;  // the link has posted 1732
  ClearList();
  link_->SetMode(h476::kModeData);
  link_->SetFramed(1);
  listing_ = true;
  // The device information first: the list is that instrument's.
  SendDeviceInfoRequest();
  StartListTimer();
  RunProgress(10, kMsgListing);
}

void CDunmereDlg::SendListRequest() {
  const std::uint8_t zero = 0;
  awaiting_ = Await::List;
  ArmReplyWait();
  link_->SendCommand(h476::LinkCommand(h476::kCmdRead, h476::kReadObjectList, {&zero, 1}));
}

void CDunmereDlg::StartListTimer() {
  m_TimerStep = 0;
  m_TimerRunning = 1;
  timer_->start(100);
}

void CDunmereDlg::OnTimer() {
  m_TimerStep = m_TimerStep < 10 ? m_TimerStep + 1 : 1;
  progress_->SetPos(m_TimerStep);
}

void CDunmereDlg::OnObjectList(plat::WindowMessage& m) {
  if (awaiting_ != Await::List) return;  // no list was asked for: a late one
  awaiting_ = Await::Nothing;
  replyTimer_->stop();
  if (checking_) {
    // The list the step was confirmed for must still be the instrument's.
    if (!h476::SameObjects(h476::ShownList(m.data), listShown_)) {
      InstrumentChanged();
      return;
    }
    BeginConfirmedStep();
    return;
  }
  m_ReplyData = std::move(m.data);
  listInstrument_ = m_DeviceInfo;
  FillObjectList();
  EndOperation();
}

void CDunmereDlg::FillObjectList() {
  const std::vector<h476::ObjectListEntry> entries = h476::ParseObjectList(m_ReplyData);
  ClearList();
  QTreeWidget* list = List();
  if (entries.empty()) {
    ShowLangMessage(kMsgNoData);
    return;
  }
  // Each entry goes in at the top: row r shows entry N-1-r.
  for (const h476::ObjectListEntry& e : entries) {
    auto* item = new QTreeWidgetItem;
    item->setText(0, QString::fromStdString(e.name));
    item->setText(1, QString::fromStdString(e.TimeText()));
    item->setTextAlignment(0, Qt::AlignCenter);
    item->setTextAlignment(1, Qt::AlignCenter);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Checked);
    list->insertTopLevelItem(0, item);
  }
  listShown_ = h476::ShownList(m_ReplyData);
  SizeColumns();
  UpdateSelectAll();
}

void CDunmereDlg::OnListSequenceError(plat::WindowMessage&) {
  if (awaiting_ != Await::List) return;
  // The list of this exchange never arrives: the progress ends with it.
  EndOperation();
  ShowLangMessage(kMsgListSequence);
}

void CDunmereDlg::ClearList() {
  List()->clear();
  listShown_.clear();
  ++listGeneration_;
  UpdateSelectAll();
}

void CDunmereDlg::OnSelectAll() {
  const bool on = GetCheck(kIdcSelectAll) != 0;
  for (int r = 0; r < RowCount(); ++r) SetRowChecked(r, on);
  UpdateSelectAll();  // nothing to tick over an empty list
}

void CDunmereDlg::OnListItemChanged(QTreeWidgetItem*, int column) {
  if (column == 0) UpdateSelectAll();
}

void CDunmereDlg::UpdateSelectAll() {
  bool all = RowCount() > 0;  // nothing to tick over an empty list
  for (int r = 0; r < RowCount() && all; ++r) all = RowChecked(r);
  if ((GetCheck(kIdcSelectAll) != 0) != all) SetCheck(kIdcSelectAll, all ? 1 : 0);
}

// ---------------------------------------------------------------- transfer

void CDunmereDlg::OnTransfer() {
  if (OperationUnderWay()) return;
  if (!link_->IsPortOpen() && !link_->OpenPort()) return;
  std::vector<std::uint16_t> indexes = TickedIndexes();
  if (indexes.empty()) {
    ShowLangMessage(kMsgChooseTransfer);
    return;
  }
  plat::FileDialogRequest request;
  request.save = true;
  request.title = Text(kHammerMsgSaveTitle);
  request.filter = Text(kHammerMsgSaveFilter);
  request.defaultExt = "HTD";
  request.confirmOverwrite = true;
  const std::uint64_t generation = listGeneration_, losses = portLosses_;
  const std::optional<std::vector<std::string>> chosen = plat::Prompts().ChooseFiles(request);
  if (!chosen || chosen->empty()) return;
  if (!StepStillStands(generation, losses)) return;
  m_SavePath = chosen->front();

  std::reverse(indexes.begin(), indexes.end());  // fetched in ascending order
  m_Indexes = std::move(indexes);
  m_TransferCount = static_cast<std::uint16_t>(m_Indexes.size());
  m_TransferPos = 0;
  m_DataFile.Clear();
  transferring_ = true;
  checking_ = true;
  link_->SetMode(h476::kModeData);
  link_->SetFramed(1);
  SendDeviceInfoRequest();
  RunProgress(m_TransferCount, kMsgTransferring);
}

void CDunmereDlg::OnObjectData(plat::WindowMessage& m) {
  if (awaiting_ != Await::Object || !transferring_ || m_TransferPos >= m_Indexes.size()) return;  // nobody asked for it
  // Only the object asked for: a late reply to an earlier request is dropped, and the wait goes on.
  if (!h476::RecordIsEntry(m.data, h476::ShownListEntry(listShown_, m_Indexes[m_TransferPos]))) return;
  awaiting_ = Await::Nothing;
  m_ReplyData = std::move(m.data);
  const std::optional<CompData> component = ConvertObjectRecord(m_ReplyData, m_DeviceInfo.NumberText());
  if (!component) {
    // A record that does not hold what it announces: the transfer stops and no file is written.
    EndOperation();
    ShowLangMessage(kHammerMsgBadRecord);
    return;
  }
  if (!AppendComponent(m_DataFile, *component)) {
    FinishFullFile();
    return;
  }
  ++m_TransferPos;
  bool written = false;
  if (m_TransferPos < m_TransferCount) {
    SendObjectRequest(h476::kCmdRead, h476::kReadObject, m_Indexes[m_TransferPos]);
  } else {
    replyTimer_->stop();
    written = WriteHtdFile();
  }
  progress_->SetPos(m_TransferPos);
  if (m_TransferPos == m_TransferCount) {
    EndOperation();
    // Done only when the file is there; a failure has shown its message.
    if (written) ShowLangMessage(kMsgTransferDone);
  }
}

void CDunmereDlg::FinishFullFile() {
  const std::size_t saved = m_TransferPos, left = m_TransferCount - m_TransferPos;
  EndOperation();
  if (!WriteHtdFile()) return;
  ShowText(FillInMessage(Text(kHammerMsgFileFull), {std::to_string(saved), std::to_string(left)}));
}

bool CDunmereDlg::WriteHtdFile() {
  try {
    m_DataFile.m_WriteVersion = 3;
    m_DataFile.Store(m_SavePath);  // a temporary file renamed over the target when complete
    return true;
  } catch (const std::exception& e) {
    ShowText(plat::FailureText(Text(kMsgFileFailed), m_SavePath, e));  // the file and the cause
    return false;
  }
}

// ---------------------------------------------------------------- delete

bool CDunmereDlg::ConfirmDelete(std::size_t count) {
  // The count goes in where the text has "%d", or after a text edited without it.
  std::string text = Text(kHammerMsgAskDelete);
  if (text.find("%d") == std::string::npos) text += " (%d)";
  text = FillInMessage(text, {std::to_string(count)});
  // Enter answers No: nothing goes by a key pressed in haste.
  return plat::MessageBox(text, plat::Buttons::YesNo, plat::Icon::Question, plat::Answer::No) == plat::Answer::Yes;
}

void CDunmereDlg::OnDeleteObjects() {
  if (OperationUnderWay()) return;
  if (!link_->IsPortOpen() && !link_->OpenPort()) return;
  std::vector<std::uint16_t> indexes = TickedIndexes();
  if (indexes.empty()) {
    ShowLangMessage(kMsgChooseDelete);
    return;
  }
  // Nothing on the instrument is deleted without the user's word, and only
  // on the instrument and list that word was given for.
  const std::uint64_t generation = listGeneration_, losses = portLosses_;
  if (!ConfirmDelete(indexes.size())) return;
  if (!StepStillStands(generation, losses)) return;
  m_Indexes = std::move(indexes);  // highest first: the lower indexes stay valid
  m_DeleteCount = static_cast<std::uint16_t>(m_Indexes.size());
  m_DeletePos = 0;
  deleting_ = true;
  checking_ = true;
  link_->SetMode(h476::kModeData);
  link_->SetFramed(1);
  // The device information first: the deletes' block is made from it.
  SendDeviceInfoRequest();
  RunProgress(m_DeleteCount, kMsgDeleting);
}

void CDunmereDlg::SendNextDelete() {
  SendObjectRequest(h476::kCmdDelete, h476::kDeleteObject, m_Indexes[m_DeletePos]);
  ++m_DeletePos;
}

void CDunmereDlg::OnReplyResult(plat::WindowMessage& m) {
  // Only a delete under way is acknowledged here.
  if (awaiting_ != Await::Delete || !deleting_ || m_DeletePos == 0 || m_DeletePos > m_Indexes.size()) return;
  awaiting_ = Await::Nothing;
  if (static_cast<std::intptr_t>(m.wParam) != 0) {
    EndOperation();
    ShowLangMessage(kMsgDeleteRefused);
    return;
  }
  const int row = RowCount() - 1 - m_Indexes[m_DeletePos - 1];
  if (row >= 0 && row < RowCount()) delete List()->takeTopLevelItem(row);
  // The instrument's list is now the one shown, less the object deleted.
  listShown_ = h476::ShownListWithout(listShown_, m_Indexes[m_DeletePos - 1]);
  if (m_DeletePos < m_DeleteCount) {
    SendNextDelete();
    progress_->SetPos(m_DeletePos);
    return;
  }
  replyTimer_->stop();
  EndOperation();
  ShowLangMessage(kMsgDeleted);
}

// ---------------------------------------------------------------- device information

void CDunmereDlg::OnDeviceInfo(plat::WindowMessage& m) {
  if (awaiting_ != Await::DeviceInfo) return;  // no one asked for it: a late reply
  if (m.data.empty() || m.data[0] != h476::kReadDeviceInfo) return;
  h476::DeviceInfo info;
  if (!h476::DeviceInfo::Parse(m.data, info)) return;  // too short to be one
  awaiting_ = Await::Nothing;
  m_ReplyData = std::move(m.data);
  m_DeviceInfoKnown = 1;
  m_DeviceInfo = info;
  link_->SetDeviceInfo(info);
  if (checking_ && info.number != listInstrument_.number) {
    InstrumentChanged();
    return;
  }
  // Then the list: the one to show, or the one to compare with the list shown.
  if (listing_ || checking_) SendListRequest();
}

// ---------------------------------------------------------------- port and messages

void CDunmereDlg::OnShowMessage(plat::WindowMessage& m) {
  // No port: the request went nowhere and its operation is over.
  if (OperationUnderWay()) GiveUpOperation();
  ShowLangMessage(static_cast<int>(m.wParam));
}

void CDunmereDlg::OnDeviceChangeMessage(plat::WindowMessage& m) {
  OnDeviceChange(m.wParam == plat::kDeviceArrival, std::string(m.data.begin(), m.data.end()));
}

void CDunmereDlg::OnDeviceChange(bool arrived, const std::string& portName) {
  if (arrived) {
    // While the settings dialog runs, the port is its own.
    if (!settingsOpen_ && !link_->IsPortOpen()) link_->OpenPort();
    return;
  }
  // The whole name is compared: COM10 is not COM100.
  if (portName.empty() || portName != link_->PortName()) return;
  // Closed at once: the device node is let go.
  link_->ClosePort();
  ++portLosses_;  // a question or save dialog open now is for an instrument that went
  const bool underWay = OperationUnderWay();
  EndOperation();
  ClearList();
  m_DeviceInfoKnown = 0;
  if (underWay) ShowLangMessage(kHammerMsgDisconnected);
}

void CDunmereDlg::OnSystemConfig() {
  // The settings dialog opens the port itself.
  link_->ClosePort();
  settingsOpen_ = true;
  if (settingsRunner_) settingsRunner_(this);
  settingsOpen_ = false;
}

void CDunmereDlg::keyPressEvent(QKeyEvent* e) {
  // The window has no default button: Enter ends it, as Esc does (a button
  // with the focus is pressed by Space).
  const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
  if (enter && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    OnOK();
    return;
  }
  plat::Dialog::keyPressEvent(e);
}
