// CSendDataDlg: the 发送数据 dialog. It sends an instrument data file of the
// older hammers back to an instrument over a serial port with the line
// settings chosen: a working copy of the file's records (written to a
// temporary folder, never beside the user's file), then the end block.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "serial/SerialPort.h"
#include "ui/Dialog.h"

class CSendDataDlg : public plat::Dialog {
 public:
  CSendDataDlg();
  ~CSendDataDlg() override;

  // The chosen file, or "" after "请选择待发送文件！" is due.
  std::string ChooseSendFile();
  bool SetupPort();
  // S: the bytes to send for the file (0 when it cannot be read or holds no record).
  std::size_t ComputeSendSize(const std::string& path);
  // Writes the working copy of the file at `path`, whose bytes are `file`,
  // into a temporary folder; its path in m_strCopyPath. False when it cannot
  // be written.
  bool BuildBakFile(const std::string& path, std::string_view file);
  // Sends the first S - 16 bytes of the copy and the end block; false when
  // the line does not take them in time or goes away.
  bool SendFile(const std::string& copyPath);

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

  plat::SerialPort m_Port;
  std::string m_strCopyFolder;
};

const plat::DialogTemplate& SendDataTemplate();
