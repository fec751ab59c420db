/*
 * Sends the records of a chosen data file to an instrument over a serial port while the dialog
 * stays usable. OnOK runs the sequence: read the controls, choose a file, open the port, read and
 * check the file, write a temporary copy, then hand that copy's bytes to the PortLink. Progress
 * and the end come back as messages to m_Events, and OnSendEnded undoes what OnOK set up.
 * m_bSending marks the time between the two; while it is set, OnOK refuses to start again and
 * OnCancel stops the send instead of closing.
 */
#include "SendDataDlg.h"

#include <QProgressBar>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>

#include "HTFile.h"
#include "SendCopy.h"
#include "archive/SafeFile.h"
#include "fs/Paths.h"
#include "serial/PortDiscovery.h"
#include "text/CFormat.h"
#include "text/TextFile.h"

namespace {

constexpr int kDialogId = 156;
constexpr int kPortId = 1137, kBaudId = 1138, kDataBitsId = 1139, kStopBitsId = 1140, kParityId = 1141,
              kFlowId = 1142, kMessageId = 1072, kProgressId = 1143;

const char* const kBauds[] = {"9600", "14400", "19200", "38400", "56000", "57600", "115200", "128000", "256000"};
const char* const kDataBits[] = {"5", "6", "7", "8"};
const char* const kStopBits[] = {"1", "1.5", "2"};
const char* const kParities[] = {"无", "奇校验", "偶校验", "标记", "空格"};
// Runs parallel to kParities: the combo's index picks the shown text there and the code for the
// line settings here, so both need the same order.
const char kParityCodes[] = {'n', 'o', 'e', 'm', 's'};
const char* const kFlows[] = {"无", "硬件", "Xon / Xoff"};

// Bounds a combo index to its table. An index of -1 or one past the end becomes 0, so with kBauds
// either gives "9600" instead of a read outside the array.
template <std::size_t N> int Pick(int index, const char* const (&)[N]) {
  return index >= 0 && index < static_cast<int>(N) ? index : 0;
}

}  // namespace

const plat::DialogTemplate& SendDataTemplate() {
  using plat::ControlKind;
  namespace ctl = plat::ctl;
  auto label = [](const char* text, int x, int y, int w = 44) {
    return plat::ControlSpec{plat::kStaticId, ControlKind::Label, text, x, y + 2, w, 8, 0};
  };
  auto list = [](int id, int x, int y) { return plat::ControlSpec{id, ControlKind::DropList, "", x, y, 58, 100, 0}; };
  static const plat::DialogTemplate t{
      kDialogId, "发送数据", 240, 200,
      {
          {plat::kStaticId, ControlKind::GroupBox, "端口设置", 7, 7, 226, 82, 0},
          label("传输端口", 14, 20),   list(kPortId, 60, 20),
          label("波特率", 124, 20),    list(kBaudId, 170, 20),
          label("数据位", 14, 40),     list(kDataBitsId, 60, 40),
          label("停止位", 124, 40),    list(kStopBitsId, 170, 40),
          label("奇偶校验", 14, 60),   list(kParityId, 60, 60),
          label("数据流控制", 124, 60), list(kFlowId, 170, 60),
          label("信息提示", 7, 94),
          {kMessageId, ControlKind::Edit, "", 7, 106, 226, 52, ctl::MultiLine | ctl::Disabled},
          label("传输进度", 7, 162),
          {kProgressId, ControlKind::Progress, "", 53, 164, 180, 10, 0},
          {plat::kIdOk, ControlKind::Button, "开始发送", 129, 180, 50, 14, ctl::Default | ctl::Group},
          {plat::kIdCancel, ControlKind::Button, "退出", 183, 180, 50, 14, 0},
      }};
  return t;
}

CSendDataDlg::CSendDataDlg() : plat::Dialog(SendDataTemplate()) {
  m_Events.On(kMsgSendProgress, this, &CSendDataDlg::OnSendProgress);
  m_Events.On(kMsgSendEnded, this, &CSendDataDlg::OnSendEnded);
}

CSendDataDlg::~CSendDataDlg() {
  m_Link.reset();  // stops a send on its way and closes the port
  RemoveCopy();
}

bool CSendDataDlg::OnInitDialog() {
  // The combo entries follow m_Ports one for one, since SetupPort turns the chosen index back into
  // a port number through this vector; sorting or filtering one alone would open the wrong port.
  m_Ports = ListFreePorts();
  for (int n : m_Ports) ComboAdd(kPortId, PortName(n));
  for (const char* t : kBauds) ComboAdd(kBaudId, t);
  for (const char* t : kDataBits) ComboAdd(kDataBitsId, t);
  for (const char* t : kStopBits) ComboAdd(kStopBitsId, t);
  for (const char* t : kParities) ComboAdd(kParityId, t);
  for (const char* t : kFlows) ComboAdd(kFlowId, t);
  return plat::Dialog::OnInitDialog();
}

void CSendDataDlg::DoDataExchange(plat::DataExchange& dx) {
  dx.ComboIndex(kPortId, m_nPort);
  dx.ComboIndex(kBaudId, m_nBaud);
  dx.ComboIndex(kDataBitsId, m_nDataBits);
  dx.ComboIndex(kStopBitsId, m_nStopBits);
  dx.ComboIndex(kParityId, m_nParity);
  dx.ComboIndex(kFlowId, m_nFlow);
}

void CSendDataDlg::AddMessage(const std::string& utf8) {
  m_strMessage += utf8;
  SetItemText(kMessageId, m_strMessage);
}

std::string CSendDataDlg::ChooseSendFile() {
  plat::FileDialogRequest r;
  r.mustExist = true;
  r.defaultExt = "qvz";
  r.filter = "数据文件(*.qvz)|*.qvz|所有文件(*.*)|*.*||";
  auto files = plat::Prompts().ChooseFiles(r);
  return files && !files->empty() ? files->front() : std::string();
}

// Makes the link at the first send and keeps it for later ones, then opens the chosen port with a
// line text built from the tables. The starting indexes 0, 0, 3 and 0 for baud, parity, data bits
// and stop bits give "9600,n,8,1".
bool CSendDataDlg::SetupPort() {
  if (!m_Link) {
    m_Link = std::make_unique<PortLink>(&m_Events);
    m_Link->Start();
  }
  const std::string line = plat::Format("%s,%c,%s,%s", kBauds[Pick(m_nBaud, kBauds)],
                                        kParityCodes[Pick(m_nParity, kParities)],
                                        kDataBits[Pick(m_nDataBits, kDataBits)], kStopBits[Pick(m_nStopBits, kStopBits)]);
  using Flow = plat::SerialStream::FlowControl;
  const Flow flows[] = {Flow::None, Flow::Hardware, Flow::XonXoff};
  // No fallback to entry 0 here, unlike Pick: with an empty port list m_nPort is still 0, which is
  // not below size 0, so the result is NoPort and m_Ports is not indexed.
  const bool known = m_nPort >= 0 && m_nPort < static_cast<int>(m_Ports.size());
  const PortLink::Opening opening =
      known ? m_Link->Open(m_Ports[m_nPort], line, flows[Pick(m_nFlow, kFlows)]) : PortLink::Opening::NoPort;
  if (opening == PortLink::Opening::NoPort)
    plat::MessageBox("无法打开端口！", plat::Buttons::Ok, plat::Icon::Error);
  if (opening != PortLink::Opening::Opened) return false;
  m_strMessage = "端口初始化完毕！\r\n";
  SetItemText(kMessageId, m_strMessage);
  return true;
}

bool CSendDataDlg::BuildBakFile(const std::string& path, std::string_view file, std::string& why) {
  RemoveCopy();
  try {
    const std::string copy = sendcopy::BuildSendCopy(file);
    if (copy.empty()) {
      why = path + ": no record to send in it";
      return false;
    }
    std::string folder = (std::filesystem::temp_directory_path() / "rebound-send-XXXXXX").string();
    if (!::mkdtemp(folder.data())) {
      why = "cannot create " + folder + ": " + std::strerror(errno);
      return false;
    }
    // Recorded before the write, so that RemoveCopy can still delete the folder when
    // WriteFileSafely throws.
    m_strCopyFolder = folder;
    m_strCopyPath = folder + "/" + GetFileName(GetPathWithoutExt(path)) + ".bak";
    plat::WriteFileSafely(m_strCopyPath, copy);
    return true;
  } catch (const std::exception& e) {
    why = plat::CauseOf(e);
    return false;
  }
}

void CSendDataDlg::RemoveCopy() {
  if (m_strCopyFolder.empty()) return;
  std::error_code ec;
  // The error_code form reports a failed delete through ec rather than by throwing, which matters
  // because the destructor calls this method too.
  std::filesystem::remove_all(m_strCopyFolder, ec);
  m_strCopyFolder.clear();
  m_strCopyPath.clear();
}

bool CSendDataDlg::SendFile(const std::string& copyPath) {
  std::string copy;
  try {
    copy = plat::ReadFileBytes(copyPath);
  } catch (const std::exception&) {
    return false;
  }
  // Leaves room for the end block within m_nSendSize: with a 16-byte block and a size of 1040,
  // 1024 bytes of the copy go out, then 16 end bytes. A shorter copy goes out whole. The
  // subtraction is unsigned, so m_nSendSize must not be below kBlock.
  const std::size_t n = std::min(copy.size(), m_nSendSize - sendcopy::kBlock);
  return m_Link && m_Link->Send(std::vector<std::uint8_t>(copy.begin(), copy.begin() + static_cast<std::ptrdiff_t>(n)),
                                std::vector<std::uint8_t>(sendcopy::kBlock, sendcopy::kEndByte));
}

// 退出 is left out of the list because it is the way to stop a send.
void CSendDataDlg::EnableSettings(bool enable) {
  for (int id : {kPortId, kBaudId, kDataBitsId, kStopBitsId, kParityId, kFlowId, static_cast<int>(plat::kIdOk)})
    EnableItem(id, enable);
}

void CSendDataDlg::OnOK() {
  if (Sending()) return;
  if (!UpdateData(true)) return;
  const std::string path = ChooseSendFile();
  if (path.empty()) {
    plat::MessageBox("请选择待发送文件！");
    return;
  }
  if (!SetupPort()) {
    plat::MessageBox("端口初始化失败！");
    return;
  }
  // The file is read once; one that cannot be read, or is larger than its
  // records can make it (not read), is told with its cause.
  std::string bytes;
  try {
    bytes = sendcopy::ReadSendFile(plat::ToNativePath(path));
  } catch (const plat::InputFileError& e) {
    plat::MessageBox(e.what(), plat::Buttons::Ok, plat::Icon::Warning);
    return;
  }
  m_nSendSize = sendcopy::ComputeSendSize(bytes);
  if (m_nSendSize <= sendcopy::kNoDataSize) {
    plat::MessageBox(plat::FailureText("所选文件中无测试数据！", path, "no record in it"));
    return;
  }
  if (!sendcopy::HoldsAllRecords(bytes)) {
    plat::MessageBox(plat::FailureText(kFormatMessage, path, "its head announces more records than it holds"),
                     plat::Buttons::Ok, plat::Icon::Warning);
    return;
  }
  if (std::string why; !BuildBakFile(path, bytes, why)) {
    plat::MessageBox(plat::FailureText("无法写入发送文件的副本！", {}, why), plat::Buttons::Ok,
                     plat::Icon::Warning);
    return;
  }
  AddMessage(plat::Format("共有 %zu 字节.\r\n", m_nSendSize));
  if (auto* progress = ItemAs<QProgressBar>(kProgressId)) {
    // The bar counts bytes in an int, so larger sizes are capped at INT32_MAX.
    progress->setRange(0, static_cast<int>(std::min<std::size_t>(m_nSendSize, INT32_MAX)));
    progress->setValue(0);
  }
  AddMessage("正在发送，请稍候...\r\n");
  // A false result is treated as a send that never began: the copy and the port are given up here,
  // and the controls have not been disabled yet.
  if (!SendFile(m_strCopyPath)) {
    RemoveCopy();
    m_Link->ClosePort();
    AddMessage("发送失败！\r\n");
    plat::MessageBox("发送失败！端口没有接收数据或已断开。", plat::Buttons::Ok, plat::Icon::Warning);
    return;
  }
  // Reached before OnSendEnded can run, because the end is a posted message and waits until this
  // handler has returned to the event loop.
  m_bSending = true;
  EnableSettings(false);
  setCursor(Qt::BusyCursor);
}

void CSendDataDlg::OnSendProgress(plat::WindowMessage& m) {
  if (auto* progress = ItemAs<QProgressBar>(kProgressId)) progress->setValue(static_cast<int>(m.lParam));
}

void CSendDataDlg::OnSendEnded(plat::WindowMessage& m) {
  const auto sent = static_cast<std::size_t>(m.lParam);
  // The dialog is put back to its idle state before a message box opens, so the user can start
  // again after a failed or stopped send.
  m_bSending = false;
  unsetCursor();
  RemoveCopy();
  m_Link->ClosePort();
  EnableSettings(true);
  switch (static_cast<SendEnd>(m.wParam)) {
    case SendEnd::Sent:
      AddMessage(plat::Format("共发送 %zu 字节.\r\n", sent));
      plat::MessageBox("发送完毕！");
      EndDialog(plat::kIdOk);
      break;
    case SendEnd::Failed:
      AddMessage("发送失败！\r\n");
      plat::MessageBox("发送失败！端口没有接收数据或已断开。", plat::Buttons::Ok, plat::Icon::Warning);
      break;
    case SendEnd::Cancelled:
      AddMessage(plat::Format("发送已停止：共有 %zu 字节，只发送了 %zu 字节，仪器收到的数据不完整！\r\n", m_nSendSize, sent));
      plat::MessageBox("发送已停止，仪器收到的数据不完整！", plat::Buttons::Ok, plat::Icon::Warning);
      break;
  }
}

void CSendDataDlg::OnCancel() {
  // During a send: it stops, and the dialog stays to say so.
  if (Sending()) {
    // Only asks the link to stop; the flag, the copy and the port are dealt with in OnSendEnded
    // when the Cancelled end arrives.
    if (m_Link) m_Link->CancelSend();
    return;
  }
  m_Ports.clear();
  plat::Dialog::OnCancel();
}
