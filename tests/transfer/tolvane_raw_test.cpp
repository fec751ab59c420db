// Tolvane's window capturing the raw kinds from their simulated instruments
// on a pseudo-terminal: one transfer per kind, the rebound stream's silence,
// and the ways a capture ends without a file.
#include <QEventLoop>
#include <QTimer>
#include <QTreeWidget>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

#include "HTFile.h"
#include "QrFile.h"
#include "RawCapture.h"
#include "TolvaneApp.h"
#include "TolvaneDlg.h"
#include "TolvaneResources.h"
#include "TolvaneTestSupport.h"
#include "serial/PortDiscovery.h"
#undef signals  // the simulators' records have a member of that name
#include "PtySimulator.h"
#include "RawStreams.h"
#include "StreamDevice.h"
#include "g381/G381Kind.h"
#include "text/TextFile.h"

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

namespace {

class TolvaneRaw : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    dir_ = fs::temp_directory_path() / ("tolvane_raw_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "out");
    fs::create_directories(dir_ / "expected");
    RegisterTolvaneResources();
    lang_ = SetUpLanguage(dir_.string(), "").langPath;
    plat::SetMessageSink(&sink_);
    plat::SetPrompts(&prompts_);
    ::setenv(kinds::kSilenceVariable, "300", 1);
  }
  void TearDown() override {
    dlg_.reset();
    if (pty_) pty_->Stop();
    plat::SetPrompts(nullptr);
    plat::SetMessageSink(nullptr);
    ::unsetenv(plat::kSerialPortsVariable);
    ::unsetenv(kinds::kSilenceVariable);
    fs::remove_all(dir_);
  }

  // The instrument with this stream on a line at `baud` (0: at once), and the window.
  void Open(const Bytes& stream, int baud = 0) {
    device_ = std::make_unique<sim::StreamDevice>(stream);
    pty_ = std::make_unique<sim::PtySimulator>(*device_, baud);
    ASSERT_TRUE(pty_->Start());
    ::setenv(plat::kSerialPortsVariable, pty_->PortEntry(6).c_str(), 1);
    dlg_ = std::make_unique<CTolvaneDlg>(lang_, 0);
    dlg_->Create();
  }
  // The user answers the output choice, starts the instrument once the
  // progress shows, and the window captures until it closes the progress.
  // The thickness gauges then ask which projects to write: all of them.
  void Transfer(kinds::Kind kind, const std::string& output) {
    const kinds::KindRow& row = kinds::RowOf(kind);
    if (row.output == kinds::Output::File) prompts_.QueueFiles({output});
    else prompts_.QueueFolder(output);
    prompts_.QueueDialog(kIddTransProgress, [this](plat::Dialog& d) {
      device_->Push();
      pty_->Wake();
      UntilClosed()(d);
    });
    if (kind == kinds::kW591 || kind == kinds::kW592)
      prompts_.QueueDialog(kIddEngineer, [](plat::Dialog& d) { d.Click(plat::kIdOk); });
    dlg_->Click(row.radioId);
    EXPECT_FALSE(dlg_->WideLayout());
    ASSERT_TRUE(dlg_->IsItemEnabled(kIdcTransfer));
    dlg_->Click(kIdcTransfer);
  }
  // What the kind's capture and converter make of the stream in a folder of their own.
  std::string Expected(kinds::Kind kind, const Bytes& stream, const std::string& name) {
    const kinds::KindRow& row = kinds::RowOf(kind);
    const std::string out = row.output == kinds::Output::Folder ? (dir_ / "expected").string() : (dir_ / "expected" / name).string();
    kinds::RawCapture capture(row, kinds::CapturePathFor(row, out));
    for (std::size_t at = 0; at < stream.size() && !capture.Ended(); at += 100)
      capture.Take(stream.data() + at, std::min<std::size_t>(100, stream.size() - at));
    capture.Finish();
    auto converter = row.makeConverter();
    converter->Take(capture.Stream().Bytes().data(), capture.Stream().Bytes().size());
    EXPECT_TRUE(converter->Save(out, lang_));
    return (dir_ / "expected").string();
  }
  void ExpectSameFile(const std::string& name) {
    ASSERT_TRUE(fs::exists(dir_ / "out" / name)) << name;
    const std::string got = plat::ReadFileBytes((dir_ / "out" / name).string());
    const std::string want = plat::ReadFileBytes((dir_ / "expected" / name).string());
    std::size_t at = 0;
    while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
    EXPECT_TRUE(got == want) << name << ": " << got.size() << " bytes, expected " << want.size()
                             << ", the first difference at " << at;
  }
  std::vector<std::string> Messages() const { return prompts_.MessageTexts(); }
  std::string Out(const std::string& name) const { return (dir_ / "out" / name).string(); }

  fs::path dir_;
  std::string lang_;
  plat::ScriptedPrompts prompts_;
  plat::UiMessageSink sink_;
  std::unique_ptr<sim::StreamDevice> device_;
  std::unique_ptr<sim::PtySimulator> pty_;
  std::unique_ptr<CTolvaneDlg> dlg_;
};

Bytes Sample(const char* kind, int count = 0) { return sim::SampleStream(*sim::FindRawKindSim(kind), count); }

}  // namespace

TEST_F(TolvaneRaw, EveryKindIntoItsFiles) {
  struct Case {
    kinds::Kind kind;
    const char* sim;
    const char* output;               // file name, or empty for the folder
    std::vector<std::string> files;   // written into out/
  } cases[] = {
      {kinds::kRebound, "rebound", "site.HTD", {"site.HTD"}},
      {kinds::kG381, "g381", "site.TXT", {"site.TXT", "site.QRW"}},
      {kinds::kW591, "w591", "", {"AB10.QTW", "BB11.QTW", "CB12.QTW"}},
      {kinds::kG383, "g383", "scan.QRW", {"scan.QRW"}},
      {kinds::kW592, "w592", "", {"AB100000.QTW", "BB110000.QTW", "CB120000.QTW"}},
      {kinds::kG385, "g385", "scan.QRW", {"scan.QRW"}},
      {kinds::kJ742, "j742", "grid.XS", {"grid.XS"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sim);
    fs::remove_all(dir_ / "out");
    fs::remove_all(dir_ / "expected");
    fs::create_directories(dir_ / "out");
    fs::create_directories(dir_ / "expected");
    prompts_.Clear();
    const Bytes stream = Sample(c.sim);
    Open(stream);
    const std::string output = *c.output ? Out(c.output) : (dir_ / "out").string();
    Transfer(c.kind, output);
    EXPECT_TRUE(dlg_->IsEnded());
    EXPECT_EQ(Messages(), std::vector<std::string>{"数据传输完毕"});
    EXPECT_TRUE(prompts_.Unexpected().empty());
    EXPECT_EQ(dlg_->OutputPath(), output);
    EXPECT_FALSE(dlg_->Link()->IsPortOpen());
    Expected(c.kind, stream, c.output);
    for (const std::string& f : c.files) ExpectSameFile(f);
    ExpectSameFile("temp.txt");
    dlg_.reset();
    pty_->Stop();
  }
}

TEST_F(TolvaneRaw, TheReboundStreamEndsAfterASilenceNotAfterItsFirstChunk) {
  // at the hammer's rate the stream takes far longer than the silence limit
  const Bytes stream = Sample("rebound", 6);
  ASSERT_GT(stream.size() * 10 * 1000 / 9600, 3 * 300u);
  Open(stream, 9600);
  Transfer(kinds::kRebound, Out("site.HTD"));
  EXPECT_EQ(Messages(), std::vector<std::string>{"数据传输完毕"});
  CHTFile f;
  f.Load(Out("site.HTD"));
  EXPECT_EQ(f.m_Header.m_CompCount, 6);
  EXPECT_EQ(plat::GetField(f.m_Components[5].m_Name), "C006");
}

TEST_F(TolvaneRaw, APauseLongerThanTheSilenceEndsTheReboundStream) {
  const Bytes stream = Sample("rebound", 3);
  Open(stream);
  sim::StreamFaults pause;
  pause.pauseAfter = 256 + 13 * 16;  // after the first component
  pause.pauseMs = 1500;
  device_->SetFaults(pause);
  Transfer(kinds::kRebound, Out("site.HTD"));
  EXPECT_EQ(Messages(), std::vector<std::string>{"数据传输完毕"});
  CHTFile f;
  f.Load(Out("site.HTD"));
  EXPECT_EQ(f.m_Header.m_CompCount, 1);
  EXPECT_EQ(plat::ReadFileBytes(Out("temp.txt")).size(), (256 + 13 * 16) * 4u + (256 + 13 * 16) / 16);
}

TEST_F(TolvaneRaw, ExitWhileCapturingClosesThePortAndEnds) {
  const Bytes stream = Sample("g381");
  Open(stream);
  sim::StreamFaults cut;
  cut.cutAfter = 40;  // the instrument stops before the end of its stream
  device_->SetFaults(cut);
  prompts_.QueueFiles({Out("site.TXT")});
  prompts_.QueueDialog(kIddTransProgress, [this](plat::Dialog& d) {
    device_->Push();
    pty_->Wake();
    auto& progress = static_cast<CTransProgressDlg&>(d);
    EXPECT_TRUE(WaitUntil([&] { return progress.Pos() == 40; }));
    EXPECT_EQ(progress.RangeMax(), 65538);
    d.EndDialog(plat::kIdCancel);  // closed by hand: the capture goes on
  });
  dlg_->Click(kinds::RowOf(kinds::kG381).radioId);
  dlg_->Click(kIdcTransfer);
  EXPECT_FALSE(dlg_->IsEnded());
  EXPECT_TRUE(dlg_->Link()->IsPortOpen());
  dlg_->Click(plat::kIdCancel);
  EXPECT_TRUE(dlg_->IsEnded());
  EXPECT_FALSE(dlg_->Link()->IsPortOpen());
  EXPECT_TRUE(Messages().empty());
  EXPECT_FALSE(fs::exists(Out("site.TXT")));
  EXPECT_EQ(plat::ReadFileBytes(Out("temp.txt")).size(), 40 * 4u + 2);  // what came, with its two line breaks
}

TEST_F(TolvaneRaw, ALostLineStopsTheCaptureWithoutAFileAndTransferStartsAgain) {
  const Bytes stream = Sample("rebound", 6);
  Open(stream, 9600);  // long enough to be cut in the middle
  prompts_.QueueFiles({Out("site.HTD")});
  prompts_.QueueDialog(kIddTransProgress, [this](plat::Dialog& d) {
    device_->Push();
    pty_->Wake();
    auto& progress = static_cast<CTransProgressDlg&>(d);
    EXPECT_TRUE(WaitUntil([&] { return progress.Pos() > 0; }));
    pty_->Stop();  // the instrument is unplugged
    UntilClosed()(d);
  });
  dlg_->Click(kinds::RowOf(kinds::kRebound).radioId);
  dlg_->Click(kIdcTransfer);
  ASSERT_TRUE(WaitUntil([&] { return !Messages().empty(); }));
  EXPECT_EQ(Messages(), std::vector<std::string>{"与设备连接断开！"});
  EXPECT_FALSE(dlg_->Link()->IsPortOpen());
  EXPECT_FALSE(dlg_->TimerRunning(kTimerEndStream));
  // the silence that would have ended the stream passes: nothing is converted
  QEventLoop idle;
  QTimer::singleShot(600, &idle, &QEventLoop::quit);
  idle.exec();
  EXPECT_FALSE(dlg_->IsEnded());
  EXPECT_FALSE(fs::exists(Out("site.HTD")));
  EXPECT_EQ(Messages().size(), 1u);
  ASSERT_TRUE(dlg_->IsItemEnabled(kIdcTransfer));

  // plugged in again: Transfer captures anew
  device_ = std::make_unique<sim::StreamDevice>(stream);
  pty_ = std::make_unique<sim::PtySimulator>(*device_, 0);
  ASSERT_TRUE(pty_->Start());
  ::setenv(plat::kSerialPortsVariable, pty_->PortEntry(6).c_str(), 1);
  prompts_.Clear();
  Transfer(kinds::kRebound, Out("site.HTD"));
  EXPECT_TRUE(dlg_->IsEnded());
  EXPECT_EQ(Messages(), std::vector<std::string>{"数据传输完毕"});
  CHTFile f;
  f.Load(Out("site.HTD"));
  EXPECT_EQ(f.m_Header.m_CompCount, 6);
}

TEST_F(TolvaneRaw, CapturesThatEndWithoutAFile) {
  // an instrument without data; a stream damaged on the line
  struct Case {
    kinds::Kind kind;
    Bytes stream;
    int garbage;
    const char* message;
  } cases[] = {
      {kinds::kG383, {0x00, 0x00, 0x00, 0x10}, 0, "仪器内无检测数据"},
      {kinds::kG385, {0x00, 0x00}, 0, "仪器内无检测数据"},
      {kinds::kJ742, Sample("j742"), 2, "数据文件中没有数据！"},
      {kinds::kG381, {0x00, 0x00, 0x01, 0x02, 0xFE, 0xFE}, 0, "数据文件中没有数据！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    prompts_.Clear();
    Open(c.stream);
    sim::StreamFaults faults;
    faults.garbage = c.garbage;
    device_->SetFaults(faults);
    Transfer(c.kind, Out("data.out"));
    EXPECT_TRUE(dlg_->IsEnded());
    EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
    EXPECT_FALSE(fs::exists(Out("data.out")));
    dlg_.reset();
    pty_->Stop();
  }
}

TEST_F(TolvaneRaw, OutputChoiceCancelledOrUnwritable) {
  Open(Sample("j742"));
  dlg_->Click(kinds::RowOf(kinds::kJ742).radioId);
  prompts_.QueueFileCancel();
  dlg_->Click(kIdcTransfer);
  EXPECT_FALSE(dlg_->Link()->IsPortOpen());
  const std::vector<plat::FileDialogRequest> asked = prompts_.FileRequests();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_TRUE(asked[0].save);
  EXPECT_TRUE(asked[0].confirmOverwrite);
  EXPECT_EQ(asked[0].filter, "锈蚀测试数据文件(*.XS)|*.XS||");
  EXPECT_EQ(asked[0].defaultExt, "XS");
  // a folder where the capture file cannot be made
  prompts_.QueueFiles({(dir_ / "missing" / "grid.XS").string()});
  dlg_->Click(kIdcTransfer);
  EXPECT_EQ(Messages(), std::vector<std::string>{"打开文件失败！"});
  EXPECT_FALSE(dlg_->Link()->IsPortOpen());
  EXPECT_FALSE(dlg_->IsEnded());
  // the thickness gauges ask for a folder; cancelled, nothing happens
  dlg_->Click(kinds::RowOf(kinds::kW591).radioId);
  prompts_.QueueFolderCancel();
  dlg_->Click(kIdcTransfer);
  EXPECT_FALSE(dlg_->Link()->IsPortOpen());
  EXPECT_EQ(prompts_.Events().back().text, "选择目标文件夹");
}
