// Tolvane's window capturing the raw kinds from their simulated instruments
// on a pseudo-terminal: one transfer per kind, the rebound stream's silence,
// and the ways a capture ends without a file.
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

#include "HTFile.h"
#include "QrFile.h"
#include "RawCapture.h"
#include "TolvaneApp.h"
#include "TolvaneDlg.h"
#include "TolvaneResources.h"
#include "TolvaneTestSupport.h"
#include "archive/SafeFile.h"
#include "InstrumentWindowTest.h"
#include "RawStreams.h"
#include "StreamDevice.h"
#include "g381/G381Kind.h"
#include "text/TextFile.h"

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

namespace {

// The prompt service with the transfer progress run as the program runs it:
// in its own loop, with a step called inside that loop once it is shown; the
// rest is answered from the script.
class LivePrompts : public plat::ScriptedPrompts {
 public:
  void QueueLive(int dialogId, DialogStep step) { live_.push_back({dialogId, std::move(step)}); }
  int RunModal(plat::Dialog& d) override {
    if (live_.empty() || live_.front().first != d.DialogId()) return ScriptedPrompts::RunModal(d);
    DialogStep step = std::move(live_.front().second);
    live_.pop_front();
    QTimer::singleShot(0, &d, [&d, step] {
      step(d);
      if (!d.IsEnded()) {
        ADD_FAILURE() << "the dialog is still open";
        d.EndDialog(plat::kIdCancel);
      }
    });
    return d.ExecWindow();
  }

 private:
  std::deque<std::pair<int, DialogStep>> live_;
};

class TolvaneRaw : public InstrumentWindowTest<CTolvaneDlg, LivePrompts> {
 protected:
  TolvaneRaw() : InstrumentWindowTest("tolvane_raw", Sysfs::System) {}
  void SetUp() override {
    App();
    InstrumentWindowTest::SetUp();
    fs::create_directories(dir_ / "out");
    fs::create_directories(dir_ / "expected");
    RegisterTolvaneResources();
    lang_ = SetUpLanguage(dir_.string(), "").langPath;
    ::setenv(kinds::kSilenceVariable, "300", 1);
  }
  void TearDown() override {
    InstrumentWindowTest::TearDown();
    ::unsetenv(kinds::kSilenceVariable);
  }

  // The instrument with this stream on a line at `baud` (0: at once), and the window.
  void Open(const Bytes& stream, int baud = 0) {
    device_ = std::make_unique<sim::StreamDevice>(stream);
    StartLine(*device_, 6, baud);
    if (HasFatalFailure()) return;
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
  std::string Out(const std::string& name) const { return (dir_ / "out" / name).string(); }

  std::string lang_;
  std::unique_ptr<sim::StreamDevice> device_;
};

Bytes Sample(const char* kind, int count = 0) { return sim::SampleStream(*sim::FindRawKindSim(kind), count); }

Bytes Joined(const Bytes& a, const Bytes& b) {
  Bytes out = a;
  out.insert(out.end(), b.begin(), b.end());
  return out;
}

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

TEST_F(TolvaneRaw, ACaptureThatStopsEndsByEveryWayOut) {
  // The scanner stops inside its data part: the bar stands still short of its end. Each way
  // out closes the port and writes nothing (the earlier file stays); Exit and the window's
  // close box end the program, the progress window's own ways leave the window ready.
  const Bytes stream = Sample("g385");
  const std::size_t cut = stream.size() * 9 / 10;
  using Act = std::function<void(CTolvaneDlg&, plat::Dialog&)>;
  const struct Way {
    const char* name;
    bool endsProgram;
    Act act;
  } ways[] = {
      {"退出", true, [](CTolvaneDlg& main, plat::Dialog&) { QTest::mouseClick(main.Item(plat::kIdCancel), Qt::LeftButton); }},
      {"Escape", false, [](CTolvaneDlg&, plat::Dialog& progress) { QTest::keyClick(&progress, Qt::Key_Escape); }},
      {"the progress window's close box", false, [](CTolvaneDlg&, plat::Dialog& progress) { progress.close(); }},
      {"the main window's close box", true, [](CTolvaneDlg& main, plat::Dialog&) { main.close(); }},
      // the window manager closes the window the user made active
      {"Alt+F4 on the main window", true,
       [](CTolvaneDlg& main, plat::Dialog&) {
         main.activateWindow();
         ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == &main; }));
         QApplication::activeWindow()->close();
       }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    prompts_.Clear();
    fs::remove_all(dir_ / "out");
    fs::create_directories(dir_ / "out");
    plat::WriteFileSafely(Out("scan.QRW"), "an earlier scan");
    Open(stream);
    sim::StreamFaults faults;
    faults.cutAfter = static_cast<long long>(cut);
    device_->SetFaults(faults);
    prompts_.QueueFiles({Out("scan.QRW")});
    prompts_.QueueLive(kIddTransProgress, [&](plat::Dialog& d) {
      auto& progress = static_cast<CProgressDlg&>(d);
      // the progress leaves the main window within reach
      EXPECT_NE(QApplication::activeModalWidget(), &d);
      EXPECT_FALSE(dlg_->IsItemEnabled(kIdcTransfer));
      device_->Push();
      pty_->Wake();
      ASSERT_TRUE(WaitUntil([&] { return progress.Pos() == static_cast<int>(cut); }));
      EXPECT_LT(progress.Pos(), progress.RangeMax());
      QTest::keyClick(&d, Qt::Key_Return);  // Enter is no way out: the capture goes on
      EXPECT_FALSE(d.IsEnded());
      way.act(*dlg_, d);
      EXPECT_TRUE(d.IsEnded());
      EXPECT_FALSE(d.isVisible());
    });
    dlg_->Click(kinds::RowOf(kinds::kG385).radioId);
    QTest::mouseClick(dlg_->Item(kIdcTransfer), Qt::LeftButton);
    EXPECT_EQ(dlg_->IsEnded(), way.endsProgram);
    EXPECT_FALSE(dlg_->Link()->IsPortOpen());
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(prompts_.Unexpected().empty());
    EXPECT_EQ(plat::ReadFileBytes(Out("scan.QRW")), "an earlier scan");
    // the capture file holds what came
    kinds::RawCapture expected(kinds::RowOf(kinds::kG385), (dir_ / "expected" / "temp.txt").string());
    expected.Take(stream.data(), cut);
    expected.Finish();
    EXPECT_EQ(plat::ReadFileBytes(Out("temp.txt")), plat::ReadFileBytes((dir_ / "expected" / "temp.txt").string()));
    if (!way.endsProgram) {
      EXPECT_TRUE(dlg_->IsItemEnabled(kIdcTransfer));
      EXPECT_TRUE(dlg_->IsItemEnabled(kinds::RowOf(kinds::kJ742).radioId));
    }
    dlg_.reset();
    pty_->Stop();
  }
}

TEST_F(TolvaneRaw, TheRestOfALeftTransferNeverReachesTheNext) {
  // The user leaves a capture while the instrument pauses; the instrument then sends the rest
  // of its memory to the closed port, where it waits. Transfer again captures the next stream
  // alone: the file is the one a clean capture makes.
  ::setenv(kinds::kSilenceVariable, "1500", 1);  // the pause is no end of the rebound stream
  const struct Case {
    kinds::Kind kind;
    const char* sim;
    int count;
    const char* output;
  } cases[] = {{kinds::kRebound, "rebound", 5, "site.HTD"}, {kinds::kG383, "g383", 24, "scan.QRW"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sim);
    prompts_.Clear();
    fs::remove_all(dir_ / "out");
    fs::remove_all(dir_ / "expected");
    fs::create_directories(dir_ / "out");
    fs::create_directories(dir_ / "expected");
    const Bytes stream = Sample(c.sim, c.count);
    ASSERT_GT(stream.size(), 1000u);
    Open(stream);
    device_->SetFaults({.pauseAfter = 400, .pauseMs = 400});
    prompts_.QueueFiles({Out(c.output)});
    prompts_.QueueLive(kIddTransProgress, [&](plat::Dialog& d) {
      auto& progress = static_cast<CProgressDlg&>(d);
      device_->Push();
      pty_->Wake();
      ASSERT_TRUE(WaitUntil([&] { return progress.Pos() == 400; }));
      QTest::keyClick(&d, Qt::Key_Escape);
    });
    dlg_->Click(kinds::RowOf(c.kind).radioId);
    QTest::mouseClick(dlg_->Item(kIdcTransfer), Qt::LeftButton);
    EXPECT_FALSE(dlg_->IsEnded());
    EXPECT_FALSE(dlg_->Link()->IsPortOpen());
    // the rest of the stream goes out to the closed port
    ASSERT_TRUE(WaitUntil([&] { return pty_->BytesWritten() == stream.size(); }));

    device_->SetFaults({});
    Transfer(c.kind, Out(c.output));
    EXPECT_TRUE(dlg_->IsEnded());
    EXPECT_EQ(Messages(), std::vector<std::string>{"数据传输完毕"});
    EXPECT_EQ(pty_->BytesWritten(), 2 * stream.size());
    Expected(c.kind, stream, c.output);
    ExpectSameFile(c.output);
    ExpectSameFile("temp.txt");
    if (c.kind == kinds::kRebound) {
      CHTFile f;
      f.Load(Out(c.output));
      EXPECT_EQ(f.m_Header.m_CompCount, 5);
    }
    dlg_.reset();
    pty_->Stop();
  }
}

TEST_F(TolvaneRaw, ALostLineStopsTheCaptureWithoutAFileAndTransferStartsAgain) {
  const Bytes stream = Sample("rebound", 6);
  Open(stream, 9600);  // long enough to be cut in the middle
  prompts_.QueueFiles({Out("site.HTD")});
  prompts_.QueueDialog(kIddTransProgress, [this](plat::Dialog& d) {
    device_->Push();
    pty_->Wake();
    auto& progress = static_cast<CProgressDlg&>(d);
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
  // an instrument without data (its announcement stands once the line stays quiet after it);
  // a stream damaged on the line, whose bytes cannot be read
  struct Case {
    kinds::Kind kind;
    Bytes stream;
    int garbage;
    const char* message;
  } cases[] = {
      {kinds::kG383, {0x00, 0x00, 0x00, 0x10}, 0, "仪器内无检测数据"},
      {kinds::kG385, {0x00, 0x00}, 0, "仪器内无检测数据"},
      {kinds::kJ742, {0x00, 0x00, 0x01, 0x2C, 0xFF, 0x38, 0x00, 0x00}, 0, "数据文件中没有数据！"},
      {kinds::kG381, {0xFE, 0xFE}, 0, "数据文件中没有数据！"},
      {kinds::kJ742, Sample("j742"), 2, "与设备通信失败！"},
      {kinds::kG381, {0x00, 0x00, 0x01, 0x02, 0xFF, 0xFF, 0xFE, 0xFE}, 0, "数据文件中没有数据！"},  // a unit without values
      {kinds::kG381, {0x00, 0x00, 0x01, 0x02, 0x20, 0x21, 0xFE, 0xFE}, 0, "与设备通信失败！"},  // not closed
      // junk before the stream: the G381's units do not start at its first byte, the thickness
      // gauges' streams are not as long as their first bytes announce
      {kinds::kG381, Sample("g381"), 7, "与设备通信失败！"},
      {kinds::kW591, Sample("w591"), 7, "与设备通信失败！"},
      {kinds::kW592, Sample("w592"), 7, "与设备通信失败！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    prompts_.Clear();
    fs::remove_all(dir_ / "out");
    fs::create_directories(dir_ / "out");
    Open(c.stream);
    sim::StreamFaults faults;
    faults.garbage = c.garbage;
    device_->SetFaults(faults);
    const bool folder = kinds::RowOf(c.kind).output == kinds::Output::Folder;
    Transfer(c.kind, folder ? (dir_ / "out").string() : Out("data.out"));
    EXPECT_TRUE(dlg_->IsEnded());
    EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
    // the capture file alone: no file of the kind, and no project offered
    std::vector<std::string> written;
    for (const fs::directory_entry& e : fs::directory_iterator(dir_ / "out")) written.push_back(e.path().filename());
    EXPECT_EQ(written, std::vector<std::string>{"temp.txt"});
    for (const plat::ScriptedPrompts::Event& e : prompts_.Events()) EXPECT_NE(e.dialogId, kIddEngineer);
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
  EXPECT_EQ(Messages(), std::vector<std::string>{"打开文件失败！\ncannot create " +
                                                 (dir_ / "missing" / "temp.txt").string() + ": " +
                                                 std::strerror(ENOENT)});
  EXPECT_FALSE(dlg_->Link()->IsPortOpen());
  EXPECT_FALSE(dlg_->IsEnded());
  // the thickness gauges ask for a folder; cancelled, nothing happens
  dlg_->Click(kinds::RowOf(kinds::kW591).radioId);
  prompts_.QueueFolderCancel();
  dlg_->Click(kIdcTransfer);
  EXPECT_FALSE(dlg_->Link()->IsPortOpen());
  EXPECT_EQ(prompts_.Events().back().text, "选择目标文件夹");
}

TEST_F(TolvaneRaw, AReboundStreamThatCannotBeReadIsToldSoAndTheCaptureStays) {
  // bytes came, but no component can be read from them: not "no data" but a failed transfer
  const Bytes stream = Sample("rebound", 3);
  const struct Case {
    const char* what;
    sim::StreamFaults faults;
    std::size_t received;  // the bytes the capture takes
  } cases[] = {
      {"junk before the stream", {.garbage = 50}, 50 + stream.size()},
      // inside the first component, longer than the silence that ends the stream
      {"a pause inside a component", {.pauseAfter = 256 + 3 * 16, .pauseMs = 1500}, 256 + 3 * 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prompts_.Clear();
    plat::WriteFileSafely(Out("site.HTD"), "an earlier transfer");
    Open(stream);
    device_->SetFaults(c.faults);
    Transfer(kinds::kRebound, Out("site.HTD"));
    EXPECT_TRUE(dlg_->IsEnded());
    EXPECT_EQ(Messages(), std::vector<std::string>{"与设备通信失败！"});
    EXPECT_EQ(plat::ReadFileBytes(Out("site.HTD")), "an earlier transfer");
    // every byte that came is in the capture file, "%03d " each, sixteen to a line
    EXPECT_EQ(plat::ReadFileBytes(Out("temp.txt")).size(), c.received * 4 + c.received / 16);
    dlg_.reset();
    pty_->Stop();
  }
}

TEST_F(TolvaneRaw, ASaveThatFailsAsksForAnotherPlace) {
  // the file chosen cannot be replaced (read-only): the save dialog comes again; another place
  // takes the file, or the user gives up. The earlier file and the capture file stay either way.
  const Bytes stream = Sample("rebound", 4);
  Expected(kinds::kRebound, stream, "site.HTD");
  const std::string notSaved =
      "打开保存文件失败！\ncannot replace " + Out("site.HTD") + ": the file is read-only";
  for (const bool another : {true, false}) {
    SCOPED_TRACE(another ? "another place" : "given up");
    prompts_.Clear();
    fs::remove_all(dir_ / "out");
    fs::remove_all(dir_ / "elsewhere");
    fs::create_directories(dir_ / "out");
    fs::create_directories(dir_ / "elsewhere");
    plat::WriteFileSafely(Out("site.HTD"), "an earlier transfer");
    fs::permissions(Out("site.HTD"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    Open(stream);
    const std::string other = (dir_ / "elsewhere" / "site.HTD").string();
    prompts_.QueueFiles({Out("site.HTD")});
    prompts_.QueueDialog(kIddTransProgress, [this](plat::Dialog& d) {
      device_->Push();
      pty_->Wake();
      UntilClosed()(d);
    });
    if (another) prompts_.QueueFiles({other});
    else prompts_.QueueFileCancel();
    dlg_->Click(kinds::RowOf(kinds::kRebound).radioId);
    dlg_->Click(kIdcTransfer);
    EXPECT_TRUE(dlg_->IsEnded());
    const std::vector<plat::FileDialogRequest> asked = prompts_.FileRequests();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_TRUE(asked[1].save);
    EXPECT_EQ(asked[1].filter, asked[0].filter);
    EXPECT_EQ(plat::ReadFileBytes(Out("site.HTD")), "an earlier transfer");
    EXPECT_EQ(plat::ReadFileBytes(Out("temp.txt")), plat::ReadFileBytes((dir_ / "expected" / "temp.txt").string()));
    if (another) {
      EXPECT_EQ(Messages(), (std::vector<std::string>{notSaved, "数据传输完毕"}));
      EXPECT_EQ(dlg_->OutputPath(), other);
      EXPECT_EQ(plat::ReadFileBytes(other), plat::ReadFileBytes((dir_ / "expected" / "site.HTD").string()));
    } else {
      EXPECT_EQ(Messages(), std::vector<std::string>{notSaved});
      EXPECT_FALSE(fs::exists(other));
    }
    dlg_.reset();
    pty_->Stop();
  }
}

TEST_F(TolvaneRaw, ACaptureFileThatCannotBeWrittenIsTold) {
  // the capture file on a full disk: told with its cause; the stream is still converted
  const Bytes stream = Sample("rebound", 6);
  fs::create_symlink("/dev/full", Out("temp.txt"));
  Open(stream);
  Transfer(kinds::kRebound, Out("site.HTD"));
  EXPECT_TRUE(dlg_->IsEnded());
  EXPECT_EQ(Messages(), (std::vector<std::string>{"打开文件失败！\ncannot write " + Out("temp.txt") + ": " +
                                                      std::strerror(ENOSPC),
                                                  "数据传输完毕"}));
  CHTFile f;
  f.Load(Out("site.HTD"));
  EXPECT_EQ(f.m_Header.m_CompCount, 6);
}

TEST_F(TolvaneRaw, EveryKindTakesAStreamOnlyWhenItReadsWhole) {
  // Walked from the kind table: junk after a clean stream's end leaves its capture as it is;
  // a zero byte in front of it, or the rest of a stream left inside its first unit that comes
  // once the next transfer has opened the port, writes nothing and ends with the failed
  // transfer's message.
  for (const kinds::KindRow& row : kinds::KindTable()) {
    if (row.framing != kinds::Framing::Raw) continue;
    SCOPED_TRACE(row.label);
    const sim::RawKindSim* k = sim::RawKindSimOf(row.kind);
    ASSERT_NE(k, nullptr);
    const Bytes clean = sim::SampleStream(*k, 0, 1), old = sim::SampleStream(*k, 0, 3);
    const bool folder = row.output == kinds::Output::Folder;
    const std::string name = folder ? "" : std::string("data.") + row.extension;
    const std::string output = folder ? (dir_ / "out").string() : Out(name);
    auto fresh = [&] {
      prompts_.Clear();
      dlg_.reset();
      if (pty_) pty_->Stop();
      fs::remove_all(dir_ / "out");
      fs::remove_all(dir_ / "expected");
      fs::create_directories(dir_ / "out");
      fs::create_directories(dir_ / "expected");
    };
    auto choose = [&] {
      if (folder) prompts_.QueueFolder(output);
      else prompts_.QueueFiles({output});
    };
    auto writtenOut = [&] {
      std::vector<std::string> names;
      for (const fs::directory_entry& e : fs::directory_iterator(dir_ / "out")) names.push_back(e.path().filename());
      std::sort(names.begin(), names.end());
      return names;
    };
    // The user starts the instrument once the progress shows; the window captures until it
    // closes it. A thickness gauge's projects, when offered, are all taken.
    auto transfer = [&](bool projectsOffered) {
      prompts_.QueueDialog(kIddTransProgress, [this](plat::Dialog& d) {
        device_->Push();
        pty_->Wake();
        UntilClosed()(d);
      });
      if (projectsOffered) prompts_.QueueDialog(kIddEngineer, [](plat::Dialog& d) { d.Click(plat::kIdOk); });
      dlg_->Click(row.radioId);
      QTest::mouseClick(dlg_->Item(kIdcTransfer), Qt::LeftButton);
    };

    {
      SCOPED_TRACE("junk after its end");
      fresh();
      // a stream that a silence ends would take the junk into itself: it comes after the end mark only
      Open(kinds::SilenceLimitMs(row) > 0 ? clean : Joined(clean, sim::StreamDevice::Garbage(200, 5)));
      choose();
      transfer(folder);
      EXPECT_TRUE(dlg_->IsEnded());
      EXPECT_EQ(Messages(), std::vector<std::string>{"数据传输完毕"});
      Expected(row.kind, clean, name);
      std::vector<std::string> expected;
      for (const fs::directory_entry& e : fs::directory_iterator(dir_ / "expected"))
        expected.push_back(e.path().filename());
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(writtenOut(), expected);
      for (const std::string& f : expected) ExpectSameFile(f);
    }
    {
      SCOPED_TRACE("a zero byte in front");
      fresh();
      Open(Joined({0x00}, clean));
      choose();
      transfer(false);
      EXPECT_TRUE(dlg_->IsEnded());
      EXPECT_EQ(Messages(), std::vector<std::string>{"与设备通信失败！"});
      EXPECT_EQ(writtenOut(), std::vector<std::string>{"temp.txt"});
    }
    {
      SCOPED_TRACE("the rest of a transfer left inside the first unit");
      // A cut inside the first unit, from its middle on, whose rest and the next stream end a
      // capture by themselves: a count read from the rest that asks for more bytes than come
      // leaves the capture waiting for the user to leave instead.
      const std::size_t first = sim::FirstUnitBytes(*k, old);
      std::vector<std::size_t> cuts;
      for (std::size_t c = first / 2; c < first; ++c) cuts.push_back(c);
      for (std::size_t c = first / 2 - 1; c > 0; --c) cuts.push_back(c);
      const auto cut = *std::find_if(cuts.begin(), cuts.end(), [&](std::size_t c) {
        kinds::RawCapture probe(row, "/dev/null");
        const Bytes rest = Joined(Bytes(old.begin() + static_cast<std::ptrdiff_t>(c), old.end()), clean);
        probe.Take(rest.data(), rest.size());
        return probe.Ended() || kinds::SilenceLimitMs(row) > 0;
      });
      // the left transfer is not ended by a silence while the user is about to leave it
      const char* set = std::getenv(kinds::kSilenceVariable);
      const std::string silence = set ? set : "";
      ::setenv(kinds::kSilenceVariable, "600000", 1);
      fresh();
      Open(Bytes(old.begin(), old.begin() + static_cast<std::ptrdiff_t>(cut)));
      choose();
      prompts_.QueueLive(kIddTransProgress, [&](plat::Dialog& d) {
        auto& progress = static_cast<CProgressDlg&>(d);
        device_->Push();
        pty_->Wake();
        ASSERT_TRUE(WaitUntil([&] { return progress.Pos() == static_cast<int>(cut); }));
        QTest::keyClick(&d, Qt::Key_Escape);
      });
      dlg_->Click(row.radioId);
      QTest::mouseClick(dlg_->Item(kIdcTransfer), Qt::LeftButton);
      ASSERT_FALSE(dlg_->IsEnded());
      EXPECT_TRUE(Messages().empty());
      if (silence.empty()) ::unsetenv(kinds::kSilenceVariable);
      else ::setenv(kinds::kSilenceVariable, silence.c_str(), 1);
      // the next transfer at once: the rest of the earlier stream comes after the port has
      // opened, then the instrument's stream
      device_->SetStream(Joined(Bytes(old.begin() + static_cast<std::ptrdiff_t>(cut), old.end()), clean));
      choose();
      transfer(false);
      EXPECT_TRUE(dlg_->IsEnded());
      EXPECT_EQ(Messages(), std::vector<std::string>{"与设备通信失败！"});
      EXPECT_EQ(writtenOut(), std::vector<std::string>{"temp.txt"});
    }
  }
}

