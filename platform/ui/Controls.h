// Controls built from a dialog template on a surface (a dialog or a form
// pane), reached by control id: their texts and states, notifications by id
// and the data exchange between controls and members.
#pragma once
#include <QDate>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/DialogTemplate.h"

class QWidget;
class QButtonGroup;

namespace plat {

enum class Notify {
  Clicked,        // button, check box, radio
  Changed,        // edit text changed (also when set by the program, as an edit does)
  EditChange,     // the user typed into a combo box's edit field
  SelChange,      // the user chose another entry of a combo or list box
  KillFocus,      // the control lost the focus
  DoubleClicked,  // list box entry
  DateChange,     // date picker
};

class ControlHost;

// "请输入一个 <min> 至 <max> 之间的整数。": what a whole-number field says of a
// number outside its range.
std::string RangeText(long long min, long long max);
// The tips of an edit (UTF-8, in the program's language): its text reached
// its limit of GBK bytes; it takes digits only.
std::string GbkLimitTip(int bytes);
std::string DigitsOnlyTip();

// One direction of the exchange between the controls and the members.
// Saving stops at the first value that does not convert: the message is shown,
// the control gets the focus, and UpdateData gives false.
class DataExchange {
 public:
  DataExchange(ControlHost& host, bool saving) : host_(host), saving_(saving) {}
  bool Saving() const { return saving_; }
  bool Failed() const { return failed_; }

  // Text (UTF-8). maxGbkBytes >= 0 limits what the edit accepts, counted in
  // GBK bytes; a longer text is cut at a character boundary when saved.
  void Text(int id, std::string& utf8, int maxGbkBytes = -1);
  // The same for a GBK text.
  void TextGbk(int id, std::string& gbk, int maxGbkBytes = -1);
  // Int, Int16 and UInt: a text that is no whole number gets "请输入一个整数。"
  // ("请输入一个正整数。" for UInt), a whole number the field cannot hold the
  // range message "请输入一个 <min> 至 <max> 之间的整数。".
  void Int(int id, int& value);
  // An integer that must lie in min..max; saving refuses any other with the range message.
  void IntRange(int id, int& value, int min, int max);
  void Int(int id, std::int16_t& value);
  // A byte field: a whole number 0..255, else "请输入一个 0 至 255 之间的整数。".
  void Byte(int id, std::uint8_t& value);
  // A range check of a value already taken: outside min..max the message
  // "请输入一个 <min> 至 <max> 之间的整数。" names the control.
  void MinMax(int id, int value, int min, int max);
  void UInt(int id, unsigned& value);
  void Float(int id, float& value);
  void Double(int id, double& value);
  // Radio group starting at firstId: the index of the checked radio, -1 when none.
  void Radio(int firstId, int& index);
  void Check(int id, int& value);
  void ComboIndex(int id, int& index);
  void ComboText(int id, std::string& utf8);
  void ListIndex(int id, int& index);
  void Date(int id, QDate& date);

 private:
  bool Skip() const { return failed_; }
  void Fail(int id, const char* message);
  // A whole number outside what the field holds: the message names the range.
  void FailRange(int id, long long min, long long max);
  ControlHost& host_;
  bool saving_;
  bool failed_ = false;
};

class ControlHost {
 public:
  using Handler = std::function<void()>;

  ControlHost(QWidget* surface, DialogTemplate tmpl);
  // The controls outlive this part of the object (the surface deletes them
  // later); from here on nothing they send reaches the host.
  virtual ~ControlHost();
  ControlHost(const ControlHost&) = delete;
  ControlHost& operator=(const ControlHost&) = delete;

  const DialogTemplate& Template() const { return template_; }
  int DialogId() const { return template_.id; }
  // Creates the controls (once).
  void BuildControls();
  bool Built() const { return built_; }
  // Removes the controls (a dialog run again starts from its template, as a
  // new window would); the notification handlers stay.
  void DestroyControls();

  // Handlers of control notifications.
  void On(int id, Notify what, Handler handler);

  // Controls by id.
  QWidget* Item(int id) const;
  template <class T> T* ItemAs(int id) const { return qobject_cast<T*>(Item(id)); }
  std::vector<int> ControlIds() const;  // every addressable id, in template order

  std::string GetItemText(int id) const;  // UTF-8
  void SetItemText(int id, const std::string& utf8);
  void EnableItem(int id, bool on);
  bool IsItemEnabled(int id) const;
  void ShowItem(int id, bool on);
  bool IsItemVisible(int id) const;  // not hidden (whether or not the surface is shown)
  void SetCheck(int id, int state);
  int GetCheck(int id) const;
  void SetFocusItem(int id);
  // Selects characters [start, end) of an edit; end -1 selects to the end.
  void SelectEditText(int id, int start, int end);
  // Edits take at most `bytes` GBK bytes, typed or pasted; -1 removes the
  // limit. A key that does not fit is not taken, a paste keeps what fits (cut
  // after a whole character), and a tip beside the edit says so (GbkLimitTip).
  void SetGbkLimit(int id, int bytes);
  // A value the control holds is refused: `message` (UTF-8) is shown as a
  // warning, then the control gets the focus with its whole text selected.
  void RefuseItem(int id, const std::string& message);

  // Combo boxes.
  int ComboAdd(int id, const std::string& utf8);
  void ComboReset(int id);
  int ComboCount(int id) const;
  std::string ComboText(int id, int index) const;
  void ComboSetSel(int id, int index);
  int ComboGetSel(int id) const;

  // List boxes (sorted when the template says so; case-insensitive order).
  int ListAdd(int id, const std::string& utf8);
  void ListReset(int id);
  int ListCount(int id) const;
  std::string ListText(int id, int index) const;
  int ListFind(int id, const std::string& utf8) const;  // exact; -1 when absent
  std::vector<int> ListSelection(int id) const;
  void ListSetSel(int id, int index, bool on = true);

  // Date pickers.
  void SetDate(int id, const QDate& date);
  QDate GetDate(int id) const;
  void SetDateFormat(int id, const std::string& qtFormat);  // "yyyy年MM月dd日"

  // What a user does, for tests and keyboard handling: each sends the
  // notifications that the user's action sends.
  void Click(int id);                               // enabled buttons only
  void TypeText(int id, const std::string& utf8);   // replaces the text as typed
  void ChooseItem(int id, int index);               // combo or list box selection
  void LeaveItem(int id);                           // focus leaves the control

  // Control data exchange; false when saving met a value it could not take.
  bool UpdateData(bool save);
  virtual void DoDataExchange(DataExchange&) {}
  // True while UpdateData(false) writes into the controls.
  bool Loading() const { return loading_ > 0; }

  // Dialog units -> pixels of the surface's font.
  int DuToPxX(int du) const;
  int DuToPxY(int du) const;

 protected:
  QWidget* Surface() const { return surface_; }
  // Button 1 and 2 of a dialog; a form does nothing with them.
  virtual void OnButton(int /*id*/) {}

 private:
  friend class DataExchange;
  friend struct ControlMakers;  // builds the controls of each kind (Controls.cpp)
  void Fire(int id, Notify what);
  // A slot for a control's signal: runs `f` only while the host lives.
  template <class F> auto Guarded(F f) const {
    return [alive = alive_, f = std::move(f)](auto&&...) {
      if (*alive) f();
    };
  }
  std::vector<int> RadioGroup(int firstId) const;
  void ComputeBaseUnits();

  QWidget* surface_;
  DialogTemplate template_;
  bool built_ = false;
  int baseX_ = 6, baseY_ = 12;
  int loading_ = 0;
  int quiet_ = 0;
  std::map<int, QWidget*> items_;
  std::map<int, unsigned> styles_;
  std::map<int, int> gbkLimits_;
  std::multimap<std::pair<int, Notify>, Handler> handlers_;
  std::vector<QButtonGroup*> groups_;
  std::vector<QWidget*> created_;  // every control the template made, labels included
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // shared with the controls' slots
};

}  // namespace plat
