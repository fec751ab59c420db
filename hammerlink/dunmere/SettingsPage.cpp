/*
 * Gives the settings pages their common way to fill lists, check typed values and report a
 * refusal. The checks read a control, and on a fault they build a message from the language file,
 * show it at that control and return false, so a page can chain them and stop at the first fault.
 * Sending is handed on to the owning dialog, which keeps track of the replies.
 */
#include "SettingsPage.h"

#include "HammerLang.h"
#include "SettingsRecords.h"
#include "SystemConfigureDlg.h"
#include "text/CFormat.h"

CSettingsPage::CSettingsPage(const plat::DialogTemplate& tmpl, CSystemConfigureDlg& owner)
    : plat::PropertyPage(tmpl), owner_(owner) {}

void CSettingsPage::SendRead(std::uint8_t sub) { owner_.SendRead(sub); }

bool CSettingsPage::Init() {
  // A dialog opened again starts as unread, whatever an earlier session showed.
  read_ = false;
  return OnInitDialog();
}

void CSettingsPage::FillCombo(int id, HammerMessageRun items) {
  ComboReset(id);
  // Both ends of the run belong to the list. Items keep the run's order, so a list position can
  // stand for the instrument's code.
  for (int n = items.first; n <= items.last; ++n) ComboAdd(id, owner_.Text(n));
  ComboSetSel(id, 0);
}

void CSettingsPage::SelectValue(int id, unsigned value) {
  // In a list of three items the values 0 to 2 select an item and 3 gives -1, no selection.
  ComboSetSel(id, value < static_cast<unsigned>(ComboCount(id)) ? static_cast<int>(value) : -1);
}

bool CSettingsPage::Refuse(int id, const std::string& message) {
  RefuseItem(id, message);
  return false;
}

std::string CSettingsPage::CheckText(int message, int field, std::vector<std::string> values) const {
  // The field's name goes in front, so it is the first value the message receives, before a range
  // or a character.
  values.insert(values.begin(), owner_.Text(field));
  return FillInMessage(owner_.Text(message), values);
}

bool CSettingsPage::TakeNumber(int id, int field, long long min, long long max, long long& value) {
  long long v = 0;
  // On a refusal `value` keeps what the caller put there.
  if (!plat::ParseWholeNumber(GetItemText(id), v) || v < min || v > max)
    return Refuse(id, CheckText(kHammerMsgWholeNumber, field, {std::to_string(min), std::to_string(max)}));
  value = v;
  return true;
}

bool CSettingsPage::TakeInstrumentText(int id, int field, int maxBytes, std::string& gbk) {
  const h476::InstrumentText text = h476::ToInstrumentText(GetItemText(id));
  switch (text.fault) {
    case h476::InstrumentText::Fault::Control: return Refuse(id, CheckText(kHammerMsgControlCharacter, field));
    case h476::InstrumentText::Fault::CodePage: return Refuse(id, CheckText(kHammerMsgCharacter, field, {text.character}));
    case h476::InstrumentText::Fault::None: break;
  }
  // The limit counts GBK bytes, not characters: with two bytes for a Chinese character, three of
  // them fit into 7 bytes. Empty text and text of spaces alone end here too.
  if (text.gbk.find_first_not_of(' ') == std::string::npos || text.gbk.size() > static_cast<std::size_t>(maxBytes))
    return Refuse(id, CheckText(kHammerMsgBytes, field, {std::to_string(maxBytes)}));
  gbk = text.gbk;
  return true;
}

bool CSettingsPage::HasChoice(int id, int field) {
  if (ComboGetSel(id) >= 0) return true;
  return Refuse(id, CheckText(kHammerMsgChoose, field));
}
