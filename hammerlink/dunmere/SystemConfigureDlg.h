// Dunmere's instrument settings dialog (dialog 130 "系统设置"), opened from
// the transfer dialog's hidden button 1064 after that dialog has closed its
// port. It runs a link of its own and shows five pages in its page area
// (static 1073), switched by five buttons: device information (135), system
// parameters (136), scan parameters (137), service parameters (138) and
// Bluetooth (139). Each page is a class of its own (SettingsPage.h and one
// file a page); SystemConfigureResource.h numbers the dialogs and controls.
//
// Every change on the instrument is a pending operation: its button checks
// each field the write sends against its range (a value the page refuses
// sends nothing, and the message names the field), asks before a page that
// has not been read from the instrument writes what it shows, and before the
// defaults are restored (Enter answers No; a port that goes away while the
// question shows cancels the write); then it queues the operation's code and asks for
// the device information; each device-information reply runs the oldest
// queued operation, whose write frame carries the authentication block built
// from that fresh reply. Each write waits for its result, shown as the
// language file's text of its code (48 + code accepted, 67 + code refused;
// 86/87, 95/96, 97/98 for codes 19, 20, 21). An operation whose reply or
// result does not come within the reply wait is dropped with "仪器没有响应！",
// so that a late reply never runs or answers another operation; so is a
// read whose record does not come. A record that no read waits for (a late
// one) is not shown, and a reply whose length is not that of its record
// changes nothing (and answers nothing).
//
// The dialog watches the ports as the transfer window does: when its port
// goes away, the port is closed at once, what waits is dropped with the
// language file's "设备连接断开！", the pages count as not read, and the next
// request opens the port again.
#pragma once
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "BluetoothSetDlg.h"
#include "H476Link.h"
#include "DeviceInfoDlg.h"
#include "ScanParaDlg.h"
#include "ServiceParaDlg.h"
#include "SettingsPage.h"
#include "SystemConfigureResource.h"
#include "SystemParaDlg.h"
#include "message/qt/QtMessageWindow.h"
#include "serial/PortWatcher.h"
#include "ui/Dialog.h"

// The language-file message that reports the result of operation `code`.
int SettingsResultMessage(int code, bool accepted);

class CSystemConfigureDlg : public plat::Dialog {
  Q_OBJECT
 public:
  CSystemConfigureDlg(std::string langPath, QWidget* parent = nullptr, h476::H476Link::Options linkOptions = {});
  ~CSystemConfigureDlg() override;

  h476::H476Link* Link() const { return link_.get(); }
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
  // The page whose values operation `code` checks and writes; nullptr for
  // the dialog's own operations.
  CSettingsPage* PageOf(int code) const;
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
  void PlacePages();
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
  std::uint64_t portLosses_ = 0;  // counts the times the instrument's port went away
};

// The runner Dunmere's transfer dialog calls for its button 1064.
std::function<void(QWidget*)> SettingsDialogRunner(std::string langPath, h476::H476Link::Options linkOptions = {});
