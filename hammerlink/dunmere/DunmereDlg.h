// Dunmere's main window (dialog 102 "数据传输"): the components stored on an
// H476 in a list with check boxes, fetched into one rebound data file
// (version 3) or deleted on the instrument. Each exchange is one request and
// one reply: the window sends a request on its link and the link's reply
// message sends the next request or ends the operation. A modal progress
// window (dialog 129) runs while a list, transfer or delete is under way.
//
// Every list begins with the device information, so that the list shown
// belongs to the instrument that answered it. A transfer or delete acts only
// on that instrument and that list: a port that goes away while its question
// or save dialog is open cancels it (and the window says so); otherwise it
// begins by asking for the device information and the list again, and
// another instrument number or another list ends it with the list emptied
// and a message, before anything is fetched or deleted. Deletes carry the
// link's authentication block, built from that fresh device information; the
// progress window shows from the first request on.
//
// A reply is taken only for the request that waits for it: a device
// information, a list, an object record of the object asked for (its name
// and test date are those of its list entry) or a delete's acknowledgement;
// any other reply, a late one included, is dropped.
//
// A transfer fetches what one data file can hold (32767 components and test
// areas); past that it stops, writes what fits and says how many were left.
//
// Every request of an operation has the reply wait (5 s unless set): a
// reply that does not come within it ends the operation, closes its progress
// and says that the instrument does not answer; each frame of a long list
// starts the wait again, so a list that stops part-way ends one wait after
// its last frame.
//
// When the instrument's port goes away the window closes it at once (a
// device node held open keeps a bridge plugged in again from getting its old
// name back), ends what runs with the disconnect message and empties the
// list; the port is opened again when it returns. Every text shown, the save
// dialog's title and filter too, comes from the language file. The user's Enter or Esc in
// the progress window ends the operation too; a delete ended before all its
// answers came leaves the list empty, since its rows may no longer match the
// instrument. A delete asks first, naming how many components go, with No as
// the answer Enter gives. Enter in the window ends it as Esc does.
#pragma once
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "H476Link.h"
#include "DunmereResources.h"
#include "HTFile.h"
#include "message/qt/QtMessageWindow.h"
#include "qt/ProgressDlg.h"
#include "serial/PortWatcher.h"
#include "ui/Dialog.h"

class QTreeWidget;
class QTreeWidgetItem;

// Dialogs and controls.
inline constexpr int kIddDunmere = 102;
inline constexpr int kIddDunmereProgress = 129;
inline constexpr int kIdcObjectList = 1001;
inline constexpr int kIdcSelectAll = 1002;
inline constexpr int kIdcListLabel = 1003;
inline constexpr int kIdcGetObjectList = 1004;
inline constexpr int kIdcTransferObjects = 1005;
inline constexpr int kIdcDeleteObjects = 1006;
inline constexpr int kIdcSystemConfig = 1064;
inline constexpr int kIdcProgressText = 1005;  // in dialog 129
inline constexpr int kIdcProgressBar = 1006;   // in dialog 129
inline constexpr int kListTimer = 1;

class CDunmereDlg : public plat::Dialog {
  Q_OBJECT
 public:
  // Runs the instrument settings dialog (button 1064, which the window keeps
  // hidden); the window closes its port before.
  using SettingsRunner = std::function<void(QWidget* parent)>;

  explicit CDunmereDlg(std::string langPath, QWidget* parent = nullptr, h476::H476Link::Options linkOptions = {});
  ~CDunmereDlg() override;

  // Buttons and notices (public so that tests reach them as a user would).
  void OnGetObjectList();
  void OnTransfer();
  void OnDeleteObjects();
  void OnSelectAll();
  void OnSystemConfig();
  void ShowAbout();
  // A port arrived or went away (device-change notice).
  void OnDeviceChange(bool arrived, const std::string& portName);
  void SetSettingsRunner(SettingsRunner runner) { settingsRunner_ = std::move(runner); }

  h476::H476Link* Link() const { return link_.get(); }
  QTreeWidget* List() const;
  int RowCount() const;
  void SetRowChecked(int row, bool on);
  bool RowChecked(int row) const;
  std::string RowText(int row, int column) const;
  bool Busy() const { return m_Busy != 0; }
  bool TimerRunning() const { return m_TimerRunning != 0; }
  bool DeviceInfoKnown() const { return m_DeviceInfoKnown != 0; }
  // The progress window (dialog 129, no frame): the operation's text and a
  // bar, centred on the window. Enter and Esc end it, and so the operation.
  CProgressDlg* Progress() const { return progress_.get(); }
  const CHTFile& DataFile() const { return m_DataFile; }
  // How often the port watcher looks (tests shorten it); call before Create().
  void SetPortWatchPeriod(std::chrono::milliseconds period) { watchPeriod_ = period; }
  // How long each request waits for its reply (DunmereReplyWait() unless set).
  void SetReplyWait(std::chrono::milliseconds wait) { replyWait_ = wait; }
  // A list, transfer or delete has been asked for and has not ended.
  bool OperationUnderWay() const;

 protected:
  bool OnInitDialog() override;
  void resizeEvent(QResizeEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  // The reply the window waits for.
  enum class Await { Nothing, DeviceInfo, List, Object, Delete };

  // Link messages.
  void OnDeviceInfo(plat::WindowMessage& m);
  void OnReplyResult(plat::WindowMessage& m);
  void OnShowMessage(plat::WindowMessage& m);
  void OnObjectList(plat::WindowMessage& m);
  void OnListSequenceError(plat::WindowMessage& m);
  void OnObjectData(plat::WindowMessage& m);
  void OnDeviceChangeMessage(plat::WindowMessage& m);
  void OnTimer();
  void OnListItemChanged(QTreeWidgetItem* item, int column);
  // "全选" ticked when there are rows and every one is.
  void UpdateSelectAll();
  void ClearList();

  void SendListRequest();
  void StartListTimer();
  void FillObjectList();
  // Stores the data file at the save path; false (after MSG_44) on failure.
  bool WriteHtdFile();
  void SendObjectRequest(std::uint8_t command, std::uint8_t sub, std::uint16_t index);
  void SendDeviceInfoRequest();
  void SendNextDelete();
  // After a question or save dialog: false (after the message) when the
  // port went away meanwhile or the list shown is no longer the one it was.
  bool StepStillStands(std::uint64_t listGeneration, std::uint64_t portLosses);
  // The instrument answered as another one (another number, another list):
  // what runs ends, the list is emptied and the window says so.
  void InstrumentChanged();
  // The data file holds no more: what fits is written, and what was left is told.
  void FinishFullFile();
  // The transfer's or delete's first request once the instrument and its
  // list proved to be those of the list shown.
  void BeginConfirmedStep();
  // Rows ticked, as object indexes in descending order.
  std::vector<std::uint16_t> TickedIndexes() const;
  void RunProgress(int rangeEnd, int textMessage);
  void CloseProgress();
  void EndOperation();
  // Ends an operation whose answers did not all come: a delete cut short
  // empties the list.
  void GiveUpOperation();
  void ArmReplyWait();
  void OnReplyWaitOver();
  bool ConfirmDelete(std::size_t count);
  std::string Text(int n) const;
  void StopListTimer();
  void SizeColumns();
  void ShowLangMessage(int n);
  void ShowText(const std::string& text);

  std::string m_LangPath;
  h476::H476Link::Options linkOptions_;
  plat::QtMessageWindow messages_;
  std::unique_ptr<h476::H476Link> link_;
  std::unique_ptr<plat::PortWatcher> watcher_;
  std::chrono::milliseconds watchPeriod_{250};
  std::unique_ptr<CProgressDlg> progress_;
  QTimer* timer_ = nullptr;
  QTimer* replyTimer_ = nullptr;
  std::chrono::milliseconds replyWait_;
  std::uint64_t framesAtArm_ = 0;  // the link's frames when the reply wait began
  SettingsRunner settingsRunner_;
  bool settingsOpen_ = false;  // the settings dialog has the instrument's port

  std::int32_t m_DeviceInfoKnown = 0;
  h476::DeviceInfo m_DeviceInfo;
  CHTFile m_DataFile;
  std::vector<std::uint8_t> m_ReplyData;
  std::vector<std::uint16_t> m_Indexes;
  std::uint16_t m_TransferCount = 0, m_TransferPos = 0;
  std::uint16_t m_DeleteCount = 0, m_DeletePos = 0;
  std::string m_SavePath;
  std::int32_t m_Busy = 0;
  std::int32_t m_TimerStep = 0;
  std::int32_t m_TimerRunning = 0;
  Await awaiting_ = Await::Nothing;
  bool listing_ = false;
  bool transferring_ = false;
  bool deleting_ = false;
  bool checking_ = false;  // a transfer or delete asks whether the instrument and list are still the ones shown
  // The list shown (ShownList) and the device information it came with.
  std::vector<std::uint8_t> listShown_;
  h476::DeviceInfo listInstrument_;
  std::uint64_t listGeneration_ = 0;  // counts the lists shown and emptied
  std::uint64_t portLosses_ = 0;      // counts the times the instrument's port went away
  bool layoutRecorded_ = false;
  QSize baseSize_;
  std::vector<std::pair<int, QRect>> baseRects_;
};
