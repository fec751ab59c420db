// CSendDataDlg: the 发送数据 dialog. It sends an instrument data file of the
// older hammers back to an instrument over a serial port with the line
// settings chosen: a working copy of the file's records (written to a
// temporary folder, never beside the user's file), then the end block.
//
// The port link's send worker (PortLink.h) writes the bytes; the window
// shows the progress as it comes and stays usable: 退出 (or Escape, or the
// close box) during a send stops it, and the dialog says that the instrument
// got only part of the file. A send ends with "发送完毕！" only when every
// byte and the end block went out.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "PortLink.h"
#include "message/qt/QtMessageWindow.h"
#include "ui/Dialog.h"

class CSendDataDlg : public plat::Dialog {
 public:
  CSendDataDlg();
  ~CSendDataDlg() override;

  // The chosen file, or "" after "请选择待发送文件！" is due.
  std::string ChooseSendFile();
  bool SetupPort();
  // Writes the working copy of the file at `path`, whose bytes are `file`,
  // into a temporary folder; its path in m_strCopyPath. False when it cannot
  // be written, with `why` naming the file and the cause.
  bool BuildBakFile(const std::string& path, std::string_view file, std::string& why);
  // Starts sending the first S - 16 bytes of the copy and the end block;
  // false when the copy cannot be read. The end comes as a posted message.
  bool SendFile(const std::string& copyPath);
  // From a send's start until the window has told how it ended (sent,
  // failed or stopped).
  bool Sending() const { return m_bSending; }

  std::vector<int> m_Ports;
  int m_nPort = 0, m_nBaud = 0, m_nDataBits = 3, m_nStopBits = 0, m_nParity = 0, m_nFlow = 0;
  std::string m_strMessage;  // UTF-8, CR LF line ends
  std::size_t m_nSendSize = 0;
  std::string m_strCopyPath;

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(plat::DataExchange& dx) override;
  void OnOK() override;
  void OnCancel() override;

 private:
  void AddMessage(const std::string& utf8);
  void RemoveCopy();
  void OnSendProgress(plat::WindowMessage& m);
  void OnSendEnded(plat::WindowMessage& m);
  // The controls that start a send or change its port, while one goes out.
  void EnableSettings(bool enable);

  std::string m_strCopyFolder;
  bool m_bSending = false;
  plat::QtMessageWindow m_Events;
  std::unique_ptr<PortLink> m_Link;  // after m_Events, which it posts to
};

const plat::DialogTemplate& SendDataTemplate();
