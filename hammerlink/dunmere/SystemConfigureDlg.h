// Dunmere's instrument settings dialog (dialog 130 "系统设置"), opened from
// the transfer dialog's hidden button 1064 after that dialog has closed its
// port. It runs a link of its own and shows five pages in its page area
// (static 1073), switched by five buttons: device information (135), system
// parameters (136), scan parameters (137), service parameters (138) and
// Bluetooth (139).
//
// Every change on the instrument is a pending operation: its button checks
// each field the write sends against its range (a value the page refuses
// sends nothing, and the message names the field), asks before a page that
// has not been read from the instrument writes what it shows, and before the
// defaults are restored; then it queues the operation's code and asks for
// the device information; each device-information reply runs the oldest
// queued operation, whose write frame carries the authentication block built
// from that fresh reply. Each write waits for its result, shown as the
// language file's text of its code (48 + code accepted, 67 + code refused;
// 86/87, 95/96, 97/98 for codes 19, 20, 21). An operation whose reply or
// result does not come within the reply wait is dropped with "仪器没有响应！",
// so that a late reply never runs or answers another operation; so is a
// read whose record does not come. A reply whose length is not that of its
// record changes nothing (and answers nothing).
//
// The dialog watches the ports as the transfer window does: when its port
// goes away, what waits is dropped with "设备连接断开！", the pages count as
// not read, and the next request opens the port again.
#pragma once
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "H476Link.h"
#include "SettingsRecords.h"
#include "message/qt/QtMessageWindow.h"
#include "serial/PortWatcher.h"
#include "ui/Dialog.h"
#include "ui/PropertySheet.h"

class CSystemConfigureDlg;

inline constexpr int kIddSystemConfig = 130;
inline constexpr int kIddDeviceInfo = 135;
inline constexpr int kIddSystemPara = 136;
inline constexpr int kIddScanPara = 137;
inline constexpr int kIddServicePara = 138;
inline constexpr int kIddBluetooth = 139;

// Dialog 130.
inline constexpr int kIdcPageArea = 1073;
inline constexpr int kIdcShowDeviceInfo = 1069;
inline constexpr int kIdcShowSystemPara = 1070;
inline constexpr int kIdcShowScanPara = 1071;
inline constexpr int kIdcShowServicePara = 1072;
inline constexpr int kIdcShowBluetooth = 1007;
inline constexpr int kIdcRestoreDefaults = 1074;
inline constexpr int kIdcWriteKey = 1019;

// Operation codes.
namespace op {
inline constexpr int kShowDeviceInfo = -1;
inline constexpr int kRestoreDefaults = 1;
inline constexpr int kInstrumentNumber = 2;
inline constexpr int kEncryptionKey = 3;
inline constexpr int kHardwareVersion = 4;
inline constexpr int kLanguage = 6;
inline constexpr int kBacklight = 7;
inline constexpr int kBluetoothUpload = 8;
inline constexpr int kVoice = 9;
inline constexpr int kAutoPowerOff = 10;
inline constexpr int kCalibration = 11;
inline constexpr int kExportFormat = 12;
inline constexpr int kPrinterAddress = 13;
inline constexpr int kScanPara = 14;
inline constexpr int kLastService = 15;
inline constexpr int kTotalImpacts = 16;
inline constexpr int kManualRebound = 19;
inline constexpr int kBluetoothName = 20;
inline constexpr int kBluetoothPin = 21;
}  // namespace op

// The language-file message that reports the result of operation `code`.
int SettingsResultMessage(int code, bool accepted);

// A page of the dialog: a child window built from its template in the page
// area. Pages send on the dialog's link and start operations through it.
class CSettingsPage : public plat::PropertyPage {
  Q_OBJECT
 public:
  CSettingsPage(const plat::DialogTemplate& tmpl, CSystemConfigureDlg& owner);
  // Checks every field operation `code` would send against its range (false
  // after a message that names the field).
  virtual bool CheckInput(int /*code*/) { return true; }
  // Sends the write of operation `code`; false when nothing was sent.
  virtual bool Write(int /*code*/) { return false; }
  // Whether operation `code` writes values that this page shows.
  virtual bool WritesPageValues(int /*code*/) const { return false; }
  bool Init();
  // The page shows what the instrument sent since the dialog opened (or
  // since its port came back).
  bool HasRead() const { return read_; }
  void ForgetRead() { read_ = false; }

 protected:
  CSystemConfigureDlg& Owner() const { return owner_; }
  void SendRead(std::uint8_t sub);
  void MarkRead() { read_ = true; }
  // Fills a combo box with the language file's MSG_first .. MSG_last.
  void FillCombo(int id, int first, int last);
  // The whole number of edit `id` when it lies in min..max; otherwise the
  // message names the field (the text of label `labelId`) and its range.
  bool TakeNumber(int id, int labelId, long long min, long long max, long long& value);
  // A combo box with a selection; otherwise the message names the field.
  bool HasChoice(int id, int labelId);
  // Shows `message` and puts the focus on control `id`; false.
  bool Refuse(int id, const std::string& message);

 private:
  CSystemConfigureDlg& owner_;
  bool read_ = false;
};

// Page 135: the device information; writes the instrument number (2) and
// the hardware version (4).
class CDeviceInfoDlg : public CSettingsPage {
  Q_OBJECT
 public:
  explicit CDeviceInfoDlg(CSystemConfigureDlg& owner);
  h476::DeviceInfo m_DeviceInfo;
  std::uint8_t m_Main = 0;
  std::uint8_t m_Sub = 0;
  std::int16_t m_Revision = 0;
  std::string m_Number;  // the typed instrument number, 8-bit text
  void ShowDeviceInfo();
  bool CheckInput(int code) override;
  bool Write(int code) override;
  bool WritesPageValues(int code) const override;
  void DoDataExchange(plat::DataExchange& dx) override;

 protected:
  bool OnInitDialog() override;
};

// Page 136: the system parameters, written one by one (6-12, 19).
class CSystemParaDlg : public CSettingsPage {
  Q_OBJECT
 public:
  explicit CSystemParaDlg(CSystemConfigureDlg& owner);
  h476::SystemParaRecord m_Record;
  std::uint8_t m_Minutes = 0;
  std::uint8_t m_Backlight = 0;
  float m_Calibration = 0;
  std::array<std::uint8_t, 6> m_Address{};
  void ShowSystemPara();
  bool CheckInput(int code) override;
  bool Write(int code) override;
  bool WritesPageValues(int code) const override;

 protected:
  bool OnInitDialog() override;

 private:
  bool TakeCalibration();
  void SendSetting(std::uint8_t sub, std::span<const std::uint8_t> data);
};

// Page 137: the scan parameters, written all at once (14).
class CScanParaDlg : public CSettingsPage {
  Q_OBJECT
 public:
  explicit CScanParaDlg(CSystemConfigureDlg& owner);
  h476::ScanParaRecord m_Record;
  std::uint8_t m_Upper = 0;
  std::uint8_t m_Lower = 0;
  std::uint8_t m_Areas = 0;
  std::string m_Naming;  // the typed naming rule, 8-bit text
  void ShowScanPara();
  bool CheckInput(int code) override;
  bool Write(int code) override;
  bool WritesPageValues(int code) const override;
  void DoDataExchange(plat::DataExchange& dx) override;

 protected:
  bool OnInitDialog() override;
};

// Page 138: the service counters; records a service (15) and sets the total
// number of impacts (16).
class CServiceParaDlg : public CSettingsPage {
  Q_OBJECT
 public:
  explicit CServiceParaDlg(CSystemConfigureDlg& owner);
  h476::ServiceParaRecord m_Record;
  std::uint32_t m_TotalImpacts = 0;
  QDate m_LastService;  // 30 December 1899 until the first reply
  void ShowServicePara();
  bool CheckInput(int code) override;
  bool Write(int code) override;
  bool WritesPageValues(int code) const override;
  void DoDataExchange(plat::DataExchange& dx) override;

 protected:
  bool OnInitDialog() override;
};

// Page 139: the Bluetooth module's name (20) and PIN (21); write only.
class CBluetoothSetDlg : public CSettingsPage {
  Q_OBJECT
 public:
  explicit CBluetoothSetDlg(CSystemConfigureDlg& owner);
  std::string m_Name;  // UTF-8
  std::string m_Pin;
  bool Write(int code) override;
  void DoDataExchange(plat::DataExchange& dx) override;
};

class CSystemConfigureDlg : public plat::Dialog {
  Q_OBJECT
 public:
  CSystemConfigureDlg(std::string langPath, QWidget* parent = nullptr, h476::H476Link::Options linkOptions = {});
  ~CSystemConfigureDlg() override;

  h476::H476Link* Link() const { return link_.get(); }
  const std::string& LangPath() const { return m_LangPath; }
  // Starts operation `code` (buttons of the dialog and of its pages).
  void StartOperation(int code);
  // Shows page 135..139.
  void ShowPage(int dialogId);
  int VisiblePage() const;

  CDeviceInfoDlg& DeviceInfoPage() { return *deviceInfo_; }
  CSystemParaDlg& SystemParaPage() { return *systemPara_; }
  CScanParaDlg& ScanParaPage() { return *scanPara_; }
  CServiceParaDlg& ServiceParaPage() { return *servicePara_; }
  CBluetoothSetDlg& BluetoothPage() { return *bluetooth_; }
  CSettingsPage* Page(int dialogId) const;
  // Sends the read of a page's record (sub-command 0x01 to 0x03), which
  // waits for its reply as every request does.
  void SendRead(std::uint8_t sub);
  // Operations waiting for the device information, writes waiting for
  // their result, and reads waiting for their record.
  std::size_t PendingOperations() const { return pending_.size(); }
  std::size_t AwaitedResults() const { return awaited_.size(); }
  std::size_t AwaitedReads() const { return reads_.size(); }
  // How long a request may wait for its reply (DunmereReplyWait() unless set).
  void SetReplyWait(std::chrono::milliseconds wait) { replyWait_ = wait; }
  // How often the port watcher looks (tests shorten it); call before the dialog runs.
  void SetPortWatchPeriod(std::chrono::milliseconds period) { watchPeriod_ = period; }
  // A port arrived or went away (device-change notice).
  void OnDeviceChange(bool arrived, const std::string& portName);
  std::string Text(int n) const;

 protected:
  bool OnInitDialog() override;

 private:
  struct Waiting {
    int code;
    std::chrono::steady_clock::time_point since;
  };
  void OnDeviceReply(plat::WindowMessage& m);
  void OnWriteResult(plat::WindowMessage& m);
  void OnShowMessage(plat::WindowMessage& m);
  void OnDeviceChangeMessage(plat::WindowMessage& m);
  bool Ask(int message);
  void RunPendingWrite(int code);
  void DropStale();
  void ShowLangMessage(int n);

  std::string m_LangPath;
  h476::H476Link::Options linkOptions_;
  plat::QtMessageWindow messages_;
  std::unique_ptr<h476::H476Link> link_;
  std::unique_ptr<CDeviceInfoDlg> deviceInfo_;
  std::unique_ptr<CSystemParaDlg> systemPara_;
  std::unique_ptr<CScanParaDlg> scanPara_;
  std::unique_ptr<CServiceParaDlg> servicePara_;
  std::unique_ptr<CBluetoothSetDlg> bluetooth_;
  h476::DeviceInfo m_DeviceInfo;
  std::deque<Waiting> pending_;
  std::deque<Waiting> awaited_;
  std::deque<Waiting> reads_;  // code: the sub-command read
  std::chrono::milliseconds replyWait_;
  QTimer* staleTimer_ = nullptr;
  std::unique_ptr<plat::PortWatcher> watcher_;
  std::chrono::milliseconds watchPeriod_{250};
};

// The runner Dunmere's transfer dialog calls for its button 1064.
std::function<void(QWidget*)> SettingsDialogRunner(std::string langPath, h476::H476Link::Options linkOptions = {});
