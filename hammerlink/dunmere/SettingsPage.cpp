#include "SettingsPage.h"

#include "SettingsRecords.h"
#include "SystemConfigureDlg.h"
#include "text/CFormat.h"
#include "ui/Prompts.h"

namespace {

// The range checks' messages, worded as the data exchange words its own; they
// name the field by its label, which is the same in every language.
std::string RangeMessage(const std::string& field, long long min, long long max) {
  return plat::Format("%s：请输入一个 %lld 至 %lld 之间的整数。", field.c_str(), min, max);
}

}  // namespace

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

void CSettingsPage::SelectValue(int id, unsigned value) {
  ComboSetSel(id, value < static_cast<unsigned>(ComboCount(id)) ? static_cast<int>(value) : -1);
}

bool CSettingsPage::Refuse(int id, const std::string& message) {
  plat::Prompts().Message(plat::MessageRequest{message, {}, plat::Buttons::Ok, plat::Icon::Warning});
  SetFocusItem(id);
  SelectEditText(id, 0, -1);
  return false;
}

bool CSettingsPage::TakeNumber(int id, int labelId, long long min, long long max, long long& value) {
  long long v = 0;
  if (!h476::ParseWholeNumber(GetItemText(id), v) || v < min || v > max)
    return Refuse(id, RangeMessage(GetItemText(labelId), min, max));
  value = v;
  return true;
}

bool CSettingsPage::HasChoice(int id, int labelId) {
  if (ComboGetSel(id) >= 0) return true;
  return Refuse(id, "请选择" + GetItemText(labelId) + "。");
}
