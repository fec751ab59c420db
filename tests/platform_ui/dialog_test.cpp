// Dialogs built from templates: controls by id, the data exchange both ways,
// the number checks and limits, radio groups, sorted lists, buttons 1 and 2,
// and modal runs answered from a script.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>

#include "ScriptedPrompts.h"
#include "text/GbkText.h"
#include "ui/Dialog.h"
#include "ui/EditTip.h"
#include "ui/Translations.h"

namespace {

using plat::ControlKind;
namespace ctl = plat::ctl;

plat::DialogTemplate SampleTemplate() {
  return {500, "样例", 200, 160,
          {
              {plat::kStaticId, ControlKind::Label, "名称", 4, 4, 30, 8, 0},
              {10, ControlKind::Edit, "", 40, 4, 80, 12, 0},
              {11, ControlKind::Edit, "", 40, 20, 80, 12, 0},       // float
              {12, ControlKind::Edit, "", 40, 36, 80, 12, ctl::Digits},  // int
              {20, ControlKind::Radio, "甲", 4, 52, 30, 10, ctl::Group},
              {plat::kStaticId, ControlKind::Label, "不属于组", 36, 52, 30, 8, 0},
              {21, ControlKind::Radio, "乙", 70, 52, 30, 10, 0},
              {30, ControlKind::Radio, "丙", 4, 66, 30, 10, ctl::Group},
              {31, ControlKind::Radio, "丁", 40, 66, 30, 10, 0},
              {40, ControlKind::CheckBox, "勾选", 4, 80, 60, 10, ctl::Group},
              {50, ControlKind::DropList, "", 4, 94, 60, 60, 0},
              {60, ControlKind::ListBox, "", 70, 94, 60, 40, ctl::Sort | ctl::MultiSelect},
              {70, ControlKind::DatePicker, "", 136, 94, 60, 12, 0},
              {80, ControlKind::Button, "按钮", 136, 110, 50, 14, ctl::Disabled},
              {1, ControlKind::Button, "确定", 136, 126, 50, 14, ctl::Default},
              {2, ControlKind::Button, "取消", 136, 142, 50, 14, 0},
          }};
}

class SampleDlg : public plat::Dialog {
 public:
  SampleDlg() : plat::Dialog(SampleTemplate()) {
    On(80, plat::Notify::Clicked, [this] { ++clicks; });
    On(21, plat::Notify::Clicked, [this] { ++radioClicks; });
  }
  std::string name = "初值";
  float value = 1.5f;
  int count = 7;
  int first = 1, second = -1, check = 1, combo = 2, list = -1;
  QDate date{2013, 1, 1};
  int clicks = 0, radioClicks = 0;

 protected:
  bool OnInitDialog() override {
    for (const char* t : {"零", "一", "二"}) ComboAdd(50, t);
    for (const char* t : {"b.htd", "C.htd", "a.htd"}) ListAdd(60, t);
    SetDateFormat(70, "yyyy年MM月dd日");
    return plat::Dialog::OnInitDialog();
  }
  void DoDataExchange(plat::DataExchange& dx) override {
    dx.Text(10, name, 6);
    dx.Float(11, value);
    dx.Int(12, count);
    dx.Radio(20, first);
    dx.Radio(30, second);
    dx.Check(40, check);
    dx.ComboIndex(50, combo);
    dx.Date(70, date);
  }
};

TEST(Dialog, ShowsMembersAndTakesTypedValues) {
  plat::ScriptedPrompts script;
  plat::ScopedPrompts use(&script);
  SampleDlg dlg;
  script.QueueDialog(500, [](plat::Dialog& d) {
    EXPECT_EQ(d.GetItemText(10), "初值");
    EXPECT_EQ(d.GetItemText(11), "1.5");
    EXPECT_EQ(d.GetCheck(21), 1);                      // the label between the radios does not end the group
    EXPECT_EQ(d.GetCheck(30) + d.GetCheck(31), 0);     // a second group, independent of the first
    EXPECT_EQ(d.ComboGetSel(50), 2);
    EXPECT_EQ(d.ItemAs<QDateEdit>(70)->text().toStdString(), "2013年01月01日");
    // The list keeps its entries sorted without regard to case.
    EXPECT_EQ(d.ListText(60, 0), "a.htd");
    EXPECT_EQ(d.ListText(60, 1), "b.htd");
    EXPECT_EQ(d.ListText(60, 2), "C.htd");

    d.TypeText(10, "检测单位甲");   // 10 GBK bytes: typing stops at the 6-byte limit
    d.TypeText(11, " 2.25 ");
    d.TypeText(12, "4x2");          // digits only
    d.Click(20);
    d.Click(31);
    d.Click(40);
    d.ChooseItem(50, 0);
    d.SetDate(70, QDate(2024, 2, 29));
    d.Click(80);                    // disabled: no notification
    d.Click(plat::kIdOk);
  });
  ASSERT_EQ(dlg.DoModal(), plat::kIdOk);
  EXPECT_EQ(dlg.name, "检测单");
  EXPECT_EQ(plat::Utf8ToGbk(dlg.name).size(), 6u);
  EXPECT_FLOAT_EQ(dlg.value, 2.25f);
  EXPECT_EQ(dlg.count, 42);
  EXPECT_EQ(dlg.first, 0);
  EXPECT_EQ(dlg.second, 1);
  EXPECT_EQ(dlg.check, 0);
  EXPECT_EQ(dlg.combo, 0);
  EXPECT_EQ(dlg.date, QDate(2024, 2, 29));
  EXPECT_EQ(dlg.clicks, 0);
  EXPECT_TRUE(script.MessageTexts().empty());
  EXPECT_TRUE(script.AllAnswersUsed());
}

// An edit with a byte limit keeps what fits of a paste, cut after a whole
// character, and refuses a key past it, each time with a tip beside it; what
// the program itself shows there stays whole.
TEST(Dialog, EditsKeepWhatFitsOfAPasteWithATip) {
  plat::ScriptedPrompts script;
  plat::ScopedPrompts use(&script);
  SampleDlg dlg;
  script.QueueDialog(500, [](plat::Dialog& d) {
    auto* e = d.ItemAs<QLineEdit>(10);
    const std::string tip = plat::GbkLimitTip(6);
    const struct {
      const char* before;
      int caret;
      const char* pasted;
      const char* after;
      bool tip;
    } cases[] = {
        {"", 0, "检测单位甲", "检测单", true},  // whole characters only
        {"检测", 2, "abc", "检测ab", true},
        {"ABC", 1, "BXYZ", "ABXYBC", true},   // put in where the caret was
        {"ABCDEF", 6, "x", "ABCDEF", true},   // no room: nothing taken
        {"AB", 2, "CD", "ABCD", false},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.pasted);
      e->setText(QString::fromUtf8(c.before));
      e->setCursorPosition(c.caret);
      plat::HideEditTip();
      e->insert(QString::fromUtf8(c.pasted));
      EXPECT_EQ(e->text().toStdString(), c.after);
      EXPECT_EQ(plat::EditTipText().toStdString(), c.tip ? tip : "");
    }
    d.SetItemText(10, "程序自己的长文字");
    EXPECT_EQ(d.GetItemText(10), "程序自己的长文字");
    plat::HideEditTip();
    d.TypeText(12, "4x");
    EXPECT_EQ(plat::EditTipText().toStdString(), plat::DigitsOnlyTip());
    d.Click(plat::kIdCancel);
  });
  dlg.DoModal();
  EXPECT_TRUE(script.MessageTexts().empty());
  // The tips in the program's language.
  plat::InstallQtTranslations(plat::UiLanguage::English);
  EXPECT_EQ(plat::GbkLimitTip(6), "At most 6 bytes (a Chinese character takes two): the rest was not taken.");
  EXPECT_EQ(plat::DigitsOnlyTip(), "Digits only.");
  plat::InstallQtTranslations(plat::UiLanguage::Chinese);
}

TEST(Dialog, NumberCheckKeepsTheDialogOpen) {
  plat::ScriptedPrompts script;
  plat::ScopedPrompts use(&script);
  SampleDlg dlg;
  const std::vector<std::string> bad = {"abc", "", "1.5x", "inf", "1e39"};
  for (const std::string& text : bad) {
    script.Clear();
    script.QueueDialog(500, [&](plat::Dialog& d) {
      d.TypeText(11, text);
      d.Click(plat::kIdOk);
      EXPECT_FALSE(d.IsEnded()) << text;
      d.Click(plat::kIdCancel);
    });
    EXPECT_EQ(dlg.DoModal(), plat::kIdCancel) << text;
    EXPECT_EQ(script.MessageTexts(), std::vector<std::string>{"请输入一个数字。"}) << text;
    EXPECT_FLOAT_EQ(dlg.value, 1.5f);
  }
}

class WholeNumbersDlg : public plat::Dialog {
 public:
  WholeNumbersDlg()
      : plat::Dialog({501, "整数", 120, 80,
                      {
                          {10, ControlKind::Edit, "", 4, 4, 80, 12, 0},
                          {11, ControlKind::Edit, "", 4, 20, 80, 12, 0},
                          {12, ControlKind::Edit, "", 4, 36, 80, 12, 0},
                          {13, ControlKind::Edit, "", 4, 52, 80, 12, 0},
                          {1, ControlKind::Button, "确定", 4, 52, 50, 14, ctl::Default},
                          {2, ControlKind::Button, "取消", 60, 52, 50, 14, 0},
                      }}) {}
  int wide = 1;
  std::int16_t narrow = 2;
  unsigned count = 3;
  int margin = 4;

 protected:
  void DoDataExchange(plat::DataExchange& dx) override {
    dx.Int(10, wide);
    dx.Int(11, narrow);
    dx.UInt(12, count);
    dx.IntRange(13, margin, 2, 50);
  }
};

// A whole number the field cannot hold is told with the field's range; a text
// that is no number keeps the plain message. The member keeps its value.
TEST(Dialog, WholeNumbersOutsideTheirFieldNameTheRange) {
  struct Case {
    int id;
    const char* typed;
    const char* message;
  };
  const Case cases[] = {
      {10, "3000000000", "请输入一个 -2147483648 至 2147483647 之间的整数。"},
      {10, "12a", "请输入一个整数。"},
      {10, "+-5", "请输入一个整数。"},
      {11, "70000", "请输入一个 -32768 至 32767 之间的整数。"},
      {11, "-40000", "请输入一个 -32768 至 32767 之间的整数。"},
      {12, "-5", "请输入一个 0 至 4294967295 之间的整数。"},
      {12, "4294967296", "请输入一个 0 至 4294967295 之间的整数。"},
      {12, "", "请输入一个正整数。"},
      {13, "51", "请输入一个介于 2 和 50 之间的整数。"},
      {13, "3000000000", "请输入一个介于 2 和 50 之间的整数。"},
  };
  plat::ScriptedPrompts script;
  plat::ScopedPrompts use(&script);
  for (const Case& c : cases) {
    WholeNumbersDlg dlg;
    script.Clear();
    script.QueueDialog(501, [&](plat::Dialog& d) {
      d.TypeText(c.id, c.typed);
      d.Click(plat::kIdOk);
      EXPECT_FALSE(d.IsEnded()) << c.typed;
      d.Click(plat::kIdCancel);
    });
    EXPECT_EQ(dlg.DoModal(), plat::kIdCancel) << c.typed;
    EXPECT_EQ(script.MessageTexts(), std::vector<std::string>{c.message}) << c.typed;
    EXPECT_EQ(dlg.wide, 1);
    EXPECT_EQ(dlg.narrow, 2);
    EXPECT_EQ(dlg.count, 3u);
    EXPECT_EQ(dlg.margin, 4);
  }
}

TEST(Dialog, ScriptRecordsDialogsItDoesNotExpect) {
  plat::ScriptedPrompts script;
  plat::ScopedPrompts use(&script);
  SampleDlg dlg;
  script.QueueDialog(999, [](plat::Dialog&) { FAIL() << "not this dialog"; });
  EXPECT_EQ(dlg.DoModal(), plat::kIdCancel);
  EXPECT_EQ(script.Unexpected(), std::vector<std::string>{"500"});
  EXPECT_FALSE(script.AllAnswersUsed());
}

TEST(Dialog, LanguageTextsReplaceTemplateTextsById) {
  SampleDlg dlg;
  dlg.BuildControls();
  const std::vector<int> ids = dlg.ControlIds();
  EXPECT_EQ(ids, (std::vector<int>{10, 11, 12, 20, 21, 30, 31, 40, 50, 60, 70, 80, 1, 2}));
  dlg.SetItemText(1, "OK");
  dlg.SetItemText(20, "First");
  EXPECT_EQ(dlg.GetItemText(1), "OK");
  EXPECT_EQ(dlg.GetItemText(20), "First");
}

// A form whose edit holds the focus when the form is destroyed: the controls
// go after the host part of the form, and their focus-out must not reach it.
TEST(FormPane, NoHandlerFiresIntoADestroyedForm) {
  QWidget window;
  auto* form = new plat::FormPane(SampleTemplate(), &window);
  form->BuildControls();
  int leaves = 0, changes = 0;
  form->On(10, plat::Notify::KillFocus, [&leaves] { ++leaves; });
  form->On(10, plat::Notify::Changed, [&changes] { ++changes; });
  window.show();
  QApplication::setActiveWindow(&window);
  form->SetFocusItem(10);
  ASSERT_TRUE(form->Item(10)->hasFocus());
  form->SetFocusItem(11);
  EXPECT_EQ(leaves, 1);  // while it lives, the form hears the focus leave

  form->SetFocusItem(10);
  ASSERT_TRUE(form->Item(10)->hasFocus());
  delete form;
  EXPECT_EQ(leaves, 1);
  EXPECT_EQ(changes, 0);
}

}  // namespace
