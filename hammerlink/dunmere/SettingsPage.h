// What the pages of Dunmere's settings dialog share: the operation codes and
// the page base, which sends on the dialog's link and checks typed values.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "HammerLang.h"
#include "SystemConfigureResource.h"
#include "ui/PropertySheet.h"

class CSystemConfigureDlg;

// Operation codes.
namespace op {
inline constexpr int kShowDeviceInfo = -1;
inline constexpr int kRestoreDefaults = 1;
inline constexpr int kInstrumentNumber = 2;
inline constexpr int kEncryptionKey = 3;
inline constexpr int kHardwareVersion = 4;
inline constexpr int kLanguage = 6;
inline constexpr int kBacklight = 7;
inline constexpr int kBluetoothUpload = 8;
inline constexpr int kVoice = 9;
inline constexpr int kAutoPowerOff = 10;
inline constexpr int kCalibration = 11;
inline constexpr int kExportFormat = 12;
inline constexpr int kPrinterAddress = 13;
inline constexpr int kScanPara = 14;
inline constexpr int kLastService = 15;
inline constexpr int kTotalImpacts = 16;
inline constexpr int kManualRebound = 19;
inline constexpr int kBluetoothName = 20;
inline constexpr int kBluetoothPin = 21;
}  // namespace op

// A page of the dialog: a child window built from its template in the page
// area. Pages send on the dialog's link and start operations through it.
class CSettingsPage : public plat::PropertyPage {
  Q_OBJECT
 public:
  CSettingsPage(const plat::DialogTemplate& tmpl, CSystemConfigureDlg& owner);
  // Checks every field operation `code` would send against its range (false
  // after a message that names the field).
  virtual bool CheckInput(int /*code*/) { return true; }
  // Sends the write of operation `code`; false when nothing was sent.
  virtual bool Write(int /*code*/) { return false; }
  // Whether operation `code` writes values that this page shows.
  virtual bool WritesPageValues(int /*code*/) const { return false; }
  bool Init();
  // The page shows what the instrument sent since the dialog opened (or
  // since its port came back).
  bool HasRead() const { return read_; }
  void ForgetRead() { read_ = false; }

 protected:
  CSystemConfigureDlg& Owner() const { return owner_; }
  void SendRead(std::uint8_t sub);
  void MarkRead() { read_ = true; }
  // Fills a combo box with the language file's MSG_first .. MSG_last.
  void FillCombo(int id, HammerMessageRun items);
  // A combo box shows `value` when it has such an item, else no selection.
  void SelectValue(int id, unsigned value);
  // A list position as a write sends it: 0xFF for no selection.
  static std::uint8_t Selection(int index) { return index < 0 ? 0xFF : static_cast<std::uint8_t>(index); }
  // The whole number of edit `id` when it lies in min..max; otherwise the
  // message names the field (`field`: its name in the language file) and its
  // range.
  bool TakeNumber(int id, int field, long long min, long long max, long long& value);
  // A combo box with a selection; otherwise the message names the field.
  bool HasChoice(int id, int field);
  // The text of edit `id` as the instrument takes it (GBK bytes): 1 to
  // `maxBytes` bytes, not blank, without control characters and without a
  // character GBK cannot hold; otherwise the message names the field and
  // what is wrong, and nothing is sent.
  bool TakeInstrumentText(int id, int field, int maxBytes, std::string& gbk);
  // The language file's check message `message` with the field's name and
  // `values` filled in.
  std::string CheckText(int message, int field, std::vector<std::string> values = {}) const;
  // Shows `message` and puts the focus on control `id`; false.
  bool Refuse(int id, const std::string& message);

 private:
  CSystemConfigureDlg& owner_;
  bool read_ = false;
};
