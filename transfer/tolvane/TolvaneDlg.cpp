#include "TolvaneDlg.h"

#include <QHeaderView>
#include <QMenu>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <algorithm>
#include <climits>
#include <cstdint>

#include "KindConverter.h"
#include "KindSave.h"
#include "LangFile.h"
#include "TolvaneResources.h"
#include "g386/G386Parser.h"
#include "g386/G386Protocol.h"
#include "qt/LangDialog.h"
#include "text/CFormat.h"
#include "ui/Prompts.h"

namespace {

int RadioOf(int kind) { return kinds::RowOf(kind).radioId; }

plat::DialogTemplate MainTemplate() {
  using plat::ControlKind;
  namespace ctl = plat::ctl;
  plat::DialogTemplate t{kIddTolvane, "数据传输", 330, 250, {}};
  t.controls.push_back({kIdcKindGroup, ControlKind::GroupBox, "数据类型", 7, 5, 316, 72, 0});
  // The radios in kind order, four to a column: the group's index is the kind.
  for (const kinds::KindRow& row : kinds::KindTable()) {
    const int k = row.kind;
    t.controls.push_back({row.radioId, ControlKind::Radio, row.label, k < 4 ? 15 : 170, 18 + 14 * (k % 4), 150, 12,
                          k == 0 ? ctl::Group : 0u});
  }
  t.controls.push_back({kIdcListCaption, ControlKind::Label, "构件列表", 7, 82, 100, 10, 0});
  t.controls.push_back({kIdcList, ControlKind::ListView, "", 7, 94, 316, 110, ctl::CheckBoxes});
  t.controls.push_back({kIdcGetList, ControlKind::Button, "获取构件列表", 7, 208, 90, 14, 0});
  t.controls.push_back({kIdcCheckAll, ControlKind::CheckBox, "全选", 105, 210, 60, 10, ctl::Disabled});
  t.controls.push_back({kIdcTransfer, ControlKind::Button, "传输", 70, 228, 60, 16, ctl::Disabled});
  t.controls.push_back({plat::kIdCancel, ControlKind::Button, "退出", 200, 228, 60, 16, 0});
  return t;
}

// The controls whose places the layout records, in rects_ order.
constexpr int kLaidOut[7] = {kIdcKindGroup, kIdcTransfer, plat::kIdCancel, kIdcGetList,
                             kIdcListCaption, kIdcCheckAll, kIdcList};
// The component panel.
constexpr int kPanel[4] = {kIdcListCaption, kIdcList, kIdcGetList, kIdcCheckAll};

// Rows of the component list tall enough for their check boxes: the font
// alone makes a row exactly as tall as the box, which clips its frame.
class ListRowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (const QWidget* view = option.widget)
      size.setHeight(std::max(size.height(), view->style()->pixelMetric(QStyle::PM_IndicatorHeight, &option, view) + 4));
    return size;
  }
};

// The About entry of the window's menu where the language file has none.
constexpr char kAboutEntry[] = "关于 Tolvane(&A)...";

// The title of the folder browser of the kinds that write into a folder, in
// the window's language.
constexpr char kFolderTitle[] = "选择目标文件夹";
constexpr char kFolderTitleEnglish[] = "Choose the target folder";

// What "与设备通信失败！" ends with: the command that went unanswered.
std::string FailedCommand(int command) { return plat::Format("#%d", command); }

}  // namespace

CTolvaneDlg::CTolvaneDlg(std::string langPath, int languageFlag, QWidget* parent,
                         g386::G386Link::Options linkOptions)
    : plat::Dialog(MainTemplate(), parent),
      m_LangPath(std::move(langPath)),
      m_LanguageFlag(languageFlag),
      linkOptions_(std::move(linkOptions)) {
  for (const kinds::KindRow& row : kinds::KindTable())
    On(row.radioId, plat::Notify::Clicked, [this, id = row.radioId] { OnKindSelect(id); });
  On(kIdcGetList, plat::Notify::Clicked, [this] { OnGetComponentList(); });
  On(kIdcTransfer, plat::Notify::Clicked, [this] { OnTransfer(); });
  On(kIdcCheckAll, plat::Notify::Clicked, [this] { OnCheckAll(); });

  auto on = [this](unsigned msg, void (CTolvaneDlg::*handler)(plat::WindowMessage&)) {
    messages_.On(msg, [this, handler](plat::WindowMessage& m) { (this->*handler)(m); });
  };
  on(tolv::kMsgSendFailed, &CTolvaneDlg::OnSendFailed);
  on(tolv::kMsgLangMessage, &CTolvaneDlg::OnShowMessage);
  on(tolv::kMsgShowText, &CTolvaneDlg::OnShowText);
  on(tolv::kMsgComponentList, &CTolvaneDlg::OnComponentList);
  on(tolv::kMsgComponentData, &CTolvaneDlg::OnComponentData);
  on(tolv::kMsgTransferDone, &CTolvaneDlg::OnTransferDone);
  on(tolv::kMsgProgress, &CTolvaneDlg::OnProgress);
  on(tolv::kMsgSetTimer, &CTolvaneDlg::OnSetTimerMessage);
  on(tolv::kMsgKillTimer, &CTolvaneDlg::OnKillTimerMessage);
  on(tolv::kMsgMeasuringScreen, &CTolvaneDlg::OnMeasuringScreen);
  on(tolv::kMsgDeleteProgress, &CTolvaneDlg::OnDeleteProgress);
  on(tolv::kMsgLinkLost, &CTolvaneDlg::OnLinkLost);
  on(tolv::kMsgRawData, &CTolvaneDlg::OnRawData);

  for (int id = 1; id <= kTimerLast; ++id) {
    timers_[id] = new QTimer(this);
    QObject::connect(timers_[id], &QTimer::timeout, this, [this, id] { OnTimer(id); });
  }
}

CTolvaneDlg::~CTolvaneDlg() {
  for (QTimer* t : timers_)
    if (t) t->stop();
  if (link_) link_->Shutdown();
  link_.reset();
}

QTreeWidget* CTolvaneDlg::List() const { return ItemAs<QTreeWidget>(kIdcList); }
int CTolvaneDlg::RowCount() const { return List() ? List()->topLevelItemCount() : 0; }

void CTolvaneDlg::SetRowChecked(int row, bool on) {
  if (QTreeWidgetItem* item = List()->topLevelItem(row)) item->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
}

bool CTolvaneDlg::TimerRunning(int id) const { return id >= 1 && id <= kTimerLast && timers_[id]->isActive(); }

void CTolvaneDlg::StartTimer(int id, int periodMs) {
  if (id < 1 || id > kTimerLast) return;
  timers_[id]->start(periodMs);
}

void CTolvaneDlg::StopTimer(int id) {
  if (id >= 1 && id <= kTimerLast) timers_[id]->stop();
}

bool CTolvaneDlg::OnInitDialog() {
  m_Kind = kinds::kG386;
  plat::Dialog::OnInitDialog();
  SetCheck(RadioOf(kinds::kG386), 1);
  ApplyLangToDialog(*this, kIddTolvane, m_LangPath);
  QTreeWidget* list = List();
  list->setColumnCount(2);
  QTreeWidgetItem* header = new QTreeWidgetItem;
  header->setText(0, QString::fromStdString(LoadLangMessage(tolv_msg::kColumnName, m_LangPath)));
  header->setText(1, QString::fromStdString(LoadLangMessage(tolv_msg::kColumnTime, m_LangPath)));
  header->setTextAlignment(0, Qt::AlignCenter);
  header->setTextAlignment(1, Qt::AlignCenter);
  list->setHeaderItem(header);
  list->setAllColumnsShowFocus(true);
  list->setItemDelegate(new ListRowDelegate(list));
  QObject::connect(list, &QTreeWidget::itemChanged, this,
                   [this](QTreeWidgetItem* item, int column) { OnListItemChanged(item, column); });
  LayoutForKind(kinds::kG386);
  EnableItem(kIdcTransfer, false);

  // There is no system menu to extend here: the About entry is on the
  // window's own context menu.
  setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    QMenu menu(this);
    std::string entry = LoadLangMessage(tolv_msg::kAboutEntry, m_LangPath);
    if (entry.empty()) entry = kAboutEntry;
    QAction* about = menu.addAction(QString::fromStdString(entry));
    if (menu.exec(mapToGlobal(pos)) == about) ShowAbout();
  });

  link_ = linkOptions_.makePort || linkOptions_.enumeratePorts
              ? std::make_unique<g386::G386Link>(&messages_, linkOptions_)
              : std::make_unique<g386::G386Link>(&messages_);
  link_->SetFramed(1);
  link_->SetKind(kinds::kG386);
  link_->SetLanguage(m_LanguageFlag);
  link_->Start();
  return true;
}

void CTolvaneDlg::LayoutForKind(int kind) {
  QTreeWidget* list = List();
  if (!layoutRecorded_) {
    layoutRecorded_ = true;
    dialogSize_ = size();
    for (int i = 0; i < 7; ++i) rects_[i] = Item(kLaidOut[i])->geometry();
    const int half = list->viewport()->width() / 2;
    list->setColumnWidth(0, half);
    list->setColumnWidth(1, half);
  }
  auto center = [this] {
    if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
  };
  if (kind == kinds::kG386) {  // the kind with a component list
    wide_ = true;
    setFixedSize(dialogSize_);
    for (int i = 0; i < 7; ++i) Item(kLaidOut[i])->setGeometry(rects_[i]);
    SizeColumns();
    for (int id : kPanel) ShowItem(id, true);
    ShowItem(kIdcCheckAll, true);
    EnableItem(kIdcCheckAll, false);
    center();
    return;
  }
  wide_ = false;
  const QRect caption = rects_[4], transfer = rects_[1], exit = rects_[2];
  const int panelHeight = transfer.top() - caption.top();
  setFixedSize(dialogSize_.width(), dialogSize_.height() - panelHeight);
  const int w = dialogSize_.width();
  Item(kIdcTransfer)->move(w / 3 - transfer.width() / 2, caption.top());
  Item(plat::kIdCancel)->move(2 * w / 3 - exit.width() / 2, caption.top());
  for (int id : kPanel) ShowItem(id, false);
  center();
}

void CTolvaneDlg::SizeColumns() {
  // The last column takes the rest of the visible width and both then share
  // it evenly: the header stretches them, so that they keep fitting beside
  // the vertical scroll bar when it comes.
  List()->header()->setSectionResizeMode(QHeaderView::Stretch);
}

int CTolvaneDlg::ReadKindFromRadios() {
  for (const kinds::KindRow& row : kinds::KindTable())
    if (GetCheck(row.radioId)) return row.kind;
  return m_Kind;
}

void CTolvaneDlg::ClearList() { List()->clear(); }

void CTolvaneDlg::ShowAbout() {
  // in the language of the start
  LangTemplateDialog about(TolvaneAboutTemplate(), m_LangPath, this);
  about.DoModal();
}

void CTolvaneDlg::OnKindSelect(int radioId) {
  const kinds::KindRow* row = kinds::RowOfRadio(radioId);
  if (row == nullptr) return;
  if (row->kind == kinds::kG386) {
    ClearList();
    EnableItem(kIdcTransfer, false);
    LayoutForKind(kinds::kG386);
    return;
  }
  StopTimer(kTimerKeepAlive);
  EnableItem(kIdcTransfer, true);
  LayoutForKind(row->kind);
}

void CTolvaneDlg::OnGetComponentList() {
  link_->SetKind(kinds::kG386);
  link_->ResetInfoReplyCount();
  link_->SetFramed(1);
  StopTimer(kTimerKeepAlive);
  // A closed port (never opened, or lost) is opened here, or MSG_25 tells why not.
  if (!link_->IsPortOpen() && !link_->OpenPort()) return;
  link_->RequestConnect();
}

void CTolvaneDlg::FillComponentList() {
  const std::vector<G386ListEntry> entries = ParseComponentList(m_ListData.data(), m_ListData.size());
  const int count = static_cast<int>(entries.size());
  m_ListCount = static_cast<std::int16_t>(std::min(count, 32767));
  ClearList();
  if (count == 0) {
    EnableItem(kIdcTransfer, false);
    ShowLangMessage(kinds::kMsgNoMeasurement);
    for (const kinds::KindRow& row : kinds::KindTable()) SetCheck(row.radioId, row.kind == m_Kind ? 1 : 0);
    return;
  }
  EnableItem(kIdcTransfer, true);
  EnableItem(kIdcCheckAll, true);
  SetCheck(kIdcCheckAll, 1);
  QTreeWidget* list = List();
  // Each entry goes in at the top: row r shows entry count-1-r.
  for (int k = 0; k < m_ListCount; ++k) {
    auto* item = new QTreeWidgetItem;
    item->setText(0, QString::fromStdString(entries[k].name));
    item->setText(1, QString::fromStdString(entries[k].time));
    item->setTextAlignment(1, Qt::AlignCenter);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Checked);
    list->insertTopLevelItem(0, item);
  }
  SizeColumns();
}

void CTolvaneDlg::OnCheckAll() {
  const bool on = GetCheck(kIdcCheckAll) != 0;
  for (int r = 0; r < RowCount(); ++r) SetRowChecked(r, on);
}

void CTolvaneDlg::OnListItemChanged(QTreeWidgetItem*, int column) {
  if (column != 0) return;
  bool all = RowCount() > 0;
  for (int r = 0; r < RowCount() && all; ++r) all = List()->topLevelItem(r)->checkState(0) == Qt::Checked;
  if ((GetCheck(kIdcCheckAll) != 0) != all) SetCheck(kIdcCheckAll, all ? 1 : 0);
}

void CTolvaneDlg::OnTransfer() {
  m_Kind = ReadKindFromRadios();
  const kinds::KindRow& row = kinds::RowOf(m_Kind);
  if (row.framing == kinds::Framing::Raw) {
    TransferRaw(row);
    return;
  }
  StopTimer(kTimerKeepAlive);
  const int rows = RowCount();
  std::vector<std::uint16_t> chosen;
  for (int r = 0; r < rows; ++r)
    if (List()->topLevelItem(r)->checkState(0) == Qt::Checked)
      chosen.push_back(static_cast<std::uint16_t>(rows - 1 - r));
  if (chosen.empty()) {
    ShowLangMessage(tolv_msg::kChooseComponents);
    return;
  }
  std::optional<std::string> folder = AskOutput(row);
  if (!folder) return;
  m_OutputFolder = *folder;
  std::sort(chosen.begin(), chosen.end());
  m_Chosen = chosen;
  link_->SetChosen(chosen);
  link_->SetKind(kinds::kG386);
  converter_ = row.makeConverter();
  progress_ = MakeTransferProgress(m_LangPath, this);
  if (static_cast<int>(chosen.size()) == rows) {
    link_->RequestAll();
  } else {
    progress_->m_RangeEnd = static_cast<std::int32_t>(chosen.size());
    link_->RequestComponent(chosen.front());
  }
  m_ProgressOpen = 1;
  progress_->DoModal();
  m_ProgressOpen = 0;
}

void CTolvaneDlg::TransferRaw(const kinds::KindRow& row) {
  if (!ChooseOutputFile(row)) return;
  rawRow_ = &row;
  rawEnded_ = false;
  converter_ = row.makeConverter();
  converter_->SetPartChooser([this](const std::vector<std::string>& names) -> std::optional<std::vector<std::size_t>> {
    CEngineerDlg choice(m_LangPath, this);
    choice.m_Names = names;
    choice.m_Count = static_cast<std::int32_t>(names.size());
    if (choice.DoModal() != plat::kIdOk) return std::nullopt;
    return std::vector<std::size_t>(choice.m_Chosen.begin(), choice.m_Chosen.end());
  });
  progress_ = MakeTransferProgress(m_LangPath, this);
  // The instrument may stop at any point: Esc, the progress window's close
  // box and Alt+F4 end the capture (which ends the progress), and the
  // progress leaves Exit and the window's close box within reach.
  progress_->SetCancelHook([this] {
    StopRawCapture();
    return false;
  });
  progress_->SetBlocksOwner(false);
  if (const std::int64_t end = capture_->Stream().RangeEnd(); end > 0)
    progress_->m_RangeEnd = static_cast<std::int32_t>(end);
  link_->SetKind(row.kind);
  // The port takes the kind's line: one left open at another kind's is opened again.
  if (link_->IsPortOpen()) link_->ClosePort();
  if (!link_->OpenPort()) {  // the link tells MSG_25
    StopRawCapture();
    return;
  }
  // nothing else starts while the capture runs
  EnableKindChoice(false);
  m_ProgressOpen = 1;
  progress_->DoModal();
  m_ProgressOpen = 0;
  if (!IsEnded()) EnableKindChoice(true);
}

void CTolvaneDlg::EnableKindChoice(bool on) {
  for (const kinds::KindRow& row : kinds::KindTable()) EnableItem(row.radioId, on);
  EnableItem(kIdcTransfer, on);
}

std::optional<std::string> CTolvaneDlg::AskOutput(const kinds::KindRow& row) {
  if (row.output == kinds::Output::File) {
    plat::FileDialogRequest request;
    request.save = true;
    request.filter = LoadLangMessage(row.filterMessage, m_LangPath);
    request.defaultExt = row.extension;
    request.confirmOverwrite = true;
    const std::optional<std::vector<std::string>> files = plat::Prompts().ChooseFiles(request);
    if (!files || files->empty()) return std::nullopt;
    return files->front();
  }
  return plat::Prompts().ChooseFolder({m_LanguageFlag == 1 ? kFolderTitleEnglish : kFolderTitle, ""});
}

bool CTolvaneDlg::ChooseOutputFile(const kinds::KindRow& row) {
  const std::optional<std::string> output = AskOutput(row);
  if (!output) return false;
  m_OutputPath = *output;
  m_CapturePath = kinds::CapturePathFor(row, m_OutputPath);
  capture_ = std::make_unique<kinds::RawCapture>(row, m_CapturePath);
  if (!capture_->Opened()) {
    ShowText(kinds::CaptureFailureText(*capture_, m_LangPath));
    capture_.reset();
    return false;
  }
  return true;
}

void CTolvaneDlg::OnRawData(plat::WindowMessage& m) {
  if (!capture_ || rawEnded_) return;
  const std::size_t length =
      std::min<std::size_t>(m.data.size(), static_cast<std::size_t>(std::max<std::intptr_t>(m.lParam, 0)));
  if (length == 0) return;
  capture_->Take(m.data.data(), length);
  const kinds::RawStream& stream = capture_->Stream();
  if (progress_) {
    const auto end = static_cast<std::int32_t>(std::min<std::int64_t>(stream.RangeEnd(), INT32_MAX));
    if (end > 0 && end != progress_->m_RangeEnd) progress_->SetRange(end);
    progress_->SetPos(static_cast<std::int32_t>(std::min<std::int64_t>(stream.Position(), INT32_MAX)));
  }
  if (capture_->Ended()) {
    EndRawStream();
    return;
  }
  // An announcement that the instrument holds nothing stands once the line
  // stays quiet after it; a stream without an end mark ends after a silence.
  // Every chunk restarts the wait.
  if (capture_->Settling()) StartTimer(kTimerEndStream, kinds::EmptyQuietMs());
  else if (const int silence = kinds::SilenceLimitMs(*rawRow_); silence > 0) StartTimer(kTimerEndStream, silence);
}

void CTolvaneDlg::EndRawStream() {
  if (rawEnded_) return;
  rawEnded_ = true;
  StopTimer(kTimerEndStream);
  link_->ClosePort();
  capture_->Finish();  // what the capture holds is decided now
  if (const int message = kinds::EndedMessage(*capture_); message != 0) {
    CloseProgress();
    FinishCapture();
    ShowLangMessage(message);
  } else {
    if (progress_) progress_->SetPos(progress_->m_RangeEnd);
    CloseProgress();
    FinishCapture();
    const std::vector<std::uint8_t>& bytes = capture_->Stream().Bytes();
    converter_->Take(bytes.data(), bytes.size());
    // the transfer is told complete only when its files were written;
    // "temp.txt" stays where it is either way
    if (SaveAskingAgain(m_OutputPath, *rawRow_)) ShowLangMessage(tolv_msg::kTransferDone);
  }
  EndDialog(plat::kIdCancel);
}

bool CTolvaneDlg::SaveAskingAgain(std::string& output, const kinds::KindRow& row) {
  // The save owns what came: what the link reports while the user chooses
  // another place (a failed request, a lost line) does not take it away.
  const std::unique_ptr<kinds::KindConverter> converter = std::move(converter_);
  for (;;) {
    const kinds::SaveResult result = converter->Save(output, m_LangPath);
    for (const std::string& text : result.messages) ShowText(text);
    if (result.saved) return true;
    // What came is not given up while the user can name another place for it.
    if (!result.writeFailed) return false;
    const std::optional<std::string> other = AskOutput(row);
    if (!other) return false;
    output = *other;
  }
}

void CTolvaneDlg::FinishCapture() {
  if (!capture_) return;
  capture_->Finish();
  if (const std::string text = kinds::CaptureFailureText(*capture_, m_LangPath); !text.empty()) ShowText(text);
}

void CTolvaneDlg::StopRawCapture() {
  if (link_->IsPortOpen()) link_->ClosePort();
  CloseProgress();
  if (capture_ && !rawEnded_) {
    rawEnded_ = true;
    StopTimer(kTimerEndStream);
    FinishCapture();
  }
}

void CTolvaneDlg::CloseProgress() {
  if (progress_ && m_ProgressOpen) progress_->EndDialog(plat::kIdOk);
  m_ProgressOpen = 0;
}

void CTolvaneDlg::CloseDelete() {
  if (delete_) delete_->EndDialog(plat::kIdOk);
}

void CTolvaneDlg::OnProgress(plat::WindowMessage& m) {
  if (!progress_) return;
  if (m.wParam != 0) progress_->SetRange(static_cast<std::int32_t>(m.wParam));
  const auto pos = static_cast<std::int32_t>(m.lParam);
  progress_->SetPos(pos);
  if (pos == progress_->m_RangeEnd) CloseProgress();
}

void CTolvaneDlg::OnComponentList(plat::WindowMessage& m) {
  m_ListData = std::move(m.data);
  m_ListData.resize(std::min<std::size_t>(m_ListData.size(), static_cast<std::size_t>(std::max<std::intptr_t>(m.lParam, 0))));
  FillComponentList();
  if (!TimerRunning(kTimerKeepAlive)) StartTimer(kTimerKeepAlive, 500);
}

void CTolvaneDlg::OnComponentData(plat::WindowMessage& m) {
  const std::size_t length = std::min<std::size_t>(m.data.size(), static_cast<std::size_t>(std::max<std::intptr_t>(m.lParam, 0)));
  if (converter_) converter_->Take(m.data.data(), length);
}

void CTolvaneDlg::OnTransferDone(plat::WindowMessage& m) {
  CloseProgress();
  // nothing is reported as done, nor offered for deletion, unless the file was written
  if (!converter_ || !SaveAskingAgain(m_OutputFolder, kinds::RowOf(kinds::kG386))) return;
  if (m.lParam == 0) {
    ShowLangMessage(tolv_msg::kTransferDone);
    return;
  }
  // Enter keeps the data: the delete cannot be undone
  if (ShowLangMessage(tolv_msg::kAskDelete, {}, plat::Buttons::YesNo, plat::Icon::Question, plat::Answer::No) !=
      plat::Answer::Yes)
    return;
  RunDelete();
}

void CTolvaneDlg::RunDelete() {
  m_DeleteCounter = 0;
  link_->ResetDeleteAcknowledged();
  delete_ = MakeDeleteProgress(m_LangPath, this);
  link_->RequestDeleteAll();
  if (link_->IsOldFirmware()) {
    delete_->m_RangeEnd = 105;
    StartTimer(kTimerDelete, deleteTickMs_);
  } else {
    StartTimer(kTimerDeleteStall, DeleteStallMs());
  }
  delete_->DoModal();
}

void CTolvaneDlg::OnDeleteTick() {
  if (m_DeleteCounter > 99) {
    StopTimer(kTimerDelete);
    return;
  }
  m_DeleteCounter += 3;
  if (m_DeleteCounter < 100) {
    if (delete_) delete_->SetPos(m_DeleteCounter);
    return;
  }
  StopTimer(kTimerDelete);
  if (delete_) delete_->SetPos(100);
  if (link_->DeleteAcknowledged()) {
    CloseDelete();
    ShowLangMessage(tolv_msg::kDeleted);
    EnableItem(kIdcTransfer, false);
    ClearList();
  } else {
    ShowLangMessage(tolv_msg::kCommFailed, FailedCommand(g386::kCmdDeleteAll));
    CloseDelete();
  }
}

int CTolvaneDlg::DeleteStallMs() const {
  // the ticks old firmware's progress takes to pass 100 in steps of 3
  return 34 * deleteTickMs_;
}

void CTolvaneDlg::OnDeleteStall() {
  StopTimer(kTimerDeleteStall);
  if (!delete_) return;
  ShowLangMessage(tolv_msg::kCommFailed, FailedCommand(g386::kCmdDeleteAll));
  EndFailedWork();
  if (link_->IsPortOpen()) link_->ClosePort();
}

void CTolvaneDlg::OnDeleteProgress(plat::WindowMessage& m) {
  // a delete that has ended (done, failed or stalled) takes no more progress
  if (!delete_ || delete_->IsEnded()) return;
  delete_->SetPos(static_cast<int>(m.lParam));
  if (TimerRunning(kTimerDeleteStall)) StartTimer(kTimerDeleteStall, DeleteStallMs());
  if (m.lParam == delete_->m_RangeEnd) {
    StopTimer(kTimerDeleteStall);
    CloseDelete();
    ShowLangMessage(tolv_msg::kDeleted);
    EnableItem(kIdcTransfer, false);
    ClearList();
  }
}

void CTolvaneDlg::EndFailedWork() {
  converter_.reset();  // what came so far is not saved
  CloseProgress();
  StopTimer(kTimerDelete);
  StopTimer(kTimerDeleteStall);
  CloseDelete();
}

void CTolvaneDlg::OnSendFailed(plat::WindowMessage& m) {
  ShowLangMessage(tolv_msg::kCommFailed, FailedCommand(static_cast<int>(m.wParam)));
  EndFailedWork();
  if (link_->IsPortOpen()) link_->ClosePort();
}

void CTolvaneDlg::OnLinkLost(plat::WindowMessage&) {
  // The link has closed the port; the list shown is of an instrument that is gone.
  StopTimer(kTimerKeepAlive);
  if (capture_ && !rawEnded_) {
    // a raw capture stops where it is, without a conversion; Transfer starts a new one
    rawEnded_ = true;
    StopTimer(kTimerEndStream);
    FinishCapture();
  }
  ShowLangMessage(tolv::kMsgDisconnected);
  EndFailedWork();
  ClearList();
  if (wide_) EnableItem(kIdcTransfer, false);
}

void CTolvaneDlg::OnShowMessage(plat::WindowMessage& m) { ShowLangMessage(static_cast<int>(m.wParam)); }

void CTolvaneDlg::OnShowText(plat::WindowMessage& m) { ShowText(std::string(m.data.begin(), m.data.end())); }

void CTolvaneDlg::OnMeasuringScreen(plat::WindowMessage&) {
  ShowLangMessage(tolv_msg::kLeaveMeasuring);
  EndFailedWork();
}

void CTolvaneDlg::OnSetTimerMessage(plat::WindowMessage& m) {
  StartTimer(static_cast<int>(m.wParam), static_cast<int>(m.lParam));
  if (m.wParam == kTimerEndStream) link_->SetEndTimerFlag(2);
}

void CTolvaneDlg::OnKillTimerMessage(plat::WindowMessage& m) {
  StopTimer(static_cast<int>(m.wParam));
  if (m.wParam == kTimerEndStream) link_->SetEndTimerFlag(0);
}

void CTolvaneDlg::OnTimer(int id) {
  switch (id) {
    case kTimerKeepAlive: link_->RequestConnect(); break;
    case kTimerExit:
      StopTimer(kTimerExit);
      EndDialog(plat::kIdCancel);
      break;
    case kTimerDelete: OnDeleteTick(); break;
    case kTimerDeleteStall: OnDeleteStall(); break;
    case kTimerEndStream:  // the silence that ends a stream without an end mark, or confirms an empty one
      StopTimer(id);
      if (capture_ && !rawEnded_ && rawRow_ && (capture_->Settling() || kinds::SilenceLimitMs(*rawRow_) > 0))
        EndRawStream();
      break;
    default:
      StopTimer(id);
      break;
  }
}

void CTolvaneDlg::OnCancel() {
  if (capture_ && !rawEnded_) {
    // A raw kind's capture stops where it is: the port closes and the program
    // ends without a conversion.
    StopRawCapture();
    EndDialog(plat::kIdCancel);
    return;
  }
  if (!link_ || !link_->IsPortOpen()) {
    EndDialog(plat::kIdCancel);
    return;
  }
  if (kinds::RowOf(m_Kind).framing == kinds::Framing::Framed) {
    StopTimer(kTimerKeepAlive);
    link_->RequestEnd();
    StartTimer(kTimerExit, 1000);
    return;
  }
  link_->ClosePort();
  EndDialog(plat::kIdCancel);
}

plat::Answer CTolvaneDlg::ShowLangMessage(int n, const std::string& suffix, plat::Buttons buttons, plat::Icon icon,
                                          std::optional<plat::Answer> defaultAnswer) {
  return ShowText(LoadLangMessage(n, m_LangPath) + suffix, buttons, icon, defaultAnswer);
}

plat::Answer CTolvaneDlg::ShowText(std::string utf8, plat::Buttons buttons, plat::Icon icon,
                                   std::optional<plat::Answer> defaultAnswer) {
  m_LastText = std::move(utf8);
  return plat::MessageBox(m_LastText, buttons, icon, defaultAnswer);
}
