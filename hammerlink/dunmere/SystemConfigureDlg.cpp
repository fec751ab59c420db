#include "SystemConfigureDlg.h"

#include <QDateEdit>
#include <algorithm>
#include <cstring>

#include "DunmereApp.h"
#include "DunmereDlg.h"
#include "DunmereResources.h"
#include "HammerLang.h"
#include "LangFile.h"
#include "bytes/Bytes.h"
#include "text/CFormat.h"
#include "text/GbkText.h"
#include "ui/Prompts.h"

using namespace h476;
using plat::ControlKind;

namespace {

// Page sizes in dialog units: every page fills the page area.
constexpr int kPageCx = 309, kPageCy = 219;

// The range checks' messages, worded as the data exchange words its own; they
// name the field by its label, which is the same in every language.
std::string RangeMessage(const std::string& field, long long min, long long max) {
  return plat::Format("%s：请输入一个 %lld 至 %lld 之间的整数。", field.c_str(), min, max);
}

plat::DialogTemplate ContainerTemplate() {
  return {kIddSystemConfig,
          "系统设置",
          400,
          232,
          {{kIdcShowDeviceInfo, ControlKind::Button, "设备信息", 7, 12, 70, 14, 0},
           {kIdcShowSystemPara, ControlKind::Button, "系统参数", 7, 30, 70, 14, 0},
           {kIdcShowScanPara, ControlKind::Button, "扫描参数", 7, 48, 70, 14, 0},
           {kIdcShowServicePara, ControlKind::Button, "维修参数", 7, 66, 70, 14, 0},
           {kIdcShowBluetooth, ControlKind::Button, "蓝牙模块配置", 7, 84, 70, 14, 0},
           {kIdcRestoreDefaults, ControlKind::Button, "恢复系统默认设置", 7, 150, 70, 14, 0},
           {kIdcWriteKey, ControlKind::Button, "写入加密密钥", 7, 168, 70, 14, 0},
           {plat::kIdCancel, ControlKind::Button, "退出", 7, 211, 70, 14, 0},
           {kIdcPageArea, ControlKind::GroupBox, "参数区域", 84, 6, kPageCx, kPageCy, 0}}};
}

plat::DialogTemplate DeviceInfoTemplate() {
  const int e = 0;
  return {kIddDeviceInfo,
          "",
          kPageCx,
          kPageCy,
          {{1016, ControlKind::Label, "仪器编号", 10, 12, 40, 8, 0},
           {1075, ControlKind::Label, "K7", 60, 12, 12, 8, 0},
           {1017, ControlKind::Edit, "", 74, 10, 60, 12, e},
           {1018, ControlKind::Button, "修改仪器编号", 150, 9, 80, 14, 0},
           {1068, ControlKind::Label, "软件著作权版本号", 10, 34, 82, 8, 0},
           {1069, ControlKind::Edit, "", 96, 32, 25, 12, e},
           {1070, ControlKind::Edit, "", 125, 32, 25, 12, e},
           {1051, ControlKind::Label, "软件版本号", 10, 52, 82, 8, 0},
           {1053, ControlKind::Edit, "", 96, 50, 25, 12, e},
           {1055, ControlKind::Edit, "", 125, 50, 25, 12, e},
           {1057, ControlKind::Edit, "", 154, 50, 25, 12, e},
           {1058, ControlKind::Label, "存储数据格式版本号", 10, 70, 82, 8, 0},
           {1060, ControlKind::Edit, "", 96, 68, 25, 12, e},
           {1062, ControlKind::Edit, "", 125, 68, 25, 12, e},
           {1064, ControlKind::Edit, "", 154, 68, 25, 12, e},
           {1008, ControlKind::GroupBox, "硬件版本号", 6, 88, 296, 52, 0},
           {1009, ControlKind::Label, "主版本号", 14, 104, 38, 8, 0},
           {1010, ControlKind::Edit, "", 54, 102, 30, 12, e},
           {1011, ControlKind::Label, "子版本号", 94, 104, 38, 8, 0},
           {1012, ControlKind::Edit, "", 134, 102, 30, 12, e},
           {1013, ControlKind::Label, "修正版本号", 174, 104, 44, 8, 0},
           {1014, ControlKind::Edit, "", 220, 102, 40, 12, e},
           {1015, ControlKind::Button, "修改硬件版本信息", 14, 120, 90, 14, 0},
           {1059, ControlKind::Label, "存储空间总容量", 10, 152, 82, 8, 0},
           {1071, ControlKind::Edit, "", 96, 150, 60, 12, e},
           {1066, ControlKind::Label, "K", 160, 152, 10, 8, 0},
           {1061, ControlKind::Label, "存储空间已使用百分比", 10, 170, 84, 8, 0},
           {1072, ControlKind::Edit, "", 96, 168, 60, 12, e},
           {1065, ControlKind::Label, "%", 160, 170, 10, 8, 0},
           {1049, ControlKind::Button, "请求获取仪器信息", 10, 194, 90, 14, 0}}};
}

plat::DialogTemplate SystemParaTemplate() {
  plat::DialogTemplate t{kIddSystemPara, "", kPageCx, kPageCy, {}};
  t.controls.push_back({plat::kStaticId, ControlKind::GroupBox, "系统参数", 4, 2, 301, 182, 0});
  struct Row {
    int label;
    const char* text;
    int control;
    ControlKind kind;
    int button;
    const char* buttonText;
  };
  const Row rows[] = {{1021, "仪器语言", 1022, ControlKind::DropList, 1020, "修改仪器语言"},
                      {1023, "仪器背光亮度", 1024, ControlKind::Edit, 1025, "修改仪器背光亮度"},
                      {1026, "蓝牙上传状态", 1027, ControlKind::DropList, 1028, "修改蓝牙上传状态"},
                      {1029, "语音报数", 1030, ControlKind::DropList, 1031, "修改语音报数设置"},
                      {1032, "定时关机", 1033, ControlKind::DropList, 1034, "修改定时关机设置"},
                      {1036, "回弹校准值", 1037, ControlKind::Edit, 1038, "修改回弹校准值"},
                      {1039, "数据导出模式", 1040, ControlKind::DropList, 1041, "修改数据导出模式"},
                      {1042, "蓝牙打印地址", 0, ControlKind::Edit, 1044, "修改蓝牙打印地址"},
                      {1076, "手动修改回弹值设置", 1050, ControlKind::DropList, 1051, "修改回弹值设置"}};
  int y = 14;
  for (const Row& r : rows) {
    t.controls.push_back({r.label, ControlKind::Label, r.text, 12, y + 2, 82, 8, 0});
    if (r.control == 1033) {
      t.controls.push_back({1033, ControlKind::DropList, "", 96, y, 44, 60, 0});
      t.controls.push_back({1067, ControlKind::Edit, "", 144, y, 42, 12, 0});
    } else if (r.control == 0) {  // six bytes of the printer address
      const int ids[] = {1043, 1045, 1046, 1047, 1048, 1049};
      for (int i = 0; i < 6; ++i) t.controls.push_back({ids[i], ControlKind::Edit, "", 96 + i * 15, y, 14, 12, 0});
    } else {
      t.controls.push_back({r.control, r.kind, "", 96, y, 90, r.kind == ControlKind::Edit ? 12 : 60, 0});
    }
    t.controls.push_back({r.button, ControlKind::Button, r.buttonText, 196, y - 1, 100, 14, 0});
    y += 18;
  }
  t.controls.push_back({1035, ControlKind::Button, "请求获取系统参数", 12, 194, 100, 14, 0});
  return t;
}

plat::DialogTemplate ScanParaTemplate() {
  plat::DialogTemplate t{kIddScanPara, "", kPageCx, kPageCy, {}};
  struct Row {
    int label;
    const char* text;
    int control;
    ControlKind kind;
    int cx;
  };
  const Row rows[] = {{1075, "曲线", 1076, ControlKind::DropList, 100},  {1085, "构件命名规则", 1086, ControlKind::Edit, 100},
                      {1063, "测区数", 1087, ControlKind::Edit, 40},      {1077, "测面", 1078, ControlKind::DropList, 100},
                      {1079, "角度", 1080, ControlKind::DropList, 100},   {1081, "泵送", 1082, ControlKind::DropList, 100},
                      {1083, "测试方法", 1084, ControlKind::DropList, 100}, {1088, "上限值", 1089, ControlKind::Edit, 40},
                      {1052, "下限值", 1090, ControlKind::Edit, 40}};
  int y = 12;
  for (const Row& r : rows) {
    t.controls.push_back({r.label, ControlKind::Label, r.text, 12, y + 2, 70, 8, 0});
    t.controls.push_back({r.control, r.kind, "", 90, y, r.cx, r.kind == ControlKind::Edit ? 12 : 80, 0});
    y += 18;
  }
  t.controls.push_back({1054, ControlKind::Button, "请求获取扫描参数", 12, 194, 100, 14, 0});
  t.controls.push_back({1091, ControlKind::Button, "请求修改扫描参数", 120, 194, 100, 14, 0});
  return t;
}

plat::DialogTemplate ServiceParaTemplate() {
  return {kIddServicePara,
          "",
          kPageCx,
          kPageCy,
          {{1093, ControlKind::Label, "总的开机次数", 12, 16, 110, 8, 0},
           {1094, ControlKind::Edit, "", 126, 14, 80, 12, 0},
           {1046, ControlKind::Label, "总的弹击次数", 12, 36, 110, 8, 0},
           {1047, ControlKind::Edit, "", 126, 34, 80, 12, 0},
           {1097, ControlKind::Label, "最后一次维修后的弹击次数", 12, 56, 110, 8, 0},
           {1098, ControlKind::Edit, "", 126, 54, 80, 12, 0},
           {1099, ControlKind::Label, "最后一次维修的时间", 12, 76, 110, 8, 0},
           {1056, ControlKind::DatePicker, "", 126, 74, 80, 12, 0},
           {1100, ControlKind::Button, "请求获取维修参数", 12, 110, 94, 14, 0},
           {1045, ControlKind::Button, "更新最后一次维修参数", 110, 110, 94, 14, 0},
           {1048, ControlKind::Button, "修改总的弹击次数", 208, 110, 94, 14, 0}}};
}

plat::DialogTemplate BluetoothTemplate() {
  return {kIddBluetooth,
          "",
          kPageCx,
          kPageCy,
          {{1077, ControlKind::Label, "蓝牙名称", 12, 22, 50, 8, 0},
           {1067, ControlKind::Edit, "", 66, 20, 120, 12, 0},
           {1007, ControlKind::Button, "修改名称", 196, 19, 70, 14, 0},
           {1078, ControlKind::Label, "蓝牙PIN码", 12, 46, 50, 8, 0},
           {1068, ControlKind::Edit, "", 66, 44, 120, 12, 0},
           {1008, ControlKind::Button, "修改PIN码", 196, 43, 70, 14, 0}}};
}

std::uint8_t Selection(int index) { return index < 0 ? 0xFF : static_cast<std::uint8_t>(index); }

// A combo box shows `value` when it has such an item, else no selection.
void SelectValue(plat::ControlHost& page, int id, unsigned value) {
  page.ComboSetSel(id, value < static_cast<unsigned>(page.ComboCount(id)) ? static_cast<int>(value) : -1);
}

}  // namespace

int SettingsResultMessage(int code, bool accepted) {
  switch (code) {
    case op::kManualRebound: return accepted ? 86 : 87;
    case op::kBluetoothName: return accepted ? 95 : 96;
    case op::kBluetoothPin: return accepted ? 97 : 98;
    default: return (accepted ? 48 : 67) + code;
  }
}

// ---------------------------------------------------------------- pages

CSettingsPage::CSettingsPage(const plat::DialogTemplate& tmpl, CSystemConfigureDlg& owner)
    : plat::PropertyPage(tmpl), owner_(owner) {}

void CSettingsPage::SendRead(std::uint8_t sub) { owner_.SendRead(sub); }

bool CSettingsPage::Init() {
  read_ = false;
  return OnInitDialog();
}

void CSettingsPage::FillCombo(int id, int first, int last) {
  ComboReset(id);
  for (int n = first; n <= last; ++n) ComboAdd(id, owner_.Text(n));
  ComboSetSel(id, 0);
}

bool CSettingsPage::Refuse(int id, const std::string& message) {
  plat::Prompts().Message(plat::MessageRequest{message, {}, plat::Buttons::Ok, plat::Icon::Warning});
  SetFocusItem(id);
  SelectEditText(id, 0, -1);
  return false;
}

bool CSettingsPage::TakeNumber(int id, int labelId, long long min, long long max, long long& value) {
  long long v = 0;
  if (!ParseWholeNumber(GetItemText(id), v) || v < min || v > max)
    return Refuse(id, RangeMessage(GetItemText(labelId), min, max));
  value = v;
  return true;
}

bool CSettingsPage::HasChoice(int id, int labelId) {
  if (ComboGetSel(id) >= 0) return true;
  return Refuse(id, "请选择" + GetItemText(labelId) + "。");
}

// ---- 135 device information

CDeviceInfoDlg::CDeviceInfoDlg(CSystemConfigureDlg& owner) : CSettingsPage(DeviceInfoTemplate(), owner) {
  On(1049, plat::Notify::Clicked, [this] { Owner().StartOperation(op::kShowDeviceInfo); });
  On(1018, plat::Notify::Clicked, [this] { Owner().StartOperation(op::kInstrumentNumber); });
  On(1015, plat::Notify::Clicked, [this] { Owner().StartOperation(op::kHardwareVersion); });
}

bool CDeviceInfoDlg::OnInitDialog() {
  // The number after the prefix has seven characters.
  SetGbkLimit(1017, 7);
  return UpdateData(false);
}

void CDeviceInfoDlg::DoDataExchange(plat::DataExchange& dx) {
  dx.Byte(1010, m_Main);
  dx.Byte(1012, m_Sub);
  dx.Int(1014, m_Revision);
}

void CDeviceInfoDlg::ShowDeviceInfo() {
  MarkRead();
  const DeviceInfo& d = m_DeviceInfo;
  // The first two characters are the prefix that static 1075 shows.
  const std::string number(d.number.begin() + 2, std::find(d.number.begin() + 2, d.number.end(), 0));
  SetItemText(1017, plat::GbkToUtf8(number));
  SetItemText(1069, plat::Format("%d", d.registration[0]));
  SetItemText(1070, plat::Format("%d", d.registration[1]));
  SetItemText(1053, plat::Format("%d", d.software[0]));
  SetItemText(1055, plat::Format("%d", d.software[1]));
  SetItemText(1057, plat::Format("%d%d", d.software[2], d.software[3]));
  SetItemText(1060, plat::Format("%d", d.storageFormat[0]));
  SetItemText(1062, plat::Format("%d", d.storageFormat[1]));
  SetItemText(1064, plat::Format("%d%d", d.storageFormat[2], d.storageFormat[3]));
  SetItemText(1010, plat::Format("%d", d.hardware[0]));
  SetItemText(1012, plat::Format("%d", d.hardware[1]));
  SetItemText(1014, plat::Format("%d", static_cast<std::int16_t>(d.hardware[2] << 8 | d.hardware[3])));
  SetItemText(1071, plat::Format("%u", d.capacityK));
  SetItemText(1072, plat::Format("%d", d.usedPercent));
}

bool CDeviceInfoDlg::WritesPageValues(int code) const {
  return code == op::kInstrumentNumber || code == op::kHardwareVersion;
}

bool CDeviceInfoDlg::CheckInput(int code) {
  if (code == op::kInstrumentNumber) {
    // One to seven characters after the prefix, not all blank: an empty field would erase the number.
    const std::string number = plat::Utf8ToGbk(GetItemText(1017));
    if (number.find_first_not_of(' ') == std::string::npos || number.size() > static_cast<std::size_t>(kNumberChars))
      return Refuse(1017, plat::Format("%s：请输入 1 至 %d 个字符。", GetItemText(1016).c_str(), kNumberChars));
    m_Number = number;
    return true;
  }
  if (code == op::kHardwareVersion) {
    long long main = 0, sub = 0, revision = 0;
    if (!TakeNumber(1010, 1009, 0, 255, main) || !TakeNumber(1012, 1011, 0, 255, sub) ||
        !TakeNumber(1014, 1013, INT16_MIN, INT16_MAX, revision))
      return false;
    m_Main = static_cast<std::uint8_t>(main);
    m_Sub = static_cast<std::uint8_t>(sub);
    m_Revision = static_cast<std::int16_t>(revision);
    return true;
  }
  return true;
}

bool CDeviceInfoDlg::Write(int code) {
  if (!WritesPageValues(code) || !CheckInput(code)) return false;
  if (code == op::kInstrumentNumber) {
    Owner().Link()->SendInstrumentNumber(InstrumentNumberBytes(m_Number));
    return true;
  }
  const std::uint8_t data[4] = {m_Main, m_Sub, static_cast<std::uint8_t>(static_cast<std::uint16_t>(m_Revision) >> 8),
                                static_cast<std::uint8_t>(m_Revision)};
  Owner().Link()->SendCommand(LinkCommand(kCmdWrite, kWriteHardware, data));
  return true;
}

// ---- 136 system parameters

CSystemParaDlg::CSystemParaDlg(CSystemConfigureDlg& owner) : CSettingsPage(SystemParaTemplate(), owner) {
  On(1035, plat::Notify::Clicked, [this] { SendRead(kReadSystem); });
  const std::pair<int, int> buttons[] = {{1020, op::kLanguage},      {1025, op::kBacklight},     {1028, op::kBluetoothUpload},
                                         {1031, op::kVoice},         {1034, op::kAutoPowerOff},  {1038, op::kCalibration},
                                         {1041, op::kExportFormat},  {1044, op::kPrinterAddress}, {1051, op::kManualRebound}};
  for (const auto& [id, code] : buttons) On(id, plat::Notify::Clicked, [this, code = code] { Owner().StartOperation(code); });
}

bool CSystemParaDlg::OnInitDialog() {
  FillCombo(1022, 1, 3);
  FillCombo(1027, 4, 5);
  FillCombo(1030, 6, 9);
  FillCombo(1033, 4, 5);
  FillCombo(1040, 10, 12);
  FillCombo(1050, 4, 5);
  // The edits stay empty until the instrument's values arrive: the backlight
  // is never reported, so the page shows none.
  return true;
}

void CSystemParaDlg::ShowSystemPara() {
  MarkRead();
  const SystemParaRecord& r = m_Record;
  SelectValue(*this, 1022, r.language);
  SelectValue(*this, 1027, r.bluetoothUpload);
  SelectValue(*this, 1030, r.voice);
  if (r.powerOffMinutes == 0) {
    ComboSetSel(1033, 0);
  } else {
    m_Minutes = r.powerOffMinutes;
    SetItemText(1067, plat::Format("%d", r.powerOffMinutes));
    ComboSetSel(1033, 1);
  }
  SetItemText(1037, plat::Format("%.1f", static_cast<double>(r.calibration)));
  m_Address = r.printer;
  const int ids[] = {1043, 1045, 1046, 1047, 1048, 1049};
  for (int i = 0; i < 6; ++i) SetItemText(ids[i], plat::Format("%02X", r.printer[static_cast<std::size_t>(i)]));
  SelectValue(*this, 1040, r.exportFormat);
  SelectValue(*this, 1050, r.manualRebound);
}

bool CSystemParaDlg::TakeCalibration() {
  float v = 0;
  if (!ParseCalibration(GetItemText(1037), v)) return Refuse(1037, GetItemText(1036) + "：请输入一个数字。");
  m_Calibration = v;
  return true;
}

bool CSystemParaDlg::WritesPageValues(int code) const {
  return (code >= op::kLanguage && code <= op::kExportFormat) || code == op::kManualRebound;
}

bool CSystemParaDlg::CheckInput(int code) {
  long long v = 0;
  switch (code) {
    case op::kLanguage: return HasChoice(1022, 1021);
    case op::kBacklight:
      if (!TakeNumber(1024, 1023, 0, 100, v)) return false;
      m_Backlight = static_cast<std::uint8_t>(v);
      return true;
    case op::kBluetoothUpload: return HasChoice(1027, 1026);
    case op::kVoice: return HasChoice(1030, 1029);
    case op::kAutoPowerOff:
      if (!HasChoice(1033, 1032)) return false;
      if (ComboGetSel(1033) == 0) return true;  // off: no minutes
      // On: 0 minutes would mean off.
      if (!TakeNumber(1067, 1032, 1, 255, v)) return false;
      m_Minutes = static_cast<std::uint8_t>(v);
      return true;
    case op::kCalibration: return TakeCalibration();
    case op::kExportFormat: return HasChoice(1040, 1039);
    case op::kManualRebound: return HasChoice(1050, 1076);
    default: return true;
  }
}

void CSystemParaDlg::SendSetting(std::uint8_t sub, std::span<const std::uint8_t> data) {
  Owner().Link()->SendCommand(LinkCommand(kCmdWrite, sub, data));
}

bool CSystemParaDlg::Write(int code) {
  if (!CheckInput(code)) return false;
  std::uint8_t one = 0;
  switch (code) {
    case op::kLanguage: one = Selection(ComboGetSel(1022)); SendSetting(kWriteLanguage, {&one, 1}); return true;
    case op::kBacklight: SendSetting(kWriteBacklight, {&m_Backlight, 1}); return true;
    case op::kBluetoothUpload: one = Selection(ComboGetSel(1027)); SendSetting(kWriteBluetoothUpload, {&one, 1}); return true;
    case op::kVoice: one = Selection(ComboGetSel(1030)); SendSetting(kWriteVoice, {&one, 1}); return true;
    case op::kAutoPowerOff:
      one = ComboGetSel(1033) == 0 ? 0 : m_Minutes;
      SendSetting(kWritePowerOff, {&one, 1});
      return true;
    case op::kCalibration: {
      std::uint32_t bits = 0;
      std::memcpy(&bits, &m_Calibration, 4);
      const std::uint8_t le[4] = {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
                                  static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
      SendSetting(kWriteCalibration, le);
      return true;
    }
    case op::kExportFormat: {
      const int sel = ComboGetSel(1040);
      const std::uint16_t v = sel < 0 ? 0xFFFF : static_cast<std::uint16_t>(sel);
      const std::uint8_t be[2] = {static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
      SendSetting(kWriteExportFormat, be);
      return true;
    }
    case op::kManualRebound: one = Selection(ComboGetSel(1050)); SendSetting(kWriteManualRebound, {&one, 1}); return true;
    default:  // the printer address has no write
      return false;
  }
}

// ---- 137 scan parameters

CScanParaDlg::CScanParaDlg(CSystemConfigureDlg& owner) : CSettingsPage(ScanParaTemplate(), owner) {
  On(1054, plat::Notify::Clicked, [this] { SendRead(kReadScan); });
  On(1091, plat::Notify::Clicked, [this] { Owner().StartOperation(op::kScanPara); });
}

bool CScanParaDlg::OnInitDialog() {
  FillCombo(1076, 13, 27);
  FillCombo(1078, 28, 30);
  FillCombo(1080, 31, 39);
  FillCombo(1082, 40, 41);
  FillCombo(1084, 42, 43);
  return UpdateData(false);
}

void CScanParaDlg::DoDataExchange(plat::DataExchange& dx) {
  dx.Byte(1089, m_Upper);
  dx.Byte(1090, m_Lower);
  dx.Byte(1087, m_Areas);
}

void CScanParaDlg::ShowScanPara() {
  MarkRead();
  const ScanParaRecord& r = m_Record;
  SelectValue(*this, 1076, r.Curve());
  SetItemText(1086, plat::GbkToUtf8(NamingRuleText(r.Naming())));
  SetItemText(1087, plat::Format("%d", r.Areas()));
  SelectValue(*this, 1078, r.Face());
  SelectValue(*this, 1080, r.Angle());
  SelectValue(*this, 1082, r.Pumping());
  if (r.Method() == kMethodRebound) ComboSetSel(1084, 0);
  else if (r.Method() == kMethodCombined) ComboSetSel(1084, 1);
  SetItemText(1089, plat::Format("%d", r.Upper()));
  SetItemText(1090, plat::Format("%d", r.Lower()));
}

bool CScanParaDlg::WritesPageValues(int code) const { return code == op::kScanPara; }

bool CScanParaDlg::CheckInput(int code) {
  if (code != op::kScanPara) return true;
  // Top to bottom, as the fields stand on the page.
  if (!HasChoice(1076, 1075)) return false;
  const std::string naming = plat::Utf8ToGbk(GetItemText(1086));
  if (!IsNamingRule(naming))
    return Refuse(1086, plat::Format("%s：请输入 1 至 %d 个字符，只用 0-9、A-Z 和 + - # _。", GetItemText(1085).c_str(),
                                     kNamingRuleChars));
  long long areas = 0, upper = 0, lower = 0;
  if (!TakeNumber(1087, 1063, 1, kMaxTestAreas, areas)) return false;
  if (!HasChoice(1078, 1077) || !HasChoice(1080, 1079) || !HasChoice(1082, 1081) || !HasChoice(1084, 1083)) return false;
  if (!TakeNumber(1089, 1088, 0, 255, upper) || !TakeNumber(1090, 1052, 0, 255, lower)) return false;
  if (upper < lower)
    return Refuse(1089, plat::Format("%s不能小于%s。", GetItemText(1088).c_str(), GetItemText(1052).c_str()));
  m_Naming = naming;
  m_Areas = static_cast<std::uint8_t>(areas);
  m_Upper = static_cast<std::uint8_t>(upper);
  m_Lower = static_cast<std::uint8_t>(lower);
  return true;
}

bool CScanParaDlg::Write(int code) {
  if (code != op::kScanPara || !CheckInput(code)) return false;
  const std::array<std::uint8_t, 10> naming = NamingRuleCodes(m_Naming);
  std::array<std::uint8_t, 16> head{};
  head[0] = Selection(ComboGetSel(1076));
  std::copy(naming.begin(), naming.end(), head.begin() + 1);
  head[11] = m_Areas;
  head[12] = Selection(ComboGetSel(1078));
  head[13] = Selection(ComboGetSel(1080));
  head[14] = Selection(ComboGetSel(1082));
  head[15] = Selection(ComboGetSel(1084));  // the list position, not the reply's code
  Owner().Link()->SendScanParams(head, static_cast<std::uint16_t>(m_Upper << 8 | m_Lower));
  return true;
}

// ---- 138 service parameters

CServiceParaDlg::CServiceParaDlg(CSystemConfigureDlg& owner)
    : CSettingsPage(ServiceParaTemplate(), owner), m_LastService(1899, 12, 30) {
  On(1100, plat::Notify::Clicked, [this] { SendRead(kReadService); });
  On(1045, plat::Notify::Clicked, [this] { Owner().StartOperation(op::kLastService); });
  On(1048, plat::Notify::Clicked, [this] { Owner().StartOperation(op::kTotalImpacts); });
}

bool CServiceParaDlg::OnInitDialog() {
  if (auto* picker = ItemAs<QDateEdit>(1056)) picker->setMinimumDate(QDate(1752, 9, 14));
  return UpdateData(false);
}

void CServiceParaDlg::DoDataExchange(plat::DataExchange& dx) {
  dx.Date(1056, m_LastService);
  dx.UInt(1047, m_TotalImpacts);
}

void CServiceParaDlg::ShowServicePara() {
  MarkRead();
  const ServiceParaRecord& r = m_Record;
  SetItemText(1094, plat::Format("%u", r.powerOns));
  SetItemText(1047, plat::Format("%u", r.impacts));
  SetItemText(1098, plat::Format("%u", r.sinceService));
  const QDate day(r.year <= 1950 ? 1950 : r.year, r.month, r.day);
  m_LastService = day;  // an impossible day marks the field invalid; the picker keeps its day
  if (day.isValid()) SetDate(1056, day);
}

bool CServiceParaDlg::WritesPageValues(int code) const { return code == op::kTotalImpacts; }

bool CServiceParaDlg::CheckInput(int code) {
  if (code != op::kTotalImpacts) return true;
  long long v = 0;
  if (!TakeNumber(1047, 1046, 0, UINT32_MAX, v)) return false;
  m_TotalImpacts = static_cast<std::uint32_t>(v);
  return true;
}

bool CServiceParaDlg::Write(int code) {
  if (code == op::kLastService) {
    Owner().Link()->SendCommand(LinkCommand(kCmdWrite, kWriteService));
    return true;
  }
  if (code != op::kTotalImpacts || !CheckInput(code)) return false;
  const std::uint32_t total = m_TotalImpacts;
  const std::array<std::uint8_t, 4> be = {static_cast<std::uint8_t>(total >> 24), static_cast<std::uint8_t>(total >> 16),
                                          static_cast<std::uint8_t>(total >> 8), static_cast<std::uint8_t>(total)};
  Owner().Link()->SendTotalImpacts(be);
  return true;
}

// ---- 139 Bluetooth

CBluetoothSetDlg::CBluetoothSetDlg(CSystemConfigureDlg& owner) : CSettingsPage(BluetoothTemplate(), owner) {
  On(1007, plat::Notify::Clicked, [this] { Owner().StartOperation(op::kBluetoothName); });
  On(1008, plat::Notify::Clicked, [this] { Owner().StartOperation(op::kBluetoothPin); });
}

void CBluetoothSetDlg::DoDataExchange(plat::DataExchange& dx) {
  dx.Text(1067, m_Name);
  dx.Text(1068, m_Pin);
}

bool CBluetoothSetDlg::Write(int code) {
  if (code != op::kBluetoothName && code != op::kBluetoothPin) return false;
  UpdateData(true);
  const std::string text = BluetoothText(plat::Utf8ToGbk(code == op::kBluetoothName ? m_Name : m_Pin));
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  if (code == op::kBluetoothName) Owner().Link()->SendBluetoothName(bytes);
  else Owner().Link()->SendBluetoothPin(bytes);
  return true;
}

// ---------------------------------------------------------------- the dialog

CSystemConfigureDlg::CSystemConfigureDlg(std::string langPath, QWidget* parent, h476::H476Link::Options linkOptions)
    : plat::Dialog(ContainerTemplate(), parent),
      m_LangPath(std::move(langPath)),
      linkOptions_(std::move(linkOptions)),
      replyWait_(DunmereReplyWait()) {
  deviceInfo_ = std::make_unique<CDeviceInfoDlg>(*this);
  systemPara_ = std::make_unique<CSystemParaDlg>(*this);
  scanPara_ = std::make_unique<CScanParaDlg>(*this);
  servicePara_ = std::make_unique<CServiceParaDlg>(*this);
  bluetooth_ = std::make_unique<CBluetoothSetDlg>(*this);

  const std::pair<int, int> switches[] = {{kIdcShowDeviceInfo, kIddDeviceInfo},
                                          {kIdcShowSystemPara, kIddSystemPara},
                                          {kIdcShowScanPara, kIddScanPara},
                                          {kIdcShowServicePara, kIddServicePara},
                                          {kIdcShowBluetooth, kIddBluetooth}};
  for (const auto& [button, page] : switches) On(button, plat::Notify::Clicked, [this, page = page] { ShowPage(page); });
  On(kIdcRestoreDefaults, plat::Notify::Clicked, [this] { StartOperation(op::kRestoreDefaults); });
  On(kIdcWriteKey, plat::Notify::Clicked, [this] { StartOperation(op::kEncryptionKey); });

  messages_.On(kMsgDeviceReply, this, &CSystemConfigureDlg::OnDeviceReply);
  messages_.On(kMsgWriteResult, this, &CSystemConfigureDlg::OnWriteResult);
  messages_.On(kMsgLangMessage, this, &CSystemConfigureDlg::OnShowMessage);
  messages_.On(plat::kDeviceChangeMessage, this, &CSystemConfigureDlg::OnDeviceChangeMessage);

  staleTimer_ = new QTimer(this);
  QObject::connect(staleTimer_, &QTimer::timeout, this, [this] { DropStale(); });
}

CSystemConfigureDlg::~CSystemConfigureDlg() {
  if (watcher_) watcher_->Stop();
  // Closing the port lets the transfer dialog open it again.
  if (link_) link_->Shutdown();
  link_.reset();
}

CSettingsPage* CSystemConfigureDlg::Page(int dialogId) const {
  switch (dialogId) {
    case kIddDeviceInfo: return deviceInfo_.get();
    case kIddSystemPara: return systemPara_.get();
    case kIddScanPara: return scanPara_.get();
    case kIddServicePara: return servicePara_.get();
    case kIddBluetooth: return bluetooth_.get();
    default: return nullptr;
  }
}

bool CSystemConfigureDlg::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  if (!link_) {
    // The port opens with the first request.
    link_ = std::make_unique<h476::H476Link>(&messages_, linkOptions_);
    link_->Start();
    link_->SetMode(kModeData);
    link_->SetFramed(1);
  }
  const QRect area = Item(kIdcPageArea)->geometry();
  for (int id : {kIddDeviceInfo, kIddSystemPara, kIddScanPara, kIddServicePara, kIddBluetooth}) {
    CSettingsPage* page = Page(id);
    page->hide();
    page->setParent(this);
    if (page->Built()) page->DestroyControls();
    page->BuildControls();
    page->Init();
    page->setGeometry(area);
  }
  ShowPage(kIddDeviceInfo);
  pending_.clear();
  awaited_.clear();
  reads_.clear();
  staleTimer_->start(250);
  if (!watcher_) {
    watcher_ = std::make_unique<plat::PortWatcher>(
        [this](const plat::PortChange& c) {
          messages_.PostData(plat::kDeviceChangeMessage, c.arrived ? plat::kDeviceArrival : plat::kDeviceRemoveComplete,
                             static_cast<std::intptr_t>(c.name.size()), {c.name.begin(), c.name.end()});
        },
        watchPeriod_);
    watcher_->Start();
  }
  return true;
}

void CSystemConfigureDlg::ShowPage(int dialogId) {
  for (int id : {kIddDeviceInfo, kIddSystemPara, kIddScanPara, kIddServicePara, kIddBluetooth})
    Page(id)->setVisible(id == dialogId);
}

int CSystemConfigureDlg::VisiblePage() const {
  for (int id : {kIddDeviceInfo, kIddSystemPara, kIddScanPara, kIddServicePara, kIddBluetooth})
    if (!Page(id)->isHidden()) return id;
  return 0;
}

void CSystemConfigureDlg::SendRead(std::uint8_t sub) {
  reads_.push_back({sub, std::chrono::steady_clock::now()});
  const std::uint8_t zero = 0;
  link_->SendCommand(LinkCommand(kCmdRead, sub, {&zero, 1}));
}

std::string CSystemConfigureDlg::Text(int n) const { return DunmereMessage(n, m_LangPath); }
void CSystemConfigureDlg::ShowLangMessage(int n) { plat::MessageBox(Text(n)); }

bool CSystemConfigureDlg::Ask(int message) {
  return plat::MessageBox(Text(message), plat::Buttons::YesNo, plat::Icon::Question) == plat::Answer::Yes;
}

void CSystemConfigureDlg::StartOperation(int code) {
  // A value the page refuses sends nothing, not even the request; nor does a
  // question the user answers with No.
  CSettingsPage* page = nullptr;
  if (code == op::kInstrumentNumber || code == op::kHardwareVersion) page = deviceInfo_.get();
  else if ((code >= op::kLanguage && code <= op::kPrinterAddress) || code == op::kManualRebound) page = systemPara_.get();
  else if (code == op::kScanPara) page = scanPara_.get();
  else if (code == op::kLastService || code == op::kTotalImpacts) page = servicePara_.get();
  if (page && !page->CheckInput(code)) return;
  // What the page shows before it has read the instrument is not the
  // instrument's: writing it replaces the instrument's values.
  if (page && page->WritesPageValues(code) && !page->HasRead() && !Ask(kHammerMsgAskUnread)) return;
  if (code == op::kRestoreDefaults && !Ask(kHammerMsgAskDefaults)) return;
  pending_.push_back({code, std::chrono::steady_clock::now()});
  const std::uint8_t zero = 0;
  link_->SendCommand(LinkCommand(kCmdRead, kReadDeviceInfo, {&zero, 1}));
}

void CSystemConfigureDlg::OnDeviceReply(plat::WindowMessage& m) {
  const std::vector<std::uint8_t>& data = m.data;
  if (data.empty()) return;
  switch (data[0]) {
    case kReadDeviceInfo: {
      DeviceInfo info;
      if (data.size() != kDeviceInfoReplyBytes || !DeviceInfo::Parse(data, info)) return;
      m_DeviceInfo = info;
      link_->SetDeviceInfo(info);
      if (pending_.empty()) return;
      const int code = pending_.front().code;
      pending_.pop_front();
      RunPendingWrite(code);
      return;
    }
    case kReadSystem:
      if (!SystemParaRecord::Parse(data, systemPara_->m_Record)) return;
      systemPara_->ShowSystemPara();
      break;
    case kReadScan:
      if (!ScanParaRecord::Parse(data, scanPara_->m_Record)) return;
      scanPara_->ShowScanPara();
      break;
    case kReadService:
      if (!ServiceParaRecord::Parse(data, servicePara_->m_Record)) return;
      servicePara_->ShowServicePara();
      break;
    default:
      return;
  }
  // The read of this record is answered.
  const auto read = std::find_if(reads_.begin(), reads_.end(), [&](const Waiting& w) { return w.code == data[0]; });
  if (read != reads_.end()) reads_.erase(read);
}

void CSystemConfigureDlg::RunPendingWrite(int code) {
  bool sent = false;
  switch (code) {
    case op::kShowDeviceInfo:
      deviceInfo_->m_DeviceInfo = m_DeviceInfo;
      deviceInfo_->ShowDeviceInfo();
      return;
    case op::kRestoreDefaults: {
      const std::uint8_t zero = 0;
      link_->SendCommand(LinkCommand(kCmdDelete, kRestoreDefaults, {&zero, 1}));
      sent = true;
      break;
    }
    case op::kEncryptionKey:
      // The frame carries nothing but the authentication block, which the
      // instrument keeps.
      link_->SendCommand(LinkCommand(kCmdWrite, kWriteKey));
      sent = true;
      break;
    case op::kInstrumentNumber:
    case op::kHardwareVersion: sent = deviceInfo_->Write(code); break;
    case op::kScanPara: sent = scanPara_->Write(code); break;
    case op::kLastService:
    case op::kTotalImpacts: sent = servicePara_->Write(code); break;
    case op::kBluetoothName:
    case op::kBluetoothPin: sent = bluetooth_->Write(code); break;
    default: sent = systemPara_->Write(code); break;
  }
  if (sent) awaited_.push_back({code, std::chrono::steady_clock::now()});
}

void CSystemConfigureDlg::OnWriteResult(plat::WindowMessage& m) {
  if (awaited_.empty()) return;  // no write of this dialog waits for it
  const int code = awaited_.front().code;
  awaited_.pop_front();
  ShowLangMessage(SettingsResultMessage(code, m.wParam == kResultAccepted));
}

void CSystemConfigureDlg::OnShowMessage(plat::WindowMessage& m) {
  // No port: the requests went nowhere.
  pending_.clear();
  awaited_.clear();
  reads_.clear();
  ShowLangMessage(static_cast<int>(m.wParam));
}

void CSystemConfigureDlg::DropStale() {
  const auto limit = std::chrono::steady_clock::now() - replyWait_;
  bool dropped = false;
  for (std::deque<Waiting>* q : {&pending_, &awaited_, &reads_}) {
    while (!q->empty() && q->front().since < limit) {
      q->pop_front();
      dropped = true;
    }
  }
  if (dropped) ShowLangMessage(kHammerMsgNoAnswer);
}

void CSystemConfigureDlg::OnDeviceChangeMessage(plat::WindowMessage& m) {
  OnDeviceChange(m.wParam == plat::kDeviceArrival, std::string(m.data.begin(), m.data.end()));
}

void CSystemConfigureDlg::OnDeviceChange(bool arrived, const std::string& portName) {
  // An arriving port is opened by the next request.
  if (arrived || !link_ || !link_->IsPortOpen() || portName.empty() || portName != link_->PortName()) return;
  link_->MarkPortClosed();
  // Another instrument may come back on the port: the pages hold nothing of it yet.
  for (int id : {kIddDeviceInfo, kIddSystemPara, kIddScanPara, kIddServicePara, kIddBluetooth}) Page(id)->ForgetRead();
  if (pending_.empty() && awaited_.empty() && reads_.empty()) return;
  pending_.clear();
  awaited_.clear();
  reads_.clear();
  plat::MessageBox(kDeviceDisconnected);
}

std::function<void(QWidget*)> SettingsDialogRunner(std::string langPath, h476::H476Link::Options linkOptions) {
  return [langPath = std::move(langPath), linkOptions = std::move(linkOptions)](QWidget* parent) {
    CSystemConfigureDlg dlg(langPath, parent, linkOptions);
    dlg.DoModal();
  };
}
