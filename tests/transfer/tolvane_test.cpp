// Tolvane's window driven against the simulated G386 on a pseudo-terminal:
// message boxes, folder choices and the modal dialogs answered from a script.
#include <QApplication>
#include <QAbstractButton>
#include <QMenu>
#include <QGroupBox>
#include <QLabel>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QEventLoop>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <thread>
#include <time.h>
#include <unistd.h>

#include "TolvaneTestSupport.h"
#include "g386/G386Parser.h"
#include "TolvaneApp.h"
#include "TolvaneDlg.h"
#include "TolvaneResources.h"
#include "archive/SafeFile.h"
#include "InstrumentWindowTest.h"
#include "g386/G386Device.h"
#include "text/GbkText.h"
#include "text/TextFile.h"
#include "ui/Prompts.h"

namespace fs = std::filesystem;

namespace {

// A progress dialog has no Cancel: Esc and the close box leave it open while
// the work runs; then the window closes it.
plat::ScriptedPrompts::DialogStep EscIgnoredUntilClosed() {
  return [](plat::Dialog& d) {
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&d, &esc);
    d.close();
    EXPECT_FALSE(d.IsEnded()) << d.DialogId();
    EXPECT_TRUE(d.isVisible()) << d.DialogId();
    UntilClosed()(d);
  };
}

// CPU time of the whole process (every thread) while the event loop idles for `ms`.
double IdleCpuSeconds(int ms) {
  auto now = [] {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
  };
  const double start = now();
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
  return now() - start;
}

sim::G386Component Component(const std::string& name, int typeCode, int day) {
  sim::G386Component c;
  c.name = name;
  c.typeCode = static_cast<std::uint8_t>(typeCode);
  c.year = 2024;
  c.month = 3;
  c.day = day;
  c.hour = 9;
  c.minute = 5;
  c.second = 7;
  sim::G386Line x;
  x.limit = 3000;
  if (typeCode == 2 || typeCode == 4) {
    for (int i = 1; i <= 40; ++i) x.signals.push_back({static_cast<std::uint16_t>(10 * i), i % 10 == 0, 4000u + 50u * i, 3000u});
  } else if (typeCode == 0) {
    x.covers = {31, 32, 33};
  } else {
    x.points = {{100, 28}, {250, 29}};
  }
  sim::G386Line y = x;
  y.direction = 1;
  y.number = 2;
  c.lines = {x, y};
  return c;
}

// A new empty folder of the test's own, the application and the built-in
// language files ready.
fs::path StartFolder(const std::string& name) {
  App();
  RegisterTolvaneResources();
  const fs::path dir = fs::temp_directory_path() / (name + "_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// The rebar file Tolvane writes of these component blocks.
std::string RebarFileOf(const std::vector<std::uint8_t>& blocks) {
  CQrFile expected;
  ParseComponentData(expected, blocks.data(), blocks.size());
  plat::SetField(expected.m_Header.m_Version, kQrVersion5);
  plat::SetField(expected.m_Header.m_Model, "QMT-G386");
  plat::ArchiveWriter w;
  expected.Serialize(w);
  return w.Bytes();
}

std::vector<sim::SimComponent> Store(const std::vector<sim::G386Component>& cs) {
  std::vector<sim::SimComponent> out;
  for (std::size_t i = 0; i < cs.size(); ++i) out.push_back(sim::MakeSimComponent(cs[i], static_cast<std::uint16_t>(i)));
  return out;
}

class TolvaneWindow : public InstrumentWindowTest<CTolvaneDlg> {
 protected:
  TolvaneWindow() : InstrumentWindowTest("tolvane_test", Sysfs::System) {}
  void SetUp() override {
    App();
    InstrumentWindowTest::SetUp();
    fs::create_directories(dir_ / "out");
    RegisterTolvaneResources();
    lang_ = SetUpLanguage(dir_.string(), "").langPath;
  }
  // Starts the simulator with these components and opens the window.
  void Open(std::vector<sim::G386Component> components, bool oldFirmware = false) {
    dlg_.reset();  // a window and a line of an earlier step go first
    pty_.reset();
    device_ = std::make_unique<sim::G386Device>(Store(components), oldFirmware);
    device_->SetDeleteSteps(4, 20);
    StartLine(*device_, 7);
    if (HasFatalFailure()) return;
    OpenWindow();
  }
  void OpenWindow(g386::G386Link::Options linkOptions = {}) {
    dlg_ = std::make_unique<CTolvaneDlg>(lang_, 0, nullptr, std::move(linkOptions));
    dlg_->Create();
  }
  void GetList(int rows) {
    dlg_->Click(kIdcGetList);
    ASSERT_TRUE(WaitUntil([&] { return dlg_->RowCount() == rows; })) << dlg_->RowCount();
  }
  std::string RowText(int row, int column) const {
    return dlg_->List()->topLevelItem(row)->text(column).toStdString();
  }
  // The messages shown since the first `from`.
  std::vector<std::string> MessagesFrom(std::size_t from) const {
    const auto m = Messages();
    return {m.begin() + static_cast<long>(std::min(from, m.size())), m.end()};
  }
  // Requests with this command the instrument received.
  int Requests(std::uint8_t command) const {
    const auto c = device_->Commands();
    return static_cast<int>(std::count(c.begin(), c.end(), command));
  }

  std::string lang_;
  std::unique_ptr<sim::G386Device> device_;
};

}  // namespace

TEST_F(TolvaneWindow, FetchesAllComponentsIntoOneRebarFileAndDeletesThem) {
  const std::vector<sim::G386Component> cs = {Component("KZ-00001", 2, 11), Component("KZ-00002", 3, 12), Component("KZ-00003", 0, 13)};
  Open(cs);
  EXPECT_EQ(dlg_->windowTitle().toStdString(), "数据传输");
  EXPECT_FALSE(dlg_->IsItemEnabled(kIdcTransfer));
  GetList(3);
  // the top row is the last entry
  EXPECT_EQ(RowText(0, 0), "KZ-00003");
  EXPECT_EQ(RowText(0, 1), "2024-3-13 9:5:7");
  EXPECT_EQ(RowText(2, 0), "KZ-00001");
  EXPECT_TRUE(dlg_->IsItemEnabled(kIdcTransfer));
  EXPECT_EQ(dlg_->GetCheck(kIdcCheckAll), 1);
  EXPECT_TRUE(dlg_->TimerRunning(kTimerKeepAlive));

  // unchecking one row clears "check all"; checking it again sets it
  dlg_->SetRowChecked(1, false);
  EXPECT_EQ(dlg_->GetCheck(kIdcCheckAll), 0);
  dlg_->SetRowChecked(1, true);
  EXPECT_EQ(dlg_->GetCheck(kIdcCheckAll), 1);

  const std::vector<std::uint8_t> all = device_->AllData();  // before the delete
  prompts_.QueueFolder((dir_ / "out").string());
  prompts_.QueueDialog(kIddTransProgress, UntilClosed());
  prompts_.QueueAnswer(plat::Answer::Yes);  // delete them all
  prompts_.QueueDialog(kIddDeleteProgress, UntilClosed());
  device_->ClearLog();
  dlg_->Click(kIdcTransfer);
  ASSERT_TRUE(WaitUntil([&] { return Shown("数据删除完毕"); })) << ::testing::PrintToString(Messages());
  EXPECT_FALSE(dlg_->TimerRunning(kTimerKeepAlive));
  EXPECT_EQ(Messages(), (std::vector<std::string>{"数据传输完毕，是否删除仪器内所有构件数据?", "数据删除完毕"}));
  for (const auto& e : prompts_.Events())  // Enter deletes nothing
    if (e.kind == plat::ScriptedPrompts::Kind::Message && e.text == Messages().front())
      EXPECT_EQ(e.message.defaultAnswer, plat::Answer::No);
  EXPECT_EQ(dlg_->RowCount(), 0);
  EXPECT_FALSE(dlg_->IsItemEnabled(kIdcTransfer));

  // one file named after the first component, holding all three
  const fs::path file = dir_ / "out" / "KZ-00001.QRW";
  ASSERT_TRUE(fs::exists(file));
  EXPECT_EQ(device_->ComponentCount(), 0u);
  EXPECT_EQ(plat::ReadFileBytes(file.string()), RebarFileOf(all));
  CQrFile back;
  back.Load(file.string());
  ASSERT_EQ(back.m_Units.size(), 3u);
  EXPECT_EQ(plat::GetField(back.m_Units[2].m_Name), "KZ-00003");
  EXPECT_EQ(back.m_Units[0].m_Lines.size(), 2u);
  EXPECT_EQ(back.m_Units[0].m_Lines[0].m_Tests.size(), 4u);  // every tenth sample is a located bar
  const std::vector<std::uint8_t> commands = device_->Commands();
  EXPECT_EQ(commands.front(), 5);
  EXPECT_EQ(commands.back(), 7);
}

TEST_F(TolvaneWindow, OldFirmwareDeleteEndsOnItsOwnProgress) {
  Open({Component("B0000001", 1, 1), Component("B0000002", 1, 2)}, /*oldFirmware=*/true);
  dlg_->SetDeleteTick(5);
  GetList(2);
  prompts_.QueueFolder((dir_ / "out").string());
  prompts_.QueueDialog(kIddTransProgress, UntilClosed());
  prompts_.QueueAnswer(plat::Answer::Yes);
  int rangeEnd = 0;
  prompts_.QueueDialog(kIddDeleteProgress, [&](plat::Dialog& d) {
    rangeEnd = static_cast<CProgressDlg&>(d).RangeMax();
    UntilClosed()(d);
  });
  dlg_->Click(kIdcTransfer);
  ASSERT_TRUE(WaitUntil([&] { return Shown("数据删除完毕"); })) << ::testing::PrintToString(Messages());
  EXPECT_EQ(rangeEnd, 105);
  EXPECT_EQ(device_->ComponentCount(), 0u);
  EXPECT_EQ(dlg_->RowCount(), 0);
}

TEST_F(TolvaneWindow, FetchesChosenComponentsAndEndsTheTransfer) {
  Open({Component("A0000001", 3, 1), Component("A0000002", 3, 2), Component("A0000003", 0, 3)});
  GetList(3);
  dlg_->SetRowChecked(1, false);  // rows 0 and 2: entries 2 and 0
  prompts_.QueueFolder((dir_ / "out").string());
  prompts_.QueueDialog(kIddTransProgress, UntilClosed());
  device_->ClearLog();
  dlg_->Click(kIdcTransfer);
  ASSERT_TRUE(WaitUntil([&] { return Shown("数据传输完毕"); }));
  ASSERT_TRUE(WaitUntil([&] { return !dlg_->Link()->IsPortOpen(); }));  // request 8 answered
  std::vector<std::uint8_t> announced;
  for (const sim::SimRequest& r : device_->Requests())
    if (r.command == 6) announced.push_back(r.payload.at(1));
  EXPECT_EQ(announced, (std::vector<std::uint8_t>{0, 2}));
  EXPECT_EQ(device_->Commands().back(), 8);
  CQrFile back;
  back.Load((dir_ / "out" / "A0000001.QRW").string());
  ASSERT_EQ(back.m_Units.size(), 2u);
  EXPECT_EQ(plat::GetField(back.m_Units[1].m_Name), "A0000003");
  EXPECT_EQ(Messages(), (std::vector<std::string>{"数据传输完毕"}));
}

TEST_F(TolvaneWindow, RefusalsAndFailures) {
  // an instrument without components
  Open({});
  dlg_->Click(kIdcGetList);
  ASSERT_TRUE(WaitUntil([&] { return Shown("仪器内无检测数据"); }));
  EXPECT_FALSE(dlg_->IsItemEnabled(kIdcTransfer));
  EXPECT_TRUE(dlg_->TimerRunning(kTimerKeepAlive));

  // no row checked; a folder choice cancelled; a folder that cannot be written
  device_->SetComponents(Store({Component("B0000001", 3, 1)}));
  GetList(1);
  dlg_->SetRowChecked(0, false);
  dlg_->Click(kIdcTransfer);
  EXPECT_EQ(Messages().back(), "请选择待传输的构件!");
  dlg_->SetRowChecked(0, true);
  prompts_.QueueFolderCancel();
  dlg_->Click(kIdcTransfer);
  EXPECT_FALSE(dlg_->ProgressOpen());
  prompts_.QueueFolder((dir_ / "missing" / "folder").string());
  prompts_.QueueDialog(kIddTransProgress, UntilClosed());
  dlg_->Click(kIdcTransfer);
  const fs::path missing = dir_ / "missing" / "folder";
  const std::string notSaved = "打开保存文件失败！\n" + (missing / "B0000001.QRW").string() + ": cannot create a file in " +
                               missing.string() + ": " + std::strerror(ENOENT);
  ASSERT_TRUE(WaitUntil([&] { return Shown(notSaved); })) << Messages().back();
  // nothing is reported as transferred and no delete is offered
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_FALSE(Shown("数据传输完毕，是否删除仪器内所有构件数据?"));
  EXPECT_FALSE(fs::exists(dir_ / "missing"));

  // the instrument in its measuring screen
  sim::G386Faults measuring;
  measuring.measuringScreen = true;
  device_->SetFaults(measuring);
  dlg_->Click(kIdcGetList);
  ASSERT_TRUE(WaitUntil([&] { return Shown("请将仪器退出测量界面！"); }));

  // a request that is never answered: five sends, then MSG_27 with its number
  sim::G386Faults silent;
  silent.silentCommands = {4};
  device_->SetFaults(silent);
  device_->ClearLog();
  dlg_->Click(kIdcGetList);
  ASSERT_TRUE(WaitUntil([&] { return Shown("与设备通信失败！#4"); }, 20000));
  int sends = 0;
  for (std::uint8_t c : device_->Commands()) sends += c == 4;
  EXPECT_EQ(sends, 5);
  EXPECT_FALSE(dlg_->Link()->IsPortOpen());
}

TEST_F(TolvaneWindow, AConnectReplyLostOrDamagedIsToldAndTheListCanBeAskedAgain) {
  // 获取构件列表 writes request 1 once; when its reply is lost or damaged on the line the window
  // says so after the reply wait and is ready again, and the list comes once a reply goes through.
  const struct {
    const char* what;
    sim::G386Faults faults;
    int failures;
  } cases[] = {{"two replies lost", {.dropReplies = 2}, 2}, {"a reply with a wrong sum", {.badSums = 1}, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    prompts_.Clear();
    Open({Component("C0000001", 3, 1), Component("C0000002", 3, 2)});
    device_->SetFaults(c.faults);
    for (int i = 1; i <= c.failures; ++i) {
      QTest::mouseClick(dlg_->Item(kIdcGetList), Qt::LeftButton);
      ASSERT_TRUE(WaitUntil([&] { return Messages().size() == static_cast<std::size_t>(i); }));
      EXPECT_EQ(Messages().back(), "与设备通信失败！#1");
      EXPECT_FALSE(dlg_->Link()->IsPortOpen());
      EXPECT_EQ(dlg_->RowCount(), 0);
      EXPECT_FALSE(dlg_->IsItemEnabled(kIdcTransfer));
      EXPECT_TRUE(dlg_->IsItemEnabled(kIdcGetList));
    }
    QTest::mouseClick(dlg_->Item(kIdcGetList), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return dlg_->RowCount() == 2; }));
    EXPECT_EQ(Messages().size(), static_cast<std::size_t>(c.failures));
    // one write of request 1 for each click, none again (the keep-alive connects come after 4)
    const std::vector<std::uint8_t> commands = device_->Commands();
    EXPECT_EQ(std::count(commands.begin(), std::find(commands.begin(), commands.end(), 4), 1), c.failures + 1);
    EXPECT_TRUE(dlg_->IsItemEnabled(kIdcTransfer));
  }
}

TEST_F(TolvaneWindow, AFolderThatCannotBeWrittenAsksForAnother) {
  // the components fetched are not given up: the folder browser comes again and another folder
  // takes the file; the transfer then goes on as it would have
  Open({Component("D0000001", 3, 1), Component("D0000002", 0, 2)});
  GetList(2);
  const std::vector<std::uint8_t> all = device_->AllData();
  const fs::path missing = dir_ / "missing" / "folder";
  prompts_.QueueFolder(missing.string());
  prompts_.QueueDialog(kIddTransProgress, UntilClosed());
  prompts_.QueueFolder((dir_ / "out").string());
  prompts_.QueueAnswer(plat::Answer::No);  // the delete offered
  dlg_->Click(kIdcTransfer);
  const std::string offer = "数据传输完毕，是否删除仪器内所有构件数据?";
  ASSERT_TRUE(WaitUntil([&] { return Shown(offer); })) << ::testing::PrintToString(Messages());
  const std::string notSaved = "打开保存文件失败！\n" + (missing / "D0000001.QRW").string() +
                               ": cannot create a file in " + missing.string() + ": " + std::strerror(ENOENT);
  EXPECT_EQ(Messages(), (std::vector<std::string>{notSaved, offer}));
  std::vector<std::string> folders;
  for (const plat::ScriptedPrompts::Event& e : prompts_.Events())
    if (e.kind == plat::ScriptedPrompts::Kind::Folder) folders.push_back(e.text);
  EXPECT_EQ(folders, (std::vector<std::string>{"选择目标文件夹", "选择目标文件夹"}));
  EXPECT_EQ(plat::ReadFileBytes((dir_ / "out" / "D0000001.QRW").string()), RebarFileOf(all));
  EXPECT_FALSE(fs::exists(dir_ / "missing"));
  EXPECT_EQ(device_->ComponentCount(), 2u);
}

TEST_F(TolvaneWindow, NoInstrumentPortAndExit) {
  ::setenv(plat::kSerialPortsVariable, "9=/nonexistent/tty,10C4:EA60", 1);
  plat::SetSysfsRoot((dir_ / "nosys").string());
  OpenWindow();
  dlg_->Click(kIdcGetList);
  ASSERT_TRUE(WaitUntil([&] { return Shown("未连接仪器设备！"); }));
  dlg_->Click(plat::kIdCancel);  // port closed: the window ends at once
  EXPECT_TRUE(dlg_->IsEnded());
  plat::SetSysfsRoot("");

  // with the port open, Exit sends request 8 and ends one second later
  Open({Component("C0000001", 3, 1)});
  GetList(1);
  device_->ClearLog();
  dlg_->Click(plat::kIdCancel);
  EXPECT_FALSE(dlg_->IsEnded());
  EXPECT_TRUE(dlg_->TimerRunning(kTimerExit));
  ASSERT_TRUE(WaitUntil([&] { return dlg_->IsEnded(); }, 5000));
  EXPECT_EQ(device_->Commands(), (std::vector<std::uint8_t>{8}));
}

// The link never waits on the window: what it reports is posted, and the
// window may close, stopping the link, while reports are still pending.
TEST_F(TolvaneWindow, ClosingWithLinkReportsPendingEndsCleanly) {
  g386::G386Link::Options options;
  options.enumeratePorts = [] { return plat::PortEnumeration{}; };  // the port list cannot be read
  OpenWindow(options);
  dlg_->Click(kIdcGetList);
  ASSERT_TRUE(WaitUntil([&] { return Shown("未连接仪器设备！"); }));
  EXPECT_EQ(Messages(), (std::vector<std::string>{g386::G386Link::kPortListFailedZh, "未连接仪器设备！"}));

  // Again, but the window runs no event loop meanwhile: both reports wait for it.
  dlg_->Click(kIdcGetList);
  PollUntil([&] { return dlg_->LinkMessages().Pending() >= 2; });
  EXPECT_EQ(dlg_->LinkMessages().Pending(), 2u);
  dlg_->Click(plat::kIdCancel);  // the port is closed: the window ends at once
  EXPECT_TRUE(dlg_->IsEnded());

  // Destroying the window stops the link; a link that waited on the window
  // would hang here, so a watchdog turns a hang into a failure.
  std::mutex mutex;
  std::condition_variable closed;
  bool done = false;
  std::thread watchdog([&] {
    std::unique_lock lock(mutex);
    if (!closed.wait_for(lock, std::chrono::seconds(20), [&] { return done; })) {
      std::fputs("the window hung at close, waiting for its link\n", stderr);
      std::_Exit(1);
    }
  });
  dlg_.reset();
  {
    std::lock_guard lock(mutex);
    done = true;
  }
  closed.notify_all();
  watchdog.join();
  for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_EQ(Messages().size(), 2u);  // nothing was shown for the pending reports
}

TEST_F(TolvaneWindow, KindsAndLayouts) {
  OpenWindow();
  EXPECT_TRUE(dlg_->WideLayout());
  const int wideHeight = dlg_->height();
  dlg_->Click(1003);  // G383: narrow, the component panel hidden
  EXPECT_FALSE(dlg_->WideLayout());
  EXPECT_LT(dlg_->height(), wideHeight);
  EXPECT_FALSE(dlg_->IsItemVisible(kIdcList));
  EXPECT_FALSE(dlg_->IsItemVisible(kIdcGetList));
  dlg_->Click(kinds::RowOf(kinds::kG386).radioId);
  EXPECT_TRUE(dlg_->WideLayout());
  EXPECT_EQ(dlg_->height(), wideHeight);
  EXPECT_TRUE(dlg_->IsItemVisible(kIdcList));
  EXPECT_FALSE(dlg_->IsItemEnabled(kIdcCheckAll));

  // the About box (dialog 100)
  std::string caption;
  prompts_.QueueDialog(100, [&](plat::Dialog& d) {
    caption = d.windowTitle().toStdString();
    d.EndDialog(plat::kIdOk);
  });
  dlg_->ShowAbout();
  EXPECT_EQ(caption, "关于 Tolvane");
}

TEST(TolvaneStart, LanguageFromTheCommandLine) {
  const fs::path dir = StartFolder("tolvane_start");
  const std::string ch = (dir / kTolvaneChineseFile).string(), en = (dir / kTolvaneEnglishFile).string();
  struct Case {
    const char* line;
    const std::string* path;
    int flag;
    const char* rest;
  } cases[] = {
      {"ENGLISH", &en, 1, "ALL"}, {"ENGLISH more words", &en, 1, "more words"}, {"english", &ch, 0, "ALL"},
      {"CHINESE", &ch, 0, "ALL"}, {"", &ch, 0, "ALL"},                           {"OTHER x", &ch, 0, "x"},
  };
  for (const Case& c : cases) {
    fs::remove(ch);
    fs::remove(en);
    const TolvaneLanguage lang = SetUpLanguage(dir.string(), c.line);
    EXPECT_EQ(lang.langPath, *c.path) << c.line;
    EXPECT_EQ(lang.flag, c.flag) << c.line;
    EXPECT_EQ(lang.rest, c.rest) << c.line;
    EXPECT_TRUE(fs::exists(ch) && fs::exists(en));  // both recreated at every start
  }
  // an existing file is never overwritten
  plat::WriteFileSafely(en, "[String]\r\nIDD102_Title=Mine\r\n");
  const TolvaneLanguage lang = SetUpLanguage(dir.string(), "ENGLISH");
  EXPECT_EQ(plat::ReadFileBytes(en), "[String]\r\nIDD102_Title=Mine\r\n");

  plat::ScriptedPrompts prompts;
  plat::ScopedPrompts scoped(&prompts);
  plat::WriteFileSafely(en, plat::ReadFileBytes(ch));  // back to a full file, then English texts
  fs::remove(en);
  SetUpLanguage(dir.string(), "ENGLISH");
  CTolvaneDlg dlg(lang.langPath, 1);
  dlg.Create();
  EXPECT_EQ(dlg.windowTitle().toStdString(), "Data Transmission");
  EXPECT_EQ(dlg.GetItemText(kIdcKindGroup), "Data type");
  EXPECT_EQ(dlg.GetItemText(kinds::RowOf(kinds::kG386).radioId), "QMT-G386");
  EXPECT_EQ(dlg.List()->headerItem()->text(0).toStdString(), "Object Number");
  fs::remove_all(dir);
}

// Started in English, the output choice of the raw kinds speaks English: the
// save dialog's title and filter, the folder browser's title (the real file
// dialogs, cancelled).
TEST(TolvaneStart, TheOutputDialogsFollowTheLanguage) {
  const fs::path dir = StartFolder("tolvane_dialog_language");
  for (const bool english : {true, false}) {
    SCOPED_TRACE(english ? "English" : "Chinese");
    const TolvaneLanguage lang = SetUpLanguage(dir.string(), english ? "ENGLISH" : "");
    InstallTolvaneTranslations(lang);
    CTolvaneDlg dlg(lang.langPath, lang.flag);
    dlg.Create();
    QStringList titles, filters;
    auto cancel = [&](QFileDialog* d) {
      titles << d->windowTitle();
      filters << d->nameFilters().join(";;");
      d->reject();
    };
    dlg.Click(kinds::RowOf(kinds::kJ742).radioId);
    WhenShown<QFileDialog>(cancel);
    dlg.Click(kIdcTransfer);
    dlg.Click(kinds::RowOf(kinds::kW591).radioId);
    WhenShown<QFileDialog>(cancel);
    dlg.Click(kIdcTransfer);
    const QStringList expected = english ? QStringList{"Save As", "Choose the target folder"}
                                         : QStringList{"另存为", "选择目标文件夹"};
    EXPECT_EQ(titles, expected);
    ASSERT_FALSE(filters.isEmpty());
    EXPECT_EQ(filters.front().toStdString(), english ? "J742 data (*.XS *.xs)" : "锈蚀测试数据文件 (*.XS *.xs)");
    EXPECT_FALSE(dlg.Link()->IsPortOpen());
  }
  fs::remove_all(dir);
}

TEST(TransferDialogs, ProgressRangesAndProjectChoice) {
  App();
  RegisterTolvaneResources();
  const fs::path dir = fs::temp_directory_path() / ("tolvane_dialogs_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string lang = SetUpLanguage(dir.string(), "ENGLISH").langPath;
  plat::ScriptedPrompts prompts;
  plat::ScopedPrompts scoped(&prompts);

  // the transfer progress takes range ends above 16 bits; the delete progress of old firmware 105
  const std::unique_ptr<CProgressDlg> progress = MakeTransferProgress(lang, nullptr);
  EXPECT_EQ(progress->m_RangeEnd, 1000);
  progress->m_RangeEnd = 65538;
  prompts.QueueDialog(kIddTransProgress, [](plat::Dialog& d) {
    auto& p = static_cast<CProgressDlg&>(d);
    EXPECT_EQ(p.windowTitle().toStdString(), "Data Transmission");
    EXPECT_EQ(p.GetItemText(kIdcTransText), "Data transmitting,please keep the instrument set up");
    EXPECT_EQ(p.RangeMax(), 65538);
    p.SetPos(70000);
    EXPECT_EQ(p.Pos(), 65538);
    p.EndDialog(plat::kIdOk);
  });
  EXPECT_EQ(progress->DoModal(), plat::kIdOk);
  const std::unique_ptr<CProgressDlg> del = MakeDeleteProgress(lang, nullptr);
  EXPECT_EQ(del->m_RangeEnd, 100);
  del->m_RangeEnd = 105;
  prompts.QueueDialog(kIddDeleteProgress, [](plat::Dialog& d) {
    auto& p = static_cast<CProgressDlg&>(d);
    EXPECT_EQ(p.windowTitle().toStdString(), "Data Delete");
    EXPECT_EQ(p.RangeMax(), 105);
    p.SetPos(100);
    EXPECT_EQ(p.Pos(), 100);
    p.EndDialog(plat::kIdOk);
  });
  EXPECT_EQ(del->DoModal(), plat::kIdOk);

  // projects: all selected at first; Clear then OK keeps the dialog open
  CEngineerDlg projects(lang);
  projects.m_Names = {"P1", "P2", "P3"};
  projects.m_Count = 3;
  prompts.QueueDialog(kIddEngineer, [](plat::Dialog& d) {
    auto& e = static_cast<CEngineerDlg&>(d);
    EXPECT_EQ(e.ListSelection(1019), (std::vector<int>{0, 1, 2}));
    e.Click(1018);
    e.Click(plat::kIdOk);
    EXPECT_FALSE(e.IsEnded());
    e.ListSetSel(1019, 1, true);
    e.Click(plat::kIdOk);
  });
  EXPECT_EQ(projects.DoModal(), plat::kIdOk);
  EXPECT_EQ(projects.m_Chosen, (std::vector<std::uint32_t>{1}));
  EXPECT_EQ(prompts.MessageTexts(), (std::vector<std::string>{"Please choose a project for transmiting!"}));
  fs::remove_all(dir);
}

// The instrument goes away (unplugged, switched off) with the list shown, in
// the middle of a transfer, and after one: the window says so once, the port
// is closed, nothing keeps running, and the program idles. Get list then
// reopens the port, or says that no instrument is connected.
TEST_F(TolvaneWindow, LostInstrumentIsToldOnceAndTheProgramIdles) {
  const std::string lost = "与设备连接断开！";
  enum class When { ListShown, MidTransfer, AfterTransfer };
  for (const When when : {When::ListShown, When::MidTransfer, When::AfterTransfer}) {
    SCOPED_TRACE(static_cast<int>(when));
    const std::size_t seen = Messages().size();
    Open({Component("L0000001", 2, 1), Component("L0000002", 3, 2)});
    GetList(2);
    const fs::path out = dir_ / ("lost" + std::to_string(static_cast<int>(when)));
    fs::create_directories(out);
    if (when == When::MidTransfer) {
      sim::G386Faults waiting;
      waiting.silentCommands = {2};  // the transfer waits for its first block
      device_->SetFaults(waiting);
      device_->ClearLog();
      prompts_.QueueFolder(out.string());
      prompts_.QueueDialog(kIddTransProgress, [&](plat::Dialog& d) {
        EXPECT_TRUE(WaitUntil([&] { return Requests(2) > 0; }));
        pty_->Stop();
        UntilClosed()(d);
      });
      dlg_->Click(kIdcTransfer);
    } else if (when == When::AfterTransfer) {
      prompts_.QueueFolder(out.string());
      prompts_.QueueDialog(kIddTransProgress, UntilClosed());
      prompts_.QueueAnswer(plat::Answer::No);
      dlg_->Click(kIdcTransfer);
      ASSERT_TRUE(WaitUntil([&] { return Shown("数据传输完毕，是否删除仪器内所有构件数据?"); }));
      ASSERT_TRUE(dlg_->Link()->IsPortOpen());
      pty_->Stop();
    } else {
      ASSERT_TRUE(dlg_->TimerRunning(kTimerKeepAlive));
      pty_->Stop();
    }
    auto lostCount = [&] {
      const std::vector<std::string> m = MessagesFrom(seen);
      return std::count(m.begin(), m.end(), lost);
    };
    ASSERT_TRUE(WaitUntil([&] { return lostCount() > 0; })) << ::testing::PrintToString(Messages());
    EXPECT_FALSE(dlg_->ProgressOpen());
    EXPECT_FALSE(dlg_->Link()->IsPortOpen());
    EXPECT_FALSE(dlg_->TimerRunning(kTimerKeepAlive));
    EXPECT_EQ(dlg_->Link()->RepeatTableForTest().Count(), 0);
    EXPECT_EQ(dlg_->RowCount(), 0);  // the list of an instrument that is gone
    EXPECT_FALSE(dlg_->IsItemEnabled(kIdcTransfer));
    if (when == When::MidTransfer) EXPECT_TRUE(fs::is_empty(out));

    // Idle: no thread spins on the dead line (a spinning one costs a whole core).
    const double cpu = IdleCpuSeconds(2000);
    EXPECT_LT(cpu, 0.5) << "CPU seconds in 2 s after the loss";
    EXPECT_EQ(lostCount(), 1);
    EXPECT_EQ(Messages().back(), lost) << ::testing::PrintToString(MessagesFrom(seen));

    // Get list on the closed port: no instrument to open (its device is gone)...
    ::setenv(plat::kSerialPortsVariable, "7=/nonexistent/tty,10C4:EA60", 1);
    dlg_->Click(kIdcGetList);
    ASSERT_TRUE(WaitUntil([&] { return Messages().back() == "未连接仪器设备！"; }));
    if (when != When::ListShown) continue;
    // ...or the instrument plugged in again: the port opens and the list comes.
    pty_ = std::make_unique<sim::PtySimulator>(*device_);
    ASSERT_TRUE(pty_->Start());
    ::setenv(plat::kSerialPortsVariable, pty_->PortEntry(7).c_str(), 1);
    GetList(2);
    EXPECT_TRUE(dlg_->Link()->IsPortOpen());
  }
}

// Faults of the instrument during the delete that follows a transfer. The
// delete is written once, whatever comes: an instrument that never answers it
// is told with MSG_27 when the wait for its progress runs out (new firmware)
// or its own progress does (old firmware); the measuring screen ends it with
// MSG_26. The delete dialog closes then and the instrument keeps its data. A
// lost progress reply is survived, and so is a first reply that comes late
// (never a second delete, nor a second "done"); a delete whose progress stops
// (the last step lost) ends with MSG_27 after the wait old firmware's whole
// delete is given. Neither progress dialog can be closed with Esc or the
// close box meanwhile.
TEST_F(TolvaneWindow, FaultsDuringTheDelete) {
  struct Case {
    const char* what;
    sim::G386Faults faults;
    bool oldFirmware;
    const char* message;
    bool deleted = false;     // the instrument has cleared its data
    int deleteTickMs = 1000;  // the window's delete tick (sets how long a stalled delete is waited for)
    int stepMs = 20;          // the instrument's time before each step of its progress
  } cases[] = {
      {"unanswered", {.silentCommands = {7}}, false, "与设备通信失败！#7", false, 30},
      {"unanswered, old firmware", {.silentCommands = {7}}, true, "与设备通信失败！#7", false, 30},
      {"measuring screen", {.faultCommand = 7, .measuringScreen = true}, false, "请将仪器退出测量界面！"},
      {"a lost progress reply", {.dropReplies = 1, .faultCommand = 7}, false, "数据删除完毕", true},
      // the first step comes after more than the link's resend tick
      {"a late first progress reply", {}, false, "数据删除完毕", true, 1000, 1300},
      // three of the four steps arrive, the last is lost: the delete stalls
      {"the last progress reply lost", {.dropReplies = 1, .passReplies = 3, .faultCommand = 7}, false,
       "与设备通信失败！#7", true, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::size_t seen = Messages().size();
    Open({Component("D0000001", 3, 1)}, c.oldFirmware);
    dlg_->SetDeleteTick(c.deleteTickMs);
    GetList(1);
    device_->SetFaults(c.faults);
    device_->SetDeleteSteps(4, c.stepMs);
    const fs::path out = dir_ / "out" / (c.oldFirmware ? "old" : "new");
    fs::create_directories(out);
    prompts_.QueueFolder(out.string());
    prompts_.QueueDialog(kIddTransProgress, EscIgnoredUntilClosed());
    prompts_.QueueAnswer(plat::Answer::Yes);
    prompts_.QueueDialog(kIddDeleteProgress, EscIgnoredUntilClosed());
    device_->ClearLog();
    dlg_->Click(kIdcTransfer);
    ASSERT_TRUE(WaitUntil([&] { return Shown(c.message) && Messages().size() > seen + 1; }, 20000))
        << ::testing::PrintToString(Messages());
    ASSERT_TRUE(dlg_->DeleteDialog());
    EXPECT_TRUE(WaitUntil([&] { return dlg_->DeleteDialog()->IsEnded(); }));
    EXPECT_EQ(Requests(7), 1);
    EXPECT_EQ(device_->ComponentCount(), c.deleted ? 0u : 1u);
    EXPECT_TRUE(fs::exists(out / "D0000001.QRW"));  // the transfer itself was saved
    // Told once: nothing more comes after (no resend outlives the end). A
    // later message needs the link at work (a request queued, going out or
    // waiting for its reply, a reply being read), a delete timer of the
    // window running or a report of the link not yet handled: once none is
    // left, what was told is all there is.
    ASSERT_TRUE(WaitUntil([&] {
      return dlg_->Link()->Idle() && !dlg_->TimerRunning(kTimerDelete) && !dlg_->TimerRunning(kTimerDeleteStall) &&
             dlg_->LinkMessages().Pending() == 0;
    }));
    EXPECT_EQ(MessagesFrom(seen),
              (std::vector<std::string>{"数据传输完毕，是否删除仪器内所有构件数据?", c.message}));
  }
}

// Faults of the instrument during the transfer itself, every fault switch of
// the simulator, at the first request of a kind and in the middle of the
// transfer (`spare` requests answered first). A request never answered, or
// the measuring screen, ends the transfer: the message, the progress dialog
// closes (Esc and its close box never do) and no file is written; a request
// is written five times before it fails. Garbage, split or broken replies and
// a lost reply are survived, and the file is exact.
struct TransferFault {
  const char* what;
  sim::G386Faults faults;
  bool chosen;  // rows 0 and 2 only (components 2 and 0), else all
  const char* message;
  int failed = 0;  // the command that failed (MSG_27), 0 for none
};

class TolvaneTransferFaults : public TolvaneWindow {
 protected:
  void Run(const TransferFault& c, std::size_t i) {
    SCOPED_TRACE(c.what);
    // The first two take two blocks together, component 0 alone one.
    const std::vector<sim::G386Component> cs = {Component("F0000001", 2, 1), Component("F0000002", 4, 2),
                                                Component("F0000003", 0, 3)};
    const std::size_t seen = Messages().size();
    Open(cs);
    GetList(3);
    ASSERT_GT(device_->AllData().size(), 1024u);
    device_->SetFaults(c.faults);
    device_->ClearLog();
    if (c.chosen) dlg_->SetRowChecked(1, false);
    const fs::path out = dir_ / ("case" + std::to_string(i));
    fs::create_directories(out);
    prompts_.QueueFolder(out.string());
    prompts_.QueueDialog(kIddTransProgress, EscIgnoredUntilClosed());
    const bool saved = c.failed == 0 && !c.faults.measuringScreen;
    if (saved && !c.chosen) prompts_.QueueAnswer(plat::Answer::No);
    dlg_->Click(kIdcTransfer);
    ASSERT_TRUE(WaitUntil([&] { return Shown(c.message); }, 20000)) << ::testing::PrintToString(Messages());
    EXPECT_TRUE(WaitUntil([&] { return !dlg_->ProgressOpen(); }));
    EXPECT_EQ(MessagesFrom(seen), std::vector<std::string>{c.message});
    if (c.failed) {
      EXPECT_EQ(Requests(static_cast<std::uint8_t>(c.failed)), 5 + c.faults.spare);
      EXPECT_FALSE(dlg_->Link()->IsPortOpen());
    }
    if (c.faults.measuringScreen) {
      // The transfer has ended: the request is not resent, nothing follows
      // it. A resend would wait in the link for its reply until the
      // instrument (which logs it first) answers it: once the link is idle,
      // every request it wrote has been logged.
      const auto asked = static_cast<std::uint8_t>(c.faults.faultCommand);
      ASSERT_TRUE(WaitUntil([&] { return dlg_->Link()->Idle(); }));
      EXPECT_EQ(Requests(asked), 1 + c.faults.spare);
      EXPECT_EQ(device_->Commands().back(), asked);
    }
    if (!saved) {
      EXPECT_TRUE(fs::is_empty(out));
      return;
    }
    std::vector<std::uint8_t> data = device_->AllData();
    if (c.chosen) {
      data = device_->ComponentData(0);
      const std::vector<std::uint8_t> last = device_->ComponentData(2);
      data.insert(data.end(), last.begin(), last.end());
    }
    EXPECT_EQ(plat::ReadFileBytes((out / "F0000001.QRW").string()), RebarFileOf(data));
  }
};

TEST_F(TolvaneTransferFaults, SilenceAtTheAnnounceEndsTheTransfer) {
  const TransferFault cases[] = {
      {"an instrument that answers nothing", {.silent = true}, false, "与设备通信失败！#5", 5},
      {"announce of all unanswered", {.silentCommands = {5}}, false, "与设备通信失败！#5", 5},
      {"announce of one unanswered", {.silentCommands = {6}}, true, "与设备通信失败！#6", 6},
      {"announce of the second chosen unanswered", {.silentCommands = {6}, .faultCommand = 6, .spare = 1}, true,
       "与设备通信失败！#6", 6},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) Run(cases[i], i);
}

TEST_F(TolvaneTransferFaults, SilenceAtTheBlocksEndsTheTransfer) {
  const TransferFault cases[] = {
      {"first block unanswered", {.silentCommands = {2}}, false, "与设备通信失败！#2", 2},
      {"second block unanswered", {.silentCommands = {2}, .faultCommand = 2, .spare = 1}, false,
       "与设备通信失败！#2", 2},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) Run(cases[i], i);
}

TEST_F(TolvaneTransferFaults, TheMeasuringScreenEndsTheTransfer) {
  const char* measuring = "请将仪器退出测量界面！";
  const TransferFault cases[] = {
      {"measuring screen at the announce", {.faultCommand = 5, .measuringScreen = true}, false, measuring},
      {"measuring screen at the first block", {.faultCommand = 2, .measuringScreen = true}, false, measuring},
      {"measuring screen at the second block", {.faultCommand = 2, .spare = 1, .measuringScreen = true}, false,
       measuring},
      {"measuring screen at the second chosen", {.faultCommand = 6, .spare = 1, .measuringScreen = true}, true,
       measuring},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) Run(cases[i], i);
}

TEST_F(TolvaneTransferFaults, DamagedAndLostRepliesAreSurvived) {
  const char* askDelete = "数据传输完毕，是否删除仪器内所有构件数据?";
  const char* done = "数据传输完毕";
  const TransferFault cases[] = {
      {"garbage before every reply", {.garbage = true}, false, askDelete},
      {"garbage before every reply, chosen", {.garbage = true}, true, done},
      {"every reply in two pieces", {.split = true}, false, askDelete},
      {"a wrong sum on the announce", {.badSums = 1, .faultCommand = 5}, false, askDelete},
      {"a wrong sum on the second block", {.badSums = 1, .faultCommand = 2, .spare = 1}, false, askDelete},
      {"a wrong sum on the second chosen announce", {.badSums = 1, .faultCommand = 6, .spare = 1}, true, done},
      {"a lost announce reply", {.dropReplies = 1, .faultCommand = 5}, false, askDelete},
      {"a lost reply of the second block", {.dropReplies = 1, .faultCommand = 2, .spare = 1}, false, askDelete},
      {"a lost block reply, chosen", {.dropReplies = 1, .faultCommand = 2}, true, done},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) Run(cases[i], i);
}

// A program folder where the language files cannot be written, or where
// they cannot be read: the window, its list and its messages keep their
// texts from the built-in files, and stderr says once why the files could
// not be written.
TEST(TolvaneStart, AFolderThatCannotBeWrittenKeepsTheBuiltInTexts) {
  const fs::path dir = StartFolder("tolvane_ro");
  plat::WriteFileSafely((dir / "plain").string(), "x");
  const std::string unwritable = (dir / "plain" / "bin").string();  // under a file: nothing can be written there
  const std::string unreadable = (dir / "unreadable").string();     // folders where the files should be
  fs::create_directories(dir / "unreadable" / kTolvaneChineseFile);
  fs::create_directories(dir / "unreadable" / kTolvaneEnglishFile);
  struct Case {
    const char* line;
    const char* title;
    const char* column;
    const char* noDevice;
  } cases[] = {{"", "数据传输", "构件编号", "未连接仪器设备！"},
               {"ENGLISH", "Data Transmission", "Object Number", "Device is not connected!"}};
  for (const std::string& folder : {unwritable, unreadable}) for (const Case& c : cases) {
    SCOPED_TRACE(folder + " " + c.line);
    ::testing::internal::CaptureStderr();
    const TolvaneLanguage lang = SetUpLanguage(folder, c.line);
    const std::string err = ::testing::internal::GetCapturedStderr();
    if (folder == unwritable) {
      EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
      EXPECT_NE(err.find(folder), std::string::npos) << err;
      EXPECT_FALSE(fs::exists(lang.langPath));
    } else {
      EXPECT_EQ(err, "");  // nothing was to be written
      EXPECT_TRUE(fs::is_directory(lang.langPath));
    }

    plat::ScriptedPrompts prompts;
    plat::ScopedPrompts scoped(&prompts);
    g386::G386Link::Options noPorts;
    noPorts.enumeratePorts = [] {
      plat::PortEnumeration e;
      e.ok = true;
      return e;
    };
    CTolvaneDlg dlg(lang.langPath, lang.flag, nullptr, noPorts);
    dlg.Create();
    EXPECT_EQ(dlg.windowTitle().toStdString(), c.title);
    EXPECT_EQ(dlg.List()->headerItem()->text(0).toStdString(), c.column);
    dlg.Click(kIdcGetList);
    ASSERT_TRUE(WaitUntil([&] { return !prompts.MessageTexts().empty(); }));
    EXPECT_EQ(prompts.MessageTexts(), std::vector<std::string>{c.noDevice});
  }
  fs::remove_all(dir);
}

namespace {

// The texts a dialog shows: its title, and the visible labels, buttons, group boxes and list
// headers. A label or button too narrow for its text shows it as "clipped: <text>".
std::vector<std::string> ShownTexts(const QWidget& w) {
  std::vector<std::string> out = {w.windowTitle().toStdString()};
  for (const QWidget* c : w.findChildren<QWidget*>()) {
    if (!c->isVisibleTo(&w)) continue;
    if (qobject_cast<const QLabel*>(c) || qobject_cast<const QAbstractButton*>(c)) {
      QString text = c->property("text").toString();
      text.remove('&');
      if (!text.contains('\n') && c->fontMetrics().horizontalAdvance(text) > c->contentsRect().width())
        out.push_back("clipped: " + text.toStdString());
    }
    if (auto* l = qobject_cast<const QLabel*>(c)) out.push_back(l->text().toStdString());
    else if (auto* b = qobject_cast<const QAbstractButton*>(c)) out.push_back(b->text().toStdString());
    else if (auto* g = qobject_cast<const QGroupBox*>(c)) out.push_back(g->title().toStdString());
    else if (auto* t = qobject_cast<const QTreeWidget*>(c))
      for (int i = 0; i < t->columnCount(); ++i) out.push_back(t->headerItem()->text(i).toStdString());
  }
  return out;
}

bool HasChinese(const std::string& utf8) {
  for (QChar c : QString::fromStdString(utf8)) {
    const char16_t u = c.unicode();
    if ((u >= 0x2E80 && u <= 0x9FFF) || (u >= 0xFF00 && u <= 0xFFEF)) return true;  // CJK and full-width forms
  }
  return false;
}

}  // namespace

// Every window and dialog Tolvane shows speaks the language of the start: the main window, its
// menu's About entry (right-click) and the About box, both progress windows and the choice of
// thickness projects; every message of the Chinese file has its text in the English file.
TEST(TolvaneStart, EveryWindowSpeaksTheLanguageOfTheStart) {
  const fs::path dir = StartFolder("tolvane_language_walk");
  for (const bool english : {true, false}) {
    SCOPED_TRACE(english ? "English" : "Chinese");
    fs::remove(dir / kTolvaneChineseFile);
    fs::remove(dir / kTolvaneEnglishFile);
    const TolvaneLanguage lang = SetUpLanguage(dir.string(), english ? "ENGLISH" : "");
    plat::ScriptedPrompts prompts;
    plat::ScopedPrompts scoped(&prompts);
    std::map<std::string, std::vector<std::string>> shown;  // by window
    auto record = [&](const char* name) {
      return [&shown, name](plat::Dialog& d) {
        shown[name] = ShownTexts(d);
        QTest::keyClick(&d, Qt::Key_Escape);
        if (!d.IsEnded()) d.EndDialog(plat::kIdCancel);  // the progress windows take no Esc
      };
    };

    CTolvaneDlg dlg(lang.langPath, lang.flag);
    dlg.Create();
    shown["main window"] = ShownTexts(dlg);
    // the menu at a right-click: its entry, then the About box through it
    std::vector<std::string> entries;
    auto* poll = new QTimer(&dlg);
    QObject::connect(poll, &QTimer::timeout, [&entries, poll] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu) return;
      poll->stop();
      for (const QAction* a : menu->actions()) entries.push_back(a->text().toStdString());
      QTest::keyClick(menu, Qt::Key_Down);
      QTest::keyClick(menu, Qt::Key_Return);
    });
    poll->start(5);
    prompts.QueueDialog(kIddTolvaneAbout, record("About box"));
    // through the window system, which turns a right-click into the request for a context menu
    QTest::mouseClick(dlg.windowHandle(), Qt::RightButton, {}, QPoint(dlg.width() / 2, 5));
    ASSERT_TRUE(WaitUntil([&] { return shown.count("About box") == 1; }));
    shown["menu"] = entries;

    prompts.QueueDialog(kIddTransProgress, record("transfer progress"));
    MakeTransferProgress(lang.langPath, &dlg)->DoModal();
    prompts.QueueDialog(kIddDeleteProgress, record("delete progress"));
    MakeDeleteProgress(lang.langPath, &dlg)->DoModal();
    CEngineerDlg projects(lang.langPath, &dlg);
    projects.m_Names = {"AB10"};
    projects.m_Count = 1;
    prompts.QueueDialog(kIddEngineer, record("project choice"));
    projects.DoModal();
    EXPECT_TRUE(prompts.Unexpected().empty());
    EXPECT_TRUE(prompts.MessageTexts().empty());

    for (const auto& [window, texts] : shown)
      for (const std::string& t : texts) {
        EXPECT_FALSE(english && HasChinese(t)) << window << ": " << t;
        EXPECT_NE(t.rfind("clipped: ", 0), 0u) << window << ": " << t;
      }
    const std::map<std::string, std::vector<std::string>> some = {
        {"menu", {english ? "About Tolvane(&A)..." : "关于 Tolvane(&A)..."}},
        {"About box", english ? std::vector<std::string>{"About Tolvane", "Tolvane, version 1.0", "OK"}
                              : std::vector<std::string>{"关于 Tolvane", "Tolvane，1.0 版", "确定"}},
        {"project choice",
         english ? std::vector<std::string>{"Choose Projects", "Project list", "Select all", "Clear", "OK", "Cancel"}
                 : std::vector<std::string>{"工程选择", "工程列表", "全选", "清除", "确定", "取消"}},
    };
    for (const auto& [window, texts] : some)
      for (const std::string& t : texts)
        EXPECT_NE(std::find(shown[window].begin(), shown[window].end(), t), shown[window].end()) << window << ": " << t;
  }
  // every message of the Chinese file has an English text
  const std::string ch = (dir / kTolvaneChineseFile).string(), en = (dir / kTolvaneEnglishFile).string();
  int messages = 0;
  for (int n = 1; n <= 200; ++n) {
    if (LoadLangMessage(n, ch).empty()) continue;
    ++messages;
    EXPECT_FALSE(LoadLangMessage(n, en).empty()) << "MSG_" << n;
  }
  EXPECT_GT(messages, 28);
  fs::remove_all(dir);
}

// Qt's own texts follow the start's language: the message boxes' buttons in
// English without any translation, and Qt's Chinese (the folder browser's
// buttons too) for a Chinese start.
TEST(TolvaneStart, QtsOwnTextsFollowTheLanguage) {
  App();
  struct Case {
    int flag;
    QStringList yesNo;
    const char* cancel;
  } cases[] = {{1, {"&Yes", "&No"}, "Cancel"}, {0, {"是(&Y)", "否(&N)"}, "取消"}};
  for (const Case& c : cases) {
    TolvaneLanguage lang;
    lang.flag = c.flag;
    InstallTolvaneTranslations(lang);
    plat::QtPrompts real;
    QStringList texts;
    WhenShown<QMessageBox>([&](QMessageBox* box) {
      texts << box->button(QMessageBox::Yes)->text() << box->button(QMessageBox::No)->text();
      box->button(QMessageBox::No)->click();
    });
    real.Message({"?", "Tolvane", plat::Buttons::YesNo, plat::Icon::Question});
    EXPECT_EQ(texts, c.yesNo);
    QDialogButtonBox box(QDialogButtonBox::Cancel);
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text().toStdString(), c.cancel);
  }
}

// Many rows: both columns centred and fitting beside the vertical scroll bar
// (no horizontal one), rows tall enough for their check boxes.
TEST_F(TolvaneWindow, AListOfManyRowsFits) {
  std::vector<sim::G386Component> cs;
  for (int i = 0; i < 20; ++i) cs.push_back(Component("S00000" + std::to_string(10 + i), 3, 1 + i));
  Open(cs);
  GetList(20);
  QTreeWidget* list = dlg_->List();
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  EXPECT_TRUE(list->verticalScrollBar()->isVisible());
  EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
  EXPECT_LE(list->columnWidth(0) + list->columnWidth(1), list->viewport()->width());
  EXPECT_NEAR(list->columnWidth(0), list->columnWidth(1), 1);
  for (int column : {0, 1})
    EXPECT_TRUE(list->headerItem()->textAlignment(column) & Qt::AlignHCenter) << column;
  EXPECT_TRUE(list->topLevelItem(0)->textAlignment(1) & Qt::AlignHCenter);
  const int box = list->style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, list);
  EXPECT_GE(list->visualItemRect(list->topLevelItem(0)).height(), box + 4);
}
