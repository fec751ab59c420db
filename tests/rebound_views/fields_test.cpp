// Every editable field of Rebound's forms and dialogs, walked from their own
// field lists and driven by keys and clicks: a text of its limit, a key past
// it, a paste past it, a character cut at the limit, and numbers outside the
// range. What a field shows once its edit is committed is what the saved file
// holds, and what the field shows when the file is opened again; nothing is
// dropped or cut without a word.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <map>

#include "CompListView.h"
#include "Fixtures.h"
#include "FormBatch.h"
#include "FormSingle.h"
#include "MainFrame.h"
#include "PrintSheet.h"
#include "ProjectInfoDlg.h"
#include "ReboundFixture.h"
#include "ReboundView.h"
#include "ViewResource.h"
#include "text/CFormat.h"
#include "text/GbkText.h"
#include "ui/Controls.h"
#include "ui/EditTip.h"

namespace {

using plat::GetFieldUtf8;

// How a case puts its text into a field.
enum class Way { Typed, Pasted };

struct TextCase {
  const char* what;
  Way way;
  QString text;
  QString shown;  // what the field shows after it
  bool tip;       // a tip says that something was not taken
};

// The cases of a text field that takes `limit` GBK bytes.
std::vector<TextCase> TextCases(int limit) {
  QString ascii;
  for (int i = 0; i <= limit; ++i) ascii += QChar('A' + i % 26);
  // A double-byte character across the limit: its first byte is the limit's last.
  const QString lead = limit % 2 ? QString() : QStringLiteral("x");
  const QString across = lead + QString(limit / 2 + 1 - lead.size(), QChar(0x67F1));  // 柱
  const QString fits = across.left(across.size() - 1);
  return {
      {"its limit typed", Way::Typed, ascii.left(limit), ascii.left(limit), false},
      {"a byte over, typed", Way::Typed, ascii, ascii.left(limit), true},
      {"a byte over, pasted", Way::Pasted, ascii, ascii.left(limit), true},
      {"a character across the limit, pasted", Way::Pasted, across, fits, true},
      {"a character across the limit, typed", Way::Typed, across, fits, true},
  };
}

QLineEdit* EditOf(plat::ControlHost& host, int id) {
  if (auto* e = host.ItemAs<QLineEdit>(id)) return e;
  auto* cb = host.ItemAs<QComboBox>(id);
  return cb ? cb->lineEdit() : nullptr;
}

// Clicks into the edit, selects its text and types or pastes over it.
void Enter(QLineEdit* e, Way way, const QString& text) {
  plat::HideEditTip();
  QTest::mouseClick(e, Qt::LeftButton, {}, e->rect().center());
  QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
  if (way == Way::Pasted) {
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
    return;
  }
  for (QChar c : text) QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// The editable fields of a template: its edits and editable combo boxes that
// are neither read-only nor disabled from the start.
std::vector<int> EditableFields(const plat::DialogTemplate& t) {
  std::vector<int> ids;
  for (const plat::ControlSpec& c : t.controls)
    if ((c.kind == plat::ControlKind::Edit || c.kind == plat::ControlKind::ComboBox) &&
        !(c.style & (plat::ctl::ReadOnly | plat::ctl::Disabled)))
      ids.push_back(c.id);
  return ids;
}

class FieldsTest : public ReboundTest {
 protected:
  void Open() {
    path_ = Path("fields.htd");
    MakeDataFile(path_, 2, 2);
    Start({path_});
    Frame().resize(1400, 900);
    Frame().show();
    QApplication::setActiveWindow(&Frame());
    QApplication::processEvents();
    ASSERT_TRUE(Run(cmd::FileSave));
    script_.Clear();
  }
  // The project as saved now.
  CHTFile Saved() {
    if (Doc().IsModified()) EXPECT_TRUE(Run(cmd::FileSave));
    CHTFile f;
    f.Load(path_);
    return f;
  }
  void ExpectTip(bool tip, int limit) {
    if (tip) EXPECT_EQ(plat::EditTipText().toStdString(), plat::GbkLimitTip(limit));
    else EXPECT_TRUE(plat::EditTipText().isEmpty()) << plat::EditTipText().toStdString();
  }
  // Clicks a dialog's button with the mouse.
  static void ClickButton(plat::Dialog& d, int id) {
    QWidget* b = d.Item(id);
    ASSERT_NE(b, nullptr);
    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
  }

  std::string path_;
};

// A form field's record field, as the field shows it, and what it takes.
struct FormField {
  int limit = -1;  // a text's GBK bytes; -1: a number
  std::function<std::string(const CHTFile&)> shown;
  struct Number {
    const char* typed;
    const char* shown;
    std::vector<std::string> messages;
    bool refused = false;  // the text stays to be put right; the record keeps its value
  };
  std::vector<Number> numbers;
};

// A text field of the first component: its limit is what the record's field holds.
template <class R, std::size_t N> FormField CompText(char (R::*f)[N]) {
  return {static_cast<int>(N) - 1, [f](const CHTFile& file) { return GetFieldUtf8(file.m_Components[0].*f); }, {}};
}
template <class R> std::function<std::string(const CHTFile&)> CompNumber(std::int16_t R::*f) {
  return [f](const CHTFile& file) { return plat::Format("%d", file.m_Components[0].*f); };
}

// The two forms: every field of their templates, committed with Tab.
TEST_F(FieldsTest, FormFieldsShowWhatTheFileHolds) {
  Open();
  const std::string notInteger = "请输入一个整数。";
  const std::string calibration = "回弹仪率定值只能是1到89之间的整数！";
  auto calibrationShown = [](std::int16_t CompDataFields::*f) {
    return [f](const CHTFile& file) {
      const int v = file.m_Components[0].*f;
      return v >= 1 && v <= 89 ? plat::Format("%d", v) : std::string();
    };
  };
  namespace s = idc_single;
  namespace b = idc_batch;
  std::map<int, FormField> single = {
      {s::Name, CompText(&CompData::m_Name)},
      {s::HammerModel, CompText(&CompData::m_HammerModel)},
      {s::HammerNo, CompText(&CompData::m_HammerNo)},
      {s::HammerCertNo, CompText(&CompData::m_HammerCertNo)},
      {s::Tester, CompText(&CompData::m_Tester)},
      {s::TesterCertNo, CompText(&CompData::m_TesterCertNo)},
      {s::Grade, {-1, CompNumber(&CompData::m_DesignGrade), {{"95", "80", {}}, {"123", "12", {}}, {"5", "5", {}}}}},
      {s::Temperature,
       {-1,
        CompNumber(&CompData::m_Temperature),
        {{"120", "25", {}}, {"-51", "25", {}}, {"-50", "-50", {}}, {"1e5", "-50", {notInteger}, true}, {"30", "30", {}}}}},
      {s::Humidity, {-1, CompNumber(&CompData::m_Humidity), {{"-101", "50", {}}, {"100", "100", {}}}}},
      {s::Calibration1,
       {-1, calibrationShown(&CompData::m_Calibration1), {{"95", "9", {calibration}}, {"123", "12", {}}, {"0", "", {}}}}},
      {s::Calibration2, {-1, calibrationShown(&CompData::m_Calibration2), {{"80", "80", {}}, {"90", "9", {calibration}}}}},
  };
  std::map<int, FormField> batch = {
      {b::Grade,
       {-1,
        [](const CHTFile& f) { return plat::Format("%d", f.m_Header.m_BatchGrade); },
        {{"90", "80", {}}, {"45", "45", {}}, {"123", "12", {}}}}},
      {b::K,
       {-1,
        [](const CHTFile& f) { return plat::Format("%.*g", 6, static_cast<double>(f.m_Header.m_BatchK)); },
        {{"1.645", "1.645", {}}, {"2", "2", {}}}}},
  };
  // The batch settings only in batch mode.
  QWidget* batchBox = Frame().FormBatch()->Item(b::BatchMode);
  QTest::mouseClick(batchBox, Qt::LeftButton, {}, QPoint(4, batchBox->height() / 2));
  ASSERT_TRUE(Frame().FormBatch()->IsItemEnabled(b::Grade));

  const struct {
    plat::ControlHost& form;
    const plat::DialogTemplate& list;
    std::map<int, FormField>& fields;
  } forms[] = {{*Frame().FormSingle(), FormSingleTemplate(), single}, {*Frame().FormBatch(), FormBatchTemplate(), batch}};
  std::map<std::pair<int, int>, QString> last;  // per form and field: what it showed last
  for (int f = 0; f < 2; ++f) {
    for (int id : EditableFields(forms[f].list)) {
      SCOPED_TRACE(id);
      auto entry = forms[f].fields.find(id);
      ASSERT_NE(entry, forms[f].fields.end()) << "a field without cases";
      QLineEdit* e = EditOf(forms[f].form, id);
      ASSERT_NE(e, nullptr);
      // Tab commits the field and goes on to the next (not after a refusal).
      QWidget* owner = qobject_cast<QComboBox*>(e->parentWidget()) ? e->parentWidget() : e;
      auto commit = [&](bool refused) {
        ASSERT_EQ(QApplication::focusWidget(), owner);
        QTest::keyClick(owner, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget() == owner, refused);
      };
      if (entry->second.limit >= 0) {
        for (const TextCase& c : TextCases(entry->second.limit)) {
          SCOPED_TRACE(c.what);
          Enter(e, c.way, c.text);
          ExpectTip(c.tip, entry->second.limit);
          commit(false);
          EXPECT_EQ(e->text(), c.shown);
          EXPECT_EQ(e->text().toStdString(), entry->second.shown(Saved()));
        }
      } else {
        for (const FormField::Number& n : entry->second.numbers) {
          SCOPED_TRACE(n.typed);
          script_.Clear();
          const std::string before = entry->second.shown(Saved());
          Enter(e, Way::Typed, QString::fromUtf8(n.typed));
          commit(n.refused);
          EXPECT_EQ(script_.MessageTexts(), n.messages);
          EXPECT_EQ(e->text().toStdString(), n.shown);
          EXPECT_EQ(entry->second.shown(Saved()), n.refused ? before : n.shown);
        }
      }
      last[{f, id}] = e->text();
    }
  }
  // Opened again, every field shows what it showed.
  Stop();
  script_.Clear();
  Start({path_});
  for (int f = 0; f < 2; ++f) {
    plat::ControlHost& form = f == 0 ? static_cast<plat::ControlHost&>(*Frame().FormSingle())
                                     : static_cast<plat::ControlHost&>(*Frame().FormBatch());
    for (int id : EditableFields(forms[f].list))
      EXPECT_EQ(EditOf(form, id)->text(), (last[std::pair{f, id}])) << id;
  }
}

// The dialogs' text fields: 工程信息 (every text of its list), 修改构件名称
// and the print settings' header and footer; committed with OK.
TEST_F(FieldsTest, DialogTextsShowWhatTheFileHolds) {
  Open();
  // The project's texts, in the order of the dialog's own list.
  struct ProjectText {
    int id;
    int limit;
    std::function<std::string(const CommonInfo&)> stored;
  };
  std::vector<ProjectText> texts;
  CProjectInfoDlg::EachText([&](int id, auto, auto field, auto, bool) {
    const int limit = static_cast<int>(sizeof(CommonInfo{}.*field)) - 1;
    texts.push_back({id, limit, [field](const CommonInfo& h) { return GetFieldUtf8(h.*field); }});
  });
  for (int c = 0; c < static_cast<int>(TextCases(1).size()); ++c) {
    std::vector<QString> shown(texts.size());
    script_.QueueDialog(dlg::ProjectInfo, [&](plat::Dialog& d) {
      d.ChooseItem(idc_project::StructureType, 5);  // 其他: its text too
      for (std::size_t i = 0; i < texts.size(); ++i) {
        const TextCase tc = TextCases(texts[i].limit)[c];
        SCOPED_TRACE(std::to_string(texts[i].id) + " " + tc.what);
        QLineEdit* e = EditOf(d, texts[i].id);
        ASSERT_TRUE(e && e->isEnabled());
        Enter(e, tc.way, tc.text);
        ExpectTip(tc.tip, texts[i].limit);
        EXPECT_EQ(e->text(), tc.shown);
        shown[i] = e->text();
      }
      ClickButton(d, plat::kIdOk);
    });
    ASSERT_TRUE(Run(cmd::ProjectInfo));
    const CHTFile saved = Saved();
    for (std::size_t i = 0; i < texts.size(); ++i)
      EXPECT_EQ(texts[i].stored(saved.m_Header), shown[i].toStdString()) << texts[i].id << " case " << c;
  }

  // The new name of 修改构件名称 (the dialog's one text), for the first component.
  for (const TextCase& tc : TextCases(49)) {
    SCOPED_TRACE(tc.what);
    QString shown;
    Doc().m_File.m_CurrentComp = 0;
    Frame().SetActiveView(Frame().CompList());
    script_.QueueDialog(dlg::RenameComp, [&](plat::Dialog& d) {
      for (int id : EditableFields(RenameCompTemplate())) {
        ASSERT_EQ(id, idc_rename::NewName);
        QLineEdit* e = EditOf(d, id);
        Enter(e, tc.way, tc.text);
        ExpectTip(tc.tip, 49);
        shown = e->text();
      }
      ClickButton(d, plat::kIdOk);
    });
    script_.QueueDialog(dlg::RenameComp, [](plat::Dialog& d) { ClickButton(d, plat::kIdCancel); });
    ASSERT_TRUE(Run(cmd::RenameComp));
    EXPECT_EQ(shown, tc.shown);
    EXPECT_EQ(GetFieldUtf8(Saved().m_Components[0].m_Name), shown.toStdString());
    EXPECT_EQ(Frame().FormSingle()->GetItemText(idc_single::Name), shown.toStdString());
  }

  // The print settings' header and footer texts, kept in printset.ini.
  for (const TextCase& tc : TextCases(99)) {
    SCOPED_TRACE(tc.what);
    QString header, footer;
    script_.QueueDialog(dlg::PrintSheet, [&](plat::Dialog& d) {
      auto& sheet = static_cast<CPropSheet&>(d);
      sheet.SetActivePage(1);  // header and footer are printed by default: their texts open
      for (auto [id, shown] : {std::pair{idc_print_header_footer::HeaderText, &header},
                               std::pair{idc_print_header_footer::FooterText, &footer}}) {
        QLineEdit* e = EditOf(sheet.m_Page2, id);
        Enter(e, tc.way, tc.text);
        ExpectTip(tc.tip, 99);
        *shown = e->text();
      }
      ClickButton(d, plat::kIdOk);
    });
    ASSERT_TRUE(Run(cmd::PrintSettings));
    EXPECT_EQ(header, tc.shown);
    PrintSetInfo stored;
    ASSERT_TRUE(LoadPrintSet(Doc().m_strPrintSetPath, stored));
    EXPECT_EQ(GetFieldUtf8(stored.m_HeaderText), header.toStdString());
    EXPECT_EQ(GetFieldUtf8(stored.m_FooterText), footer.toStdString());
  }
  EXPECT_TRUE(script_.MessageTexts().empty());
  EXPECT_TRUE(script_.Unexpected().empty());
}

// 回弹值与碳化输入: its readings take what the grid's reading cells take (two
// digits), and what the dialog showed is what the saved file holds and the
// grid shows. (Its depth: InputDlgTest.CarbonationDepthOnOk.)
TEST_F(FieldsTest, InputDialogReadingsShowWhatTheFileHolds) {
  Open();
  const struct {
    const char* typed;
    const char* shown;
    const char* tip;
  } cases[] = {{"123", "12", nullptr}, {"-5", "5", "只能输入数字。"}, {"7", "7", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    std::vector<QString> shown;
    Frame().GridView()->Grid()->SetFocusCell(1, 1);
    Frame().SetActiveView(Frame().GridView());
    script_.QueueDialog(dlg::ReboundInput, [&](plat::Dialog& d) {
      for (int id : EditableFields(ReboundInputTemplate())) {
        if (id == idc_input::Carbonation || id == idc_input::Middle) continue;  // the depth below; the middle is not stored
        QLineEdit* e = EditOf(d, id);
        Enter(e, Way::Typed, QString::fromUtf8(c.typed));
        if (c.tip) EXPECT_EQ(plat::EditTipText().toStdString(), c.tip);
        else if (std::string(c.typed).size() > 2) EXPECT_EQ(plat::EditTipText().toStdString(), plat::GbkLimitTip(2));
        shown.push_back(e->text());
      }
      ClickButton(d, plat::kIdOk);
    });
    script_.QueueDialog(dlg::ReboundInput, [](plat::Dialog& d) { ClickButton(d, plat::kIdCancel); });
    Run(cmd::ReboundInput);
    ASSERT_EQ(shown.size(), 16u);
    const CHTFile saved = Saved();
    for (int i = 0; i < 16; ++i) {
      EXPECT_EQ(shown[i], c.shown) << i;
      EXPECT_EQ(plat::Format("%d", saved.m_Components[0].m_Areas[0].m_Readings[i]), shown[i].toStdString()) << i;
      EXPECT_EQ(Frame().GridView()->Grid()->GetItemText(1, i + 1), shown[i].toStdString()) << i;
    }
  }
  EXPECT_TRUE(script_.MessageTexts().empty());
}

}  // namespace
