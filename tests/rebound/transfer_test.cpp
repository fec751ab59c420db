// Rebound's serial receive and send against simulated hammers on a
// pseudo-terminal: records pushed by the hammer become files that the view
// imports, a data file goes to the hammer with its end block, and the faults
// of a line (a frame too long, a stalled peer, an unplugged port) are told.
#include <QProgressBar>
#include <QTest>
#include <filesystem>
#include <unistd.h>
#include <stdlib.h>

#include "../platform/FifoWatchdog.h"
#include "../platform_ui/QtWait.h"
#include "PtySimulator.h"
#include "ReboundFixture.h"
#include "ReboundView.h"
#include "ReceiveDataDlg.h"
#include "SendCopy.h"
#include "SendDataDlg.h"
#include "hammer/HammerDevices.h"
#include "serial/PortDiscovery.h"
#include "text/CFormat.h"

namespace {

using namespace std::chrono_literals;

// Records go out this far apart: the receiver drops what follows a record's
// end in the same read, as a hammer sends one record at a time.
constexpr int kGapMs = 400;

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// What the first record received says: the hammer's records are pumped and
// name 全国泵送, whose curve file is not installed here.
const std::string kPumpedNotice =
    "没有安装规程曲线“全国泵送”的曲线文件，本工程改用规程曲线“全国规程”计算。\n"
    "其他测强曲线的曲线文件须先用测强曲线编辑程序 Marlock（工具 > 建立测强曲线）制作。";

// A simulated hammer on a pseudo-terminal that Rebound finds as port 5.
class TransferTest : public ReboundTest {
 protected:
  void SetUp() override {
    ReboundTest::SetUp();
    // the machine's own ports stay out of the lists
    plat::SetSysfsRoot(folder_ + "/no-sysfs");
  }
  // The device the test works with, on the line until the test ends.
  template <class Device, class... Args> Device& PutOnLine(Args&&... args) {
    auto device = std::make_unique<Device>(std::forward<Args>(args)...);
    Device& d = *device;
    device_ = std::move(device);
    line_ = std::make_unique<sim::PtySimulator>(d);
    EXPECT_TRUE(line_->Start());
    setenv(plat::kSerialPortsVariable, ("5=" + line_->DevicePath()).c_str(), 1);
    return d;
  }
  void TearDown() override {
    ReboundTest::TearDown();
    if (line_) line_->Stop();
    unsetenv(plat::kSerialPortsVariable);
    plat::SetSysfsRoot("/sys");
  }
  std::unique_ptr<sim::SimDevice> device_;
  std::unique_ptr<sim::PtySimulator> line_;
};

class ReceiveTest : public TransferTest {
 protected:
  // Opens the receive dialog on port 5 with the folder "in/" and starts it.
  CReceiveDataDlg& StartReceiving() {
    Start();
    Run(cmd::ReceiveData);
    CReceiveDataDlg* dlg = Frame().GridView()->ReceiveDialog();
    EXPECT_TRUE(dlg && dlg->HasWindow());
    EXPECT_EQ(dlg->ComboText(1218, 0), "COM5");
    script_.QueueFolder(Path("in/x").substr(0, Path("in/x").size() - 2));
    dlg->Click(1219);
    EXPECT_EQ(dlg->GetItemText(1072), folder_ + "/in/");
    dlg->m_StallTime = 300ms;
    dlg->Click(plat::kIdOk);
    EXPECT_TRUE(dlg->Receiving());
    EXPECT_EQ(dlg->m_strMessage, "端口初始化完毕！\r\n");
    return *dlg;
  }
};

TEST_F(ReceiveTest, EveryRecordBecomesAFileThatTheViewImports) {
  auto& hammer = PutOnLine<sim::HammerPushDevice>(sim::MakeHammerRecords(3), kGapMs);
  Start();
  Run(cmd::ReceiveData);
  CReceiveDataDlg* dlg = Frame().GridView()->ReceiveDialog();
  ASSERT_TRUE(dlg && dlg->HasWindow());
  dlg->Click(plat::kIdOk);  // no folder yet
  EXPECT_EQ(script_.MessageTexts(), std::vector<std::string>{"请先选择存储文件的位置！"});
  EXPECT_FALSE(dlg->Receiving());
  dlg->Click(plat::kIdCancel);
  EXPECT_FALSE(dlg->HasWindow());
  Stop();
  script_.Clear();

  CReceiveDataDlg& d = StartReceiving();
  CReboundDoc& doc = Doc();
  hammer.Push();
  line_->Wake();
  ASSERT_TRUE(WaitUntil([&] { return doc.m_File.m_Components.size() == 3; })) << d.m_strMessage;
  EXPECT_TRUE(Contains(d.m_strMessage, "第1个构件接收完毕！\r\n第2个构件接收完毕！\r\n第3个构件接收完毕！\r\n"));
  for (const auto& r : hammer.Records()) {
    const auto frame = sim::MakeHammerFrame(r);
    EXPECT_EQ(ReadBytes(Path("in/" + r.name + ".Ht")), std::string(frame.begin(), frame.end())) << r.name;
  }
  // the default component is gone; the last record is the current component
  EXPECT_EQ(doc.m_File.m_Header.m_CompCount, 3);
  EXPECT_EQ(plat::GetFieldUtf8(doc.m_File.m_Components[0].m_Name), "C001");
  EXPECT_EQ(doc.m_File.m_CurrentComp, 2);
  EXPECT_EQ(doc.m_nHasData, 1);
  EXPECT_TRUE(doc.IsModified());
  // The pumped records name 全国泵送, which has no curve file here: the project
  // stays on the curve in use and its header says so; told once.
  EXPECT_EQ(script_.MessageTexts(), std::vector<std::string>{kPumpedNotice});
  EXPECT_EQ(plat::GetFieldUtf8(doc.m_File.m_Header.m_CurveName), "全国规程");
  EXPECT_EQ(doc.m_Curve.NameText(), plat::G("全国规程"));

  // a second start while receiving fails and leaves the reception running
  d.Click(plat::kIdOk);
  EXPECT_EQ(script_.MessageTexts(), (std::vector<std::string>{kPumpedNotice, "无法打开端口！", "端口初始化失败！"}));
  EXPECT_TRUE(d.Receiving());
  hammer.Push();
  line_->Wake();
  ASSERT_TRUE(WaitUntil([&] { return doc.m_File.m_Components.size() == 6; }));
  EXPECT_EQ(d.m_nRecord, 6);
  EXPECT_EQ(script_.MessageTexts().size(), 3u);  // no second notice

  // 停止接收 closes the port and the window; the command makes it anew
  d.Click(plat::kIdCancel);
  EXPECT_FALSE(d.Receiving());
  EXPECT_FALSE(d.HasWindow());
  Run(cmd::ReceiveData);
  EXPECT_TRUE(d.HasWindow());
  EXPECT_EQ(d.m_nRecord, 0);
  EXPECT_EQ(d.GetItemText(1073), "");
}

TEST_F(ReceiveTest, RecordsSentWhileNotReceivingAreNotTakenByTheNextStart) {
  // 停止接收 while the hammer still sends: the rest of its records go to the closed port and
  // wait there; the next 开始接收 takes only what the hammer sends from then on
  auto& hammer = PutOnLine<sim::HammerPushDevice>(sim::MakeHammerRecords(3), kGapMs);
  std::uint64_t pushBytes = 0;
  for (const auto& r : hammer.Records()) pushBytes += sim::MakeHammerFrame(r).size();
  CReceiveDataDlg& d = StartReceiving();
  hammer.Push();
  line_->Wake();
  ASSERT_TRUE(WaitUntil([&] { return d.m_nRecord == 1; })) << d.m_strMessage;
  d.Click(plat::kIdCancel);
  EXPECT_FALSE(d.Receiving());
  ASSERT_TRUE(WaitUntil([&] { return line_->BytesWritten() == pushBytes; }));

  Run(cmd::ReceiveData);
  script_.QueueFolder(Path("in/x").substr(0, Path("in/x").size() - 2));
  d.Click(1219);
  d.Click(plat::kIdOk);
  ASSERT_TRUE(d.Receiving());
  EXPECT_FALSE(WaitUntil([&] { return d.m_nRecord > 0; }, 2 * kGapMs)) << d.m_strMessage;
  hammer.Push();
  line_->Wake();
  ASSERT_TRUE(WaitUntil([&] { return d.m_nRecord == 3; })) << d.m_strMessage;
  EXPECT_FALSE(WaitUntil([&] { return d.m_nRecord > 3; }, kGapMs)) << d.m_strMessage;
  EXPECT_EQ(d.m_strMessage, "端口初始化完毕！\r\n第1个构件接收完毕！\r\n第2个构件接收完毕！\r\n第3个构件接收完毕！\r\n");
  // C001 of the first start, then C001 to C003
  ASSERT_EQ(Doc().m_File.m_Components.size(), 4u);
  EXPECT_EQ(plat::GetFieldUtf8(Doc().m_File.m_Components[1].m_Name), "C001");
  EXPECT_EQ(plat::GetFieldUtf8(Doc().m_File.m_Components[3].m_Name), "C003");
  EXPECT_EQ(script_.MessageTexts(), std::vector<std::string>{kPumpedNotice});
}

TEST_F(ReceiveTest, AFrameTooLongIsToldAndTheNextOneStillComes) {
  auto& hammer = PutOnLine<sim::HammerPushDevice>(sim::MakeHammerRecords(1), kGapMs);
  hammer.SetFaults({true, -1});
  CReceiveDataDlg& d = StartReceiving();
  hammer.Push();
  line_->Wake();
  ASSERT_TRUE(WaitUntil([&] { return Doc().m_File.m_Components.size() == 1 && Doc().m_nHasData == 1; }))
      << d.m_strMessage;
  EXPECT_TRUE(Contains(d.m_strMessage, "构件数据长度 29672 字节超出接收缓冲区（28672 字节），该构件未保存！\r\n第1个构件接收完毕！"))
      << d.m_strMessage;
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Path("in/x").substr(0, Path("in/x").size() - 2)), {}), 1);
  EXPECT_EQ(script_.MessageTexts(), std::vector<std::string>{kPumpedNotice});
}

TEST_F(ReceiveTest, AStalledSenderAndAnUnpluggedPortLeaveNoPartialFile) {
  auto& hammer = PutOnLine<sim::HammerPushDevice>(sim::MakeHammerRecords(1), kGapMs);
  hammer.SetFaults({false, 200});
  CReceiveDataDlg& d = StartReceiving();
  hammer.Push();
  line_->Wake();
  ASSERT_TRUE(WaitUntil([&] { return Contains(d.m_strMessage, "接收超时"); })) << d.m_strMessage;
  EXPECT_TRUE(Contains(d.m_strMessage, "接收超时：200 字节后数据中断，未接收完的构件已丢弃！")) << d.m_strMessage;
  EXPECT_TRUE(d.Receiving());

  // the cable goes while a frame is half in
  hammer.Push();
  line_->Wake();
  ASSERT_TRUE(WaitUntil([&] { return hammer.BytesSent() == 400; }));
  line_->Stop();
  ASSERT_TRUE(WaitUntil([&] { return !d.Receiving(); })) << d.m_strMessage;
  EXPECT_TRUE(Contains(d.m_strMessage, "端口已断开")) << d.m_strMessage;
  EXPECT_TRUE(std::filesystem::is_empty(Path("in/x").substr(0, Path("in/x").size() - 2)));
  EXPECT_EQ(Doc().m_nHasData, 0);
}

TEST_F(ReceiveTest, NoPortToOpen) {
  setenv(plat::kSerialPortsVariable, "5=/nonexistent/tty", 1);
  Start();
  Run(cmd::ReceiveData);
  CReceiveDataDlg* d = Frame().GridView()->ReceiveDialog();
  EXPECT_EQ(d->ComboCount(1218), 0);
  script_.QueueFolder(folder_);
  d->Click(1219);
  d->Click(plat::kIdOk);
  EXPECT_EQ(script_.MessageTexts(), (std::vector<std::string>{"无法打开端口！", "端口初始化失败！"}));
}

// ---- send

// A data file of the older hammers: head with the record count, records of
// c test areas each (mark, settings, readings, depths).
std::string HammerFile(int records, int areas) {
  std::string f(16, '\0');
  f[6] = static_cast<char>(records >> 8);
  f[7] = static_cast<char>(records);
  for (int r = 0; r < records; ++r) {
    std::string mark(16, static_cast<char>(r));
    mark[0] = '\xD9';
    mark[1] = '\x98';
    mark[10] = static_cast<char>(areas);
    mark[15] = '\x21';
    f += mark + "SETTINGS-BLOCK-" + static_cast<char>(r);
    for (int i = 0; i < areas + (areas + 15) / 16; ++i) f += std::string(16, static_cast<char>(30 + i % 20));
  }
  return f;
}

class SendTest : public TransferTest {
 protected:
  // Runs the send dialog with port 5 and the file, with the settings chosen
  // by `choose` and `during` done while the file goes out; the dialog's
  // message text afterwards.
  std::string RunSend(const std::string& file, const std::function<void(plat::Dialog&)>& choose = {},
                      const std::function<void(CSendDataDlg&)>& during = {}) {
    std::string text;
    script_.QueueDialog(156, [&](plat::Dialog& d) {
      EXPECT_EQ(d.ComboText(1137, 0), "COM5");
      EXPECT_EQ(d.ComboText(1138, d.ComboGetSel(1138)), "9600");
      EXPECT_EQ(d.ComboText(1139, d.ComboGetSel(1139)), "8");
      EXPECT_EQ(d.ComboText(1142, d.ComboGetSel(1142)), "无");
      if (choose) choose(d);
      if (file.empty()) script_.QueueFileCancel();
      else script_.QueueFiles({file});
      d.Click(plat::kIdOk);
      auto& send = static_cast<CSendDataDlg&>(d);
      if (during) during(send);
      EXPECT_TRUE(WaitUntil([&] { return !send.Sending(); }, 60000));
      text = send.m_strMessage;
      if (auto* bar = d.ItemAs<QProgressBar>(1143)) progress_ = bar->value();
      d.Click(plat::kIdCancel);
    });
    Run(cmd::SendData);
    return text;
  }
  int progress_ = -1;
};

TEST_F(SendTest, SendsTheRewrittenRecordsAndTheEndBlock) {
  auto& hammer = PutOnLine<sim::HammerSinkDevice>();
  const std::string file = HammerFile(2, 20) + std::string(48, '\x77');  // trailing blocks are not sent
  WriteBytes(Path("data/h.qvz"), file);
  Start();
  const std::string text = RunSend(Path("data/h.qvz"), [](plat::Dialog& d) {
    d.ChooseItem(1138, 6);  // 115200
    d.ChooseItem(1142, 1);  // hardware handshaking
  });
  EXPECT_EQ(script_.MessageTexts(), std::vector<std::string>{"发送完毕！"});
  const std::size_t s = sendcopy::ComputeSendSize(file);
  EXPECT_EQ(text, plat::Format("端口初始化完毕！\r\n共有 %zu 字节.\r\n正在发送，请稍候...\r\n共发送 %zu 字节.\r\n", s, s));
  EXPECT_EQ(progress_, static_cast<int>(s));
  ASSERT_TRUE(WaitUntil([&] { return hammer.Complete(); }));
  const auto got = hammer.File();
  EXPECT_EQ(std::string(got.begin(), got.end()), sendcopy::BuildSendCopy(file).substr(0, s - 16));
  EXPECT_EQ(hammer.BytesReceived(), s);
  // no copy beside the user's file
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Path("data/h.qvz").substr(0, Path("data/h.qvz").size() - 6)), {}), 1);
}

TEST_F(SendTest, FilesWithoutDataAreRefusedBeforeAnythingIsSent) {
  auto& hammer = PutOnLine<sim::HammerSinkDevice>();
  WriteBytes(Path("none.qvz"), HammerFile(0, 10));
  WriteBytes(Path("short.qvz"), HammerFile(3, 10).substr(0, 16 + 2 * 208 + 100));
  Start();
  RunSend("");
  RunSend(Path("none.qvz"));
  RunSend(Path("short.qvz"));
  // one that cannot be read: told with its cause
  ASSERT_TRUE(testing_fifo::MakeFifo(Path("fifo.qvz")));
  RunSend(Path("fifo.qvz"));
  EXPECT_EQ(script_.MessageTexts(),
            (std::vector<std::string>{"请选择待发送文件！", "所选文件中无测试数据！\n" + Path("none.qvz") + ": no record in it",
                                      "文件格式不正确！\n" + Path("short.qvz") +
                                          ": its head announces more records than it holds",
                                      "打开文件失败！\ncannot open " + Path("fifo.qvz") + ": not a regular file"}));
  EXPECT_EQ(hammer.BytesReceived(), 0u);
}

// A file larger than its head's records can make it is not read: the format
// message, the file and the cause, and nothing sent. The largest is sent.
TEST_F(SendTest, AFileLargerThanItsRecordsCanMakeItIsNotRead) {
  auto& hammer = PutOnLine<sim::HammerSinkDevice>();
  const std::string file = HammerFile(2, 20);
  const std::uint64_t largest = sendcopy::LargestFile(2);
  EXPECT_EQ(largest, 256u + 2 * (2 + 255 + 16) * 16);
  WriteBytes(Path("big.qvz"), file);
  ASSERT_EQ(::truncate(Path("big.qvz").c_str(), static_cast<off_t>(largest + 1)), 0);  // sparse: no disk space
  Start();
  RunSend(Path("big.qvz"));
  EXPECT_EQ(script_.MessageTexts(), std::vector<std::string>{"文件格式不正确！\ncannot read " + Path("big.qvz") +
                                                             ": larger than " + std::to_string(largest) + " bytes"});
  EXPECT_EQ(hammer.BytesReceived(), 0u);
  script_.Clear();
  ASSERT_EQ(::truncate(Path("big.qvz").c_str(), static_cast<off_t>(largest)), 0);
  RunSend(Path("big.qvz"));
  EXPECT_EQ(script_.MessageTexts(), std::vector<std::string>{"发送完毕！"});
  ASSERT_TRUE(WaitUntil([&] { return hammer.Complete(); }));
  EXPECT_EQ(hammer.BytesReceived(), sendcopy::ComputeSendSize(file));
}

TEST_F(SendTest, AStalledOrUnpluggedHammerIsAFailure) {
  // the hammer stops reading: the line fills up and the writes time out
  PutOnLine<sim::HammerSinkDevice>(1000);
  WriteBytes(Path("big.qvz"), HammerFile(60, 100));  // more than the line holds
  Start();
  const auto fast = [](plat::Dialog& d) { d.ChooseItem(1138, 6); };  // 115200
  std::string text = RunSend(Path("big.qvz"), fast);
  EXPECT_EQ(script_.MessageTexts(), std::vector<std::string>{"发送失败！端口没有接收数据或已断开。"});
  EXPECT_TRUE(Contains(text, "发送失败！\r\n")) << text;
  EXPECT_FALSE(Contains(text, "共发送"));

  // the cable goes while the file is on its way (to a hammer that reads all)
  script_.Clear();
  line_->Stop();
  PutOnLine<sim::HammerSinkDevice>();
  int position = -1;
  text = RunSend(Path("big.qvz"), {}, [&](CSendDataDlg& d) {
    auto* bar = d.ItemAs<QProgressBar>(1143);
    ASSERT_TRUE(WaitUntil([&] { return bar->value() > 0; }));
    line_->Stop();
    ASSERT_TRUE(WaitUntil([&] { return !d.Sending(); }));
    position = bar->value();
  });
  EXPECT_EQ(script_.MessageTexts(), std::vector<std::string>{"发送失败！端口没有接收数据或已断开。"});
  EXPECT_TRUE(Contains(text, "发送失败！\r\n")) << text;
  EXPECT_LT(position, static_cast<int>(sendcopy::ComputeSendSize(HammerFile(60, 100))));
}

// A long send leaves the window to the user: the click on 开始发送 returns
// with the file on its way, the progress moves while the window's loop runs,
// and Escape (as 退出 or the close box) stops the send part-way. The dialog
// says so, never "发送完毕！", stays open, and the hammer got the start of the
// copy without the end block; 退出 then closes it.
TEST_F(SendTest, TheWindowAnswersDuringALongSendAndEscapeStopsIt) {
  auto& hammer = PutOnLine<sim::HammerSinkDevice>();
  const std::string file = HammerFile(20, 100);  // half a minute at 9600 baud
  WriteBytes(Path("long.qvz"), file);
  const std::size_t s = sendcopy::ComputeSendSize(file);
  Start();
  std::string text;
  int position = -1;
  bool ended = false;
  script_.QueueDialog(156, [&](plat::Dialog& d) {
    auto& send = static_cast<CSendDataDlg&>(d);
    auto* bar = d.ItemAs<QProgressBar>(1143);
    script_.QueueFiles({Path("long.qvz")});
    QTest::mouseClick(d.Item(plat::kIdOk), Qt::LeftButton);
    EXPECT_TRUE(send.Sending());
    EXPECT_LT(hammer.BytesReceived(), s);
    EXPECT_FALSE(d.IsItemEnabled(plat::kIdOk));  // one send at a time, on the port chosen
    EXPECT_FALSE(d.IsItemEnabled(1137));
    EXPECT_FALSE(d.IsItemEnabled(1138));
    ASSERT_TRUE(WaitUntil([&] { return bar->value() > 0; }));
    const int first = bar->value();
    ASSERT_TRUE(WaitUntil([&] { return bar->value() > first; }));
    QTest::keyClick(&d, Qt::Key_Escape);
    ASSERT_TRUE(WaitUntil([&] { return !send.Sending(); }));
    EXPECT_FALSE(d.IsEnded());
    EXPECT_TRUE(d.IsItemEnabled(plat::kIdOk));
    text = send.m_strMessage;
    position = bar->value();
    QTest::mouseClick(d.Item(plat::kIdCancel), Qt::LeftButton);
    ended = d.IsEnded();
  });
  Run(cmd::SendData);
  EXPECT_TRUE(ended);
  EXPECT_EQ(script_.MessageTexts(), std::vector<std::string>{"发送已停止，仪器收到的数据不完整！"});
  EXPECT_TRUE(Contains(text, "发送已停止")) << text;
  EXPECT_FALSE(Contains(text, "共发送")) << text;
  EXPECT_GT(position, 0);
  EXPECT_LT(position, static_cast<int>(s));
  EXPECT_FALSE(hammer.Complete());
  const auto got = hammer.File();
  EXPECT_LT(got.size(), s - 16);
  EXPECT_EQ(std::string(got.begin(), got.end()), sendcopy::BuildSendCopy(file).substr(0, got.size()));
}

}  // namespace
