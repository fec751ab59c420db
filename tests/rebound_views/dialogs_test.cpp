// The dialogs the panes open, driven by control id, and the natural order of
// the component list.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <set>

#include "DefaultSetInfo.h"
#include "ExportTextDlg.h"
#include "ReboundInputDlg.h"
#include "ScriptedPrompts.h"
#include "SortListView.h"
#include "ViewResource.h"
#include "text/GbkText.h"
#include "ui/Prompts.h"

namespace {

using plat::G;

TEST(CompareNatural, DigitRunsByValueAndChineseBeforeAscii) {
  struct Case {
    const char* a;
    const char* b;
    int result;
  } cases[] = {
      {"构件2", "构件10", -1}, {"构件10", "构件9", 1}, {"a07", "a7", -1}, {"a7", "a07", 1},
      {"构件", "a", -1},        {"a", "构件", 1},       {"ab", "abc", -1}, {"same", "same", -1},
      {"x123456789012345678901", "x99", 1},  // long runs compare without overflow
  };
  for (const Case& c : cases)
    EXPECT_EQ(CMultiColumnSortListView::CompareNatural(G(c.a), G(c.b)), c.result) << c.a << " " << c.b;
}

class InputDlgTest : public ::testing::Test {
 protected:
  plat::ScriptedPrompts script_;
  plat::ScopedPrompts use_{&script_};
  CReboundInputDlg dlg_;

  QLineEdit* Edit(plat::Dialog& d, int id) { return d.ItemAs<QLineEdit>(id); }
};

TEST_F(InputDlgTest, TwoDigitsMoveOnToTheNextReading) {
  for (int i = 0; i < 16; ++i) dlg_.m_Readings[i] = static_cast<std::int16_t>(20 + i);
  script_.QueueDialog(dlg::ReboundInput, [this](plat::Dialog& d) {
    EXPECT_EQ(d.focusWidget(), d.Item(kReadingIds[0]));
    EXPECT_EQ(Edit(d, kReadingIds[0])->selectedText().toStdString(), "20");
    Edit(d, kReadingIds[0])->insert("7");  // one digit stays
    EXPECT_EQ(d.focusWidget(), d.Item(kReadingIds[0]));
    Edit(d, kReadingIds[0])->insert("5");
    EXPECT_EQ(d.focusWidget(), d.Item(kReadingIds[1]));
    EXPECT_EQ(Edit(d, kReadingIds[1])->selectedText().toStdString(), "21");
    // An edit emptied on the way to a new value is not checked until it holds one.
    Edit(d, kReadingIds[1])->clear();
    EXPECT_TRUE(script_.MessageTexts().empty());
    Edit(d, kReadingIds[1])->insert("38");
    EXPECT_EQ(d.focusWidget(), d.Item(kReadingIds[2]));
    // After the last reading the caret goes back to the first (the depth box is not ticked).
    Edit(d, kReadingIds[15])->setText("44");
    EXPECT_EQ(d.focusWidget(), d.Item(kReadingIds[0]));
    d.Click(plat::kIdOk);
  });
  ASSERT_EQ(dlg_.DoModal(), plat::kIdOk);
  EXPECT_EQ(dlg_.m_Readings[0], 75);
  EXPECT_EQ(dlg_.m_Readings[1], 38);
  EXPECT_EQ(dlg_.m_Readings[15], 44);
}

TEST_F(InputDlgTest, RandomReadingsLieAroundTheMiddleValue) {
  dlg_.m_Clock = [] { return std::time_t{1700000000}; };
  script_.QueueDialog(dlg::ReboundInput, [](plat::Dialog& d) {
    for (const char* bad : {"9", "81"}) {
      d.TypeText(idc_input::Middle, bad);
      d.Click(idc_input::Random);
    }
    EXPECT_EQ(d.GetItemText(kReadingIds[0]), "0");  // nothing drawn
    d.TypeText(idc_input::Middle, "40");
    d.Click(idc_input::Random);
    d.Click(plat::kIdOk);
  });
  ASSERT_EQ(dlg_.DoModal(), plat::kIdOk);
  EXPECT_EQ(script_.MessageTexts(), (std::vector<std::string>(2, "中间值必须在10至80之间")));
  std::set<int> values;
  for (std::int16_t r : dlg_.m_Readings) {
    EXPECT_GE(r, 37);
    EXPECT_LE(r, 43);
    values.insert(r);
  }
  EXPECT_GT(values.size(), 1u);
  // The same second gives the same readings; another second others.
  std::int16_t again[16], later[16];
  CReboundInputDlg::RandomReadings(40, 1700000000, again);
  CReboundInputDlg::RandomReadings(40, 1700000001, later);
  EXPECT_TRUE(std::equal(again, again + 16, dlg_.m_Readings));
  EXPECT_FALSE(std::equal(later, later + 16, dlg_.m_Readings));
}

// The depth is checked and rounded as the grid's depth cells check and round
// it: up to the component's limit, to the half millimetre, "--" or nothing
// for not measured; what the grid would refuse is refused with its message
// and the dialog stays open. A depth left as shown stays as it was.
TEST_F(InputDlgTest, CarbonationDepthOnOk) {
  const std::string refused = "碳化深度只能是0.0到8.0 mm之间的数字，未测量时为--！";
  struct Case {
    float shown;
    const char* typed;  // nullptr: left as shown
    float stored;       // -2: refused
  } cases[] = {{2.3f, nullptr, 2.3f}, {-1, "1.25", 1.0f}, {-1, "1.3", 1.5f}, {-1, "0", 0.0f},
               {-1, "8", 8.0f},       {2.5f, "", -1},      {2.5f, "--", -1},  {-1, "8.5", -2},
               {-1, "abc", -2},       {-1, "1e5", -2},     {-1, "-1", -2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed ? c.typed : "shown");
    script_.Clear();
    dlg_.m_fCarbonation = c.shown;
    dlg_.m_fCarbonationLimit = 8;
    script_.QueueDialog(dlg::ReboundInput, [&c](plat::Dialog& d) {
      EXPECT_EQ(d.IsItemEnabled(idc_input::Carbonation), false);
      if (c.typed) {
        d.Click(idc_input::UseCarbonation);
        d.TypeText(idc_input::Carbonation, c.typed);
        d.Click(idc_input::UseCarbonation);
      }
      d.Click(plat::kIdOk);
      EXPECT_EQ(d.IsEnded(), c.stored != -2);
      if (!d.IsEnded()) {
        // the depth field is open again, for the depth to be put right
        EXPECT_TRUE(d.IsItemEnabled(idc_input::Carbonation));
        d.Click(plat::kIdCancel);
      }
    });
    const int result = dlg_.DoModal();
    if (c.stored == -2) {
      EXPECT_EQ(result, plat::kIdCancel);
      EXPECT_EQ(script_.MessageTexts(), std::vector<std::string>{refused});
    } else {
      EXPECT_EQ(result, plat::kIdOk);
      EXPECT_FLOAT_EQ(dlg_.m_fCarbonation, c.stored);
      EXPECT_TRUE(script_.MessageTexts().empty());
    }
  }
}

TEST(ExportTextDlg, ShowsAndStoresTheChoicesOfTheDefaultsRecord) {
  plat::ScriptedPrompts script;
  plat::ScopedPrompts use(&script);
  DefaultSetInfo defaults;
  const std::string before(reinterpret_cast<const char*>(&defaults), sizeof defaults);
  CExportTextDlg dlg(&defaults);
  script.QueueDialog(dlg::ExportText, [](plat::Dialog& d) {
    for (int i = 0; i < 8; ++i) EXPECT_EQ(d.GetCheck(kExportChoiceIds[i]), i >= 3 ? 1 : 0) << i;
    EXPECT_EQ(d.ComboText(kExportSeparatorId, d.ComboGetSel(kExportSeparatorId)), "空格");
    d.Click(kExportChoiceIds[0]);
    d.Click(plat::kIdCancel);
  });
  EXPECT_EQ(dlg.DoModal(), plat::kIdCancel);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&defaults), sizeof defaults), before);

  script.QueueDialog(dlg::ExportText, [](plat::Dialog& d) {
    d.Click(kExportChoiceIds[0]);
    d.Click(kExportChoiceIds[7]);
    d.ChooseItem(kExportSeparatorId, 2);
    d.Click(plat::kIdOk);
  });
  EXPECT_EQ(dlg.DoModal(), plat::kIdOk);
  EXPECT_EQ(defaults.m_ExportChoices.m_ProjectInfo, 1);
  EXPECT_EQ(defaults.m_ExportChoices.m_AreaResults, 0);
  EXPECT_EQ(defaults.m_ExportChoices.m_Separator, 2);
}

}  // namespace
