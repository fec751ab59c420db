// Dunmere's instrument settings dialog against the simulated H476 on a
// pseudo-terminal: every page's reads and writes, the write frames the
// instrument receives, the result messages, the input checks that send
// nothing, the pending operations, and the records on their own.
#include <QGroupBox>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTest>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>

#include "DunmereApp.h"
#include "DunmereDlg.h"
#include "DunmereResources.h"
#include "HammerLang.h"
#include "HammerProtocol.h"
#include "SettingsRecords.h"
#include "SystemConfigureDlg.h"
#include "DialogSteps.h"
#include "InstrumentWindowTest.h"
#include "h476/H476Device.h"
#include "text/GbkText.h"
#include "ui/Prompts.h"

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using namespace h476;

TEST(SettingsRecords, RecordsOfTheirExactLengthOnly) {
  Bytes system{0x01, 2, 30, 1, 3};
  const float calibration = 2.5f;
  std::uint8_t le[4];
  std::memcpy(le, &calibration, 4);
  system.insert(system.end(), le, le + 4);
  system.insert(system.end(), {0x00, 0x1B, 0x35, 0x0A, 0xC4, 0xF2, 0x00, 0x02, 1});
  SystemParaRecord s;
  ASSERT_TRUE(SystemParaRecord::Parse(system, s));
  EXPECT_EQ(s.language, 2);
  EXPECT_EQ(s.powerOffMinutes, 30);
  EXPECT_EQ(s.calibration, 2.5f);
  EXPECT_EQ(s.printer[5], 0xF2);
  EXPECT_EQ(s.exportFormat, 2);
  EXPECT_EQ(s.manualRebound, 1);
  for (Bytes wrong : {Bytes(system.begin(), system.end() - 1), [&] { Bytes b = system; b.push_back(0); return b; }(),
                      [&] { Bytes b = system; b[0] = 0x02; return b; }()}) {
    SystemParaRecord untouched;
    EXPECT_FALSE(SystemParaRecord::Parse(wrong, untouched));
    EXPECT_EQ(untouched.language, 0);
  }
  const Bytes service{0x03, 0, 0, 1, 65, 0, 1, 0x86, 0xA0, 0, 0, 0, 7, 0x07, 0xDF, 3, 9, 0, 0, 0};
  ServiceParaRecord v;
  ASSERT_TRUE(ServiceParaRecord::Parse(service, v));
  EXPECT_EQ(v.powerOns, 321u);
  EXPECT_EQ(v.impacts, 100000u);
  EXPECT_EQ(v.year, 2015);
  EXPECT_FALSE(ServiceParaRecord::Parse(Bytes(service.begin(), service.end() - 3), v));
  ScanParaRecord scan;
  EXPECT_FALSE(ScanParaRecord::Parse(Bytes(18, 0x02), scan));
  EXPECT_TRUE(ScanParaRecord::Parse([] { Bytes b(19, 7); b[0] = 0x02; return b; }(), scan));
  EXPECT_EQ(scan.Lower(), 7);
}

TEST(SettingsRecords, TextsAsTheInstrumentTakesThem) {
  EXPECT_EQ(NamingRuleText(std::array<std::uint8_t, 10>{10, 11, 0, 0, 0, 0, 0, 0, 0, 1}), "AB00000001");
  EXPECT_EQ(NamingRuleText(std::array<std::uint8_t, 10>{36, 39, 40, 200, 0, 0, 0, 0, 0, 0}), "+_000000");
  using Codes = std::array<std::uint8_t, 10>;
  EXPECT_EQ(NamingRuleCodes("AB"), (Codes{10, 11, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(NamingRuleCodes("ab"), (Codes{0x61, 0x62, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(NamingRuleCodes(""), (Codes{0x20, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(NamingRuleCodes("Z+-#_0123456"), (Codes{35, 36, 37, 38, 39, 0, 1, 2, 3, 4}));
  using Number = std::array<std::uint8_t, 9>;
  EXPECT_EQ(InstrumentNumberBytes("123"), (Number{'K', '7', '1', '2', '3', 0, 0, 0, 0}));
  EXPECT_EQ(InstrumentNumberBytes("123456789"), (Number{'K', '7', '1', '2', '3', '4', '5', '6', '7'}));
  // texts go as GBK bytes only when every character is one GBK holds and none is a control character
  using Fault = InstrumentText::Fault;
  const struct {
    const char* typed;
    Fault fault;
    const char* character;
  } texts[] = {{"H476-01", Fault::None, ""},    {"回弹仪 ?", Fault::None, ""},   {"测试😀", Fault::CodePage, "😀"},
               {"ÿ", Fault::CodePage, "ÿ"},     {"a\tb", Fault::Control, ""},  {"a\x7F", Fault::Control, ""},
               {"a\u0085", Fault::Control, ""}, {"", Fault::None, ""}};
  for (const auto& t : texts) {
    const InstrumentText got = ToInstrumentText(t.typed);
    EXPECT_EQ(got.fault, t.fault) << t.typed;
    EXPECT_EQ(got.character, t.character) << t.typed;
    if (t.fault == Fault::None) EXPECT_EQ(got.gbk, plat::Utf8ToGbk(t.typed)) << t.typed;
  }
  // PINs of 4 to 16 digits
  for (const char* pin : {"1234", "000000", "0123456789012345"}) EXPECT_TRUE(IsBluetoothPin(pin)) << pin;
  for (const char* pin : {"", "123", "12ab", "1234 ", "01234567890123456", "１２３４"}) EXPECT_FALSE(IsBluetoothPin(pin)) << pin;
  // the calibration value as typed: 0 to 100, at most one decimal, nothing rounded into either
  const std::pair<const char*, float> calibrations[] = {{" 2.5 ", 2.5f}, {"0", 0.0f}, {"100", 100.0f}, {"100.0", 100.0f},
                                                         {"080.1", 80.1f}};
  for (const auto& [typed, value] : calibrations) {
    float f = -1;
    EXPECT_TRUE(ParseCalibration(typed, f)) << typed;
    EXPECT_EQ(f, value) << typed;
  }
  for (const char* bad : {"2.5x", "", "abc", "1e300", "nan", "100.0000001", "99.99999999", "-0", "1e-50", "+5", "100.1",
                          "2.55", ".5", "5.", "-5", "1,5"}) {
    float f = -1;
    EXPECT_FALSE(ParseCalibration(bad, f)) << bad;
  }
  EXPECT_TRUE(IsNamingRule("AB+-#_0123"));
  for (const char* bad : {"", "ab", "AB 1", "AB+-#_01234"}) EXPECT_FALSE(IsNamingRule(bad)) << bad;
  EXPECT_EQ(SettingsResultMessage(1, true), 49);
  EXPECT_EQ(SettingsResultMessage(1, false), 68);
  EXPECT_EQ(SettingsResultMessage(16, false), 83);
  EXPECT_EQ(SettingsResultMessage(19, false), 87);
  EXPECT_EQ(SettingsResultMessage(20, true), 95);
  EXPECT_EQ(SettingsResultMessage(21, false), 98);
}

namespace {

class SettingsDialog : public InstrumentWindowTest<CSystemConfigureDlg> {
 protected:
  SettingsDialog() : InstrumentWindowTest("settings_test") {}
  void SetUp() override {
    InstrumentWindowTest::SetUp();
    RegisterDunmereResources();
    lang_ = SetUpDunmereLanguage(dir_.string(), "");
  }
  void StartInstrument() { StartLine(device_, 3); }
  // The instrument on a new terminal behind a device path that stays the same.
  void StartInstrumentBehindLink() { StartLineBehindLink(device_, 3); }
  // A click on a button, as the user makes it.
  static void Click(plat::ControlHost& host, int id) { QTest::mouseClick(host.Item(id), Qt::LeftButton); }
  // Reads every page that has a read, as its button does.
  void ReadAllPages() {
    CDeviceInfoDlg& info = dlg_->DeviceInfoPage();
    Click(info, 1049);
    ASSERT_TRUE(WaitUntil([&] { return info.HasRead(); }));
    const std::pair<CSettingsPage*, int> reads[] = {
        {&dlg_->SystemParaPage(), 1035}, {&dlg_->ScanParaPage(), 1054}, {&dlg_->ServiceParaPage(), 1100}};
    for (const auto& [page, button] : reads) {
      Click(*page, button);
      ASSERT_TRUE(WaitUntil([page = page] { return page->HasRead(); }));
    }
  }
  void Open() {
    dlg_ = std::make_unique<CSystemConfigureDlg>(lang_);
    dlg_->Create();
  }
  // Runs `press`, then waits for `messages` more message boxes and a quiet line.
  void Press(const std::function<void()>& press, std::size_t messages = 1) {
    const std::size_t before = Messages().size();
    press();
    ASSERT_TRUE(WaitUntil([&] { return Messages().size() >= before + messages; }))
        << ::testing::PrintToString(Messages());
    ASSERT_TRUE(Quiet());
  }
  // Waits until the dialog has nothing under way and the line has come to
  // rest: whatever it would still send has reached the instrument.
  bool Quiet() {
    return Settle([this] {
      return dlg_->PendingOperations() == 0 && dlg_->AwaitedResults() == 0 && (!dlg_->Link() || dlg_->Link()->Idle());
    });
  }
  struct Seen {
    int command, sub;
    Bytes payload;
    bool authOk;
    bool operator==(const Seen&) const = default;
  };
  // The requests the instrument received since the log was cleared.
  std::vector<Seen> Requests() const {
    std::vector<Seen> out;
    for (const auto& r : device_.Requests()) out.push_back({r.command, r.sub, r.payload, r.authOk || !r.hasAuth});
    return out;
  }
  static Seen DeviceInfoRequest() { return {0x04, 0x00, {0}, true}; }
  static Seen Write(int sub, Bytes payload) { return {0x03, sub, std::move(payload), true}; }

  std::string lang_;
  sim::H476Device device_;
};

}  // namespace

TEST_F(SettingsDialog, ReadsShowTheInstrumentsValues) {
  StartInstrument();
  Open();
  EXPECT_EQ(dlg_->windowTitle().toStdString(), "系统设置");
  EXPECT_EQ(dlg_->VisiblePage(), kIddDeviceInfo);
  // nothing is read by itself, and switching pages sends nothing
  for (int button : {kIdcShowSystemPara, kIdcShowScanPara, kIdcShowServicePara, kIdcShowBluetooth, kIdcShowDeviceInfo})
    dlg_->Click(button);
  ASSERT_TRUE(Quiet());
  EXPECT_TRUE(device_.Requests().empty());
  EXPECT_EQ(dlg_->VisiblePage(), kIddDeviceInfo);
  CDeviceInfoDlg& info = dlg_->DeviceInfoPage();
  EXPECT_EQ(info.GetItemText(1010), "0");
  EXPECT_EQ(info.GetItemText(1017), "");

  info.Click(1049);
  ASSERT_TRUE(WaitUntil([&] { return info.GetItemText(1017) == "1234567"; }));
  EXPECT_EQ(Requests(), std::vector<Seen>{DeviceInfoRequest()});
  EXPECT_EQ(info.GetItemText(1057), "15");  // software version 3, 2, 1, 5
  EXPECT_EQ(info.GetItemText(1053), "3");
  EXPECT_EQ(info.GetItemText(1064), "02");   // storage format 1, 0, 0, 2: "%d%d"
  EXPECT_EQ(info.GetItemText(1014), "3");
  EXPECT_EQ(info.GetItemText(1071), "32768");
  EXPECT_TRUE(Messages().empty());  // showing is not a write: no result box

  CSystemParaDlg& sys = dlg_->SystemParaPage();
  sys.Click(1035);
  ASSERT_TRUE(WaitUntil([&] { return sys.GetItemText(1037) == "80.0"; }));
  EXPECT_EQ(sys.ComboText(1030, sys.ComboGetSel(1030)), "中音量");
  EXPECT_EQ(sys.ComboText(1027, sys.ComboGetSel(1027)), "开");
  EXPECT_EQ(sys.ComboGetSel(1033), 1);
  EXPECT_EQ(sys.GetItemText(1067), "10");
  EXPECT_EQ(sys.GetItemText(1043), "00");
  EXPECT_EQ(sys.GetItemText(1045), "1B");
  EXPECT_EQ(sys.GetItemText(1049), "F2");
  EXPECT_EQ(sys.GetItemText(1024), "");  // the backlight is never reported

  CScanParaDlg& scan = dlg_->ScanParaPage();
  EXPECT_EQ(scan.ComboCount(1076), 15);
  scan.Click(1054);
  ASSERT_TRUE(WaitUntil([&] { return scan.GetItemText(1086) == "AB00000001"; }));
  EXPECT_EQ(scan.GetItemText(1087), "10");
  EXPECT_EQ(scan.ComboText(1080, scan.ComboGetSel(1080)), "水平0");
  EXPECT_EQ(scan.ComboText(1084, scan.ComboGetSel(1084)), "回弹法");  // method 16
  EXPECT_EQ(scan.GetItemText(1089), "60");
  EXPECT_EQ(scan.GetItemText(1090), "20");

  CServiceParaDlg& service = dlg_->ServiceParaPage();
  EXPECT_EQ(service.GetDate(1056), QDate(1899, 12, 30));
  service.Click(1100);
  ASSERT_TRUE(WaitUntil([&] { return service.GetItemText(1047) == "100000"; }));
  EXPECT_EQ(service.GetItemText(1094), "321");
  EXPECT_EQ(service.GetItemText(1098), "2500");
  EXPECT_EQ(service.GetDate(1056), QDate(2023, 6, 1));
}

TEST_F(SettingsDialog, EveryWriteCarriesFreshAuthenticationAndShowsItsResult) {
  StartInstrument();
  Open();
  ReadAllPages();
  CDeviceInfoDlg& info = dlg_->DeviceInfoPage();
  CSystemParaDlg& sys = dlg_->SystemParaPage();
  CScanParaDlg& scan = dlg_->ScanParaPage();
  CServiceParaDlg& service = dlg_->ServiceParaPage();
  CBluetoothSetDlg& bt = dlg_->BluetoothPage();
  struct Case {
    const char* what;
    std::function<void()> press;
    Seen write;
    const char* message;
    std::size_t messages = 1;  // the question before it, and the result
  };
  const Case cases[] = {
      {"instrument number", [&] { info.TypeText(1017, "7654321"); info.Click(1018); },
       Write(0x00, {'K', '7', '7', '6', '5', '4', '3', '2', '1'}), "修改仪器编号成功！"},
      {"hardware version", [&] { info.TypeText(1010, "3"); info.TypeText(1012, "4"); info.TypeText(1014, "-1"); info.Click(1015); },
       Write(0x02, {3, 4, 0xFF, 0xFF}), "修改硬件版本号成功！"},
      {"encryption key", [&] { dlg_->Click(kIdcWriteKey); }, Write(0x01, {}), "写入加密密钥成功！"},
      {"language", [&] { sys.ChooseItem(1022, 2); sys.Click(1020); }, Write(0x04, {2}), "修改系统语言成功！"},
      {"backlight", [&] { sys.TypeText(1024, "55"); sys.Click(1025); }, Write(0x05, {55}), "修改背光亮度成功！"},
      {"Bluetooth upload", [&] { sys.ChooseItem(1027, 0); sys.Click(1028); }, Write(0x06, {0}), "修改蓝牙上传状态成功！"},
      {"voice", [&] { sys.ChooseItem(1030, 3); sys.Click(1031); }, Write(0x07, {3}), "修改语音报数设置成功！"},
      {"power-off on", [&] { sys.ChooseItem(1033, 1); sys.TypeText(1067, "30"); sys.Click(1034); }, Write(0x08, {30}),
       "修改定时关机设置成功！"},
      {"power-off off", [&] { sys.ChooseItem(1033, 0); sys.TypeText(1067, "x"); sys.Click(1034); }, Write(0x08, {0}),
       "修改定时关机设置成功！"},
      {"calibration", [&] { sys.TypeText(1037, "2.5"); sys.Click(1038); }, Write(0x09, {0x00, 0x00, 0x20, 0x40}),
       "修改回弹校准值成功！"},
      {"export format", [&] { sys.ChooseItem(1040, 2); sys.Click(1041); }, Write(0x0B, {0x00, 0x02}), "修改数据导出格式成功！"},
      {"manual rebound", [&] { sys.ChooseItem(1050, 1); sys.Click(1051); }, Write(0x11, {1}), "写入手动修改回弹值设置成功！"},
      {"scan parameters",
       [&] {
         scan.ChooseItem(1076, 3);
         scan.TypeText(1086, "AB");
         scan.TypeText(1087, "12");
         scan.ChooseItem(1078, 1);
         scan.ChooseItem(1080, 8);
         scan.ChooseItem(1082, 1);
         scan.ChooseItem(1084, 1);
         scan.TypeText(1089, "200");
         scan.TypeText(1090, "20");
         scan.Click(1091);
       },
       Write(0x0C, {3, 10, 11, 0, 0, 0, 0, 0, 0, 0, 0, 12, 1, 8, 1, 1, 200, 20}), "修改扫描参数成功！"},
      {"last service", [&] { service.Click(1045); }, Write(0x0D, {}), "更新最后一次维修参数成功！"},
      {"total impacts", [&] { service.TypeText(1047, "100000"); service.Click(1048); }, Write(0x0E, {0x00, 0x01, 0x86, 0xA0}),
       "修改总的弹击次数成功！"},
      {"Bluetooth name", [&] { bt.TypeText(1067, "H476-01"); bt.Click(1007); },
       Write(0x12, {0, 7, 'H', '4', '7', '6', '-', '0', '1', 0}), "修改蓝牙模块名称成功！"},
      {"Bluetooth PIN", [&] { bt.TypeText(1068, "1234"); bt.Click(1008); }, Write(0x12, {1, 4, '1', '2', '3', '4', 0}),
       "修改蓝牙模块PIN码成功！"},
      {"defaults", [&] { dlg_->Click(kIdcRestoreDefaults); }, Seen{0x02, 0x02, {0}, true}, "恢复系统默认设置成功！", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    device_.ClearLog();
    if (c.messages == 2) prompts_.QueueAnswer(plat::Answer::Yes);  // the question before it
    Press(c.press, c.messages);
    EXPECT_EQ(Messages().back(), c.message);
    // the device information first: the write's block is made from it
    EXPECT_EQ(Requests(), (std::vector<Seen>{DeviceInfoRequest(), c.write}));
  }
  // what the instrument keeps
  EXPECT_EQ(device_.BluetoothName(), "H476-01");
  EXPECT_EQ(device_.BluetoothPin(), "1234");
  EXPECT_EQ(device_.Backlight(), 80);  // the defaults were restored last
  EXPECT_EQ(device_.DeviceInfo()[2], '7');

  // the printer address has no write: the request and nothing after it
  device_.ClearLog();
  const std::size_t shown = Messages().size();
  sys.Click(1044);
  ASSERT_TRUE(WaitUntil([&] { return !device_.Requests().empty(); }));
  ASSERT_TRUE(Quiet());
  EXPECT_EQ(Requests(), std::vector<Seen>{DeviceInfoRequest()});
  EXPECT_EQ(Messages().size(), shown);

  // the scan record reads back as written, the method as the instrument's code
  scan.Click(1054);
  ASSERT_TRUE(WaitUntil([&] { return scan.ComboGetSel(1076) == 0; }));  // restored defaults
  EXPECT_EQ(device_.ScanRecord()[15], kMethodRebound);
}

TEST_F(SettingsDialog, RefusedWritesAndTwoButtonsBeforeTheReply) {
  StartInstrument();
  Open();
  CSystemParaDlg& sys = dlg_->SystemParaPage();
  // a value the instrument does not have is refused by it
  sys.Click(1035);
  ASSERT_TRUE(WaitUntil([&] { return sys.GetItemText(1037) == "80.0"; }));
  sim::H476Faults refuse;
  refuse.refuseAll = true;
  device_.SetFaults(refuse);
  Press([&] { sys.Click(1020); });
  EXPECT_EQ(Messages().back(), "修改系统语言失败！");
  dlg_->BluetoothPage().TypeText(1068, "1234");
  Press([&] { dlg_->BluetoothPage().Click(1008); });
  EXPECT_EQ(Messages().back(), "修改蓝牙模块PIN码失败！");
  device_.SetFaults({});

  // two buttons before the first reply: both writes go out, each with its own result
  device_.ClearLog();
  prompts_.Clear();
  sys.ChooseItem(1022, 1);
  sys.ChooseItem(1030, 0);
  Press([&] {
    sys.Click(1020);
    sys.Click(1031);
  }, 2);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"修改系统语言成功！", "修改语音报数设置成功！"}));
  EXPECT_EQ(Requests(), (std::vector<Seen>{DeviceInfoRequest(), DeviceInfoRequest(), Write(0x04, {1}), Write(0x07, {0})}));
  EXPECT_EQ(device_.SystemRecord()[0], 1);
  EXPECT_EQ(device_.SystemRecord()[3], 0);
  EXPECT_EQ(dlg_->PendingOperations(), 0u);
  EXPECT_EQ(dlg_->AwaitedResults(), 0u);

  // after a write, "请求获取仪器信息" shows the information and repeats nothing
  device_.ClearLog();
  dlg_->DeviceInfoPage().Click(1049);
  ASSERT_TRUE(WaitUntil([&] { return dlg_->DeviceInfoPage().GetItemText(1017) == "1234567"; }));
  ASSERT_TRUE(Quiet());
  EXPECT_EQ(Requests(), std::vector<Seen>{DeviceInfoRequest()});
}

// Every field a write sends is checked against its range before anything
// goes out; the message names the field and says its range. A text is
// checked as typed: nothing goes as '?', and no number is rounded into its
// range or onto its one decimal.
TEST_F(SettingsDialog, InputThePageRefusesSendsNothing) {
  static constexpr char kCalibrationCheck[] = "回弹校准值：请输入一个 0 至 100 之间的数，最多一位小数。";
  StartInstrument();
  Open();
  ReadAllPages();
  CDeviceInfoDlg& info = dlg_->DeviceInfoPage();
  CSystemParaDlg& sys = dlg_->SystemParaPage();
  CScanParaDlg& scan = dlg_->ScanParaPage();
  CServiceParaDlg& service = dlg_->ServiceParaPage();
  CBluetoothSetDlg& bt = dlg_->BluetoothPage();
  const auto scanWith = [&](int id, const char* text) {
    scan.TypeText(1086, "AB00000001");
    scan.TypeText(1087, "10");
    scan.TypeText(1089, "60");
    scan.TypeText(1090, "20");
    scan.TypeText(id, text);
    Click(scan, 1091);
  };
  const struct {
    const char* what;
    std::function<void()> press;
    const char* message;
    CSettingsPage* page;
  } cases[] = {
      {"instrument number empty", [&] { info.TypeText(1017, ""); Click(info, 1018); }, "仪器编号：请输入 1 至 7 个字节（一个汉字占两个字节）。", &info},
      {"instrument number blank", [&] { info.TypeText(1017, "   "); Click(info, 1018); }, "仪器编号：请输入 1 至 7 个字节（一个汉字占两个字节）。", &info},
      // a number the field shows longer than typing lets in (as pasted): it counts bytes
      {"instrument number of 8 bytes", [&] { info.SetItemText(1017, "测试号码"); Click(info, 1018); },
       "仪器编号：请输入 1 至 7 个字节（一个汉字占两个字节）。", &info},
      {"instrument number with a character GBK lacks", [&] { info.SetItemText(1017, "12😀"); Click(info, 1018); },
       "仪器编号：“😀”不能写入仪器，请改用其他字符。", &info},
      {"instrument number with a tab", [&] { info.SetItemText(1017, "a\tb"); Click(info, 1018); },
       "仪器编号：不能含有制表符等控制字符。", &info},
      {"main version", [&] { info.TypeText(1010, "300"); Click(info, 1015); }, "主版本号：请输入一个 0 至 255 之间的整数。", &info},
      {"revision past 16 bits", [&] { info.TypeText(1010, "1"); info.TypeText(1014, "70000"); Click(info, 1015); },
       "修正版本号：请输入一个 -32768 至 32767 之间的整数。", &info},
      {"backlight above 100", [&] { sys.TypeText(1024, "150"); Click(sys, 1025); }, "仪器背光亮度：请输入一个 0 至 100 之间的整数。", &sys},
      {"backlight not typed", [&] { sys.TypeText(1024, ""); Click(sys, 1025); }, "仪器背光亮度：请输入一个 0 至 100 之间的整数。", &sys},
      {"minutes", [&] { sys.ChooseItem(1033, 1); sys.TypeText(1067, "256"); Click(sys, 1034); }, "定时关机：请输入一个 1 至 255 之间的整数。", &sys},
      {"no minutes", [&] { sys.ChooseItem(1033, 1); sys.TypeText(1067, "0"); Click(sys, 1034); }, "定时关机：请输入一个 1 至 255 之间的整数。", &sys},
      {"calibration not a number", [&] { sys.TypeText(1037, "2.5x"); Click(sys, 1038); }, kCalibrationCheck, &sys},
      {"calibration 1e30", [&] { sys.TypeText(1037, "1e30"); Click(sys, 1038); }, kCalibrationCheck, &sys},
      {"calibration -5", [&] { sys.TypeText(1037, "-5"); Click(sys, 1038); }, kCalibrationCheck, &sys},
      {"calibration 100.1", [&] { sys.TypeText(1037, "100.1"); Click(sys, 1038); }, kCalibrationCheck, &sys},
      {"calibration a hair above 100", [&] { sys.TypeText(1037, "100.0000001"); Click(sys, 1038); }, kCalibrationCheck, &sys},
      {"calibration a hair below 100", [&] { sys.TypeText(1037, "99.99999999"); Click(sys, 1038); }, kCalibrationCheck, &sys},
      {"calibration -0", [&] { sys.TypeText(1037, "-0"); Click(sys, 1038); }, kCalibrationCheck, &sys},
      {"calibration 1e-50", [&] { sys.TypeText(1037, "1e-50"); Click(sys, 1038); }, kCalibrationCheck, &sys},
      {"Bluetooth name empty", [&] { bt.TypeText(1067, ""); Click(bt, 1007); }, "蓝牙名称：请输入 1 至 19 个字节（一个汉字占两个字节）。", &bt},
      {"Bluetooth name blank", [&] { bt.TypeText(1067, "   "); Click(bt, 1007); }, "蓝牙名称：请输入 1 至 19 个字节（一个汉字占两个字节）。", &bt},
      {"Bluetooth name of 36 characters", [&] { bt.TypeText(1067, std::string(36, 'n')); Click(bt, 1007); },
       "蓝牙名称：请输入 1 至 19 个字节（一个汉字占两个字节）。", &bt},
      {"Bluetooth name of 20 bytes", [&] { bt.TypeText(1067, "回弹仪蓝牙模块名称长"); Click(bt, 1007); },
       "蓝牙名称：请输入 1 至 19 个字节（一个汉字占两个字节）。", &bt},
      {"Bluetooth name with a character GBK lacks", [&] { bt.TypeText(1067, "测试😀"); Click(bt, 1007); },
       "蓝牙名称：“😀”不能写入仪器，请改用其他字符。", &bt},
      {"Bluetooth name ÿ", [&] { bt.TypeText(1067, "ÿ"); Click(bt, 1007); }, "蓝牙名称：“ÿ”不能写入仪器，请改用其他字符。", &bt},
      {"Bluetooth name with a tab", [&] { bt.SetItemText(1067, "a\tb"); Click(bt, 1007); }, "蓝牙名称：不能含有制表符等控制字符。", &bt},
      {"PIN with letters", [&] { bt.TypeText(1068, "12ab"); Click(bt, 1008); }, "蓝牙PIN码：请输入 4 至 16 位数字。", &bt},
      {"PIN of 3 digits", [&] { bt.TypeText(1068, "123"); Click(bt, 1008); }, "蓝牙PIN码：请输入 4 至 16 位数字。", &bt},
      {"PIN of 17 digits", [&] { bt.TypeText(1068, "01234567890123456"); Click(bt, 1008); }, "蓝牙PIN码：请输入 4 至 16 位数字。", &bt},
      {"naming rule", [&] { scanWith(1086, "ab"); }, "构件命名规则：请输入 1 至 10 个字符，只用 0-9、A-Z 和 + - # _。", &scan},
      {"no naming rule", [&] { scanWith(1086, ""); }, "构件命名规则：请输入 1 至 10 个字符，只用 0-9、A-Z 和 + - # _。", &scan},
      {"99 test areas", [&] { scanWith(1087, "99"); }, "测区数：请输入一个 1 至 40 之间的整数。", &scan},
      {"no test area", [&] { scanWith(1087, "0"); }, "测区数：请输入一个 1 至 40 之间的整数。", &scan},
      {"upper limit", [&] { scanWith(1089, "abc"); }, "上限值：请输入一个 0 至 255 之间的整数。", &scan},
      {"upper below lower", [&] { scanWith(1089, "19"); }, "上限值不能小于下限值。", &scan},
      {"negative impacts", [&] { service.TypeText(1047, "-5"); Click(service, 1048); }, "总的弹击次数：请输入一个 0 至 4294967295 之间的整数。", &service},
      {"impacts past 32 bits", [&] { service.TypeText(1047, "4294967296"); Click(service, 1048); }, "总的弹击次数：请输入一个 0 至 4294967295 之间的整数。", &service},
  };
  device_.ClearLog();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dlg_->ShowPage(c.page->DialogId());
    Press(c.press);
    EXPECT_EQ(Messages().back(), c.message);
    EXPECT_EQ(dlg_->PendingOperations(), 0u);
  }
  // Nothing went out: the instrument answers requests in turn, so once this
  // read is answered, the read is all it has seen since the cases began.
  service.ForgetRead();
  Click(service, 1100);
  ASSERT_TRUE(WaitUntil([&] { return service.HasRead(); }));
  EXPECT_EQ(Requests(), (std::vector<Seen>{{0x04, 0x03, {0}, true}}));
  // the limits themselves go through
  scan.TypeText(1089, "20");
  scan.TypeText(1090, "20");
  scan.TypeText(1087, "40");
  Press([&] { Click(scan, 1091); });
  EXPECT_EQ(Messages().back(), "修改扫描参数成功！");
  EXPECT_EQ(device_.ScanRecord()[11], 40);
  service.TypeText(1047, "4294967295");
  Press([&] { Click(service, 1048); });
  EXPECT_EQ(Messages().back(), "修改总的弹击次数成功！");
  EXPECT_EQ(Requests().back(), Write(0x0E, {0xFF, 0xFF, 0xFF, 0xFF}));
  const float limits[] = {0.0f, 100.0f};
  for (const float v : limits) {
    dlg_->ShowPage(kIddSystemPara);
    sys.TypeText(1037, v == 0 ? "0" : "100");
    Press([&] { Click(sys, 1038); });
    EXPECT_EQ(Messages().back(), "修改回弹校准值成功！");
    std::uint8_t le[4];
    std::memcpy(le, &v, 4);
    EXPECT_EQ(Requests().back(), Write(0x09, Bytes(le, le + 4)));
  }
  dlg_->ShowPage(kIddBluetooth);
  bt.TypeText(1067, "回弹仪蓝牙模块名称N");  // 19 bytes: sent whole, never cut
  Press([&] { Click(bt, 1007); });
  EXPECT_EQ(Messages().back(), "修改蓝牙模块名称成功！");
  EXPECT_EQ(device_.BluetoothName(), plat::Utf8ToGbk("回弹仪蓝牙模块名称N"));
  bt.TypeText(1068, "0123456789012345");
  Press([&] { Click(bt, 1008); });
  EXPECT_EQ(Messages().back(), "修改蓝牙模块PIN码成功！");
  EXPECT_EQ(device_.BluetoothPin(), "0123456789012345");
}

// Under an English start the checks speak English and name the field in
// English; in Chinese each field is named by its label on the page.
TEST_F(SettingsDialog, ChecksSpeakTheLanguageOfTheStart) {
  StartInstrument();
  lang_ = SetUpDunmereLanguage(dir_.string(), "ENGLISH");
  Open();
  ReadAllPages();
  CSystemParaDlg& sys = dlg_->SystemParaPage();
  CScanParaDlg& scan = dlg_->ScanParaPage();
  CBluetoothSetDlg& bt = dlg_->BluetoothPage();
  const struct {
    std::function<void()> press;
    const char* message;
    CSettingsPage* page;
  } cases[] = {
      {[&] { sys.TypeText(1024, "150"); Click(sys, 1025); }, "Backlight brightness: please enter a whole number from 0 to 100.", &sys},
      {[&] { sys.TypeText(1037, "1e30"); Click(sys, 1038); },
       "Rebound calibration value: please enter a number from 0 to 100 with at most one decimal.", &sys},
      {[&] { scan.TypeText(1089, "10"); scan.TypeText(1090, "20"); Click(scan, 1091); },
       "Upper limit must not be less than Lower limit.", &scan},
      {[&] { bt.TypeText(1068, "12ab"); Click(bt, 1008); }, "Bluetooth PIN: please enter 4 to 16 digits.", &bt},
  };
  device_.ClearLog();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    dlg_->ShowPage(c.page->DialogId());
    Press(c.press);
    EXPECT_EQ(Messages().back(), c.message);
  }
  EXPECT_TRUE(device_.Requests().empty());

  // the Chinese names are the labels of the fields
  const std::string chinese = SetUpDunmereLanguage(dir_.string(), "");
  CDeviceInfoDlg& info = dlg_->DeviceInfoPage();
  CServiceParaDlg& service = dlg_->ServiceParaPage();
  const std::tuple<int, CSettingsPage*, int> fields[] = {
      {hammer_field::kInstrumentNumber, &info, 1016}, {hammer_field::kMainVersion, &info, 1009},
      {hammer_field::kSubVersion, &info, 1011},       {hammer_field::kRevision, &info, 1013},
      {hammer_field::kLanguage, &sys, 1021},          {hammer_field::kBacklight, &sys, 1023},
      {hammer_field::kBluetoothUpload, &sys, 1026},   {hammer_field::kVoice, &sys, 1029},
      {hammer_field::kPowerOff, &sys, 1032},          {hammer_field::kCalibration, &sys, 1036},
      {hammer_field::kExportFormat, &sys, 1039},      {hammer_field::kManualRebound, &sys, 1076},
      {hammer_field::kCurve, &scan, 1075},            {hammer_field::kNamingRule, &scan, 1085},
      {hammer_field::kAreas, &scan, 1063},            {hammer_field::kFace, &scan, 1077},
      {hammer_field::kAngle, &scan, 1079},            {hammer_field::kPumping, &scan, 1081},
      {hammer_field::kMethod, &scan, 1083},           {hammer_field::kUpper, &scan, 1088},
      {hammer_field::kLower, &scan, 1052},            {hammer_field::kTotalImpacts, &service, 1046},
      {hammer_field::kBluetoothName, &bt, 1077},      {hammer_field::kBluetoothPin, &bt, 1078}};
  for (const auto& [field, page, label] : fields)
    EXPECT_EQ(DunmereMessage(field, chinese), page->GetItemText(label)) << field;
}

// The pages stand inside the page area's frame, below its title.
TEST_F(SettingsDialog, ThePagesStandInsideThePageArea) {
  StartInstrument();
  Open();
  auto* area = qobject_cast<QGroupBox*>(dlg_->Item(kIdcPageArea));
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->title().toStdString(), "参数区域");
  QStyleOptionGroupBox option;
  option.initFrom(area);
  option.text = area->title();
  option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
  const QRect title =
      area->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, area).translated(area->pos());
  const QRect inside = area->contentsRect().translated(area->pos());
  for (int id : {kIddDeviceInfo, kIddSystemPara, kIddScanPara, kIddServicePara, kIddBluetooth}) {
    SCOPED_TRACE(id);
    const QRect page = dlg_->Page(id)->geometry();
    EXPECT_TRUE(inside.contains(page)) << page.y() << " " << inside.y();
    EXPECT_FALSE(page.intersects(title));
    EXPECT_TRUE(dlg_->rect().contains(area->geometry()));
    // every control of the page is on it, so within the window
    for (QWidget* w : dlg_->Page(id)->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (!w->isWindow()) EXPECT_TRUE(dlg_->Page(id)->rect().contains(w->geometry())) << w->metaObject()->className();
  }
}

// A write from a page that has not read the instrument, and restoring the
// defaults, ask first; No sends nothing.
TEST_F(SettingsDialog, WritesThatReplaceTheInstrumentsValuesAskFirst) {
  StartInstrument();
  Open();
  CScanParaDlg& scan = dlg_->ScanParaPage();
  CDeviceInfoDlg& info = dlg_->DeviceInfoPage();
  const struct {
    const char* what;
    std::function<void()> press;
    const char* question;
  } cases[] = {
      {"unread scan page",
       [&] {
         dlg_->ShowPage(kIddScanPara);
         scan.TypeText(1086, "AB");
         scan.TypeText(1087, "12");
         Click(scan, 1091);
       },
       "本页的参数还没有从仪器读取，写入将以本页显示的值替换仪器中的设置。是否仍要写入？"},
      {"unread hardware version", [&] { dlg_->ShowPage(kIddDeviceInfo); Click(info, 1015); },
       "本页的参数还没有从仪器读取，写入将以本页显示的值替换仪器中的设置。是否仍要写入？"},
      {"defaults", [&] { Click(*dlg_, kIdcRestoreDefaults); }, "仪器的全部设置将恢复为出厂默认值。是否恢复？"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    prompts_.Clear();
    device_.ClearLog();
    prompts_.QueueAnswer(plat::Answer::No);
    c.press();
    ASSERT_EQ(Messages(), std::vector<std::string>{c.question});
    EXPECT_EQ(prompts_.Events().back().message.buttons, plat::Buttons::YesNo);
    EXPECT_EQ(prompts_.Events().back().message.defaultAnswer, plat::Answer::No);  // Enter writes nothing
    EXPECT_EQ(dlg_->PendingOperations(), 0u);
    // Yes writes
    prompts_.QueueAnswer(plat::Answer::Yes);
    Press(c.press, 2);
    EXPECT_EQ(Requests().size(), 2u);  // the device information, then the write: nothing before them
    EXPECT_EQ(Requests().front(), DeviceInfoRequest());
  }
  EXPECT_EQ(device_.ScanRecord()[11], 10);  // the defaults came last
  // once read, a page writes without a question
  dlg_->ShowPage(kIddScanPara);
  Click(scan, 1054);
  ASSERT_TRUE(WaitUntil([&] { return scan.HasRead(); }));
  prompts_.Clear();
  Press([&] { Click(scan, 1091); });
  EXPECT_EQ(Messages(), std::vector<std::string>{"修改扫描参数成功！"});
}

TEST_F(SettingsDialog, RepliesOfTheWrongLengthAndNoInstrument) {
  sim::H476Faults trim;
  trim.trimRecords = 1;
  device_.SetFaults(trim);
  StartInstrument();
  Open();
  dlg_->SetReplyWait(std::chrono::milliseconds(400));
  CSystemParaDlg& sys = dlg_->SystemParaPage();
  // a short record is no answer: the read is given up after the reply wait
  for (const auto& [page, button] : {std::pair<CSettingsPage*, int>{&sys, 1035}, {&dlg_->ServiceParaPage(), 1100}}) {
    prompts_.Clear();
    Press([&, page = page, button = button] { Click(*page, button); });
    EXPECT_EQ(Messages(), std::vector<std::string>{"仪器没有响应！"});
    EXPECT_FALSE(page->HasRead());
    EXPECT_EQ(dlg_->AwaitedReads(), 0u);
  }
  EXPECT_EQ(device_.Requests().size(), 2u);
  EXPECT_EQ(sys.GetItemText(1037), "");
  EXPECT_EQ(dlg_->ServiceParaPage().GetItemText(1047), "0");
  // a short device information runs no write; the operation waits, then is given up
  prompts_.Clear();
  sys.TypeText(1024, "40");
  prompts_.QueueAnswer(plat::Answer::Yes);  // the page was never read: write it all the same
  Press([&] { sys.Click(1025); }, 2);
  EXPECT_EQ(Messages()[1], "仪器没有响应！");
  EXPECT_EQ(device_.Backlight(), 80);
  EXPECT_EQ(dlg_->PendingOperations(), 0u);
  // the right length again: the next write goes through alone
  device_.SetFaults({});
  prompts_.QueueAnswer(plat::Answer::Yes);
  Press([&] { sys.Click(1025); }, 2);
  EXPECT_EQ(Messages().back(), "修改背光亮度成功！");
  EXPECT_EQ(device_.Backlight(), 40);

  // no instrument at all: the link's message, and nothing left waiting
  dlg_.reset();
  pty_->Stop();
  ::setenv(plat::kSerialPortsVariable, "9=/nonexistent/tty,10C4:EA60", 1);
  prompts_.Clear();
  Open();
  prompts_.QueueAnswer(plat::Answer::Yes);
  Press([&] { dlg_->Click(kIdcRestoreDefaults); }, 2);
  EXPECT_EQ(Messages()[1], "未连接仪器设备！");
  EXPECT_EQ(dlg_->PendingOperations(), 0u);
}

TEST_F(SettingsDialog, OpenedFromDunmereWithThePortToItself) {
  StartInstrument();
  CDunmereDlg dunmere(lang_);
  dunmere.SetSettingsRunner(SettingsDialogRunner(lang_));
  dunmere.Create();
  ASSERT_TRUE(dunmere.Link()->IsPortOpen());
  bool shown = false;
  prompts_.QueueDialog(kIddSystemConfig, [&](plat::Dialog& d) {
    auto& settings = static_cast<CSystemConfigureDlg&>(d);
    EXPECT_FALSE(dunmere.Link()->IsPortOpen());
    settings.DeviceInfoPage().Click(1049);
    shown = WaitUntil([&] { return settings.DeviceInfoPage().GetItemText(1017) == "1234567"; });
    EXPECT_TRUE(settings.Link()->IsPortOpen());
    settings.Click(plat::kIdCancel);
  });
  dunmere.OnSystemConfig();
  EXPECT_TRUE(shown);
  EXPECT_TRUE(prompts_.Unexpected().empty());
  EXPECT_FALSE(dunmere.Link()->IsPortOpen());
}

// The instrument is pulled and plugged back in while the dialog is open
// (Dunmere's window behind it): the dialog drops what waited with
// "设备连接断开！", and its next request reaches the instrument again.
TEST_F(SettingsDialog, TheDialogFollowsItsPort) {
  StartInstrumentBehindLink();
  CDunmereDlg dunmere(lang_);
  dunmere.SetPortWatchPeriod(std::chrono::milliseconds(40));
  dunmere.SetSettingsRunner([&](QWidget* parent) {
    CSystemConfigureDlg dlg(lang_, parent);
    dlg.SetPortWatchPeriod(std::chrono::milliseconds(40));
    dlg.DoModal();
  });
  dunmere.Create();
  ASSERT_TRUE(dunmere.Link()->IsPortOpen());
  bool done = false;
  prompts_.QueueDialog(kIddSystemConfig, [&](plat::Dialog& d) {
    auto& settings = static_cast<CSystemConfigureDlg&>(d);
    CDeviceInfoDlg& info = settings.DeviceInfoPage();
    Click(info, 1049);
    ASSERT_TRUE(WaitUntil([&] { return info.GetItemText(1017) == "1234567"; }));
    ASSERT_TRUE(settings.Link()->IsPortOpen());

    // pulled while a request waits for its answer
    sim::H476Faults silent;
    silent.silent = true;
    device_.SetFaults(silent);
    Click(info, 1049);
    ASSERT_TRUE(WaitUntil([&] { return !device_.Requests().empty() && device_.Requests().size() >= 2; }));
    const std::string device = std::filesystem::canonical(dir_ / "tty-line").string();
    ASSERT_TRUE(HoldsDevice(device));
    pty_->Stop();
    ASSERT_TRUE(WaitUntil([&] { return Messages() == std::vector<std::string>{"设备连接断开！"}; }))
        << ::testing::PrintToString(Messages());
    EXPECT_FALSE(settings.Link()->IsPortOpen());
    EXPECT_FALSE(HoldsDevice(device));  // let go at once
    EXPECT_EQ(settings.PendingOperations(), 0u);
    EXPECT_FALSE(info.HasRead());

    // back on the same device path: the next request finds it
    device_.SetFaults({});
    device_.SetInstrumentNumber("K77654321");
    StartInstrumentBehindLink();
    dunmere.OnDeviceChange(true, "COM3");  // the window behind is told of the port too
    Click(info, 1049);
    ASSERT_TRUE(WaitUntil([&] { return info.GetItemText(1017) == "7654321"; })) << ::testing::PrintToString(Messages());
    EXPECT_TRUE(settings.Link()->IsPortOpen());
    EXPECT_FALSE(dunmere.Link()->IsPortOpen());  // the port is the dialog's while it runs
    EXPECT_EQ(Messages().size(), 1u);

    // pulled and plugged back in while the question before restoring the
    // defaults shows: Yes then restores nothing, on this instrument or another
    // (the port was back only a moment ago: the dialog is told of the
    // removal as its watcher tells it, not after the watcher's next look)
    prompts_.QueueMeanwhile([&] {
      pty_->Stop();
      settings.OnDeviceChange(false, "COM3");
      EXPECT_FALSE(settings.Link()->IsPortOpen());
      StartInstrumentBehindLink();
    });
    prompts_.QueueAnswer(plat::Answer::Yes);
    device_.ClearLog();
    Click(settings, kIdcRestoreDefaults);
    ASSERT_TRUE(Settle([&] { return settings.PendingOperations() == 0 && settings.Link()->Idle(); }));
    EXPECT_EQ(Messages(), (std::vector<std::string>{"设备连接断开！", "仪器的全部设置将恢复为出厂默认值。是否恢复？",
                                                    "设备连接断开！"}));
    EXPECT_TRUE(device_.Requests().empty());
    EXPECT_EQ(settings.PendingOperations(), 0u);
    settings.Click(plat::kIdCancel);
    done = true;
  });
  dunmere.OnSystemConfig();
  EXPECT_TRUE(done);
  EXPECT_TRUE(prompts_.Unexpected().empty());
}
