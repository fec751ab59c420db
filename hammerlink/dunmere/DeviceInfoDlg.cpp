/*
 * Shows the instrument's device information and writes back two parts of it, the instrument number
 * and the hardware version. The buttons start operations on the owning dialog. ShowDeviceInfo
 * fills the fields from m_DeviceInfo, which must hold the reply by then. In the other direction,
 * Write has CheckInput turn the typed text into members and builds the bytes to send from those
 * members.
 */
#include "DeviceInfoDlg.h"

#include <algorithm>

#include "HammerLang.h"
#include "SettingsRecords.h"
#include "SystemConfigureDlg.h"
#include "bytes/Bytes.h"
#include "text/CFormat.h"
#include "text/GbkText.h"

using namespace h476;
using plat::ControlKind;

namespace {

plat::DialogTemplate DeviceInfoTemplate() {
  using namespace idc_device;
  const int e = 0;
  return {kIddDeviceInfo,
          "",
          kSettingsPageCx,
          kSettingsPageCy,
          {{NumberLabel, ControlKind::Label, "仪器编号", 10, 12, 40, 8, 0},
           {NumberPrefix, ControlKind::Label, "K7", 60, 12, 12, 8, 0},
           {Number, ControlKind::Edit, "", 74, 10, 60, 12, e},
           {WriteNumber, ControlKind::Button, "修改仪器编号", 150, 9, 80, 14, 0},
           {RegistrationLabel, ControlKind::Label, "软件著作权版本号", 10, 34, 82, 8, 0},
           {Registration1, ControlKind::Edit, "", 96, 32, 25, 12, e},
           {Registration2, ControlKind::Edit, "", 125, 32, 25, 12, e},
           {SoftwareLabel, ControlKind::Label, "软件版本号", 10, 52, 82, 8, 0},
           {Software1, ControlKind::Edit, "", 96, 50, 25, 12, e},
           {Software2, ControlKind::Edit, "", 125, 50, 25, 12, e},
           {Software3, ControlKind::Edit, "", 154, 50, 25, 12, e},
           {FormatLabel, ControlKind::Label, "存储数据格式版本号", 10, 70, 82, 8, 0},
           {Format1, ControlKind::Edit, "", 96, 68, 25, 12, e},
           {Format2, ControlKind::Edit, "", 125, 68, 25, 12, e},
           {Format3, ControlKind::Edit, "", 154, 68, 25, 12, e},
           {HardwareGroup, ControlKind::GroupBox, "硬件版本号", 6, 88, 296, 52, 0},
           {MainLabel, ControlKind::Label, "主版本号", 14, 104, 38, 8, 0},
           {Main, ControlKind::Edit, "", 54, 102, 30, 12, e},
           {SubLabel, ControlKind::Label, "子版本号", 94, 104, 38, 8, 0},
           {Sub, ControlKind::Edit, "", 134, 102, 30, 12, e},
           {RevisionLabel, ControlKind::Label, "修正版本号", 174, 104, 44, 8, 0},
           {Revision, ControlKind::Edit, "", 220, 102, 40, 12, e},
           {WriteHardware, ControlKind::Button, "修改硬件版本信息", 14, 120, 90, 14, 0},
           {CapacityLabel, ControlKind::Label, "存储空间总容量", 10, 152, 82, 8, 0},
           {Capacity, ControlKind::Edit, "", 96, 150, 60, 12, e},
           {CapacityUnit, ControlKind::Label, "K", 160, 152, 10, 8, 0},
           {UsedLabel, ControlKind::Label, "存储空间已使用百分比", 10, 170, 84, 8, 0},
           {Used, ControlKind::Edit, "", 96, 168, 60, 12, e},
           {UsedUnit, ControlKind::Label, "%", 160, 170, 10, 8, 0},
           {Read, ControlKind::Button, "请求获取仪器信息", 10, 194, 90, 14, 0}}};
}

}  // namespace

CDeviceInfoDlg::CDeviceInfoDlg(CSystemConfigureDlg& owner) : CSettingsPage(DeviceInfoTemplate(), owner) {
  On(idc_device::Read, plat::Notify::Clicked, [this] { Owner().StartOperation(op::kShowDeviceInfo); });
  On(idc_device::WriteNumber, plat::Notify::Clicked, [this] { Owner().StartOperation(op::kInstrumentNumber); });
  On(idc_device::WriteHardware, plat::Notify::Clicked, [this] { Owner().StartOperation(op::kHardwareVersion); });
}

bool CDeviceInfoDlg::OnInitDialog() {
  // The number typed after the prefix.
  SetGbkLimit(idc_device::Number, kNumberChars);
  // Puts the members' starting values on the page, so the three hardware fields open with 0 until
  // a reply is shown.
  return UpdateData(false);
}

// Covers the hardware version alone. The other fields are filled as text by ShowDeviceInfo, and
// the instrument number is read straight from its field in CheckInput.
void CDeviceInfoDlg::DoDataExchange(plat::DataExchange& dx) {
  dx.Byte(idc_device::Main, m_Main);
  dx.Byte(idc_device::Sub, m_Sub);
  dx.Int(idc_device::Revision, m_Revision);
}

void CDeviceInfoDlg::ShowDeviceInfo() {
  using namespace idc_device;
  MarkRead();
  const DeviceInfo& d = m_DeviceInfo;
  // The first two characters are the prefix that the page shows beside the field.
  const std::string number(d.number.begin() + 2, std::find(d.number.begin() + 2, d.number.end(), 0));
  SetItemText(Number, plat::GbkToUtf8(number));
  SetItemText(Registration1, plat::Format("%d", d.registration[0]));
  SetItemText(Registration2, plat::Format("%d", d.registration[1]));
  SetItemText(Software1, plat::Format("%d", d.software[0]));
  SetItemText(Software2, plat::Format("%d", d.software[1]));
  // The last two parts share one field without a separator: 3 and 4 show as 34, 0 and 5 as 05.
  SetItemText(Software3, plat::Format("%d%d", d.software[2], d.software[3]));
  SetItemText(Format1, plat::Format("%d", d.storageFormat[0]));
  SetItemText(Format2, plat::Format("%d", d.storageFormat[1]));
  SetItemText(Format3, plat::Format("%d%d", d.storageFormat[2], d.storageFormat[3]));
  SetItemText(Main, plat::Format("%d", d.hardware[0]));
  SetItemText(Sub, plat::Format("%d", d.hardware[1]));
  // Bytes 2 and 3 are a signed number, high byte first: FF FE shows as -2. The cast keeps the
  // shown value within the range CheckInput accepts, so a revision that was read can be written
  // back unchanged.
  SetItemText(Revision, plat::Format("%d", static_cast<std::int16_t>(plat::ByteReader(d.hardware, 2).Be16())));
  SetItemText(Capacity, plat::Format("%u", d.capacityK));
  SetItemText(Used, plat::Format("%d", d.usedPercent));
}

// Reading is left out because it sends nothing typed on the page. Write uses this same test as its
// filter, so a new write operation has to be added here as well as there.
bool CDeviceInfoDlg::WritesPageValues(int code) const {
  return code == op::kInstrumentNumber || code == op::kHardwareVersion;
}

bool CDeviceInfoDlg::CheckInput(int code) {
  using namespace idc_device;
  if (code == op::kInstrumentNumber) {
    // One to seven characters after the prefix, not all blank: an empty field would erase the number.
    const std::string number = plat::Utf8ToGbk(GetItemText(Number));
    // The search finds nothing both for an empty text and for one of blanks alone. The size is
    // counted in GBK bytes, so a Chinese character takes two of the places.
    if (number.find_first_not_of(' ') == std::string::npos || number.size() > static_cast<std::size_t>(kNumberChars))
      return Refuse(Number, CheckText(kHammerMsgCharacters, hammer_field::kInstrumentNumber, {std::to_string(kNumberChars)}));
    m_Number = number;
    return true;
  }
  if (code == op::kHardwareVersion) {
    // The values go to locals first: the members change only when all three fields have passed,
    // and the first field refused ends the check.
    long long main = 0, sub = 0, revision = 0;
    if (!TakeNumber(Main, hammer_field::kMainVersion, 0, 255, main) ||
        !TakeNumber(Sub, hammer_field::kSubVersion, 0, 255, sub) ||
        !TakeNumber(Revision, hammer_field::kRevision, INT16_MIN, INT16_MAX, revision))
      return false;
    // The ranges checked above make these casts lossless.
    m_Main = static_cast<std::uint8_t>(main);
    m_Sub = static_cast<std::uint8_t>(sub);
    m_Revision = static_cast<std::int16_t>(revision);
    return true;
  }
  return true;
}

// CheckInput is called for its results as well as its verdict: it sets m_Number or the three
// version members that are sent below.
bool CDeviceInfoDlg::Write(int code) {
  if (!WritesPageValues(code) || !CheckInput(code)) return false;
  if (code == op::kInstrumentNumber) {
    Owner().Link()->SendInstrumentNumber(InstrumentNumberBytes(m_Number));
    return true;
  }
  // Four bytes: main, sub, then the revision with its high byte first, the layout ShowDeviceInfo
  // reads. Version 1, 2 with revision 300 goes out as 01 02 01 2C.
  std::uint8_t data[4] = {m_Main, m_Sub};
  plat::StoreBe16(data, 2, static_cast<std::uint16_t>(m_Revision));
  Owner().Link()->SendCommand(LinkCommand(kCmdWrite, kWriteHardware, data));
  return true;
}
