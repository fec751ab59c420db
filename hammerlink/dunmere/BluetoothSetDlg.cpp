/*
 * Lays out the page for the Bluetooth name and PIN and sends either one to the instrument. A
 * button only starts an operation on the owning dialog; the sending is done in Write, which runs
 * CheckInput first. The operation code decides in both methods which of the two fields is meant.
 */
#include "BluetoothSetDlg.h"

#include <span>

#include "HammerLang.h"
#include "SettingsRecords.h"
#include "SystemConfigureDlg.h"

using namespace h476;
using plat::ControlKind;

namespace {

plat::DialogTemplate BluetoothTemplate() {
  using namespace idc_bluetooth;
  return {kIddBluetooth,
          "",
          kSettingsPageCx,
          kSettingsPageCy,
          {{NameLabel, ControlKind::Label, "蓝牙名称", 12, 22, 50, 8, 0},
           {Name, ControlKind::Edit, "", 66, 20, 120, 12, 0},
           {WriteName, ControlKind::Button, "修改名称", 196, 19, 70, 14, 0},
           {PinLabel, ControlKind::Label, "蓝牙PIN码", 12, 46, 50, 8, 0},
           {Pin, ControlKind::Edit, "", 66, 44, 120, 12, 0},
           {WritePin, ControlKind::Button, "修改PIN码", 196, 43, 70, 14, 0}}};
}

}  // namespace

CBluetoothSetDlg::CBluetoothSetDlg(CSystemConfigureDlg& owner) : CSettingsPage(BluetoothTemplate(), owner) {
  On(idc_bluetooth::WriteName, plat::Notify::Clicked, [this] { Owner().StartOperation(op::kBluetoothName); });
  On(idc_bluetooth::WritePin, plat::Notify::Clicked, [this] { Owner().StartOperation(op::kBluetoothPin); });
}

void CBluetoothSetDlg::DoDataExchange(plat::DataExchange& dx) {
  dx.Text(idc_bluetooth::Name, m_Name);
  dx.Text(idc_bluetooth::Pin, m_Pin);
}

bool CBluetoothSetDlg::CheckInput(int code) {
  using namespace idc_bluetooth;
  // Brings the typed text into m_Name and m_Pin; without it the PIN test below would judge an
  // older value.
  UpdateData(true);
  if (code == op::kBluetoothName) return TakeInstrumentText(Name, hammer_field::kBluetoothName, kBluetoothNameBytes, m_NameGbk);
  if (code == op::kBluetoothPin && !IsBluetoothPin(m_Pin))
    return Refuse(Pin, CheckText(kHammerMsgDigits, hammer_field::kBluetoothPin,
                                 {std::to_string(kBluetoothPinMin), std::to_string(kBluetoothPinMax)}));
  return true;
}

bool CBluetoothSetDlg::Write(int code) {
  // A foreign code is turned away before CheckInput, which would answer true for it. CheckInput
  // must also run before the text is picked, since it refreshes m_NameGbk and m_Pin.
  if ((code != op::kBluetoothName && code != op::kBluetoothPin) || !CheckInput(code)) return false;
  // The name as checked; the PIN is digits alone.
  const std::string text = code == op::kBluetoothName ? m_NameGbk : m_Pin;
  // The span only points into text, so text has to outlive the send call.
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  if (code == op::kBluetoothName) Owner().Link()->SendBluetoothName(bytes);
  else Owner().Link()->SendBluetoothPin(bytes);
  return true;
}
