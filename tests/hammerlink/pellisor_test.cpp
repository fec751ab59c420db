// Pellisor's window uploading firmware to the simulated H476 on a
// pseudo-terminal: the file dialog, the progress window and the message
// boxes answered from a script; its language files at start-up.
#include <QAbstractButton>
#include <QProgressBar>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "DunmereResources.h"
#include "LangFile.h"
#include "PellisorDlg.h"
#include "PellisorResources.h"
#include "archive/SafeFile.h"
#include "DialogSteps.h"
#include "InstrumentWindowTest.h"
#include "h476/H476Device.h"
#include "text/GbkText.h"
#include "text/TextFile.h"
#include "ui/Prompts.h"

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
namespace text = pellisor_text;

namespace {

class PellisorWindow : public InstrumentWindowTest<CPellisorDlg> {
 protected:
  PellisorWindow() : InstrumentWindowTest("pellisor_test") {}
  void StartInstrument(sim::H476Faults faults = {}, int baud = 0) {
    if (faults.firmware.readyIntervalMs == 500) faults.firmware.readyIntervalMs = 30;
    device_->SetFaults(faults);
    StartLine(*device_, 4, baud);
  }
  // The window's link: short waits, and a short pause after each write
  // unless the pacing of a real link is asked for. The requests' pause leaves
  // a loaded machine time to answer before the link turns raw.
  static h476::H476Link::Options QuickLink(bool realPacing = false) {
    h476::H476Link::Options link;
    link.receiverWaitMs = 300;
    link.resendTickMs = 100;
    link.requestPauseMs = 500;
    if (!realPacing) {
      link.pacingMs = 10;
      link.pacingJitterMs = 5;
    }
    return link;
  }
  // Waits until no upload runs or is under way in the link and the line has
  // come to rest: whatever the window would still be told has been told.
  bool Quiet() {
    return Settle([this] { return !dlg_->Updating() && !dlg_->Upload()->Active() && dlg_->Link()->Idle(); });
  }
  void OpenWindow(h476::H476Link::Options link = QuickLink(), int silenceLimitMs = 1000) {
    h476::FirmwareUpload::Options upload;
    upload.silenceLimitMs = silenceLimitMs;
    dlg_ = std::make_unique<CPellisorDlg>(nullptr, link, upload);
    dlg_->SetPortWatchPeriod(std::chrono::milliseconds(40));
    dlg_->Create();
  }
  std::string FirmwareFile(const std::string& name, std::size_t size) {
    Bytes b(size);
    for (std::size_t i = 0; i < size; ++i) b[i] = static_cast<std::uint8_t>(i * 13 + i / 256);
    const fs::path p = dir_ / name;
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(size));
    return p.string();
  }
  // Presses 启动更新 with `path` chosen; the progress window runs until the
  // window closes it. Returns its range end and last position.
  std::pair<int, int> Update(const std::string& path) {
    prompts_.QueueFiles({path});
    int end = 0, pos = 0;
    prompts_.QueueDialog(kIddPellisorProgress, UntilEnded([&](plat::Dialog& d) {
                           auto& p = static_cast<CProgressDlg&>(d);
                           end = p.RangeMax();
                           pos = p.Pos();
                         }));
    dlg_->Click(kIdcStartUpdate);
    return {end, pos};
  }
  // A button pressed with the mouse, a key pressed on a window.
  static void Press(plat::Dialog& d, int id) {
    auto* b = qobject_cast<QAbstractButton*>(d.Item(id));
    ASSERT_NE(b, nullptr);
    QTest::mouseClick(b, Qt::LeftButton);
  }
  static void Escape(QWidget& w) { QTest::keyClick(&w, Qt::Key_Escape); }
  Bytes Received() const { return device_->ReceivedFirmware().bytes; }

  std::unique_ptr<sim::H476Device> device_ = std::make_unique<sim::H476Device>();
};

}  // namespace

TEST_F(PellisorWindow, LanguageFilesAreWrittenWhenMissingAndNeverRead) {
  RegisterPellisorResources();
  RegisterDunmereResources();
  const std::string chinese = (dir_ / kPellisorChineseFile).string();
  const std::string english = (dir_ / kPellisorEnglishFile).string();
  EXPECT_EQ(SetUpPellisorLanguage(dir_.string(), ""), chinese);
  EXPECT_EQ(plat::ReadFileBytes(chinese), plat::ToCrLf(plat::Utf8ToGbk(PellisorLanguageText(false))));
  EXPECT_EQ(plat::ReadFileBytes(english), plat::ToCrLf(plat::Utf8ToGbk(PellisorLanguageText(true))));
  // MSG_1 to MSG_47 word for word as Dunmere's Chinese file has them; the English file has none
  const std::string dunmere = (dir_ / kDunmereChineseFile).string();
  ExtractBinResource(kDunmereChineseResource, dunmere);
  for (int n = 1; n <= 47; ++n) {
    EXPECT_EQ(LoadLangMessage(n, chinese), LoadLangMessage(n, dunmere)) << n;
    EXPECT_EQ(LoadLangMessage(n, english), "") << n;
  }
  EXPECT_EQ(LoadLangMessage(48, chinese), "");
  // only a missing file is written again
  plat::WriteFileSafely(chinese, "edited");
  fs::remove(english);
  EXPECT_EQ(SetUpPellisorLanguage(dir_.string(), "ENGLISH more"), english);
  EXPECT_EQ(plat::ReadFileBytes(chinese), "edited");
  EXPECT_TRUE(fs::exists(english));

  // whatever the language, the window speaks Chinese
  OpenWindow();
  EXPECT_EQ(dlg_->windowTitle().toStdString(), "固件程序更新");
  EXPECT_EQ(dlg_->GetItemText(kIdcStartUpdate), "启动更新");
  EXPECT_EQ(dlg_->ComboCount(kIdcModel), 1);
  EXPECT_EQ(dlg_->ComboText(kIdcModel, dlg_->ComboGetSel(kIdcModel)), "H476");
}

TEST_F(PellisorWindow, UploadsAFileAndSaysSoOnlyAtTheEnd) {
  StartInstrument();
  OpenWindow();
  const std::string path = FirmwareFile("h476_v2.bin", 2048);
  const auto [end, pos] = Update(path);
  EXPECT_EQ(end, 4);  // two blocks + 2
  EXPECT_EQ(pos, 4);
  EXPECT_EQ(Messages(), std::vector<std::string>{text::kDone});
  const auto request = prompts_.FileRequests().front();
  EXPECT_FALSE(request.save);
  EXPECT_TRUE(request.mustExist);
  EXPECT_EQ(request.filter, "Bin (*.bin)|*.bin||");
  EXPECT_EQ(request.defaultExt, "bin");
  const sim::H476ReceivedFirmware got = device_->ReceivedFirmware();
  EXPECT_TRUE(got.complete);
  EXPECT_EQ(got.name, "h476_v2.bin");
  const std::string sent = plat::ReadFileBytes(path);
  EXPECT_EQ(got.bytes, Bytes(sent.begin(), sent.end()));
  EXPECT_FALSE(dlg_->Updating());
  EXPECT_FALSE(dlg_->Link()->IsPortOpen());

  // a second update with the same window starts on the receiver's first 'C'
  prompts_.Clear();
  const std::string second = FirmwareFile("small.bin", 300);
  EXPECT_EQ(Update(second), std::make_pair(5, 5));
  EXPECT_EQ(Messages(), std::vector<std::string>{text::kDone});
  EXPECT_EQ(Received().size(), 300u);
}

TEST_F(PellisorWindow, FilesThatCannotBeSentNeverTouchTheInstrument) {
  StartInstrument();
  OpenWindow();
  prompts_.QueueFileCancel();
  dlg_->Click(kIdcStartUpdate);
  // What can be told of an image before the instrument is asked anything: a
  // "*.bin" file whose name goes to the instrument as it is, readable, not
  // empty, not too large; each failure told with the file and the cause. A
  // FIFO and a device are not waited on, a file too large is not read.
  const std::string empty = FirmwareFile("empty.bin", 0), large = FirmwareFile("large.bin", 0);
  std::filesystem::resize_file(large, std::uint64_t{1} << 30);  // sparse: no disk space
  const std::string fifo = (dir_ / "fifo.bin").string(), folder = (dir_ / "folder.bin").string(),
                    zero = (dir_ / "zero.bin").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_directories(folder);
  std::filesystem::create_symlink("/dev/zero", zero);
  const struct {
    std::string path;
    std::string message;
  } cases[] = {
      {empty, std::string(text::kFileEmpty) + "\n" + empty + ": the file is empty"},
      {large, std::string(text::kFileTooLarge) + "\ncannot read " + large + ": larger than " +
                  std::to_string(h476::kMaxFirmwareBytes) + " bytes"},
      {folder, "打开文件失败！\ncannot open " + folder + ": not a regular file"},
      {fifo, "打开文件失败！\ncannot open " + fifo + ": not a regular file"},
      {zero, "打开文件失败！\ncannot open " + zero + ": not a regular file"},
      {FirmwareFile("notes.txt", 2048), text::kNotBinFile},
      {FirmwareFile("固件😀.bin", 2048), "固件文件名中的“😀”不能发送给仪器，请将文件改名后再试！"},
      {FirmwareFile("a\tb.bin", 2048), text::kNameControl},
  };
  for (const auto& c : cases) {
    prompts_.QueueFiles({c.path});
    dlg_->Click(kIdcStartUpdate);
    EXPECT_EQ(Messages().back(), c.message);
  }
  EXPECT_EQ(Messages().size(), std::size(cases));
  std::filesystem::remove(large);
  EXPECT_TRUE(prompts_.Unexpected().empty());  // no progress window
  EXPECT_TRUE(device_->Requests().empty());
  EXPECT_FALSE(dlg_->Link()->IsPortOpen());
}

TEST_F(PellisorWindow, EveryFailureIsShownAndNoneIsSuccess) {
  struct Case {
    const char* what;
    bool instrument;
    sim::H476Faults faults;
    const char* message;
  };
  sim::H476Faults refuse, nak, cancel, silentData, silent;
  refuse.refuseAll = true;
  nak.firmware.nakBlock = 2;  // refused at every one of its ten writes
  nak.firmware.nakCount = 10;
  cancel.firmware.cancelBlock = 1;
  silentData.firmware.silentAfterBlock = 1;
  silent.silent = true;
  const Case cases[] = {{"firmware mode refused", true, refuse, text::kModeRefused},
                        {"block refused", true, nak, text::kBlockRefused},
                        {"upload cancelled", true, cancel, text::kCancelled},
                        {"silence after block 1", true, silentData, text::kNoAnswer},
                        {"instrument answers nothing", true, silent, text::kNoAnswer},
                        {"no instrument", false, {}, "未连接仪器设备！"}};
  // A port list that names a device that is not there.
  auto noInstrument = [] { ::setenv(plat::kSerialPortsVariable, "9=/nonexistent/tty,10C4:EA60", 1); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prompts_.Clear();
    device_ = std::make_unique<sim::H476Device>();  // one left in firmware mode stays there
    if (c.instrument) StartInstrument(c.faults);
    else noInstrument();
    OpenWindow();
    const auto [end, pos] = Update(FirmwareFile("fw.bin", 5000));
    EXPECT_EQ(end, 7);
    EXPECT_LT(pos, 7);
    EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
    EXPECT_FALSE(dlg_->Updating());
    EXPECT_FALSE(dlg_->Upload()->Active());
    // nothing claims success later
    ASSERT_TRUE(Quiet());
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_FALSE(device_->ReceivedFirmware().complete);
    dlg_.reset();
    if (pty_) pty_->Stop();
    pty_.reset();
    ::unsetenv(plat::kSerialPortsVariable);
  }
}

TEST_F(PellisorWindow, ASecondStartDuringAnUploadIsRefused) {
  sim::H476Faults slow;
  slow.firmware.readyIntervalMs = 200;  // the first upload starts on the third 'C'
  StartInstrument(slow);
  OpenWindow();
  // The progress window put out of the way by the program itself (the user
  // cannot: it asks first, and gives the upload up); the upload goes on.
  prompts_.QueueFiles({FirmwareFile("fw.bin", 3000)});
  prompts_.QueueDialog(kIddPellisorProgress, [](plat::Dialog& d) { d.EndDialog(plat::kIdCancel); });
  dlg_->Click(kIdcStartUpdate);
  ASSERT_TRUE(dlg_->Updating());
  dlg_->Click(kIdcStartUpdate);
  EXPECT_EQ(Messages(), std::vector<std::string>{text::kRunning});
  EXPECT_EQ(prompts_.FileRequests().size(), 1u);  // no second file dialog
  ASSERT_TRUE(WaitUntil([&] { return Messages().size() == 2; }));
  EXPECT_EQ(Messages().back(), text::kDone);
  EXPECT_EQ(Received().size(), 3000u);
}

TEST_F(PellisorWindow, QuittingAsksWhileAnUploadGoesOnAndANewStartTakesTheInstrumentAsLeft) {
  sim::H476Faults faults;
  faults.firmware.idleRestartMs = 300;  // an upload given up: the receiver asks again soon
  StartInstrument(faults);
  // No upload: 注意事项 does nothing, Escape and 退出 close the window at once.
  for (const bool escape : {true, false}) {
    OpenWindow();
    Press(*dlg_, kIdcNotes);
    if (escape) Escape(*dlg_);
    else Press(*dlg_, plat::kIdCancel);
    EXPECT_TRUE(dlg_->IsEnded());
  }
  EXPECT_TRUE(Messages().empty());
  EXPECT_TRUE(prompts_.Unexpected().empty());
  EXPECT_TRUE(device_->Requests().empty());

  // An upload at the real pace. Escape and the close box of the progress
  // window ask first; No keeps the window and the upload, Yes gives the
  // upload up and closes the progress window, and the program stays.
  OpenWindow(QuickLink(true));
  prompts_.QueueFiles({FirmwareFile("fw.bin", 40 * 1024)});
  prompts_.QueueDialog(kIddPellisorProgress, [&](plat::Dialog& d) {
    ASSERT_TRUE(WaitUntil([&] { return static_cast<CProgressDlg&>(d).Pos() >= 1; }));
    prompts_.QueueAnswer(plat::Answer::No);
    Escape(d);
    prompts_.QueueAnswer(plat::Answer::No);
    d.close();
    EXPECT_FALSE(d.IsEnded());
    EXPECT_TRUE(dlg_->Upload()->Active());
    const int pos = static_cast<CProgressDlg&>(d).Pos();
    ASSERT_TRUE(WaitUntil([&] { return static_cast<CProgressDlg&>(d).Pos() > pos; }));  // it goes on
    prompts_.QueueAnswer(plat::Answer::Yes);
    Escape(d);
    EXPECT_TRUE(d.IsEnded());
  });
  Press(*dlg_, kIdcStartUpdate);
  EXPECT_EQ(Messages(), std::vector<std::string>(3, text::kStopDuringUpdate));
  EXPECT_EQ(prompts_.Events().back().message.buttons, plat::Buttons::YesNo);
  EXPECT_EQ(prompts_.Events().back().message.defaultAnswer, plat::Answer::No);  // Enter keeps the upload
  EXPECT_FALSE(dlg_->IsEnded());
  EXPECT_FALSE(dlg_->Updating());
  EXPECT_FALSE(dlg_->Upload()->Active());
  EXPECT_FALSE(dlg_->Link()->IsPortOpen());
  ASSERT_TRUE(Quiet());
  EXPECT_EQ(Messages().size(), 3u);  // nothing claims success or failure later
  EXPECT_TRUE(device_->InFirmwareMode());
  EXPECT_FALSE(device_->ReceivedFirmware().complete);

  // Quitting the window while an upload goes on (here with the progress
  // window put out of the way by the program) asks too.
  prompts_.Clear();
  prompts_.QueueFiles({FirmwareFile("fw.bin", 40 * 1024)});
  prompts_.QueueDialog(kIddPellisorProgress, [](plat::Dialog& d) {
    ASSERT_TRUE(WaitUntil([&] { return static_cast<CProgressDlg&>(d).Pos() >= 1; }));
    d.EndDialog(plat::kIdCancel);
  });
  Press(*dlg_, kIdcStartUpdate);
  ASSERT_TRUE(dlg_->Updating());
  // Escape on the window asks first; No keeps the window and the upload.
  prompts_.QueueAnswer(plat::Answer::No);
  Escape(*dlg_);
  EXPECT_EQ(Messages(), std::vector<std::string>{text::kQuitDuringUpdate});
  EXPECT_EQ(prompts_.Events().back().message.defaultAnswer, plat::Answer::No);  // Enter keeps it too
  EXPECT_FALSE(dlg_->IsEnded());
  EXPECT_TRUE(dlg_->Upload()->Active());
  // 退出 asks again; Yes gives the upload up and closes the window.
  prompts_.QueueAnswer(plat::Answer::Yes);
  Press(*dlg_, plat::kIdCancel);
  EXPECT_EQ(Messages(), std::vector<std::string>(2, text::kQuitDuringUpdate));
  EXPECT_TRUE(dlg_->IsEnded());
  EXPECT_FALSE(dlg_->Updating());
  EXPECT_FALSE(dlg_->Upload()->Active());
  EXPECT_FALSE(dlg_->Link()->IsPortOpen());
  const std::size_t sent = device_->FirmwareReceiverSent().size();
  dlg_.reset();
  EXPECT_TRUE(device_->InFirmwareMode());
  EXPECT_FALSE(device_->ReceivedFirmware().complete);
  ASSERT_TRUE(WaitUntil([&] {  // the receiver asks for an upload again
    const Bytes s = device_->FirmwareReceiverSent();
    return std::find(s.begin() + static_cast<std::ptrdiff_t>(std::min(sent, s.size())), s.end(), 'C') != s.end();
  }));

  // Pellisor started again: the instrument answers the device-information
  // request with the receiver's 'C', and the upload goes straight on (a
  // second request would come only after the test has given up waiting).
  prompts_.Clear();
  h476::H476Link::Options link = QuickLink();
  link.requestPauseMs = 600000;
  OpenWindow(link);
  const std::string path = FirmwareFile("fw2.bin", 3000);
  EXPECT_EQ(Update(path), std::make_pair(5, 5));
  EXPECT_EQ(Messages(), std::vector<std::string>{text::kDone});
  const std::string bytes = plat::ReadFileBytes(path);
  EXPECT_EQ(Received(), Bytes(bytes.begin(), bytes.end()));
  EXPECT_TRUE(device_->ReceivedFirmware().complete);
}

// The instrument's port goes away during an upload: the port is let go at
// once and the upload ends with the disconnect, not with the silence that
// follows; the instrument back, the next upload goes through.
TEST_F(PellisorWindow, ALostPortEndsTheUploadWithTheDisconnect) {
  StartInstrument();
  OpenWindow(QuickLink(true), 60000);  // the receiver's silence would end it only after a minute
  std::string device;
  bool held = false;
  prompts_.QueueFiles({FirmwareFile("fw.bin", 40 * 1024)});
  prompts_.QueueDialog(kIddPellisorProgress, [&](plat::Dialog& d) {
    ASSERT_TRUE(WaitUntil([&] { return static_cast<CProgressDlg&>(d).Pos() >= 1; }));
    device = pty_->DevicePath();
    held = HoldsDevice(device);
    pty_->Stop();
    EXPECT_TRUE(WaitUntil([&] { return d.IsEnded(); }, 5000));
  });
  Press(*dlg_, kIdcStartUpdate);
  EXPECT_TRUE(held);
  EXPECT_EQ(Messages(), std::vector<std::string>{text::kDisconnected});
  EXPECT_FALSE(dlg_->Updating());
  EXPECT_FALSE(dlg_->Upload()->Active());
  EXPECT_FALSE(dlg_->Link()->IsPortOpen());
  EXPECT_FALSE(HoldsDevice(device));
  ASSERT_TRUE(Quiet());
  EXPECT_EQ(Messages().size(), 1u);

  // Back (the old instrument stays in firmware mode: another one answers).
  prompts_.Clear();
  pty_.reset();
  device_ = std::make_unique<sim::H476Device>();
  StartInstrument();
  const std::string path = FirmwareFile("fw2.bin", 3000);
  EXPECT_EQ(Update(path), std::make_pair(5, 5));
  EXPECT_EQ(Messages(), std::vector<std::string>{text::kDone});
  const std::string bytes = plat::ReadFileBytes(path);
  EXPECT_EQ(Received(), Bytes(bytes.begin(), bytes.end()));
}
