/*
 * Shows the instrument's system parameters as rows of label, field and write button, and turns a
 * row back into a write command. A click hands the row's operation code to the owner, and the same
 * code comes back to CheckInput and Write, so the button table and the two switches have to agree.
 * Values read arrive in m_Record and reach the controls through ShowSystemPara. Typed numbers pass
 * through members that CheckInput fills and Write sends, while drop lists are read again at the
 * moment of writing.
 */
#include "SystemParaDlg.h"

#include <bit>

#include "HammerLang.h"
#include "SystemConfigureDlg.h"
#include "bytes/Bytes.h"
#include "text/CFormat.h"

using namespace h476;
using plat::ControlKind;

namespace {

plat::DialogTemplate SystemParaTemplate() {
  using namespace idc_system;
  plat::DialogTemplate t{kIddSystemPara, "", kSettingsPageCx, kSettingsPageCy, {}};
  t.controls.push_back({plat::kStaticId, ControlKind::GroupBox, "系统参数", 4, 2, 301, 182, 0});
  struct Row {
    int label;
    const char* text;
    int control;  // the printer row: the first of its six edits
    ControlKind kind;
    int button;
    const char* buttonText;
  };
  // Rows stand 18 units apart from y = 14, so the ninth starts at 14 + 8 * 18 = 158 and its button
  // ends at 171, inside the group box that ends at 184. A tenth row's button would end at 189,
  // outside it.
  const Row rows[] = {
      {LanguageLabel, "仪器语言", Language, ControlKind::DropList, WriteLanguage, "修改仪器语言"},
      {BacklightLabel, "仪器背光亮度", Backlight, ControlKind::Edit, WriteBacklight, "修改仪器背光亮度"},
      {BluetoothUploadLabel, "蓝牙上传状态", BluetoothUpload, ControlKind::DropList, WriteBluetoothUpload,
       "修改蓝牙上传状态"},
      {VoiceLabel, "语音报数", Voice, ControlKind::DropList, WriteVoice, "修改语音报数设置"},
      {PowerOffLabel, "定时关机", PowerOff, ControlKind::DropList, WritePowerOff, "修改定时关机设置"},
      {CalibrationLabel, "回弹校准值", Calibration, ControlKind::Edit, WriteCalibration, "修改回弹校准值"},
      {ExportFormatLabel, "数据导出模式", ExportFormat, ControlKind::DropList, WriteExportFormat, "修改数据导出模式"},
      {PrinterLabel, "蓝牙打印地址", Printer[0], ControlKind::Edit, WritePrinter, "修改蓝牙打印地址"},
      {ManualReboundLabel, "手动修改回弹值设置", ManualRebound, ControlKind::DropList, WriteManualRebound,
       "修改回弹值设置"}};
  int y = 14;
  for (const Row& r : rows) {
    t.controls.push_back({r.label, ControlKind::Label, r.text, 12, y + 2, 82, 8, 0});
    // Two controls share this row: 144 + 42 ends at 186, the same right edge as the 90 wide field
    // of an ordinary row (96 + 90).
    if (r.control == PowerOff) {
      t.controls.push_back({PowerOff, ControlKind::DropList, "", 96, y, 44, 60, 0});
      t.controls.push_back({PowerOffMinutes, ControlKind::Edit, "", 144, y, 42, 12, 0});
    } else if (r.control == Printer[0]) {
      for (int i = 0; i < 6; ++i) t.controls.push_back({Printer[i], ControlKind::Edit, "", 96 + i * 15, y, 14, 12, 0});
    } else {
      t.controls.push_back({r.control, r.kind, "", 96, y, 90, r.kind == ControlKind::Edit ? 12 : 60, 0});
    }
    t.controls.push_back({r.button, ControlKind::Button, r.buttonText, 196, y - 1, 100, 14, 0});
    y += 18;
  }
  t.controls.push_back({Read, ControlKind::Button, "请求获取系统参数", 12, 194, 100, 14, 0});
  return t;
}

}  // namespace

CSystemParaDlg::CSystemParaDlg(CSystemConfigureDlg& owner) : CSettingsPage(SystemParaTemplate(), owner) {
  using namespace idc_system;
  On(Read, plat::Notify::Clicked, [this] { SendRead(kReadSystem); });
  const std::pair<int, int> buttons[] = {{WriteLanguage, op::kLanguage},
                                         {WriteBacklight, op::kBacklight},
                                         {WriteBluetoothUpload, op::kBluetoothUpload},
                                         {WriteVoice, op::kVoice},
                                         {WritePowerOff, op::kAutoPowerOff},
                                         {WriteCalibration, op::kCalibration},
                                         {WriteExportFormat, op::kExportFormat},
                                         {WritePrinter, op::kPrinterAddress},
                                         {WriteManualRebound, op::kManualRebound}};
  // The code is copied into the lambda, because the loop variables and the local table are gone by
  // the time a button is clicked.
  for (const auto& [id, code] : buttons)
    On(id, plat::Notify::Clicked, [this, code = code] { Owner().StartOperation(code); });
}

bool CSystemParaDlg::OnInitDialog() {
  using namespace idc_system;
  // The lists must be filled before ShowSystemPara can select in them. Write derives the value it
  // sends from the selected position, so changing the order of the items changes what the
  // instrument is told.
  FillCombo(Language, hammer_items::kLanguage);
  FillCombo(BluetoothUpload, hammer_items::kOffOn);
  FillCombo(Voice, hammer_items::kVoice);
  FillCombo(PowerOff, hammer_items::kOffOn);
  FillCombo(ExportFormat, hammer_items::kExportFormat);
  FillCombo(ManualRebound, hammer_items::kOffOn);
  // The edits stay empty until the instrument's values arrive: the backlight
  // is never reported, so the page shows none.
  return true;
}

// Expects the caller to have put the reply into m_Record first. Leaves the backlight edit as it
// is.
void CSystemParaDlg::ShowSystemPara() {
  using namespace idc_system;
  MarkRead();
  const SystemParaRecord& r = m_Record;
  SelectValue(Language, r.language);
  SelectValue(BluetoothUpload, r.bluetoothUpload);
  SelectValue(Voice, r.voice);
  // One byte carries both the switch and the time: 0 is off, 30 is on with 30 minutes. When it is
  // 0, the minutes edit and m_Minutes keep what they held.
  if (r.powerOffMinutes == 0) {
    ComboSetSel(PowerOff, 0);
  } else {
    m_Minutes = r.powerOffMinutes;
    SetItemText(PowerOffMinutes, plat::Format("%d", r.powerOffMinutes));
    ComboSetSel(PowerOff, 1);
  }
  SetItemText(Calibration, plat::Format("%.1f", static_cast<double>(r.calibration)));
  m_Address = r.printer;
  // Each byte gets two hexadecimal digits in its own edit, so 10 shows as 0A.
  for (int i = 0; i < 6; ++i) SetItemText(Printer[i], plat::Format("%02X", r.printer[static_cast<std::size_t>(i)]));
  SelectValue(ExportFormat, r.exportFormat);
  SelectValue(ManualRebound, r.manualRebound);
}

// Parses into a local first, so a refused text leaves m_Calibration at its last accepted value;
// the message names the allowed range.
bool CSystemParaDlg::TakeCalibration() {
  using namespace idc_system;
  float v = 0;
  // A value a rebound reading can be, with one decimal at most, as typed.
  if (!ParseCalibration(GetItemText(Calibration), v))
    return Refuse(Calibration, CheckText(kHammerMsgNumber, hammer_field::kCalibration,
                                         {std::to_string(kCalibrationMin), std::to_string(kCalibrationMax)}));
  m_Calibration = v;
  return true;
}

// Depends on the numbering of the codes: whatever lies from kLanguage to kExportFormat counts as
// writing page values. kManualRebound lies outside that run and is tested by itself.
bool CSystemParaDlg::WritesPageValues(int code) const {
  return (code >= op::kLanguage && code <= op::kExportFormat) || code == op::kManualRebound;
}

// More than a test: for the edits it also stores the parsed number in the member that Write sends.
// It therefore has to succeed before those members are used.
bool CSystemParaDlg::CheckInput(int code) {
  using namespace idc_system;
  long long v = 0;
  switch (code) {
    case op::kLanguage: return HasChoice(Language, hammer_field::kLanguage);
    case op::kBacklight:
      if (!TakeNumber(Backlight, hammer_field::kBacklight, 0, 100, v)) return false;
      m_Backlight = static_cast<std::uint8_t>(v);
      return true;
    case op::kBluetoothUpload: return HasChoice(BluetoothUpload, hammer_field::kBluetoothUpload);
    case op::kVoice: return HasChoice(Voice, hammer_field::kVoice);
    case op::kAutoPowerOff:
      if (!HasChoice(PowerOff, hammer_field::kPowerOff)) return false;
      if (ComboGetSel(PowerOff) == 0) return true;  // off: no minutes
      // On: 0 minutes would mean off.
      if (!TakeNumber(PowerOffMinutes, hammer_field::kPowerOff, 1, 255, v)) return false;
      // The upper limit of 255 keeps this cast exact; 256 would become 0, which means off.
      m_Minutes = static_cast<std::uint8_t>(v);
      return true;
    case op::kCalibration: return TakeCalibration();
    case op::kExportFormat: return HasChoice(ExportFormat, hammer_field::kExportFormat);
    case op::kManualRebound: return HasChoice(ManualRebound, hammer_field::kManualRebound);
    default: return true;
  }
}

void CSystemParaDlg::SendSetting(std::uint8_t sub, std::span<const std::uint8_t> data) {
  Owner().Link()->SendCommand(LinkCommand(kCmdWrite, sub, data));
}

// Checks the fields again, because they can be edited between the click and the moment the queued
// operation runs. True means a command was handed to the link, false that nothing was sent.
bool CSystemParaDlg::Write(int code) {
  using namespace idc_system;
  if (!CheckInput(code)) return false;
  std::uint8_t one = 0;
  switch (code) {
    case op::kLanguage: one = Selection(ComboGetSel(Language)); SendSetting(kWriteLanguage, {&one, 1}); return true;
    case op::kBacklight: SendSetting(kWriteBacklight, {&m_Backlight, 1}); return true;
    case op::kBluetoothUpload:
      one = Selection(ComboGetSel(BluetoothUpload));
      SendSetting(kWriteBluetoothUpload, {&one, 1});
      return true;
    case op::kVoice: one = Selection(ComboGetSel(Voice)); SendSetting(kWriteVoice, {&one, 1}); return true;
    case op::kAutoPowerOff:
      // With the list on off, 0 goes out whatever m_Minutes still holds.
      one = ComboGetSel(PowerOff) == 0 ? 0 : m_Minutes;
      SendSetting(kWritePowerOff, {&one, 1});
      return true;
    case op::kCalibration: {
      std::uint8_t le[4];
      // The float's bit pattern goes out lowest byte first: 40.0 is 0x42200000 and is sent as 00
      // 00 20 42.
      plat::StoreLe32(le, 0, std::bit_cast<std::uint32_t>(m_Calibration));
      SendSetting(kWriteCalibration, le);
      return true;
    }
    case op::kExportFormat: {
      const int sel = ComboGetSel(ExportFormat);
      std::uint8_t be[2];
      // Unlike the calibration, this value goes highest byte first: position 1 is sent as 00 01.
      plat::StoreBe16(be, 0, sel < 0 ? 0xFFFF : static_cast<std::uint16_t>(sel));
      SendSetting(kWriteExportFormat, be);
      return true;
    }
    case op::kManualRebound:
      one = Selection(ComboGetSel(ManualRebound));
      SendSetting(kWriteManualRebound, {&one, 1});
      return true;
    default:  // the printer address has no write
      return false;
  }
}
