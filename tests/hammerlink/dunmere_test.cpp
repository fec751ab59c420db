// Dunmere's window driven against the simulated H476 on a pseudo-terminal:
// message boxes, save dialogs and the progress window answered from a script.
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

#include "DunmereApp.h"
#include "DunmereDlg.h"
#include "DunmereResources.h"
#include "DunmereStart.h"
#include "H476Record.h"
#include "HammerLang.h"
#include "LangFile.h"
#include "LanguageFiles.h"
#include "archive/Archive.h"
#include "archive/SafeFile.h"
#include "fs/Paths.h"
#include "InstrumentWindowTest.h"
#include "h476/H476Device.h"
#include "text/GbkText.h"
#include "text/TextFile.h"
#include "DialogSteps.h"
#include "ui/Prompts.h"

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

namespace {

// A modal step for the progress window that notes its range and its last position.
plat::ScriptedPrompts::DialogStep UntilClosed(int* rangeMax = nullptr, int* lastPos = nullptr) {
  return UntilEnded([rangeMax, lastPos](plat::Dialog& d) {
    auto& p = static_cast<CProgressDlg&>(d);
    if (rangeMax) *rangeMax = p.RangeMax();
    if (lastPos) *lastPos = p.Pos();
  });
}

sim::H476ObjectSpec Spec(const std::string& name, int day, int areas, std::uint8_t seed) {
  sim::H476ObjectSpec s;
  s.name = name;
  s.year = 2024;
  s.month = 3;
  s.day = day;
  s.hour = 9;
  s.minute = 5;
  s.second = day;
  s.face = 1;
  s.angleCode = 6;
  s.pumped = 0;
  s.curveCode = 3;
  s.temperature = 18;
  s.minimum = 251;
  s.mean = 300;
  s.deviation = 17;
  s.estimate = 262;
  s.head = seed;
  for (int a = 0; a < areas; ++a) {
    std::array<std::uint8_t, 16> r{};
    for (int i = 0; i < 16; ++i) r[i] = static_cast<std::uint8_t>(25 + (a * 7 + i * 3 + seed) % 30);
    if (a == 1) r[0] = 10;  // below the lower limit: the area is not kept
    s.readings.push_back(r);
    s.carbonation.push_back({static_cast<std::uint16_t>(100 + a), 150, static_cast<std::uint16_t>(200 + seed)});
  }
  return s;
}

// The component Dunmere must make of an object description, written out field by field.
CompData Expected(const sim::H476ObjectSpec& s, const Bytes& record) {
  CompData c;
  c.m_InstrumentHead = s.head;
  std::copy(s.tag.begin(), s.tag.end(), c.m_InstrumentTag);
  c.m_ReadingsPerArea = s.readingsPerArea;
  c.m_InstrumentCurveCode = s.curveCode;
  std::copy(record.begin() + 32, record.begin() + 64, c.m_InstrumentBlock);
  std::copy(record.begin() + 75, record.begin() + 315, c.m_RawCarbonation);
  plat::SetField(c.m_Name, s.name);
  plat::SetFieldUtf8(c.m_TestDate, "2024年03月" + std::string(s.day < 10 ? "0" : "") + std::to_string(s.day) + "日");
  std::memcpy(c.m_OrigTestDate, c.m_TestDate, 16);
  plat::SetField(c.m_HammerModel, "H476");
  plat::SetField(c.m_HammerNo, "1234567");
  c.m_Angle = -45;
  c.m_Face = 2;
  c.m_Pumped = 0;
  c.m_Temperature = 18;
  c.m_Min = s.minimum * 0.1f;
  c.m_Mean = s.mean * 0.1f;
  c.m_Sd = s.deviation * 0.1f;
  c.m_Estimate = s.estimate * 0.1f;
  c.m_Areas.clear();
  for (std::size_t a = 0; a < s.readings.size(); ++a) {
    if (s.readings[a][0] < s.lower || s.readings[a][0] > s.upper) continue;
    TestAreaData t;
    for (int i = 0; i < 16; ++i) t.m_Readings[i] = s.readings[a][i];
    t.m_Carbonation = static_cast<float>(s.carbonation[a][0] + s.carbonation[a][1] + s.carbonation[a][2]) * 0.01f / 3;
    c.m_Areas.push_back(t);
  }
  c.m_AreaCount = static_cast<std::int16_t>(c.m_Areas.size());
  return c;
}

class DunmereWindow : public InstrumentWindowTest<CDunmereDlg> {
 protected:
  DunmereWindow() : InstrumentWindowTest("dunmere_test") {}
  void SetUp() override {
    InstrumentWindowTest::SetUp();
    fs::create_directories(dir_ / "out");
    RegisterDunmereResources();
    lang_ = SetUpDunmereLanguage(dir_.string(), "");
  }
  void StartInstrument(std::vector<sim::H476Object> objects) {
    if (!device_) device_ = std::make_unique<sim::H476Device>();
    device_->SetObjects(std::move(objects));
    StartLine(*device_, 7);
  }
  // An instrument of its own on a new terminal, reached through the same
  // device path (a link that is made to point at the new terminal), as a
  // simulator started again is.
  void StartInstrumentBehindLink(std::vector<sim::H476Object> objects) {
    pty_.reset();  // before the device it answers for
    device_ = std::make_unique<sim::H476Device>(std::move(objects));
    StartLineBehindLink(*device_, 7);
  }
  void Open(std::vector<sim::H476Object> objects, const std::string& lang = {}) {
    StartInstrument(std::move(objects));
    OpenWindow(lang);
  }
  // A window and an instrument of their own for the next case of a table.
  void OpenAgain(std::vector<sim::H476Object> objects) {
    dlg_.reset();
    if (pty_) pty_->Stop();
    prompts_.Clear();
    Open(std::move(objects));
  }
  void OpenWindow(const std::string& lang = {}) {
    dlg_ = std::make_unique<CDunmereDlg>(lang.empty() ? lang_ : lang);
    dlg_->SetPortWatchPeriod(std::chrono::milliseconds(40));
    dlg_->Create();
  }
  // A click on a button of the window, as the user makes it.
  void Press(int id) { QTest::mouseClick(dlg_->Item(id), Qt::LeftButton); }
  void GetList(int rows) {
    bool closed = false;
    prompts_.QueueDialog(kIddDunmereProgress, [&closed](plat::Dialog& d) {
      UntilClosed()(d);
      closed = true;
    });
    Press(kIdcGetObjectList);
    ASSERT_TRUE(WaitUntil([&] { return closed && !dlg_->Busy() && dlg_->RowCount() == rows; }))
        << dlg_->RowCount() << ::testing::PrintToString(Messages());
  }
  // The (command, sub-command, first payload bytes as an index) of the requests since the log was cleared.
  std::vector<std::tuple<int, int, int>> Requests() const {
    std::vector<std::tuple<int, int, int>> out;
    for (const auto& r : device_->Requests())
      out.emplace_back(r.command, r.sub, r.payload.size() >= 2 ? r.payload[0] << 8 | r.payload[1] : -1);
    return out;
  }
  void Settle() {
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }

  std::string lang_;
  std::unique_ptr<sim::H476Device> device_;
};

}  // namespace

TEST_F(DunmereWindow, ListsTransfersAndDeletes) {
  const std::vector<sim::H476ObjectSpec> specs = {Spec("A00001", 1, 3, 1), Spec("A00002", 2, 2, 2), Spec("B+-#_9", 13, 4, 3)};
  std::vector<sim::H476Object> objects;
  for (const auto& s : specs) objects.push_back(sim::MakeH476Object(s));
  Open(objects);
  EXPECT_EQ(dlg_->windowTitle().toStdString(), "数据传输");
  EXPECT_FALSE(dlg_->IsItemVisible(kIdcSystemConfig));
  EXPECT_TRUE(dlg_->Link()->IsPortOpen());
  GetList(3);
  // device information first, then the list
  EXPECT_EQ(Requests(), (std::vector<std::tuple<int, int, int>>{{4, 0, -1}, {4, 6, -1}}));
  EXPECT_TRUE(dlg_->DeviceInfoKnown());
  EXPECT_FALSE(dlg_->TimerRunning());
  // the top row is the last entry
  EXPECT_EQ(dlg_->RowText(0, 0), "B+-#_9");
  EXPECT_EQ(dlg_->RowText(0, 1), "2024-03-13 09:05:13");
  EXPECT_EQ(dlg_->RowText(2, 0), "A00001");
  EXPECT_EQ(dlg_->GetCheck(kIdcSelectAll), 1);
  // clearing one row clears "全选"; ticking it again ticks it
  dlg_->SetRowChecked(1, false);
  EXPECT_EQ(dlg_->GetCheck(kIdcSelectAll), 0);
  dlg_->SetRowChecked(1, true);
  EXPECT_EQ(dlg_->GetCheck(kIdcSelectAll), 1);

  // rows 0 and 2: objects 0 and 2, fetched in that order into one file
  dlg_->SetRowChecked(1, false);
  const std::string path = (dir_ / "out" / "两个构件").string();
  prompts_.QueueFiles({path});
  int rangeMax = 0, lastPos = 0;
  prompts_.QueueDialog(kIddDunmereProgress, UntilClosed(&rangeMax, &lastPos));
  device_->ClearLog();
  dlg_->Click(kIdcTransferObjects);
  ASSERT_TRUE(WaitUntil([&] { return Shown("数据传输完毕！"); })) << ::testing::PrintToString(Messages());
  // the instrument and its list first: they must still be those of the list shown
  EXPECT_EQ(Requests(), (std::vector<std::tuple<int, int, int>>{{4, 0, -1}, {4, 6, -1}, {4, 7, 0}, {4, 7, 2}}));
  EXPECT_EQ(rangeMax, 2);
  EXPECT_EQ(lastPos, 2);
  const auto save = prompts_.FileRequests().back();
  EXPECT_TRUE(save.save);
  EXPECT_EQ(save.title, "另存为");
  EXPECT_EQ(save.filter, "回弹测强数据文件(*.HTD)|*.HTD||");
  EXPECT_TRUE(save.confirmOverwrite);

  CHTFile expected;
  expected.Clear();
  for (int i : {0, 2}) ASSERT_TRUE(AppendComponent(expected, Expected(specs[i], objects[i].record)));
  expected.m_WriteVersion = 3;
  plat::ArchiveWriter w;
  expected.Serialize(w);
  const std::string written = plat::ReadFileBytes(path + ".HTD");
  EXPECT_EQ(written.substr(0, 10), "H47607V1.0");
  EXPECT_EQ(written, w.Bytes());
  CHTFile back;
  back.Load(path + ".HTD");
  EXPECT_EQ(back.m_Header.m_CompCount, 2);
  EXPECT_EQ(back.m_Header.m_AreaTotal, 5);  // 2 of 3 and 3 of 4 areas
  EXPECT_EQ(plat::GetField(back.m_Components[1].m_Name), "B+-#_9");
  // htdtool makes the same file of the same records
  std::string records;
  for (int i : {0, 2}) {
    const std::string rec = (dir_ / ("record" + std::to_string(i))).string();
    plat::WriteFileSafely(rec, std::string(objects[i].record.begin(), objects[i].record.end()));
    records += " " + rec;
  }
  const std::string tool = (dir_ / "tool.HTD").string();
  ASSERT_EQ(std::system((std::string(SUITE_DIR) + "/Tools/htdtool h476 " + tool + records + " --number K71234567").c_str()), 0);
  EXPECT_EQ(plat::ReadFileBytes(tool), written);

  // delete rows 0 and 2: index 2 first, then index 0
  dlg_->SetRowChecked(1, false);
  prompts_.QueueAnswer(plat::Answer::Yes);
  prompts_.QueueDialog(kIddDunmereProgress, UntilClosed(&rangeMax));
  device_->ClearLog();
  dlg_->Click(kIdcDeleteObjects);
  ASSERT_TRUE(WaitUntil([&] { return Shown("删除构件成功！"); })) << ::testing::PrintToString(Messages());
  EXPECT_EQ(Requests(), (std::vector<std::tuple<int, int, int>>{{4, 0, -1}, {4, 6, -1}, {2, 1, 2}, {2, 1, 0}}));
  EXPECT_TRUE(device_->Requests()[2].authOk);
  ASSERT_EQ(dlg_->RowCount(), 1);
  EXPECT_EQ(dlg_->RowText(0, 0), "A00002");
  ASSERT_EQ(device_->ObjectCount(), 1u);
  EXPECT_EQ(device_->Objects()[0].record, objects[1].record);
  EXPECT_EQ(rangeMax, 2);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"数据传输完毕！", "将删除仪器中的 2 个构件，删除后不能恢复。是否删除？",
                                                  "删除构件成功！"}));
  const plat::MessageRequest question = prompts_.Events()[prompts_.Events().size() - 3].message;
  EXPECT_EQ(question.buttons, plat::Buttons::YesNo);
  EXPECT_EQ(question.defaultAnswer, plat::Answer::No);  // Enter deletes nothing
  // the next delete checks the list as the deletes left it (the entries'
  // first bytes, which the window does not read, changed on the instrument)
  dlg_->SetRowChecked(0, true);
  prompts_.QueueAnswer(plat::Answer::Yes);
  prompts_.QueueDialog(kIddDunmereProgress, UntilClosed());
  dlg_->Click(kIdcDeleteObjects);
  ASSERT_TRUE(WaitUntil([&] { return Messages().size() == 5; })) << ::testing::PrintToString(Messages());
  EXPECT_EQ(Messages().back(), "删除构件成功！");
  EXPECT_EQ(device_->ObjectCount(), 0u);
}

TEST_F(DunmereWindow, ARefusedDeleteStopsTheOthers) {
  Open(sim::MakeH476Store(3, 2, 5));
  GetList(3);
  sim::H476Faults f;
  f.refuseAfter = 1;
  device_->SetFaults(f);
  prompts_.QueueAnswer(plat::Answer::Yes);
  prompts_.QueueDialog(kIddDunmereProgress, UntilClosed());
  device_->ClearLog();
  dlg_->Click(kIdcDeleteObjects);
  ASSERT_TRUE(WaitUntil([&] { return Shown("删除构件失败！"); }));
  Settle();
  EXPECT_FALSE(dlg_->Busy());
  EXPECT_EQ(Requests(), (std::vector<std::tuple<int, int, int>>{{4, 0, -1}, {4, 6, -1}, {2, 1, 2}, {2, 1, 1}}));
  EXPECT_EQ(device_->ObjectCount(), 2u);
  EXPECT_EQ(dlg_->RowCount(), 2);  // the row of index 2 went
  EXPECT_EQ(dlg_->RowText(0, 0), "C00002");
}

TEST_F(DunmereWindow, EmptyListsChoicesAndCancelledSaves) {
  Open({});
  GetList(0);
  EXPECT_EQ(Messages(), std::vector<std::string>{"仪器中没有数据!"});
  // nothing to tick over an empty list: a click on "全选" leaves it clear
  Press(kIdcSelectAll);
  EXPECT_EQ(dlg_->GetCheck(kIdcSelectAll), 0);

  device_->SetObjects(sim::MakeH476Store(2, 1, 1));
  GetList(2);
  dlg_->SetCheck(kIdcSelectAll, 0);
  dlg_->OnSelectAll();
  EXPECT_FALSE(dlg_->RowChecked(0));
  device_->ClearLog();
  dlg_->Click(kIdcTransferObjects);
  dlg_->Click(kIdcDeleteObjects);
  EXPECT_EQ(Messages().back(), "请选择要删除的构件！");
  EXPECT_EQ(Messages()[Messages().size() - 2], "请选择要传输的构件！");
  dlg_->SetRowChecked(0, true);
  prompts_.QueueFileCancel();
  dlg_->Click(kIdcTransferObjects);
  Settle();
  EXPECT_TRUE(Requests().empty());
  EXPECT_FALSE(dlg_->Busy());

  // The settings dialog gets the instrument's port to itself; the next list opens it again.
  bool ran = false;
  dlg_->SetSettingsRunner([&](QWidget*) { ran = !dlg_->Link()->IsPortOpen(); });
  dlg_->OnSystemConfig();
  EXPECT_TRUE(ran);
  EXPECT_FALSE(dlg_->Link()->IsPortOpen());
  GetList(2);
  EXPECT_TRUE(dlg_->Link()->IsPortOpen());
}

TEST_F(DunmereWindow, NothingIsReportedDoneWithoutAFile) {
  std::vector<sim::H476Object> objects = sim::MakeH476Store(2, 3, 7);
  Open(objects);
  GetList(2);
  // a folder that does not exist: MSG_44 and no "done"
  const std::string missing = (dir_ / "missing" / "x.HTD").string();
  prompts_.QueueFiles({missing});
  prompts_.QueueDialog(kIddDunmereProgress, UntilClosed());
  dlg_->Click(kIdcTransferObjects);
  // the file and the cause
  ASSERT_TRUE(WaitUntil([&] {
    return Shown("打开文件失败！\n" + missing + ": cannot create a file in " + (dir_ / "missing").string() + ": " +
                 std::strerror(ENOENT));
  })) << ::testing::PrintToString(Messages());
  Settle();
  EXPECT_FALSE(Shown("数据传输完毕！"));
  EXPECT_FALSE(fs::exists(dir_ / "missing"));

  // a record shorter than its test areas: the transfer stops, no file, the old file stays
  const std::string path = (dir_ / "out" / "kept.HTD").string();
  plat::WriteFileSafely(path, "old");
  objects[1].record.resize(objects[1].record.size() - 1);
  device_->SetObjects(objects);
  prompts_.QueueFiles({path});
  prompts_.QueueDialog(kIddDunmereProgress, UntilClosed());
  dlg_->Click(kIdcTransferObjects);
  ASSERT_TRUE(WaitUntil([&] { return Shown("文件格式不正确！"); }));
  Settle();
  EXPECT_FALSE(dlg_->Busy());
  EXPECT_EQ(plat::ReadFileBytes(path), "old");
  EXPECT_FALSE(Shown("数据传输完毕！"));
}

TEST_F(DunmereWindow, ListFrameErrors) {
  Open(sim::MakeH476Store(8, 1, 2));
  device_->SetListEntriesPerFrame(2);
  sim::H476Faults f;
  f.swapListFrames = true;
  device_->SetFaults(f);
  prompts_.QueueDialog(kIddDunmereProgress, UntilClosed());
  dlg_->Click(kIdcGetObjectList);
  ASSERT_TRUE(WaitUntil([&] { return Shown("读取构件列表信息时响应帧序号错误!") && !dlg_->Busy(); }));
  EXPECT_FALSE(dlg_->TimerRunning());
  EXPECT_EQ(dlg_->RowCount(), 0);
  device_->SetFaults({});
  GetList(8);
}

TEST_F(DunmereWindow, ThePortGoesAwayAndComesBack) {
  std::vector<sim::H476Object> objects = sim::MakeH476Store(3, 2, 4);
  Open(objects);
  GetList(3);
  // a notice for another port changes nothing: names are compared whole
  dlg_->OnDeviceChange(false, "COM70");
  EXPECT_TRUE(dlg_->Link()->IsPortOpen());
  EXPECT_EQ(dlg_->RowCount(), 3);

  // the instrument stops answering mid-transfer and its port disappears
  sim::H476Faults f;
  f.silentRequests = {0x0407};
  device_->SetFaults(f);
  const std::string path = (dir_ / "out" / "never.HTD").string();
  prompts_.QueueFiles({path});
  std::string device;
  prompts_.QueueDialog(kIddDunmereProgress, [&](plat::Dialog& d) {
    ASSERT_TRUE(WaitUntil([&] { return !device_->Requests().empty() && device_->Requests().back().sub == 7; }));
    device = pty_->DevicePath();
    ASSERT_TRUE(HoldsDevice(device));
    pty_->Stop();
    EXPECT_TRUE(WaitUntil([&] { return d.IsEnded(); }));
  });
  device_->ClearLog();
  EXPECT_EQ(dlg_->GetCheck(kIdcSelectAll), 1);
  dlg_->Click(kIdcTransferObjects);
  ASSERT_TRUE(WaitUntil([&] { return Shown("设备连接断开！"); }));
  EXPECT_FALSE(dlg_->Link()->IsPortOpen());
  // the device node is let go at once, not held until the port comes back
  EXPECT_FALSE(HoldsDevice(device));
  EXPECT_EQ(dlg_->RowCount(), 0);
  EXPECT_EQ(dlg_->GetCheck(kIdcSelectAll), 0);  // nothing to tick over an empty list
  EXPECT_FALSE(dlg_->DeviceInfoKnown());
  EXPECT_FALSE(fs::exists(path));

  // it comes back: the window opens its port again, and the next list asks for the device information first
  device_->SetFaults({});
  StartInstrument(objects);
  ASSERT_TRUE(WaitUntil([&] { return dlg_->Link()->IsPortOpen(); }));
  device_->ClearLog();
  GetList(3);
  EXPECT_EQ(Requests(), (std::vector<std::tuple<int, int, int>>{{4, 0, -1}, {4, 6, -1}}));

  // while idle, a removal shows nothing but empties the list and lets the port go
  const std::size_t shown = Messages().size();
  EXPECT_EQ(dlg_->GetCheck(kIdcSelectAll), 1);
  device = pty_->DevicePath();
  pty_->Stop();
  ASSERT_TRUE(WaitUntil([&] { return dlg_->RowCount() == 0; }));
  Settle();
  EXPECT_EQ(Messages().size(), shown);
  EXPECT_EQ(dlg_->GetCheck(kIdcSelectAll), 0);
  EXPECT_FALSE(HoldsDevice(device));
}

// Every request waits for its reply at most the reply wait: then the
// operation ends, its progress closes, the window says that the instrument
// does not answer and is ready for the next operation.
TEST_F(DunmereWindow, EveryRequestEndsWithinTheReplyWait) {
  constexpr auto kWait = std::chrono::milliseconds(400);
  struct Case {
    const char* what;
    std::function<void(sim::H476Faults&)> fault;
    int button;
    bool progress;       // the operation shows its progress
    bool deviceKnown;    // the device information was asked for before
  };
  const Case cases[] = {
      // the progress shows while the device information is asked for
      {"a silent instrument", [](sim::H476Faults& f) { f.silent = true; }, kIdcGetObjectList, true, false},
      {"no list", [](sim::H476Faults& f) { f.silentRequests = {0x0406}; }, kIdcGetObjectList, true, true},
      {"the last list frame lost", [](sim::H476Faults& f) { f.dropListFrame = 3; }, kIdcGetObjectList, true, true},
      {"no object", [](sim::H476Faults& f) { f.silentRequests = {0x0407}; }, kIdcTransferObjects, true, true},
      {"no delete answer", [](sim::H476Faults& f) { f.silentRequests = {0x0201}; }, kIdcDeleteObjects, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenAgain(sim::MakeH476Store(6, 2, 9));
    device_->SetListEntriesPerFrame(2);  // three list frames
    if (c.deviceKnown) GetList(6);
    sim::H476Faults f;
    c.fault(f);
    device_->SetFaults(f);
    dlg_->SetReplyWait(kWait);
    const std::string path = (dir_ / "out" / "never.HTD").string();
    if (c.button == kIdcTransferObjects) prompts_.QueueFiles({path});
    if (c.button == kIdcDeleteObjects) prompts_.QueueAnswer(plat::Answer::Yes);
    bool progressEnded = false;
    if (c.progress)
      prompts_.QueueDialog(kIddDunmereProgress, [&](plat::Dialog& d) {
        UntilClosed()(d);
        progressEnded = d.IsEnded();
      });
    Press(c.button);
    ASSERT_TRUE(WaitUntil([&] { return Shown("仪器没有响应！"); })) << ::testing::PrintToString(Messages());
    Settle();
    EXPECT_EQ(progressEnded, c.progress);
    EXPECT_FALSE(dlg_->Busy());
    EXPECT_FALSE(dlg_->OperationUnderWay());
    EXPECT_FALSE(dlg_->TimerRunning());
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(prompts_.Unexpected().empty());
    if (c.button == kIdcDeleteObjects) EXPECT_EQ(dlg_->RowCount(), 0);  // its rows may no longer be the instrument's
    // ready again: the next list comes
    device_->SetFaults({});
    GetList(c.button == kIdcDeleteObjects ? static_cast<int>(device_->ObjectCount()) : 6);
  }
}

// A list whose frames keep coming for longer than the reply wait is not cut:
// each frame starts the wait again.
TEST_F(DunmereWindow, AListLongerThanTheReplyWaitArrivesWhole) {
  device_ = std::make_unique<sim::H476Device>(sim::MakeH476Store(50, 1, 3));
  device_->SetListEntriesPerFrame(1);
  StartLine(*device_, 7, 4800);  // 50 frames of 34 bytes: about 3.5 s
  OpenWindow();
  dlg_->SetReplyWait(std::chrono::milliseconds(1000));
  GetList(50);
  EXPECT_FALSE(Shown("仪器没有响应！"));
}

// A list whose last frame is lost ends one reply wait after the last frame
// that came, not one wait after the wait that saw frames come.
TEST_F(DunmereWindow, AListThatStopsPartWayEndsOneReplyWaitAfterItsLastFrame) {
  constexpr auto kWait = std::chrono::milliseconds(1000);
  Open(sim::MakeH476Store(120, 1, 3));
  device_->SetListEntriesPerFrame(40);
  GetList(120);
  sim::H476Faults f;
  f.dropListFrame = 3;
  device_->SetFaults(f);
  dlg_->SetReplyWait(kWait);
  const std::uint64_t frames = dlg_->Link()->ReceivedFrames();
  prompts_.QueueDialog(kIddDunmereProgress, UntilClosed());
  Press(kIdcGetObjectList);
  const auto ended = std::chrono::steady_clock::now();
  ASSERT_TRUE(Shown("仪器没有响应！")) << ::testing::PrintToString(Messages());
  EXPECT_EQ(dlg_->Link()->ReceivedFrames(), frames + 3);  // the device information, then list frames 1 and 2 came
  const auto sinceLastFrame = ended - dlg_->Link()->LastFrameTime();
  EXPECT_GE(sinceLastFrame, kWait);
  EXPECT_LT(sinceLastFrame, kWait * 3 / 2);
  EXPECT_EQ(dlg_->RowCount(), 0);
  EXPECT_FALSE(dlg_->OperationUnderWay());
}

// The line is lost halfway through an object and the instrument comes back
// on the same device path: the first press of 获取构件列表 lists it.
TEST_F(DunmereWindow, AnInstrumentBackAfterALostLineListsAtTheFirstPress) {
  const std::vector<sim::H476Object> objects = sim::MakeH476Store(30, 40, 5);
  StartInstrumentBehindLink(objects);
  OpenWindow();
  GetList(30);
  sim::H476Faults cut;
  cut.cutObject = 3;  // the third object stops halfway
  device_->SetFaults(cut);
  prompts_.QueueFiles({(dir_ / "out" / "all.HTD").string()});
  // Each reply comes in one frame of 17 bytes more than its data after the
  // sub-command: the device information and the list, then the objects.
  const std::uint64_t frame = objects[0].record.size() + 17;
  const std::uint64_t checks = (28 + 17) + (device_->ListData().size() + 17);
  const std::uint64_t before = dlg_->Link()->ParsedBytesForTest();
  prompts_.QueueDialog(kIddDunmereProgress, [&](plat::Dialog& d) {
    // half of the third object is in the window's hands when the line goes
    ASSERT_TRUE(WaitUntil([&] { return dlg_->Link()->ParsedBytesForTest() >= before + checks + 2 * frame + frame / 2; }));
    pty_->Stop();
    EXPECT_TRUE(WaitUntil([&] { return d.IsEnded(); }));
  });
  Press(kIdcTransferObjects);
  ASSERT_TRUE(WaitUntil([&] { return Shown("设备连接断开！"); }));
  ASSERT_FALSE(dlg_->Link()->IsPortOpen());

  StartInstrumentBehindLink(objects);
  ASSERT_TRUE(WaitUntil([&] { return dlg_->Link()->IsPortOpen(); }));
  GetList(30);
  EXPECT_EQ(Requests(), (std::vector<std::tuple<int, int, int>>{{4, 0, -1}, {4, 6, -1}}));
}

// Enter or Esc in the progress window ends the operation wholly: the window
// is idle, so a port that goes away afterwards is no operation's failure.
TEST_F(DunmereWindow, EscapeEndsTheOperationWholly) {
  const struct {
    const char* what;
    int silent;
    int button;
    int key;
  } cases[] = {{"list", 0x0406, kIdcGetObjectList, Qt::Key_Escape},
               {"transfer", 0x0407, kIdcTransferObjects, Qt::Key_Escape},
               {"delete", 0x0201, kIdcDeleteObjects, Qt::Key_Return}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OpenAgain(sim::MakeH476Store(3, 2, 4));
    device_->SetFaults({});
    GetList(3);
    sim::H476Faults f;
    f.silentRequests = {c.silent};
    device_->SetFaults(f);
    if (c.button == kIdcTransferObjects) prompts_.QueueFiles({(dir_ / "out" / "cut.HTD").string()});
    if (c.button == kIdcDeleteObjects) prompts_.QueueAnswer(plat::Answer::Yes);
    prompts_.QueueDialog(kIddDunmereProgress, [&](plat::Dialog& d) {
      ASSERT_TRUE(WaitUntil([&] { return !device_->Requests().empty() && device_->Requests().back().sub == (c.silent & 0xFF); }));
      QTest::keyClick(&d, static_cast<Qt::Key>(c.key));
      EXPECT_TRUE(d.IsEnded());
    });
    device_->ClearLog();
    Press(c.button);
    Settle();
    EXPECT_FALSE(dlg_->Busy());
    EXPECT_FALSE(dlg_->OperationUnderWay());
    EXPECT_FALSE(dlg_->TimerRunning());
    EXPECT_EQ(dlg_->RowCount(), c.button == kIdcDeleteObjects ? 0 : (c.button == kIdcGetObjectList ? 0 : 3));
    const std::size_t shown = Messages().size();
    pty_->Stop();
    ASSERT_TRUE(WaitUntil([&] { return !dlg_->Link()->IsPortOpen(); }));
    Settle();
    EXPECT_EQ(Messages().size(), shown) << ::testing::PrintToString(Messages());
  }
}

// Deleting asks first and names how many components go; No deletes nothing.
TEST_F(DunmereWindow, DeletingAsksFirst) {
  Open(sim::MakeH476Store(4, 1, 6));
  GetList(4);
  dlg_->SetRowChecked(1, false);
  device_->ClearLog();
  prompts_.QueueAnswer(plat::Answer::No);
  Press(kIdcDeleteObjects);
  Settle();
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0], "将删除仪器中的 3 个构件，删除后不能恢复。是否删除？");
  EXPECT_EQ(prompts_.Events().back().message.buttons, plat::Buttons::YesNo);
  EXPECT_EQ(prompts_.Events().back().message.defaultAnswer, plat::Answer::No);
  EXPECT_FALSE(dlg_->OperationUnderWay());
  // nothing went to the instrument: the next list's requests are the first it sees
  GetList(4);
  EXPECT_EQ(Requests(), (std::vector<std::tuple<int, int, int>>{{4, 0, -1}, {4, 6, -1}}));
  EXPECT_EQ(device_->ObjectCount(), 4u);
}

// A delete or transfer acts only on the instrument and the list it was
// confirmed for: the port going away while its question or save dialog
// shows (another instrument back under the same port name), or the
// instrument answering with another number or another list, cancels it
// before anything is deleted or fetched, and the window says so.
TEST_F(DunmereWindow, AConfirmedStepActsOnlyOnTheInstrumentAndListItWasConfirmedFor) {
  const std::string portLost = "设备连接断开！", changed = "仪器或其中的构件已经改变，请重新获取构件列表！";
  const std::string question = "将删除仪器中的 1 个构件，删除后不能恢复。是否删除？";
  struct Case {
    const char* what;
    int button;
    std::function<void()> change;  // while the question or the save dialog shows
    std::string message;
    std::size_t objectsThen;  // on the instrument there afterwards
  };
  const auto swapInstrument = [&] {
    pty_->Stop();
    ASSERT_TRUE(WaitUntil([&] { return !dlg_->Link()->IsPortOpen() && dlg_->RowCount() == 0; }));
    StartInstrumentBehindLink(sim::MakeH476Store(8, 2, 7));
    device_->SetInstrumentNumber("K70000008");
    ASSERT_TRUE(WaitUntil([&] { return dlg_->Link()->IsPortOpen(); }));
  };
  const auto anotherNumber = [&] { device_->SetInstrumentNumber("K70000008"); };
  const auto anotherList = [&] { device_->SetObjects(sim::MakeH476Store(6, 2, 10)); };
  const Case cases[] = {
      {"delete, another instrument on the port", kIdcDeleteObjects, swapInstrument, portLost, 8},
      {"transfer, another instrument on the port", kIdcTransferObjects, swapInstrument, portLost, 8},
      {"delete, another number", kIdcDeleteObjects, anotherNumber, changed, 6},
      {"transfer, another number", kIdcTransferObjects, anotherNumber, changed, 6},
      {"delete, another list", kIdcDeleteObjects, anotherList, changed, 6},
      {"transfer, another list", kIdcTransferObjects, anotherList, changed, 6},
  };
  const std::string path = (dir_ / "out" / "other.HTD").string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dlg_.reset();
    pty_.reset();
    prompts_.Clear();
    StartInstrumentBehindLink(sim::MakeH476Store(6, 2, 9));
    OpenWindow();
    GetList(6);
    for (int r = 1; r < 6; ++r) dlg_->SetRowChecked(r, false);  // C00006 alone
    prompts_.Clear();
    prompts_.QueueMeanwhile(c.change);
    if (c.button == kIdcDeleteObjects) prompts_.QueueAnswer(plat::Answer::Yes);
    else prompts_.QueueFiles({path});
    // the instrument is asked whether it is still the one listed
    if (c.message == changed) prompts_.QueueDialog(kIddDunmereProgress, UntilClosed());
    device_->ClearLog();
    Press(c.button);
    ASSERT_TRUE(WaitUntil([&] { return Shown(c.message); })) << ::testing::PrintToString(Messages());
    Settle();
    std::vector<std::string> expected{c.message};
    if (c.button == kIdcDeleteObjects) expected.insert(expected.begin(), question);
    EXPECT_EQ(Messages(), expected);
    EXPECT_TRUE(prompts_.AllAnswersUsed());
    EXPECT_TRUE(prompts_.Unexpected().empty());
    // nothing deleted or fetched, no file, and the list is gone with its ticks
    for (const auto& [command, sub, index] : Requests()) EXPECT_EQ(command, 4) << sub << " " << index;
    for (const auto& [command, sub, index] : Requests()) EXPECT_NE(sub, 7) << index;
    EXPECT_EQ(device_->ObjectCount(), c.objectsThen);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(dlg_->RowCount(), 0);
    EXPECT_FALSE(dlg_->OperationUnderWay());
    // ready for the list of the instrument there now
    GetList(static_cast<int>(c.objectsThen));
  }
}

// A reply is taken only for the request that waits for it: an object that
// comes after its transfer gave up is not taken for the object the next
// transfer asks for.
TEST_F(DunmereWindow, ALateReplyIsNeverTakenForAnotherObject) {
  const std::vector<sim::H476Object> objects = sim::MakeH476Store(6, 2, 3);
  Open(objects);
  GetList(6);
  const auto tickOnly = [&](int row) {
    for (int r = 0; r < 6; ++r) dlg_->SetRowChecked(r, r == row);
  };
  tickOnly(4);  // C00002
  sim::H476Faults hold;
  hold.heldRequests = {0x0407};
  device_->SetFaults(hold);
  dlg_->SetReplyWait(std::chrono::milliseconds(400));
  const std::string first = (dir_ / "out" / "first.HTD").string(), second = (dir_ / "out" / "second.HTD").string();
  prompts_.QueueFiles({first});
  prompts_.QueueDialog(kIddDunmereProgress, UntilClosed());
  Press(kIdcTransferObjects);
  ASSERT_TRUE(WaitUntil([&] { return Shown("仪器没有响应！"); })) << ::testing::PrintToString(Messages());

  tickOnly(1);  // C00005
  dlg_->SetReplyWait(std::chrono::seconds(10));
  prompts_.QueueFiles({second});
  prompts_.QueueDialog(kIddDunmereProgress, [&](plat::Dialog& d) {
    // both objects held: C00002's answer comes first, then C00005's
    ASSERT_TRUE(WaitUntil([&] { return device_->HeldReplies() == 2; }));
    device_->ReleaseHeldReplies();
    pty_->Wake();
    UntilClosed()(d);
  });
  Press(kIdcTransferObjects);
  ASSERT_TRUE(WaitUntil([&] { return Shown("数据传输完毕！"); })) << ::testing::PrintToString(Messages());
  EXPECT_EQ(Messages(), (std::vector<std::string>{"仪器没有响应！", "数据传输完毕！"}));
  EXPECT_FALSE(fs::exists(first));
  CHTFile got;
  got.Load(second);
  ASSERT_EQ(got.m_Header.m_CompCount, 1);
  EXPECT_EQ(plat::GetField(got.m_Components[0].m_Name), "C00005");
}

// A transfer that passes what a data file holds (32767 test areas) saves
// what fits and says what was left, never that the data are bad.
TEST_F(DunmereWindow, ATransferPastWhatAFileHoldsSavesWhatFits) {
  Open(sim::MakeH476Store(821, 40, 4));  // 40 areas each: 819 fill 32760 of them
  GetList(821);
  const std::string path = (dir_ / "out" / "full.HTD").string();
  prompts_.QueueFiles({path});
  prompts_.QueueDialog(kIddDunmereProgress, UntilClosed());
  device_->ClearLog();
  Press(kIdcTransferObjects);
  const std::string told = "一个数据文件最多容纳 32767 个构件和 32767 个测区：已保存 819 个构件，其余 2 个构件没有传输。";
  ASSERT_TRUE(WaitUntil([&] { return Shown(told); }, 60000)) << ::testing::PrintToString(Messages());
  Settle();
  EXPECT_EQ(Messages(), std::vector<std::string>{told});
  EXPECT_EQ(Requests().size(), 2u + 820u);  // the instrument, its list, and the objects up to the first that did not fit
  CHTFile got;
  got.Load(path);
  EXPECT_EQ(got.m_Header.m_CompCount, 819);
  EXPECT_EQ(got.m_Header.m_AreaTotal, 819 * 40);
  EXPECT_EQ(plat::GetField(got.m_Components.back().m_Name), "C00819");
}

// Enter in the window ends it as Esc does, wherever the focus is (the window
// has no default button; Space presses a button with the focus).
TEST_F(DunmereWindow, EnterEndsTheWindowAsEscapeDoes) {
  const struct {
    const char* what;
    int focus;
    Qt::Key key;
  } cases[] = {{"Enter on the list", kIdcObjectList, Qt::Key_Return},
               {"Enter of the keypad on 全选", kIdcSelectAll, Qt::Key_Enter},
               {"Enter on 删除构件", kIdcDeleteObjects, Qt::Key_Return},
               {"Esc", kIdcObjectList, Qt::Key_Escape}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OpenAgain(sim::MakeH476Store(2, 1, 1));
    GetList(2);
    dlg_->activateWindow();
    dlg_->Item(c.focus)->setFocus();
    ASSERT_TRUE(WaitUntil([&] { return dlg_->focusWidget() == dlg_->Item(c.focus); }));
    device_->ClearLog();
    QTest::keyClick(dlg_->Item(c.focus), c.key, c.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    EXPECT_TRUE(dlg_->IsEnded());
    Settle();
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(device_->Requests().empty());  // no button was pressed
    EXPECT_EQ(device_->ObjectCount(), 2u);
  }
}

// The frameless progress window stands over the middle of the window.
TEST_F(DunmereWindow, TheProgressIsCentredOnTheWindow) {
  Open(sim::MakeH476Store(2, 1, 1));
  for (const QPoint at : {QPoint(420, 310), QPoint(30, 500)}) {
    dlg_->move(at);
    Settle();
    QPoint progressCentre, windowCentre;
    prompts_.QueueDialog(kIddDunmereProgress, [&](plat::Dialog& d) {
      progressCentre = d.frameGeometry().center();
      windowCentre = dlg_->frameGeometry().center();
      UntilClosed()(d);
    });
    Press(kIdcGetObjectList);
    ASSERT_TRUE(WaitUntil([&] { return dlg_->RowCount() == 2 && !dlg_->OperationUnderWay(); }));
    EXPECT_LE((progressCentre - windowCentre).manhattanLength(), 2) << at.x() << "," << at.y();
  }
}

TEST_F(DunmereWindow, NoInstrument) {
  ::setenv(plat::kSerialPortsVariable, "9=/nonexistent/tty,10C4:EA60", 1);
  OpenWindow();
  ASSERT_TRUE(WaitUntil([&] { return Shown("未连接仪器设备！"); }));
  EXPECT_EQ(Messages().size(), 1u);
  dlg_->Click(kIdcGetObjectList);  // tries again
  ASSERT_TRUE(WaitUntil([&] { return Messages().size() == 2; }));
  EXPECT_EQ(Messages().back(), "未连接仪器设备！");
  EXPECT_FALSE(dlg_->Busy());
  // Without any port list the driver is missing.
  ::unsetenv(plat::kSerialPortsVariable);
  dlg_->Click(kIdcDeleteObjects);
  ASSERT_TRUE(WaitUntil([&] { return Messages().size() == 4; }));
  EXPECT_EQ(Messages()[2], "打开注册表失败，请检查无线驱动是否安装完成！");
  EXPECT_EQ(Messages()[3], "未连接仪器设备！");
}

TEST_F(DunmereWindow, EnglishTexts) {
  const std::string english = SetUpDunmereLanguage(dir_.string(), "ENGLISH");
  Open(sim::MakeH476Store(2, 1, 1), english);
  EXPECT_EQ(dlg_->windowTitle().toStdString(), "Data Transmit");
  EXPECT_EQ(dlg_->GetItemText(kIdcTransferObjects), "Transmit");
  EXPECT_EQ(dlg_->GetItemText(kIdcSelectAll), "Check All");
  std::string text = "?";
  prompts_.QueueDialog(kIddDunmereProgress, [&](plat::Dialog& d) {
    text = d.GetItemText(kIdcProgressText);
    UntilClosed()(d);
  });
  Press(kIdcGetObjectList);
  ASSERT_TRUE(WaitUntil([&] { return dlg_->RowCount() == 2 && !dlg_->OperationUnderWay(); }));
  EXPECT_EQ(text, "Getting the object list, please wait...");
  EXPECT_EQ(dlg_->List()->headerItem()->text(0).toStdString(), "Object No.");
  EXPECT_EQ(dlg_->List()->headerItem()->text(1).toStdString(), "Test Time");
  Press(kIdcSelectAll);  // clears every row
  Press(kIdcTransferObjects);
  EXPECT_EQ(Messages().back(), "Please select the object!");
  // the save dialog speaks English too
  dlg_->SetRowChecked(0, true);
  prompts_.QueueFileCancel();
  Press(kIdcTransferObjects);
  ASSERT_FALSE(prompts_.FileRequests().empty());
  EXPECT_EQ(prompts_.FileRequests().back().title, "Save As");
  EXPECT_EQ(prompts_.FileRequests().back().filter, "Rebound data files (*.HTD)|*.HTD||");
  // the About box
  std::string title, ok, version;
  prompts_.QueueDialog(kIddDunmereAbout, [&](plat::Dialog& d) {
    title = d.windowTitle().toStdString();
    ok = d.GetItemText(plat::kIdOk);
    version = d.GetItemText(dunmere_about::Version);
    QTest::keyClick(&d, Qt::Key_Return);
  });
  dlg_->ShowAbout();
  EXPECT_EQ(title, "About Dunmere");
  EXPECT_EQ(ok, "OK");
  EXPECT_EQ(version, "Dunmere, version 1.0");
  EXPECT_TRUE(prompts_.Unexpected().empty());

  // every message the windows use has an English text: none of it Chinese,
  // its punctuation neither (no full-width "！", "，" or "。")
  for (const HammerMessage& m : HammerMessages()) {
    const QString shown = QString::fromStdString(LoadLangMessage(m.number, english));
    EXPECT_FALSE(shown.isEmpty()) << m.number;
    for (QChar c : shown) {
      const char16_t u = c.unicode();
      EXPECT_FALSE((u >= 0x2E80 && u <= 0x9FFF) || (u >= 0xFF00 && u <= 0xFFEF)) << m.number << " " << shown.toStdString();
    }
  }
  EXPECT_EQ(LoadLangMessage(89, english).find("registry"), std::string::npos);
}

TEST(DunmereStart, ReboundStartsThisProgram) {
  // Rebound's "导入H476数据..." starts "\\Tools\\Dunmere.exe" of its program folder.
  const std::string program = plat::JoinPath(SUITE_DIR, "\\Tools\\Dunmere.exe");
  EXPECT_EQ(program, std::string(SUITE_DIR) + "/Tools/Dunmere");
  EXPECT_EQ(::access(program.c_str(), X_OK), 0);
}

TEST(DunmereStart, LanguageFilesAndCommandLine) {
  const fs::path dir = fs::temp_directory_path() / ("dunmere_lang_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  RegisterDunmereResources();
  const std::string chinese = (dir / "Language_Ch.ini").string(), english = (dir / "Language_Eng.ini").string();
  EXPECT_EQ(SetUpDunmereLanguage(dir.string(), ""), chinese);
  ASSERT_TRUE(fs::exists(chinese));
  ASSERT_TRUE(fs::exists(english));
  const std::string bytes = plat::ReadFileBytes(chinese);
  EXPECT_EQ(bytes.substr(0, 10), "[String]\r\n");
  EXPECT_NE(bytes.find(plat::Utf8ToGbk("IDD102_1006=删除构件\r\n")), std::string::npos);
  EXPECT_EQ(LoadLangMessage(98, chinese), "修改蓝牙模块PIN码失败！");
  EXPECT_EQ(LoadLangMessage(45, english), "Data transmission is finished!");
  EXPECT_EQ(LoadLangMessage(67, english), "Failed to delete the objects!");
  EXPECT_EQ(LoadLangMessage(93, english), "Deleting data, please keep the instrument switched on!");
  EXPECT_EQ(LoadLangMessage(94, english), "Getting the object list, please wait...");
  EXPECT_EQ(LoadLangMessage(42, english), "Rebound method");
  EXPECT_EQ(LoadLangMessage(99, chinese), "仪器没有响应！");
  EXPECT_EQ(LoadLangMessage(99, english), "The instrument does not answer!");

  EXPECT_EQ(SetUpDunmereLanguage(dir.string(), "ENGLISH"), english);
  EXPECT_EQ(SetUpDunmereLanguage(dir.string(), "ENGLISH and more"), english);
  EXPECT_EQ(SetUpDunmereLanguage(dir.string(), "english"), chinese);
  EXPECT_EQ(SetUpDunmereLanguage(dir.string(), "CHINESE"), chinese);
  // an edited file is kept; what it lacks (a file of an earlier version) the windows take from their own texts
  plat::WriteFileSafely(english, "[MSG]\r\nMSG_45=done\r\n");
  SetUpDunmereLanguage(dir.string(), "ENGLISH");
  EXPECT_EQ(LoadLangMessage(45, english), "done");
  EXPECT_EQ(DunmereMessage(45, english), "done");
  EXPECT_EQ(DunmereMessage(99, english), "The instrument does not answer!");
  plat::WriteFileSafely(chinese, "[MSG]\r\n");
  EXPECT_EQ(DunmereMessage(102, chinese), "将删除仪器中的 %d 个构件，删除后不能恢复。是否删除？");
  // a file missing beside the program (a folder that cannot be written) is read from its built-in copy
  fs::remove(english);
  EXPECT_EQ(LoadLangMessage(45, english), "Data transmission is finished!");
  fs::remove_all(dir);
}

// Qt's own texts follow the start's language: English buttons for an
// English start, Qt's Chinese (and Chinese dates) for a Chinese one.
TEST(DunmereStart, QtsOwnTextsFollowTheLanguage) {
  EXPECT_TRUE(ChoosesEnglish("ENGLISH"));
  EXPECT_FALSE(ChoosesEnglish("CHINESE"));
  EXPECT_FALSE(ChoosesEnglish(""));
  struct Case {
    bool english;
    QStringList okYesNo;
    const char* cancel;
    QLocale::Language dates;
  } cases[] = {{true, {"OK", "&Yes", "&No"}, "Cancel", QLocale::English}, {false, {"确定", "是(&Y)", "否(&N)"}, "取消", QLocale::Chinese}};
  for (const Case& c : cases) {
    InstallDunmereTranslations(c.english);
    plat::QtPrompts real;
    QStringList texts;
    WhenShown<QMessageBox>([&](QMessageBox* box) {
      texts << box->button(QMessageBox::Ok)->text();
      box->button(QMessageBox::Ok)->click();
    });
    real.Message({"?", "Dunmere", plat::Buttons::Ok, plat::Icon::None});
    WhenShown<QMessageBox>([&](QMessageBox* box) {
      texts << box->button(QMessageBox::Yes)->text() << box->button(QMessageBox::No)->text();
      box->button(QMessageBox::No)->click();
    });
    real.Message({"?", "Dunmere", plat::Buttons::YesNo, plat::Icon::Question});
    EXPECT_EQ(texts, c.okYesNo);
    QDialogButtonBox box(QDialogButtonBox::Cancel);
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text().toStdString(), c.cancel);
    QDateEdit picker;
    EXPECT_EQ(picker.locale().language(), c.dates);
  }
  InstallDunmereTranslations(false);
}
