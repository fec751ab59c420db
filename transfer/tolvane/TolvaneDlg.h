// Tolvane's main window (dialog 102): the data-kind choice, the component
// list of the G386 rebar detector, Transfer and Exit. The link thread reports
// to it by posted window messages; the G386 components it receives become one
// rebar data file in the folder chosen at Transfer.
//
// The other seven kinds send one raw stream that the user starts on the
// instrument: Transfer asks for the output (a file or a folder, by the kind
// table), opens the port with the kind's line and captures the chunks the
// link hands over (RawCapture.h) until the stream ends; then the kind's
// converter writes its file (a place that cannot take it makes the window ask
// for another) and the program ends. A stream without an end mark (the
// rebound hammer's) ends after a silence: the end timer restarts with every
// chunk; an instrument's announcement that it holds nothing stands once the
// line stays as quiet after it. An instrument that stops sending leaves the
// user every way out: the progress does not block the window, so Exit and the
// close boxes stop the capture without a file.
#pragma once
#include <QTimer>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "G386Link.h"
#include "KindTable.h"
#include "RawCapture.h"
#include "TransferDialogs.h"
#include "message/qt/QtMessageWindow.h"
#include "ui/Dialog.h"

class QTreeWidget;
class QTreeWidgetItem;

// Control ids of dialog 102 (the kind radios are in the kind table).
inline constexpr int kIddTolvane = 102;
inline constexpr int kIdcKindGroup = 1009;
inline constexpr int kIdcTransfer = 1012;
inline constexpr int kIdcListCaption = 1013;
inline constexpr int kIdcGetList = 1015;
inline constexpr int kIdcCheckAll = 1023;
inline constexpr int kIdcList = 1087;

// Window timers.
inline constexpr int kTimerKeepAlive = 1;   // 500 ms
inline constexpr int kTimerEndStream = 2;
inline constexpr int kTimerExit = 3;        // 1000 ms
inline constexpr int kTimerDelete = 4;      // 1000 ms
// Newer firmware reports its delete step by step; this long without a step,
// the instrument is taken as lost (the time old firmware's whole delete is given).
inline constexpr int kTimerDeleteStall = 5;
inline constexpr int kTimerLast = 5;

class CTolvaneDlg : public plat::Dialog {
  Q_OBJECT
 public:
  CTolvaneDlg(std::string langPath, int languageFlag, QWidget* parent = nullptr,
              g386::G386Link::Options linkOptions = {});
  ~CTolvaneDlg() override;

  // Handlers (public so that tests can reach the window's state).
  void OnKindSelect(int radioId);
  void OnGetComponentList();
  void OnTransfer();
  void OnCheckAll();
  void ShowAbout();
  void OnCancel() override;
  void OnOK() override {}  // Enter does not end the window

  g386::G386Link* Link() const { return link_.get(); }
  // Where the link posts its reports.
  const plat::QtMessageWindow& LinkMessages() const { return messages_; }
  const std::string& LastMessage() const { return m_LastText; }
  bool TimerRunning(int id) const;
  bool ProgressOpen() const { return m_ProgressOpen != 0; }
  CProgressDlg* ProgressDialog() const { return progress_.get(); }
  CProgressDlg* DeleteDialog() const { return delete_.get(); }
  QTreeWidget* List() const;
  // Row r (from the top) checked or not.
  void SetRowChecked(int row, bool on);
  int RowCount() const;
  int Kind() const { return m_Kind; }
  bool WideLayout() const { return wide_; }
  // The tick of the old-firmware delete progress (1000 ms; tests shorten it).
  void SetDeleteTick(int ms) { deleteTickMs_ = ms; }
  // The raw-kind transfer: the output chosen and the capture file beside it.
  const std::string& OutputPath() const { return m_OutputPath; }
  const std::string& CapturePath() const { return m_CapturePath; }

 protected:
  bool OnInitDialog() override;

 private:
  int deleteTickMs_ = 1000;
  void LayoutForKind(int kind);
  void FillComponentList();
  void SizeColumns();
  void OnListItemChanged(QTreeWidgetItem* item, int column);
  void ClearList();
  int ReadKindFromRadios();

  void StartTimer(int id, int periodMs);
  void StopTimer(int id);
  void OnTimer(int id);
  void OnDeleteTick();
  void OnDeleteStall();
  int DeleteStallMs() const;

  // Shows MSG_<n> (+ suffix), or a text, and keeps the text as the last message.
  // A question that ends in a step on the instrument names its default answer.
  plat::Answer ShowLangMessage(int n, const std::string& suffix = {},
                               plat::Buttons buttons = plat::Buttons::Ok, plat::Icon icon = plat::Icon::None,
                               std::optional<plat::Answer> defaultAnswer = std::nullopt);
  plat::Answer ShowText(std::string utf8, plat::Buttons buttons = plat::Buttons::Ok, plat::Icon icon = plat::Icon::None,
                        std::optional<plat::Answer> defaultAnswer = std::nullopt);

  // Link messages.
  void OnSendFailed(plat::WindowMessage& m);
  void OnShowMessage(plat::WindowMessage& m);
  void OnShowText(plat::WindowMessage& m);
  void OnComponentList(plat::WindowMessage& m);
  void OnComponentData(plat::WindowMessage& m);
  void OnTransferDone(plat::WindowMessage& m);
  void OnProgress(plat::WindowMessage& m);
  void OnSetTimerMessage(plat::WindowMessage& m);
  void OnKillTimerMessage(plat::WindowMessage& m);
  void OnMeasuringScreen(plat::WindowMessage& m);
  void OnDeleteProgress(plat::WindowMessage& m);
  void OnLinkLost(plat::WindowMessage& m);
  void RunDelete();
  void CloseProgress();
  // The kind's save dialog or folder browser; nullopt when cancelled.
  std::optional<std::string> AskOutput(const kinds::KindRow& row);
  // The transfer's converter writes what it collected to `output`, the file
  // or folder chosen for `row`, and its messages are shown; a write that
  // fails asks for another place (which `output` then holds) until one takes
  // it or the user cancels. True when written. The converter is the save's
  // from then on.
  bool SaveAskingAgain(std::string& output, const kinds::KindRow& row);

  // Raw kinds.
  void TransferRaw(const kinds::KindRow& row);
  // The radios and Transfer, off while a capture runs.
  void EnableKindChoice(bool on);
  // The output and the capture file beside it (MSG_8 when that cannot be made).
  bool ChooseOutputFile(const kinds::KindRow& row);
  void OnRawData(plat::WindowMessage& m);
  // Runs once per transfer, when the stream has ended (or the wait after it
  // has passed): converts or tells why not, and ends the program.
  void EndRawStream();
  // Closes the capture file (once per capture) and tells a write to it that failed.
  void FinishCapture();
  // The user ends a capture: the port closes, the progress closes, nothing
  // is converted and the window stays.
  void StopRawCapture();
  void CloseDelete();
  // A transfer or delete that failed: its dialog closes, nothing is saved.
  void EndFailedWork();

  std::string m_LangPath;
  int m_LanguageFlag = 0;
  std::int32_t m_DeleteCounter = 0;
  std::int32_t m_ProgressOpen = 0;
  std::unique_ptr<CProgressDlg> progress_;
  std::unique_ptr<CProgressDlg> delete_;
  int m_Kind = kinds::kG386;
  bool layoutRecorded_ = false;
  bool wide_ = true;
  QSize dialogSize_;
  std::array<QRect, 8> rects_{};  // 1009, 1012, 2, 1015, 1013, 1023, 1087 and the radios' bottom
  g386::G386Link::Options linkOptions_;
  plat::QtMessageWindow messages_;
  std::unique_ptr<g386::G386Link> link_;
  std::vector<std::uint16_t> m_Chosen;
  std::vector<std::uint8_t> m_ListData;   // the list data last handed over
  std::unique_ptr<kinds::KindConverter> converter_;  // of the transfer running
  std::string m_OutputFolder;
  std::string m_OutputPath;   // raw kinds: the file or folder chosen
  std::string m_CapturePath;  // raw kinds: "temp.txt" beside it
  const kinds::KindRow* rawRow_ = nullptr;  // the raw kind being captured
  std::unique_ptr<kinds::RawCapture> capture_;
  bool rawEnded_ = false;
  std::int16_t m_ListCount = 0;
  std::string m_LastText;
  std::array<QTimer*, kTimerLast + 1> timers_{};
};
