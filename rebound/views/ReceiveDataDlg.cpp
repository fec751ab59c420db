/*
 * Receives component records from a serial port and writes each to a file. The port link posts
 * chunks and line losses to m_Events; OnReceived hands the bytes to m_Framer, and the framer's
 * events become either messages or files, each file being announced to the owner. The timer
 * m_Watch has two tasks: it looks for stalled frames, and its being active is what Receiving()
 * reports. OnOK starts it after the port has opened, and StopReceiving stops it, after which late
 * messages from the link are ignored.
 */
#include "ReceiveDataDlg.h"

#include "archive/SafeFile.h"
#include "fs/Paths.h"
#include "text/CFormat.h"

namespace {
constexpr int kDialogId = 171;
constexpr int kPortId = 1218;
constexpr int kFolderId = 1072;
constexpr int kBrowseId = 1219;
constexpr int kMessageId = 1073;
constexpr char kLine[] = "9600,n,8,1";
}  // namespace

const plat::DialogTemplate& ReceiveDataTemplate() {
  using plat::ControlKind;
  namespace ctl = plat::ctl;
  // The folder edit is disabled, so a user sets the folder through the browse button, whose
  // handler adds the separator that WriteReceivedFile relies on.
  static const plat::DialogTemplate t{
      kDialogId, "接收数据", 220, 150,
      {
          {plat::kStaticId, ControlKind::Label, "接收端口", 7, 9, 40, 8, 0},
          {kPortId, ControlKind::DropList, "", 50, 7, 60, 80, ctl::Group},
          {plat::kStaticId, ControlKind::Label, "文件存储位置", 7, 27, 60, 8, 0},
          {kFolderId, ControlKind::Edit, "", 7, 38, 160, 12, ctl::Disabled},
          {kBrowseId, ControlKind::Button, "浏览", 171, 37, 42, 14, ctl::Group},
          {plat::kStaticId, ControlKind::Label, "提示信息", 7, 56, 40, 8, 0},
          {kMessageId, ControlKind::Edit, "", 7, 67, 206, 56, ctl::MultiLine | ctl::Disabled},
          {plat::kIdOk, ControlKind::Button, "开始接收", 109, 129, 50, 14, ctl::Default | ctl::Group},
          {plat::kIdCancel, ControlKind::Button, "停止接收", 163, 129, 50, 14, 0},
      }};
  return t;
}

CReceiveDataDlg::CReceiveDataDlg(plat::MessageWindow* owner) : plat::Dialog(ReceiveDataTemplate()), m_pOwner(owner) {
  setModal(false);
  On(kBrowseId, plat::Notify::Clicked, [this] { OnBrowse(); });
  m_Events.On(kMsgPortReceived, this, &CReceiveDataDlg::OnReceived);
  m_Events.On(kMsgPortLineLost, [this](plat::WindowMessage&) { OnLineLost(); });
  // With a tick of 100 ms and a stall time of 3000 ms, a broken frame is dropped roughly 3.0 to
  // 3.1 seconds after its last bytes.
  m_Watch.setInterval(100);
  QObject::connect(&m_Watch, &QTimer::timeout, this, [this] { OnWatch(); });
}

CReceiveDataDlg::~CReceiveDataDlg() { StopReceiving(); }

void CReceiveDataDlg::ShowWindow() {
  if (HasWindow()) {
    raise();
    activateWindow();
    return;
  }
  Create();
}

bool CReceiveDataDlg::OnInitDialog() {
  m_Ports = ListFreePorts();
  // The entries follow the order of m_Ports, because m_nPort is later used as an index into that
  // vector.
  for (int n : m_Ports) ComboAdd(kPortId, PortName(n));
  m_nPort = 0;
  m_strMessage.clear();
  m_nRecord = 0;
  m_Framer.Reset();
  SetItemText(kMessageId, m_strMessage);
  return plat::Dialog::OnInitDialog();
}

void CReceiveDataDlg::DoDataExchange(plat::DataExchange& dx) {
  dx.ComboIndex(kPortId, m_nPort);
  dx.Text(kFolderId, m_strFolder);
}

void CReceiveDataDlg::AddMessage(const std::string& utf8) {
  m_strMessage += utf8;
  SetItemText(kMessageId, m_strMessage);
}

void CReceiveDataDlg::OnOK() {
  if (!UpdateData(true)) return;
  if (m_strFolder.empty()) {
    plat::MessageBox("请先选择存储文件的位置！");
    return;
  }
  // Already receiving: the port stays as it is.
  if (Receiving()) {
    plat::MessageBox("无法打开端口！", plat::Buttons::Ok, plat::Icon::Error);
    plat::MessageBox("端口初始化失败！");
    return;
  }
  if (!SetupPort()) {
    plat::MessageBox("端口初始化失败！");
    return;
  }
  // Leftover bytes go and the stall clock restarts before the timer does, so the first tick cannot
  // measure from an earlier reception.
  m_Framer.Reset();
  m_LastBytes = std::chrono::steady_clock::now();
  m_Watch.start();
}

bool CReceiveDataDlg::SetupPort() {
  // The link is made and started once, then reused; StopReceiving closes its port but keeps the
  // object.
  if (!m_Link) {
    m_Link = std::make_unique<PortLink>(&m_Events);
    m_Link->Start();
  }
  // An index without a port, such as -1 or any index into an empty list, counts as NoPort without
  // calling Open.
  const bool known = m_nPort >= 0 && m_nPort < static_cast<int>(m_Ports.size());
  const PortLink::Opening opening =
      known ? m_Link->Open(m_Ports[m_nPort], kLine, plat::SerialStream::FlowControl::Hardware)
            : PortLink::Opening::NoPort;
  if (opening == PortLink::Opening::NoPort)
    plat::MessageBox("无法打开端口！", plat::Buttons::Ok, plat::Icon::Error);
  if (opening != PortLink::Opening::Opened) return false;
  // OnReceived compares this number with each chunk's wParam, so it has to be taken anew after
  // every opening.
  m_nLine = m_Link->Line();
  m_strMessage = "端口初始化完毕！\r\n";
  SetItemText(kMessageId, m_strMessage);
  return true;
}

void CReceiveDataDlg::OnReceived(plat::WindowMessage& m) {
  // What an earlier reception read is not this one's.
  if (!Receiving() || m.wParam != m_nLine) return;
  AppendReceived(reinterpret_cast<const char*>(m.data.data()), m.data.size());
}

void CReceiveDataDlg::AppendReceived(const char* bytes, std::size_t count) {
  m_LastBytes = std::chrono::steady_clock::now();
  // One chunk may complete several frames or none; an unfinished frame stays in m_Framer until
  // more bytes come.
  for (const CReceiveFramer::Event& e : m_Framer.Append(std::string_view(bytes, count))) {
    switch (e.kind) {
      case CReceiveFramer::Event::kFrame:
        // The number advances only when a file has been written, so after a failed write the next
        // frame is announced with the same number.
        AddMessage(plat::Format("第%d个构件接收完毕！\r\n", m_nRecord + 1));
        WriteReceivedFile(e);
        break;
      case CReceiveFramer::Event::kTooLong:
        AddMessage(plat::Format("构件数据长度 %u 字节超出接收缓冲区（%zu 字节），该构件未保存！\r\n", e.length,
                                CReceiveFramer::kBufferSize));
        break;
      case CReceiveFramer::Event::kTooShort:
        AddMessage(plat::Format("构件数据长度 %u 字节不正确，该构件未保存！\r\n", e.length));
        break;
    }
  }
}

void CReceiveDataDlg::WriteReceivedFile(const CReceiveFramer::Event& frame) {
  const std::string path = m_strFolder + frame.name + ".Ht";
  m_strLastPath = path;
  try {
    plat::WriteFileSafely(plat::ToNativePath(path), frame.bytes);
  } catch (const std::exception& e) {
    plat::MessageBox(plat::FailureText("打开文件失败!", path, e));
    // Returning here skips both the count and the notice, so the owner is not asked to import a
    // file that failed to be written.
    return;
  }
  ++m_nRecord;
  if (m_pOwner) {
    UpdateData(true);
    // The path travels inside the message, because m_strLastPath may already name a later frame's
    // file when the owner handles the notice.
    m_pOwner->PostData(kReceivedFileMessage, 1, 0, std::vector<std::uint8_t>(path.begin(), path.end()));
  }
}

void CReceiveDataDlg::OnLineLost() {
  if (!Receiving()) return;  // the loss of an earlier line
  StopReceiving();
  // Pending() picks the text, so the framer may be reset only afterwards.
  AddMessage(m_Framer.Pending() ? "端口已断开，未接收完的构件已丢弃，接收停止！\r\n" : "端口已断开，接收停止！\r\n");
  m_Framer.Reset();
}

void CReceiveDataDlg::OnWatch() {
  if (!Receiving()) return;
  // Silence between frames is no timeout; only a frame already begun can stall. The reception
  // itself goes on after the drop.
  if (m_Framer.Pending() && std::chrono::steady_clock::now() - m_LastBytes >= m_StallTime) {
    AddMessage(plat::Format("接收超时：%zu 字节后数据中断，未接收完的构件已丢弃！\r\n", m_Framer.Pending()));
    m_Framer.Reset();
  }
}

void CReceiveDataDlg::StopReceiving() {
  m_Watch.stop();
  // No link exists before the first start, and the destructor and OnCancel come through here even
  // then.
  if (m_Link) m_Link->ClosePort();
}

void CReceiveDataDlg::OnCancel() {
  m_strMessage.clear();
  m_Ports.clear();
  StopReceiving();
  m_Framer.Reset();
  plat::Dialog::OnCancel();
}

void CReceiveDataDlg::OnBrowse() {
  std::optional<std::string> folder = plat::Prompts().ChooseFolder({"选择目标文件夹", ""});
  // A cancelled choice keeps the earlier folder.
  if (!folder || folder->empty()) return;
  m_strFolder = *folder;
  // Comparing the last byte is enough in UTF-8, where no byte of a multi-byte character equals a
  // slash or backslash. "D:/data" becomes "D:/data/".
  if (m_strFolder.back() != '/' && m_strFolder.back() != '\\') m_strFolder += '/';
  SetItemText(kFolderId, m_strFolder);
}
