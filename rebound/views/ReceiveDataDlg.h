// CReceiveDataDlg: the modeless 接收数据 dialog. It listens on a serial port
// (9600 8N1, hardware handshaking) for the component records that a hammer
// sends of its own accord, writes each record unchanged into "<name>.Ht" in
// the chosen folder, and posts the owner view a notice carrying that file's
// path so that the view imports exactly that file.
//
// The port is the port link's (PortLink.h): its threads read the port and
// post what arrives to the dialog, which frames it and writes the files.
//
// A frame longer than the buffer, a sender that stalls inside a frame and a
// line that goes away are told in the message box of the dialog; the files
// already written stay, the frame begun is dropped (nothing of it is written).
#pragma once
#include <QTimer>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "PortLink.h"
#include "ReceiveFramer.h"
#include "message/qt/QtMessageWindow.h"
#include "ui/Dialog.h"

// The notice posted to the owner for every file written: WM_USER+5, wParam
// 1, the file's path (UTF-8) as the message data.
inline constexpr unsigned kReceivedFileMessage = 0x0400 + 5;

class CReceiveDataDlg : public plat::Dialog {
 public:
  // `owner` receives the notices (may be null).
  explicit CReceiveDataDlg(plat::MessageWindow* owner);
  ~CReceiveDataDlg() override;

  // Creates the window when there is none (and fills its controls), else
  // brings it to the front.
  void ShowWindow();
  bool HasWindow() const { return isVisible(); }
  // From a successful start until 停止接收, or until the line goes away.
  bool Receiving() const { return m_Watch.isActive(); }

  void OnBrowse();
  bool SetupPort();
  // A chunk the link read (kMsgPortReceived).
  void OnReceived(plat::WindowMessage& m);
  void AppendReceived(const char* bytes, std::size_t count);
  void WriteReceivedFile(const CReceiveFramer::Event& frame);

  plat::MessageWindow* m_pOwner;
  std::vector<int> m_Ports;       // the free ports when the window was made
  int m_nPort = 0;                // index into m_Ports
  std::string m_strFolder;        // UTF-8, ends with a separator
  std::string m_strMessage;       // UTF-8, CR LF line ends
  std::string m_strLastPath;      // the last file written
  int m_nRecord = 0;              // records written since the window was made
  // A frame begun whose next bytes do not come for this long is dropped.
  std::chrono::milliseconds m_StallTime{3000};

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(plat::DataExchange& dx) override;
  void OnOK() override;
  void OnCancel() override;

 private:
  void AddMessage(const std::string& utf8);
  void StopReceiving();
  void OnLineLost();
  void OnWatch();

  CReceiveFramer m_Framer;
  plat::QtMessageWindow m_Events;
  std::unique_ptr<PortLink> m_Link;  // made at the first start; after m_Events, which it posts to
  std::uint32_t m_nLine = 0;         // the link's port line of this reception
  QTimer m_Watch;
  std::chrono::steady_clock::time_point m_LastBytes;
};

const plat::DialogTemplate& ReceiveDataTemplate();
