// Rebound's window with its five panes, driven as a user would: edits in the
// grid and the forms reaching the saved file, the component list's sorting,
// validity and commands, refills that keep what the user is doing, and the
// splitter's sizes across a restart.
#include <QApplication>
#include <cerrno>
#include <cstring>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <map>

#include "CalcFixtures.h"
#include "CompListView.h"
#include "DefaultSetInfo.h"
#include "Fixtures.h"
#include "FormBatch.h"
#include "FormSingle.h"
#include "MainFrame.h"
#include "OrgDataView.h"
#include "RebCurve.h"
#include "RebCurveFiles.h"
#include "RebUtil.h"
#include "ReboundFixture.h"
#include "ReboundView.h"
#include "ViewResource.h"
#include "import_fixtures.h"
#include "text/CFormat.h"
#include "text/GbkText.h"
#include "ui/Profile.h"

namespace {

using plat::G;
using plat::GetFieldUtf8;

class PanesTest : public ReboundTest {
 protected:
  // A version-3 project of `comps` components with `areas` test areas each
  // (originals included), its counts right, its components named 构件1, 构件2 ...
  CHTFile Project(int comps, int areas) {
    CHTFile f;
    LoadBytes(f, RawFile(3, comps, areas));
    for (int i = 0; i < comps; ++i) plat::SetFieldUtf8(f.m_Components[i].m_Name, "构件" + std::to_string(i + 1));
    Recount(f);
    return f;
  }
  static void Recount(CHTFile& f) {
    CommonInfo& h = f.m_Header;
    h.m_CompCount = static_cast<std::int16_t>(f.m_Components.size());
    h.m_AreaTotal = h.m_ValidCompCount = h.m_ValidAreaCount = 0;
    for (const CompData& c : f.m_Components) {
      h.m_AreaTotal = static_cast<std::int16_t>(h.m_AreaTotal + c.m_AreaCount);
      if (c.m_Valid == 1) {
        ++h.m_ValidCompCount;
        h.m_ValidAreaCount = static_cast<std::int16_t>(h.m_ValidAreaCount + c.m_AreaCount);
      }
    }
  }
  // Stores a project, starts Rebound on it and shows the window.
  CReboundDoc& Open(CHTFile& f, const std::string& name = "p.htd") {
    path_ = Path(name);
    f.m_WriteVersion = 3;
    f.Store(path_);
    CReboundDoc& doc = Start({path_});
    ShowFrame();
    return doc;
  }
  void ShowFrame() {
    Frame().resize(1400, 900);
    Frame().show();
    QApplication::processEvents();
  }
  plat::GridCtrl& Grid() { return *Frame().GridView()->Grid(); }
  plat::GridCtrl& OrgGrid() { return *Frame().OrgDataView()->Grid(); }
  plat::ReportList& List() { return Frame().CompList()->GetListCtrl(); }
  // Types into the grid as a user: the first character starts the edit.
  void TypeIntoGrid(int row, int col, const std::string& text, int endKey = Qt::Key_Return) {
    plat::GridCtrl& g = Grid();
    g.SetFocusCell(row, col);
    QTest::keyClick(&g, text[0]);
    ASSERT_TRUE(g.IsEditing());
    QTest::keyClicks(g.Editor(), QString::fromStdString(text.substr(1)));
    QTest::keyClick(g.Editor(), static_cast<Qt::Key>(endKey));
    g.CancelEditing();
  }
  void ClickHeader(int col, Qt::KeyboardModifiers mods = {}) {
    QHeaderView* h = List().horizontalHeader();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, mods, QPoint(h->sectionViewportPosition(col) + 4, h->height() / 2));
  }
  void ClickRow(int row, Qt::KeyboardModifiers mods = {}) {
    const QRect r = List().visualRect(List().model()->index(row, 1));
    QTest::mouseClick(List().viewport(), Qt::LeftButton, mods, r.center());
  }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const CompData& c : Doc().m_File.m_Components) names.push_back(GetFieldUtf8(c.m_Name));
    return names;
  }

  std::string path_;
};

TEST_F(PanesTest, GridAndFormEditsReachTheSavedFile) {
  CHTFile f = Project(2, 3);
  CReboundDoc& doc = Open(f);
  TypeIntoGrid(1, 5, "123");  // the third digit is refused
  EXPECT_EQ(Grid().GetItemText(1, 5), "12");
  // One depth for the three selected rows, to the half millimetre.
  Grid().SetSelectedRange(1, 17, 3, 17);
  QTest::keyClick(&Grid(), '2');
  QTest::keyClicks(Grid().Editor(), ".3");
  QTest::keyClick(Grid().Editor(), Qt::Key_Return);
  Grid().CancelEditing();
  TypeIntoGrid(2, 24, "31.5", Qt::Key_Tab);

  CFormSingle& form = *Frame().FormSingle();
  form.TypeText(idc_single::Name, "柱%A");
  form.TypeText(idc_single::Temperature, "120");
  form.LeaveItem(idc_single::Temperature);
  form.TypeText(idc_single::Humidity, "-150");
  form.LeaveItem(idc_single::Humidity);
  form.TypeText(idc_single::Grade, "95");
  EXPECT_EQ(List().GetItemText(0, 1), "柱%A");
  EXPECT_TRUE(doc.IsModified());
  ASSERT_TRUE(Run(cmd::FileSave));

  CHTFile saved;
  saved.Load(path_);
  const CompData& c = saved.m_Components[0];
  EXPECT_EQ(c.m_Areas[0].m_Readings[4], 12);
  for (int a = 0; a < 3; ++a) EXPECT_FLOAT_EQ(c.m_Areas[a].m_Carbonation, 2.5f) << a;
  EXPECT_FLOAT_EQ(c.m_Areas[1].m_CoreStrength, 31.5f);
  EXPECT_EQ(GetFieldUtf8(c.m_Name), "柱%A");
  EXPECT_EQ(c.m_Temperature, 25);
  EXPECT_EQ(c.m_Humidity, 50);
  EXPECT_EQ(c.m_DesignGrade, 80);
  // Every edit recomputed the project: the saved results are the calculator's.
  CHTFile expected = saved;
  CRebCurve curve;
  ASSERT_TRUE(LoadCurveFor(curve, folder_ + "/Tools", expected.m_Header));
  curve.SetFile(&expected);
  curve.CalcAll();
  EXPECT_FLOAT_EQ(c.m_Areas[0].m_MeanRebound, expected.m_Components[0].m_Areas[0].m_MeanRebound);
  EXPECT_FLOAT_EQ(c.m_Estimate, expected.m_Components[0].m_Estimate);
  EXPECT_TRUE(script_.MessageTexts().empty());
}

TEST_F(PanesTest, WithoutPermissionAClickAsksAndARefusalChangesNothing) {
  SetProfileValue("PassWord", "abc");
  CHTFile f = Project(1, 2);
  script_.QueueAnswer(plat::Answer::No);  // the calculation after opening asks first
  CReboundDoc& doc = Open(f);
  ASSERT_EQ(doc.m_bEditAllowed, 0);
  EXPECT_FALSE(Grid().IsEditable());
  EXPECT_FALSE(Frame().FormSingle()->IsItemEnabled(idc_single::Name));
  script_.Clear();
  script_.QueueAnswer(plat::Answer::No);
  script_.QueueAnswer(plat::Answer::No);
  QTest::mouseClick(Grid().viewport(), Qt::LeftButton, {}, Grid().visualRect(Grid().model()->index(0, 0)).center());
  QTest::keyClick(&Grid(), '5');
  EXPECT_FALSE(Grid().IsEditing());
  QTest::mouseClick(Frame().FormSingle()->widget(), Qt::LeftButton, {}, QPoint(2, 2));
  EXPECT_EQ(script_.MessageTexts(), (std::vector<std::string>(2, "是否要修改数据？")));
  EXPECT_EQ(doc.m_File.m_Components[0].m_Areas[0].m_Readings[0], f.m_Components[0].m_Areas[0].m_Readings[0]);
  EXPECT_FALSE(doc.IsModified());

  // A click on the list's check box asks too; refused, the box stays ticked.
  script_.Clear();
  script_.QueueAnswer(plat::Answer::No);
  ASSERT_TRUE(List().GetCheck(0));
  QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, List().CheckBoxRect(0).center());
  EXPECT_EQ(script_.MessageTexts(), std::vector<std::string>{"是否要修改数据？"});
  EXPECT_TRUE(List().GetCheck(0));
  EXPECT_EQ(List().model()->index(0, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
  EXPECT_EQ(doc.m_File.m_Components[0].m_Valid, 1);
  EXPECT_FALSE(doc.IsModified());
}

TEST_F(PanesTest, SortingAndValidityDriveTheListAndTheHeaderCounts) {
  CHTFile f = Project(3, 2);
  plat::SetFieldUtf8(f.m_Components[0].m_Name, "构件2");
  plat::SetFieldUtf8(f.m_Components[1].m_Name, "构件10");
  plat::SetFieldUtf8(f.m_Components[2].m_Name, "构件9");
  f.m_Components[1].AddTestArea();
  Recount(f);
  CReboundDoc& doc = Open(f);
  const CommonInfo& h = doc.m_File.m_Header;
  EXPECT_EQ(h.m_AreaTotal, 7);

  ClickHeader(1);  // first click: descending
  EXPECT_EQ(Names(), (std::vector<std::string>{"构件10", "构件9", "构件2"}));
  EXPECT_EQ(List().GetSortArrow(1), plat::SortArrow::Down);
  ClickHeader(1);
  EXPECT_EQ(Names(), (std::vector<std::string>{"构件2", "构件9", "构件10"}));
  EXPECT_EQ(List().GetSortArrow(1), plat::SortArrow::Up);
  EXPECT_EQ(List().GetItemText(2, 1), "构件10");
  EXPECT_EQ(script_.MessageTexts(), (std::vector<std::string>(2, "是否确实要将所有构件重新排序?")));

  // The check box of 构件10 (3 areas) makes it invalid; the counts follow at once.
  QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, List().CheckBoxRect(2).center());
  EXPECT_EQ(doc.m_File.m_Components[2].m_Valid, 0);
  EXPECT_EQ(List().GetItemText(2, 3), "无效");
  EXPECT_EQ(h.m_ValidCompCount, 2);
  EXPECT_EQ(h.m_ValidAreaCount, 4);

  script_.Clear();
  ClickHeader(0);
  EXPECT_EQ(h.m_ValidCompCount, 3);
  EXPECT_EQ(h.m_ValidAreaCount, 7);
  ClickHeader(0);
  EXPECT_EQ(h.m_ValidCompCount, 0);
  EXPECT_EQ(h.m_ValidAreaCount, 0);
  EXPECT_EQ(script_.MessageTexts(), (std::vector<std::string>{"确实要将所有构件设为有效?", "确实要将所有构件设为无效?"}));
  EXPECT_EQ(Frame().FormBatch()->GetItemText(idc_batch::Counts), "0-3");
  EXPECT_FALSE(List().GetCheck(0));

  // A double-click (beside the box) turns the selected component valid again, once.
  const QPoint name = List().visualRect(List().model()->index(0, 1)).center();
  QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, name);
  QTest::mouseDClick(List().viewport(), Qt::LeftButton, {}, name);
  QTest::mouseRelease(List().viewport(), Qt::LeftButton, {}, name);
  EXPECT_EQ(doc.m_File.m_Components[0].m_Valid, 1);
  EXPECT_TRUE(List().GetCheck(0));
  EXPECT_EQ(List().GetItemText(0, 3), "有效");
  EXPECT_EQ(Frame().FormBatch()->GetItemText(idc_batch::Counts), "1-3");

  // An uncomputed component shows its number with a star.
  Run(cmd::AddComp);
  EXPECT_EQ(List().GetItemText(3, 0), "4*");
}

// A check box switches its own component's validity and nothing else: the
// component on display stays current and selected, so Delete and 无效构件
// act on it, not on the row whose box was clicked.
TEST_F(PanesTest, ACheckBoxClickLeavesTheComponentOnDisplay) {
  CHTFile f = Project(3, 2);
  CReboundDoc& doc = Open(f);
  const auto& comps = doc.m_File.m_Components;
  ClickRow(1);
  Frame().SetActiveView(Frame().CompList());
  ASSERT_EQ(doc.m_File.m_CurrentComp, 1);
  QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, List().CheckBoxRect(2).center());
  EXPECT_EQ(comps[2].m_Valid, 0);
  EXPECT_EQ(doc.m_File.m_Header.m_ValidCompCount, 2);
  EXPECT_EQ(doc.m_File.m_CurrentComp, 1);
  EXPECT_EQ(List().GetSelectedRows(), std::vector<int>{1});
  EXPECT_EQ(Frame().FormSingle()->GetItemText(idc_single::Name), "构件2");
  // A double-click on the box turns it twice, and the selection still stays.
  const QPoint box = List().CheckBoxRect(2).center();
  QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, box);
  QTest::mouseDClick(List().viewport(), Qt::LeftButton, {}, box);
  QTest::mouseRelease(List().viewport(), Qt::LeftButton, {}, box);
  EXPECT_EQ(comps[2].m_Valid, 0);
  EXPECT_EQ(List().GetSelectedRows(), std::vector<int>{1});

  Run(cmd::ToggleValid);
  EXPECT_EQ(comps[1].m_Valid, 0);
  EXPECT_EQ(comps[2].m_Valid, 0);
  script_.Clear();
  Run(cmd::DeleteComp);
  EXPECT_EQ(script_.MessageTexts(), std::vector<std::string>{"是否确实要删除所选构件？"});
  EXPECT_EQ(Names(), (std::vector<std::string>{"构件1", "构件3"}));
}

TEST_F(PanesTest, CtrlClicksSortBySeveralColumns) {
  CHTFile f = Project(4, 1);
  const std::pair<const char*, int> comps[] = {{"b", 30}, {"a", 20}, {"b", 20}, {"a", 30}};
  for (int i = 0; i < 4; ++i) {
    plat::SetFieldUtf8(f.m_Components[i].m_Name, comps[i].first);
    f.m_Components[i].m_DesignGrade = static_cast<std::int16_t>(comps[i].second);
  }
  CReboundDoc& doc = Open(f);
  auto order = [&] {
    std::string s;
    for (const CompData& c : doc.m_File.m_Components) s += GetFieldUtf8(c.m_Name) + std::to_string(c.m_DesignGrade) + " ";
    return s;
  };
  ClickHeader(1, Qt::ControlModifier);
  ClickHeader(2, Qt::ControlModifier);
  EXPECT_EQ(order(), "b30 b20 a30 a20 ");  // by name, ties by grade
  ClickHeader(1, Qt::ControlModifier);
  EXPECT_EQ(order(), "a30 b30 a20 b20 ");  // grade first, name now ascending
  EXPECT_EQ(List().GetSortArrow(1), plat::SortArrow::Up);
  EXPECT_EQ(List().GetSortArrow(2), plat::SortArrow::Down);
}

// A click that starts editing a reading selects it, so the digits typed
// replace it; what a cell cannot hold is refused with a word, never cut.
TEST_F(PanesTest, TypedReadingsReplaceTheOldOnesAndNothingIsCutWithoutAWord) {
  CHTFile f = Project(1, 10);
  f.m_Components[0].m_Areas[8].m_Readings[2] = 41;
  CReboundDoc& doc = Open(f);
  plat::GridCtrl& g = Grid();
  QSignalSpy refused(&g, &plat::GridCtrl::inputRefused);
  ASSERT_EQ(g.GetItemText(9, 3), "41");
  const QPoint at = g.visualRect(g.model()->index(8, 2)).center();  // 9区, reading 3
  QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, at);
  ASSERT_FALSE(g.IsEditing());
  QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, at);
  ASSERT_TRUE(g.IsEditing());
  QTest::keyClicks(g.Editor(), "42");
  QTest::keyClick(g.Editor(), Qt::Key_Tab);
  EXPECT_EQ(doc.m_File.m_Components[0].m_Areas[8].m_Readings[2], 42);
  EXPECT_EQ(g.GetItemText(9, 3), "42");
  // Tab went on to reading 4, its text selected: a third digit is refused beside the editor.
  ASSERT_EQ(g.GetEditingCell(), (plat::CellId{9, 4}));
  QTest::keyClicks(g.Editor(), "123");
  EXPECT_EQ(g.Editor()->text().toStdString(), "12");
  ASSERT_EQ(refused.count(), 1);
  EXPECT_EQ(refused[0][2].toString().toStdString(), "回弹值只能是不超过两位的整数！");
  QTest::keyClick(g.Editor(), Qt::Key_Return);
  g.CancelEditing();
  EXPECT_EQ(doc.m_File.m_Components[0].m_Areas[8].m_Readings[3], 12);
  EXPECT_TRUE(script_.MessageTexts().empty());

  // A pasted reading of three digits and a depth that is no number are
  // refused with a message; the area keeps its values.
  const TestAreaData before = doc.m_File.m_Components[0].m_Areas[0];
  g.PasteText(1, 16, "123\t-");
  EXPECT_EQ(script_.MessageTexts(), (std::vector<std::string>{"回弹值只能是不超过两位的整数！"}));
  TypeIntoGrid(1, 17, "30.5");  // deeper than a version-3 component keeps
  EXPECT_EQ(script_.MessageTexts().back(), "碳化深度只能是0.0到30.0 mm之间的数字，未测量时为--！");
  const TestAreaData& after = doc.m_File.m_Components[0].m_Areas[0];
  EXPECT_EQ(after.m_Readings[15], before.m_Readings[15]);
  EXPECT_EQ(after.m_Carbonation, before.m_Carbonation);
  EXPECT_EQ(g.GetItemText(1, 16), std::to_string(before.m_Readings[15]));
  // "--" clears a reading; a depth typed as a number is taken whole.
  TypeIntoGrid(1, 16, "--");
  TypeIntoGrid(1, 17, "12.5");
  EXPECT_EQ(after.m_Readings[15], 0);
  EXPECT_FLOAT_EQ(after.m_Carbonation, 12.5f);
}

// The core strength takes a strength of one decimal no curve's range passes:
// keys that cannot make one are refused beside the editor, a number above
// the range at the end with a message.
TEST_F(PanesTest, TheCoreStrengthTakesOnlyAStrength) {
  CHTFile f = Project(1, 3);
  CReboundDoc& doc = Open(f);
  plat::GridCtrl& g = Grid();
  QSignalSpy refused(&g, &plat::GridCtrl::inputRefused);
  TypeIntoGrid(1, 24, "1e5");    // no exponent: 15
  TypeIntoGrid(2, 24, "31.25");  // one decimal: 31.2
  EXPECT_EQ(refused.count(), 2);
  EXPECT_TRUE(script_.MessageTexts().empty());
  TypeIntoGrid(3, 24, "100.5");
  EXPECT_EQ(script_.MessageTexts(), std::vector<std::string>{"芯样强度只能是0.0到100.0 MPa之间、至多一位小数的数字！"});
  const std::vector<TestAreaData>& areas = doc.m_File.m_Components[0].m_Areas;
  EXPECT_FLOAT_EQ(areas[0].m_CoreStrength, 15.0f);
  EXPECT_FLOAT_EQ(areas[1].m_CoreStrength, 31.2f);
  EXPECT_FLOAT_EQ(areas[2].m_CoreStrength, 0.0f);
  EXPECT_EQ(g.GetItemText(1, 24), "15.0");
  EXPECT_EQ(g.GetItemText(3, 24), "0.0");
}

// A new project follows the rules of the version it will be saved in from
// its first keystroke: a typed depth stands through the calculation
// parameters and a change of curve as it stands after a save.
TEST_F(PanesTest, ADepthTypedIntoANewProjectStands) {
  // Started on an older file: the new project does not take over its rules.
  CHTFile old = Project(1, 2);
  old.m_WriteVersion = 1;
  path_ = Path("old.htd");
  old.Store(path_);
  CReboundDoc& doc = Start({path_});
  ShowFrame();
  script_.QueueAnswer(plat::Answer::No);  // opening computed it: not saved
  ASSERT_TRUE(Run(cmd::FileNew));
  script_.Clear();
  const auto depth = [&](int comp) { return doc.m_File.m_Components[comp].m_Areas[0].m_Carbonation; };
  const auto paramsOk = [&](int otherCurve) {
    script_.QueueDialog(dlg::CalcParam, [otherCurve](plat::Dialog& d) {
      if (otherCurve) d.ChooseItem(idc_calc::RegulationCurve, d.ComboGetSel(idc_calc::RegulationCurve) == 0 ? 1 : 0);
      d.Click(plat::kIdOk);
    });
    ASSERT_TRUE(Run(cmd::CalcParam));
  };
  TypeIntoGrid(1, 17, "8");
  EXPECT_EQ(Grid().GetItemText(1, 17), "8.0");
  paramsOk(0);
  EXPECT_EQ(Grid().GetItemText(1, 17), "8.0");
  EXPECT_FLOAT_EQ(depth(0), 8.0f);

  TypeIntoGrid(1, 17, "10.35");
  EXPECT_EQ(Grid().GetItemText(1, 17), "10.5");
  const std::string curve = GetFieldUtf8(doc.m_File.m_Header.m_CurveName);
  paramsOk(1);
  EXPECT_NE(GetFieldUtf8(doc.m_File.m_Header.m_CurveName), curve);
  EXPECT_EQ(Grid().GetItemText(1, 17), "10.5");
  EXPECT_FLOAT_EQ(depth(0), 10.5f);

  // A component added to the project follows the same rules.
  ASSERT_TRUE(Run(cmd::AddComp));
  TypeIntoGrid(1, 17, "12");
  paramsOk(0);
  EXPECT_EQ(Grid().GetItemText(1, 17), "12.0");
  EXPECT_TRUE(script_.MessageTexts().empty());

  const std::string saved = Path("new.htd");
  script_.QueueFiles({saved});
  ASSERT_TRUE(Run(cmd::FileSaveAs));
  CHTFile f;
  f.Load(saved);
  EXPECT_FLOAT_EQ(f.m_Components[0].m_Areas[0].m_Carbonation, 10.5f);
  EXPECT_FLOAT_EQ(f.m_Components[1].m_Areas[0].m_Carbonation, 12.0f);
  EXPECT_EQ(Grid().GetItemText(1, 17), "12.0");
}

// A project imported from an instrument file is a new project as well: its
// depths stand through the calculation parameters as after a save.
TEST_F(PanesTest, DepthsImportedIntoANewProjectStand) {
  fixture::OldRecord r;
  r.readings = {fixture::Ramp(30), fixture::Ramp(40)};
  r.carbonation = {64, 20};  // 6.4 mm: deeper than an older file keeps under 全国规程
  const std::string ht = Path("k.HT");
  WriteBytes(ht, fixture::HtFile({r}));
  CReboundDoc& doc = Start();
  ShowFrame();
  script_.QueueFiles({ht});
  ASSERT_TRUE(Run(cmd::FileOpen));
  ASSERT_EQ(doc.m_File.m_Components.size(), 1u);
  EXPECT_EQ(Grid().GetItemText(1, 17), "6.4");
  script_.QueueDialog(dlg::CalcParam, [](plat::Dialog& d) { d.Click(plat::kIdOk); });
  ASSERT_TRUE(Run(cmd::CalcParam));
  EXPECT_EQ(Grid().GetItemText(1, 17), "6.4");
  EXPECT_FLOAT_EQ(doc.m_File.m_Components[0].m_Areas[0].m_Carbonation, 6.4f);
}

// In batch mode every stored edit evaluates the batch again: a warning the
// user was shown is not shown again while it stands, one that arises is, and
// 计算批构件 shows every warning.
TEST_F(PanesTest, BatchWarningsAreNotRepeatedAfterEveryEdit) {
  CHTFile f;
  f.Load(SUITE_DIR "/Samples/sample.HTD");
  f.m_Header.m_BatchMode = 1;  // five components are too few for a batch
  const auto spread = [](CHTFile& file, int step) {
    for (std::size_t i = 0; i < file.m_Components.size(); ++i)
      for (TestAreaData& a : file.m_Components[i].m_Areas)
        for (std::int16_t& r : a.m_Readings) r = static_cast<std::int16_t>(25 + step * static_cast<int>(i));
  };
  spread(f, 6);
  const std::vector<std::string> both{kBatchCountMessage, kBatchSdMessage};
  {
    CHTFile check = f;
    CRebCurve curve;
    ASSERT_TRUE(LoadCurveFor(curve, folder_ + "/Tools", check.m_Header));
    curve.SetFile(&check);
    std::vector<std::string> texts;
    for (const plat::UserMessage& m : curve.CalcBatch()) texts.push_back(m.text);
    ASSERT_EQ(texts, both);
  }
  CReboundDoc& doc = Open(f);
  EXPECT_EQ(script_.MessageTexts(), both);  // opening evaluates the batch
  script_.Clear();
  TypeIntoGrid(1, 1, "31");
  TypeIntoGrid(1, 2, "32");
  TypeIntoGrid(2, 3, "33");
  EXPECT_TRUE(script_.MessageTexts().empty());
  ASSERT_TRUE(Run(cmd::CalcBatch));
  EXPECT_EQ(script_.MessageTexts(), both);

  // The spread goes: nothing new to say; it comes back: said once.
  script_.Clear();
  spread(doc.m_File, 0);
  TypeIntoGrid(1, 1, "25");
  EXPECT_TRUE(script_.MessageTexts().empty());
  spread(doc.m_File, 6);
  TypeIntoGrid(1, 1, "25");
  TypeIntoGrid(1, 2, "25");
  EXPECT_EQ(script_.MessageTexts(), std::vector<std::string>{kBatchSdMessage});
}

// Every item of a menu has an access key of its own, so that the key chooses
// it at once: in 编辑, S opens the project dialog and R deletes a test area.
TEST_F(PanesTest, MenuItemsHaveAccessKeysOfTheirOwn) {
  CHTFile f = Project(1, 3);
  CReboundDoc& doc = Open(f);
  QMenu* edit = nullptr;
  std::function<void(const QList<QAction*>&, const QString&)> check = [&](const QList<QAction*>& actions,
                                                                            const QString& where) {
    std::map<QChar, QString> seen;
    for (QAction* a : actions) {
      const QString text = a->text();
      if (a->menu()) check(a->menu()->actions(), text);
      if (text == QStringLiteral("编辑(&E)")) edit = a->menu();
      const qsizetype amp = text.indexOf(u'&');
      if (amp < 0 || amp + 1 >= text.size()) continue;
      const QChar key = text.at(amp + 1).toUpper();
      EXPECT_EQ(seen.count(key), 0u) << where.toStdString() << ": " << seen[key].toStdString() << " and "
                                     << text.toStdString();
      seen[key] = text;
    }
  };
  check(Frame().menuBar()->actions(), QStringLiteral("menu bar"));
  ASSERT_NE(edit, nullptr);

  script_.QueueDialog(dlg::ProjectInfo, [](plat::Dialog& d) { d.Click(plat::kIdCancel); });
  edit->popup(Frame().mapToGlobal(QPoint(20, 20)));
  QTest::keyClick(edit, Qt::Key_S);
  bool projectDialog = false;
  for (const auto& e : script_.Events()) projectDialog |= e.kind == plat::ScriptedPrompts::Kind::Dialog && e.dialogId == dlg::ProjectInfo;
  EXPECT_TRUE(projectDialog);
  edit->popup(Frame().mapToGlobal(QPoint(20, 20)));
  QTest::keyClick(edit, Qt::Key_R);
  EXPECT_EQ(doc.m_File.m_Components[0].m_AreaCount, 2);
  EXPECT_TRUE(script_.Unexpected().empty());
}

// A table curve with a single strength row cannot convert readings: opening
// and every edit say so, and the results stay as they were.
TEST_F(PanesTest, ACurveWithoutTwoStrengthRowsIsRefusedWithAMessage) {
  CRebCurve curve = LinearCurve("一行曲线");
  curve.m_Strength.Build(CarbonationKeys(), 1, 20, 0);
  curve.Store(folder_ + "/Tools/one-row.cve");
  CHTFile f = Project(1, 3);
  plat::SetFieldUtf8(f.m_Header.m_CurveName, "一行曲线");
  f.m_Header.m_CurveKind = 0;
  f.m_Components[0].m_Areas[1].m_AreaStrength = 33.3f;
  const std::string message = "强度曲线“一行曲线”的强度换算表不足两行，不能计算强度！";
  CReboundDoc& doc = Open(f);
  EXPECT_EQ(script_.MessageTexts(), std::vector<std::string>{message});
  TypeIntoGrid(2, 1, "45");
  EXPECT_EQ(script_.MessageTexts(), (std::vector<std::string>{message, message}));
  for (const auto& e : script_.Events()) EXPECT_EQ(e.message.icon, plat::Icon::Warning);
  const TestAreaData& a = doc.m_File.m_Components[0].m_Areas[1];
  EXPECT_EQ(a.m_Readings[0], 45);  // what was typed is kept
  EXPECT_FLOAT_EQ(a.m_AreaStrength, 33.3f);
}

TEST_F(PanesTest, RefillsSelectTheCurrentRowAndKeepTheCellBeingEdited) {
  CHTFile f = Project(4, 3);
  CReboundDoc& doc = Open(f);
  ClickRow(0);
  ClickRow(2, Qt::ControlModifier);
  EXPECT_EQ(doc.m_File.m_CurrentComp, 0);
  Grid().SetSelectedRange(1, 1, 2, 3);
  Grid().EditCell(3, 5, Qt::Key_A, "4");

  // Every refill selects the current component's row alone; the grid keeps its edit.
  EXPECT_EQ(List().GetSelectedRows(), (std::vector<int>{0, 2}));
  doc.UpdateAllViews(nullptr);
  EXPECT_EQ(List().GetSelectedRows(), (std::vector<int>{0}));
  ASSERT_TRUE(Grid().IsEditing());
  EXPECT_EQ(Grid().GetEditingCell(), (plat::CellId{3, 5}));
  EXPECT_EQ(Grid().Editor()->text().toStdString(), "4");
  EXPECT_TRUE(Grid().IsCellSelected(2, 3));
  Grid().CancelEditing();

  doc.m_File.m_CurrentComp = 3;
  doc.UpdateAllViews(nullptr);
  EXPECT_EQ(List().GetSelectedRows(), (std::vector<int>{3}));
}

TEST_F(PanesTest, RefillShowsTheCurrentRowNearTheTop) {
  CHTFile f = Project(60, 1);
  CReboundDoc& doc = Open(f);
  plat::ReportList& list = List();
  struct Case {
    int current;
    int top;  // the first row shown
  } cases[] = {{2, 0}, {30, 25}, {5, 0}, {6, 1}};
  for (const Case& c : cases) {
    list.scrollToBottom();
    doc.m_File.m_CurrentComp = c.current;
    doc.UpdateAllViews(nullptr);
    EXPECT_EQ(list.rowAt(0), c.top) << c.current;
    EXPECT_EQ(list.GetSelectedRows(), (std::vector<int>{c.current}));
  }
}

// Like any form view the two forms scroll when their pane is smaller than the
// form: in a window of 1366x740 or 800x600 every field can be brought into view.
TEST_F(PanesTest, TheFormsScrollToEveryField) {
  CHTFile f = Project(2, 2);
  Open(f);
  for (const QSize size : {QSize(1366, 740), QSize(800, 600)}) {
    SCOPED_TRACE(size.width());
    Frame().resize(size);
    QApplication::processEvents();
    for (plat::FormPane* form : {static_cast<plat::FormPane*>(Frame().FormSingle()),
                                 static_cast<plat::FormPane*>(Frame().FormBatch())}) {
      const QSize formSize = form->widget()->size();
      const QSize view = form->viewport()->size();
      EXPECT_EQ(form->horizontalScrollBar()->maximum(), std::max(0, formSize.width() - view.width()));
      EXPECT_EQ(form->verticalScrollBar()->maximum(), std::max(0, formSize.height() - view.height()));
      // Scrolled to a field, the form shows the whole field.
      for (int id : form->ControlIds()) {
        QWidget* w = form->Item(id);
        if (!w || w->isHidden()) continue;
        form->horizontalScrollBar()->setValue(w->x());
        form->verticalScrollBar()->setValue(w->y());
        const QRect shown(w->mapTo(form->viewport(), QPoint(0, 0)), w->size());
        EXPECT_TRUE(form->viewport()->rect().contains(shown)) << id;
      }
    }
  }
  // In 800 pixels the top form is wider than its pane, and the batch form
  // higher than its own: both show their scroll bars.
  EXPECT_TRUE(Frame().FormSingle()->horizontalScrollBar()->isVisible());
  EXPECT_TRUE(Frame().FormBatch()->verticalScrollBar()->isVisible());
}

TEST_F(PanesTest, PaneSizesAndTheHiddenOriginalReadingsSurviveARestart) {
  Start();
  ShowFrame();
  for (CSwitchSplitterWnd* s : {Frame().m_pSplitForm, Frame().m_pSplitList, Frame().m_pSplitGrid, Frame().m_pSplitOrig})
    EXPECT_EQ(s->sizes()[0], 150) << s->m_nInstance;
  EXPECT_TRUE(State(cmd::OrigData).checked);
  CSwitchSplitterWnd& grid = *Frame().m_pSplitGrid;
  grid.setSizes({230, grid.sizes()[0] + grid.sizes()[1] - 230});
  // Hiding the active original readings makes the batch form active.
  Frame().SetActiveView(Frame().OrgDataView());
  Run(cmd::OrigData);
  EXPECT_EQ(Frame().GetActiveView(), Frame().FormBatch());
  EXPECT_FALSE(State(cmd::OrigData).checked);
  Stop();

  Start();
  ShowFrame();
  EXPECT_EQ(Frame().m_pSplitGrid->sizes()[0], 230);
  EXPECT_TRUE(Frame().m_pSplitOrig->IsPaneHidden(0));
  EXPECT_FALSE(State(cmd::OrigData).checked);
  Run(cmd::OrigData);
  QApplication::processEvents();
  EXPECT_FALSE(Frame().m_pSplitOrig->IsPaneHidden(0));
  EXPECT_EQ(Frame().m_pSplitOrig->sizes()[0], 150);
  Stop();
  plat::Profile profile("Rebound");
  EXPECT_EQ(profile.GetString("SplitterWnd", "Panes_3").substr(0, 9), "-1 150 -1");
}

TEST_F(PanesTest, ListColumnWidthsAreKeptInTheProfile) {
  {
    plat::Profile profile("Rebound");
    profile.WriteString("ColumnWidths", "H472LISTVIEW", "50,120");
  }
  Start();
  for (int c = 0; c < 4; ++c) EXPECT_EQ(List().GetColumnWidth(c), c == 1 ? 120 : 70) << c;
  List().SetColumnWidth(2, 95);
  Stop();
  plat::Profile profile("Rebound");
  EXPECT_EQ(profile.GetString("ColumnWidths", "H472LISTVIEW"), "70,120,95,70,");
}

TEST_F(PanesTest, PrintingGoesToTheGridViewWhicheverPaneIsActive) {
  Start();
  int printed = 0;
  Frame().GridView()->OnCommand(cmd::FilePrint, [&] { ++printed; });
  Frame().SetActiveView(Frame().CompList());
  ASSERT_TRUE(State(cmd::FilePrint).enabled);
  Run(cmd::FilePrint);
  EXPECT_EQ(printed, 1);
}

TEST_F(PanesTest, ListKeysToggleAndRestoreData) {
  CHTFile f = Project(3, 2);
  CReboundDoc& doc = Open(f);
  const auto& comps = doc.m_File.m_Components;
  List().setFocus();
  Frame().SetActiveView(Frame().CompList());
  // Down makes the next row current; Space switches its validity.
  QTest::keyClick(&List(), Qt::Key_Down);
  EXPECT_EQ(doc.m_File.m_CurrentComp, 1);
  EXPECT_EQ(State(cmd::ToggleValid).text, std::optional<std::string>("无效构件"));
  QTest::keyClick(&List(), Qt::Key_Space);
  EXPECT_EQ(comps[1].m_Valid, 0);
  EXPECT_EQ(List().GetItemText(1, 3), "无效");
  EXPECT_EQ(State(cmd::ToggleValid).text, std::optional<std::string>("有效构件"));
  Run(cmd::ToggleValid);
  EXPECT_EQ(comps[1].m_Valid, 1);
  EXPECT_EQ(doc.m_File.m_Header.m_ValidCompCount, 3);

  // 恢复数据 gives the selected component its first readings back, on Yes only.
  const std::int16_t first = comps[1].m_Areas[0].m_Readings[0];
  TypeIntoGrid(1, 1, "77");
  ASSERT_EQ(comps[1].m_Areas[0].m_Readings[0], 77);
  List().ClearRowSelection();
  List().SelectRow(1);
  Frame().SetActiveView(Frame().CompList());
  script_.Clear();
  script_.QueueAnswer(plat::Answer::No);
  Run(cmd::RestoreData);
  EXPECT_EQ(comps[1].m_Areas[0].m_Readings[0], 77);
  Run(cmd::RestoreData);
  EXPECT_EQ(comps[1].m_Areas[0].m_Readings[0], first);
  EXPECT_EQ(Grid().GetItemText(1, 1), std::to_string(first));
  EXPECT_EQ(script_.MessageTexts(),
            (std::vector<std::string>(2, "是否确实将所选构件的回弹数据恢复成原始数据？")));

  // Delete asks, then takes the selected component out.
  List().setFocus();
  QTest::keyClick(&List(), Qt::Key_Delete);
  EXPECT_EQ(script_.MessageTexts().back(), "是否确实要删除所选构件？");
  EXPECT_EQ(Names(), (std::vector<std::string>{"构件1", "构件3"}));
}

// Files are read by their extension in any case: what the receive writes
// ("C001.Ht") opens as an instrument file, whether chosen in 文件 > 打开 or
// dropped, and two files of one kind in other cases are one kind.
TEST_F(PanesTest, FilesAreOfTheKindTheirExtensionNamesInAnyCase) {
  CReboundDoc& doc = Start();
  const struct {
    const char* ext;
    int kind;
  } kinds[] = {{"htd", kOpenDataFile}, {"qvz", kOpenQvz}, {"ht", kOpenHt}, {"hta", kOpenHta}};
  for (const auto& k : kinds) {
    const std::string lower = k.ext, upper = plat::UpperAscii(k.ext);
    const std::string mixed = upper.substr(0, 1) + lower.substr(1);
    for (const std::string& e : {lower, upper, mixed}) EXPECT_EQ(CReboundDoc::KindOfExtension("/d.x/f." + e), k.kind) << e;
  }
  const struct {
    std::vector<std::string> names;
    const char* message;
  } cases[] = {
      {{"x.htd", "y.Htd"}, "仅可选择一个文件！"},
      {{"a.qvz", "b.QVZ"}, "仅可选择一个文件！"},
      {{"a.QVZ", "b.HTA"}, "仅可选择一种类型数据打开!"},
  };
  for (const auto& c : cases) {
    script_.Clear();
    std::vector<std::string> paths;
    for (const std::string& n : c.names) paths.push_back(Path(n));
    Frame().DropFiles(paths);
    EXPECT_EQ(script_.MessageTexts(), std::vector<std::string>{c.message}) << c.names[1];
  }
  // Opened and dropped in other cases: read by their own kind's reader.
  WriteBytes(Path("site.v2/C001.Ht"), fixture::HtFile({fixture::OldRecord{}}));
  WriteBytes(Path("p.Hta"), fixture::HtaFile(fixture::HtaJson(), fixture::HtaBlocks()));
  script_.Clear();
  script_.QueueFiles({Path("site.v2/C001.Ht")});
  Run(cmd::FileOpen);
  EXPECT_TRUE(script_.MessageTexts().empty());
  EXPECT_EQ(doc.m_File.m_Header.m_CompCount, 1);
  EXPECT_EQ(GetFieldUtf8(doc.m_File.m_Components[0].m_Name), "K12");
  // its data file beside it, the folder's dot no extension
  EXPECT_EQ(doc.GetPathName(), Path("site.v2/C001.htd"));
  EXPECT_EQ(doc.ExcelTargetPath(1), Path("site.v2/C001_格式一.xlsx"));
  script_.QueueAnswer(plat::Answer::No);  // not saved
  Frame().DropFiles({Path("p.Hta")});
  EXPECT_EQ(script_.MessageTexts().size(), 1u);  // the save question
  EXPECT_EQ(doc.m_File.m_Header.m_CompCount, 2);
  EXPECT_EQ(Frame().CompList()->GetListCtrl().GetItemCount(), 2);
}

TEST_F(PanesTest, ListCommandsDeleteSaveAndRename) {
  CHTFile f = Project(4, 2);
  CReboundDoc& doc = Open(f);
  Frame().SetActiveView(Frame().CompList());
  // Deleting the last two while the last is current leaves the new last one current.
  doc.m_File.m_CurrentComp = 3;
  doc.UpdateAllViews(nullptr);
  List().SelectRow(2);
  Run(cmd::DeleteComp);
  EXPECT_EQ(Names(), (std::vector<std::string>{"构件1", "构件2"}));
  EXPECT_EQ(doc.m_File.m_Header.m_CompCount, 2);
  EXPECT_EQ(doc.m_File.m_CurrentComp, 1);
  EXPECT_EQ(List().GetItemCount(), 2);

  List().SelectRow(0);
  Run(cmd::DeleteComp);
  EXPECT_EQ(script_.MessageTexts().back(), "不能删除全部构件，至少保留一个！");
  EXPECT_EQ(doc.m_File.m_Header.m_CompCount, 2);

  // The selected component alone, in a file of its own.
  List().ClearRowSelection();
  List().SelectRow(1);
  script_.QueueFiles({Path("one.htd")});
  Run(cmd::SaveSelected);
  CHTFile one;
  one.Load(Path("one.htd"));
  ASSERT_EQ(one.m_Components.size(), 1u);
  EXPECT_EQ(GetFieldUtf8(one.m_Components[0].m_Name), "构件2");
  EXPECT_EQ(one.m_Header.m_CompCount, 1);
  EXPECT_EQ(one.m_Header.m_AreaTotal, 2);
  EXPECT_EQ(one.m_Header.m_ValidCompCount, 1);
  EXPECT_EQ(one.m_Header.m_ValidAreaCount, 2);
  // A target that cannot be created: the message, and nothing written.
  const std::string nowhere = folder_ + "/no such folder/two.htd";
  script_.QueueFiles({nowhere});
  Run(cmd::SaveSelected);
  EXPECT_EQ(script_.MessageTexts().back(), "打开保存文件失败!\n" + nowhere + ": cannot create a file in " + folder_ +
                                               "/no such folder: " + std::strerror(ENOENT));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(nowhere)));

  // Rename from the current component on; a 60-character name keeps 49.
  script_.QueueDialog(dlg::RenameComp, [](plat::Dialog& d) {
    EXPECT_EQ(d.GetItemText(idc_rename::Line), "第2个构件");
    d.TypeText(idc_rename::NewName, std::string(60, 'x'));
    d.Click(plat::kIdOk);
  });
  Run(cmd::RenameComp);
  EXPECT_EQ(Names()[1], std::string(49, 'x'));
  EXPECT_TRUE(script_.Unexpected().empty());

  List().ClearRowSelection();
  List().SelectRow(0);
  Run(cmd::DeleteComp);
  for (int id : {cmd::DeleteComp, cmd::SaveSelected, cmd::RenameComp}) EXPECT_FALSE(State(id).enabled) << id;
  EXPECT_TRUE(State(cmd::RestoreData).enabled);
}

TEST_F(PanesTest, TheSingleFormFollowsTheCurveAndCopiesToAllComponents) {
  CHTFile f = Project(3, 1);
  f.m_Components[2].m_Valid = 0;
  plat::SetField(f.m_Components[0].m_TestDate, G("0000年00月00日"));
  CReboundDoc& doc = Open(f);
  CFormSingle& form = *Frame().FormSingle();
  CompData& c = doc.m_File.m_Components[0];
  EXPECT_EQ(plat::GetField(c.m_TestDate), TodayDateText());

  struct Case {
    int curve;
    bool enabled;
    int pumped;
  } cases[] = {{5, false, 0}, {4, false, 1}, {3, true, 1}};
  c.m_Pumped = 1;
  for (const Case& k : cases) {
    plat::SetField(doc.m_File.m_Header.m_CurveName, CurveName(k.curve));
    doc.UpdateAllViews(nullptr);
    EXPECT_EQ(form.IsItemEnabled(idc_single::Pumped), k.enabled) << k.curve;
    EXPECT_EQ(form.GetCheck(idc_single::Pumped), k.pumped) << k.curve;
    EXPECT_EQ(c.m_Pumped, k.pumped) << k.curve;
  }
  // Under curve 12 the estimate reads as a verdict; curve 13 offers thirteen angles.
  plat::SetField(doc.m_File.m_Header.m_CurveName, CurveName(12));
  c.m_Qualified = 0;
  doc.UpdateAllViews(nullptr);
  EXPECT_EQ(form.GetItemText(idc_single::Estimate), "不合格");
  plat::SetField(doc.m_File.m_Header.m_CurveName, CurveName(13));
  c.m_Angle = -75;
  doc.UpdateAllViews(nullptr);
  EXPECT_EQ(form.ComboCount(idc_single::Angle), 13);
  EXPECT_EQ(form.ComboText(idc_single::Angle, form.ComboGetSel(idc_single::Angle)), "向下75");

  // 全部应用 with only 测试日期: the other valid component takes the test date.
  plat::SetField(c.m_TestDate, G("2024年01月02日"));
  script_.QueueDialog(dlg::ApplyAll, [](plat::Dialog& d) {
    EXPECT_EQ(d.GetCheck(kApplyAllSelectAll), 1);
    d.Click(kApplyAllSelectAll);
    d.Click(1199);
    d.Click(plat::kIdOk);
  });
  form.Click(idc_single::ApplyAll);
  EXPECT_EQ(GetFieldUtf8(doc.m_File.m_Components[1].m_TestDate), "2024年01月02日");
  EXPECT_NE(GetFieldUtf8(doc.m_File.m_Components[2].m_TestDate), "2024年01月02日");
  EXPECT_EQ(doc.m_File.m_Components[1].m_Temperature, f.m_Components[1].m_Temperature);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(doc.m_Defaults.m_ApplyToAll[i], i == 2 ? 1 : 0) << i;
}

TEST_F(PanesTest, TheDefaultsButtonTakesTheSavedInstrumentAndPerson) {
  CHTFile f = Project(2, 1);
  CReboundDoc& doc = Open(f);
  CFormSingle& form = *Frame().FormSingle();
  const CompData& c = doc.m_File.m_Components[0];
  // Without the saved record nothing happens.
  std::remove(doc.m_strDefaultsPath.c_str());
  doc.SetModifiedFlag(false);
  form.Click(idc_single::Defaults);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(c.m_DesignGrade, f.m_Components[0].m_DesignGrade);

  DefaultSetInfo saved = doc.m_Defaults;
  saved.m_DesignGrade = 45;
  plat::SetFieldUtf8(saved.m_HammerModel, "HT-225");
  plat::SetFieldUtf8(saved.m_Tester, "张三");
  ASSERT_TRUE(StoreDefaults(doc.m_strDefaultsPath, saved));
  doc.m_File.m_Components[1].m_Mean = -1;
  form.Click(idc_single::Defaults);
  EXPECT_EQ(c.m_DesignGrade, 45);
  EXPECT_EQ(GetFieldUtf8(c.m_HammerModel), "HT-225");
  EXPECT_EQ(GetFieldUtf8(c.m_Tester), "张三");
  EXPECT_EQ(form.GetItemText(idc_single::Tester), "张三");
  EXPECT_EQ(List().GetItemText(0, 2), "C45");
  EXPECT_TRUE(doc.IsModified());
  EXPECT_GT(doc.m_File.m_Components[1].m_Mean, 0);  // the project was recomputed
}

TEST_F(PanesTest, TheBatchFormShowsTheBatchAndKeepsItsSettings) {
  CHTFile f = Project(6, 1);
  f.m_Components[5].m_Valid = 0;
  Recount(f);
  CReboundDoc& doc = Open(f);
  CFormBatch& form = *Frame().FormBatch();
  EXPECT_EQ(form.GetItemText(idc_batch::Counts), "5-6");
  EXPECT_EQ(form.GetItemText(idc_batch::Mean), "---");
  EXPECT_EQ(form.GetItemText(idc_batch::Sd), "---");
  EXPECT_FALSE(form.IsItemEnabled(idc_batch::Grade));

  form.Click(idc_batch::BatchMode);
  EXPECT_EQ(doc.m_File.m_Header.m_BatchMode, 1);
  EXPECT_TRUE(form.IsItemEnabled(idc_batch::Grade));
  form.TypeText(idc_batch::Grade, "90");
  EXPECT_EQ(doc.m_File.m_Header.m_BatchGrade, 80);
  EXPECT_EQ(doc.m_Defaults.m_BatchGrade, 80);
  form.TypeText(idc_batch::K, "1.5");
  EXPECT_FLOAT_EQ(doc.m_File.m_Header.m_BatchK, 1.5f);
  EXPECT_FLOAT_EQ(doc.m_Defaults.m_BatchK, 1.5f);

  // The coefficient only under the curves whose batch estimate uses it: not
  // under the Shandong and Qingdao curves nor 贵州规程 (1.645 fixed).
  for (int curve : {2, 13, 21, 22, 23, 24, 25, 0, 12}) {
    plat::SetField(doc.m_File.m_Header.m_CurveName, CurveName(curve));
    doc.UpdateAllViews(nullptr);
    EXPECT_TRUE(form.IsItemEnabled(idc_batch::Grade)) << curve;
    EXPECT_EQ(form.IsItemEnabled(idc_batch::K), curve == 0 || curve == 12) << curve;
  }
  plat::SetField(doc.m_File.m_Header.m_CurveName, CurveName(12));
  doc.m_File.m_Header.m_BatchQualified = 1;
  doc.UpdateAllViews(nullptr);
  EXPECT_EQ(form.GetItemText(idc_batch::Estimate), "---");  // not evaluated yet
  doc.m_File.m_Header.m_BatchMean = 31.5f;
  doc.m_File.m_Header.m_BatchMinMean = 28.0f;
  doc.UpdateAllViews(nullptr);
  EXPECT_EQ(form.GetItemText(idc_batch::Estimate), "合格");
}

TEST_F(PanesTest, TheBatchFormShowsNoValueBeforeTheBatchIsEvaluated) {
  // the sample's components lie well inside the curve's range; its batch has
  // never been evaluated
  CHTFile f;
  f.Load(SUITE_DIR "/Samples/sample.HTD");
  ASSERT_EQ(f.m_Header.m_BatchMinMean, 0.0f);
  ASSERT_EQ(f.m_Header.m_BatchEstimate, 0.0f);
  CReboundDoc& doc = Open(f, "sample.HTD");
  CFormBatch& form = *Frame().FormBatch();
  for (int id : {idc_batch::Mean, idc_batch::Sd, idc_batch::MinMean, idc_batch::Estimate})
    EXPECT_EQ(form.GetItemText(id), "---") << id;

  // ticked, still not evaluated; then 计算批构件 evaluates it (five components
  // are too few for a batch: its warning is answered)
  QTest::mouseClick(form.Item(idc_batch::BatchMode), Qt::LeftButton);
  ASSERT_EQ(doc.m_File.m_Header.m_BatchMode, 1);
  EXPECT_EQ(form.GetItemText(idc_batch::MinMean), "---");
  EXPECT_EQ(form.GetItemText(idc_batch::Estimate), "---");
  ASSERT_TRUE(Run(cmd::CalcBatch));
  const CommonInfo& h = doc.m_File.m_Header;
  ASSERT_GT(h.m_BatchMinMean, 10.0f);
  EXPECT_EQ(form.GetItemText(idc_batch::MinMean), plat::Format("%3.1f", static_cast<double>(h.m_BatchMinMean)));
  EXPECT_EQ(form.GetItemText(idc_batch::Estimate), h.MarkStrength(h.m_BatchEstimate, "%3.1f"));
  EXPECT_NE(form.GetItemText(idc_batch::Estimate), "---");
}

TEST_F(PanesTest, GridTextsMarksAndColours) {
  CHTFile f = Project(1, 4);
  CReboundDoc& doc = Open(f);
  CommonInfo& h = doc.m_File.m_Header;
  TestAreaData* a = doc.m_File.m_Components[0].m_Areas.data();
  a[0].m_Readings[0] = 0;
  a[0].m_Readings[1] = 100;
  a[0].m_Carbonation = -1;
  a[1].m_Carbonation = 0;
  a[0].m_ConvertedStrength = 65.3f;
  a[1].m_ConvertedStrength = 8.2f;
  a[2].m_FinalStrength = 59.0f;
  a[3].m_FinalStrength = 60.1f;
  doc.m_bShowOutliers = 1;
  doc.UpdateAllViews(nullptr);
  plat::GridCtrl& g = Grid();
  EXPECT_EQ(g.GetItemText(0, 17), "碳化\n(mm)");
  EXPECT_EQ(g.GetItemText(1, 0), "1区");
  EXPECT_EQ(g.GetItemText(1, 1), "--");
  EXPECT_EQ(g.GetItemText(1, 2), "--");
  EXPECT_EQ(g.GetItemText(1, 17), "--");
  EXPECT_EQ(g.GetItemText(2, 17), "0.0");
  EXPECT_EQ(g.GetItemText(1, 21), ">60.0");
  EXPECT_EQ(g.GetItemText(2, 21), "<10.0");
  EXPECT_EQ(g.GetItemState(1, 21) & plat::gridstate::ReadOnly, plat::gridstate::ReadOnly);
  // The lowest readings on red, the highest on yellow (row 2: base..base+15 in order).
  EXPECT_EQ(g.GetItemBkColour(2, 1), QColor(255, 0, 0));
  EXPECT_EQ(g.GetItemBkColour(2, 16), QColor(255, 255, 0));
  EXPECT_EQ(g.GetItemBkColour(2, 8), QColor(255, 255, 255));

  h.m_StrengthLow = 602;  // 60.2 MPa: the bound shows as 60
  h.m_StrengthHigh = 900;
  doc.UpdateAllViews(nullptr);
  EXPECT_EQ(g.GetItemText(3, 23), "<60.0");
  EXPECT_EQ(g.GetItemText(4, 23), "60.1");
  // The original readings mark against the header's range too, as every output does.
  auto& c = doc.m_File.m_Components[0];
  c.m_OrigAreas.assign(c.m_Areas.begin(), c.m_Areas.end());
  c.m_OrigAreaCount = c.m_AreaCount;
  c.m_OrigAreas[0].m_ConvertedStrength = 75.0f;
  c.m_OrigAreas[1].m_AreaStrength = 95.0f;
  doc.UpdateAllViews(nullptr);
  plat::GridCtrl& org = OrgGrid();
  EXPECT_EQ(org.GetItemText(1, 21), "75.0");
  EXPECT_EQ(org.GetItemText(2, 23), ">90.0");
  // A component of an older file under curve 8 shows no depth deeper than 8 mm.
  plat::SetField(h.m_Version, "H47305V2.0");
  doc.m_File.m_Components[0].m_VersionCode = 2;
  plat::SetField(h.m_CurveName, CurveName(8));
  a[1].m_Carbonation = 8.5f;
  doc.UpdateAllViews(nullptr);
  EXPECT_EQ(g.GetItemText(2, 17), "--");
}

TEST_F(PanesTest, TheOriginalReadingsShadeWhatWasEdited) {
  CHTFile f = Project(1, 3);
  CReboundDoc& doc = Open(f);
  plat::GridCtrl& org = OrgGrid();
  ASSERT_EQ(org.GetRowCount(), 4);
  for (int r = 1; r <= 3; ++r)
    for (int n = 1; n <= 16; ++n) ASSERT_EQ(org.GetItemBkColour(r, n), QColor(255, 255, 255)) << r << " " << n;
  TypeIntoGrid(2, 5, "77");
  EXPECT_EQ(org.GetItemBkColour(2, 5), QColor(128, 128, 128));
  EXPECT_EQ(org.GetItemBkColour(2, 4), QColor(255, 255, 255));

  plat::SetField(doc.m_File.m_Header.m_CurveName, CurveName(22));
  doc.m_File.m_Header.SetStrengthRange();  // as a change of curve sets it
  doc.m_File.m_Components[0].m_OrigAreas[0].m_AreaStrength = 58.0f;
  doc.UpdateAllViews(nullptr);
  EXPECT_EQ(org.GetItemText(1, 23), "<60.0");

  // A new component has no original readings: the header row alone.
  Run(cmd::AddComp);
  EXPECT_EQ(org.GetRowCount(), 1);
}

TEST_F(PanesTest, TheInputCommandFillsOneAreaAfterAnother) {
  CHTFile f = Project(1, 2);
  CReboundDoc& doc = Open(f);
  Grid().SetFocusCell(2, 1);
  Frame().SetActiveView(Frame().GridView());
  script_.QueueDialog(dlg::ReboundInput, [](plat::Dialog& d) {
    EXPECT_EQ(d.GetItemText(idc_input::Title), "第2个测区的回弹值");
    for (int i = 0; i < 16; ++i) d.TypeText(kReadingIds[i], std::to_string(30 + i));
    d.Click(idc_input::UseCarbonation);
    d.TypeText(idc_input::Carbonation, "1.75");
    d.Click(idc_input::AutoAdd);
    d.Click(plat::kIdOk);
  });
  script_.QueueDialog(dlg::ReboundInput, [](plat::Dialog& d) {
    // The boxes carry over to the next area, a new blank one.
    EXPECT_EQ(d.GetItemText(idc_input::Title), "第3个测区的回弹值");
    EXPECT_EQ(d.GetCheck(idc_input::AutoAdd), 1);
    EXPECT_EQ(d.GetItemText(idc_input::Carbonation), "");
    d.Click(plat::kIdCancel);
  });
  Run(cmd::ReboundInput);
  const CompData& c = doc.m_File.m_Components[0];
  ASSERT_EQ(c.m_AreaCount, 3);
  EXPECT_EQ(c.m_Areas[1].m_Readings[15], 45);
  EXPECT_FLOAT_EQ(c.m_Areas[1].m_Carbonation, 2.0f);  // to the half millimetre, as the grid takes it
  EXPECT_EQ(Grid().GetItemText(2, 16), "45");
  EXPECT_TRUE(doc.IsModified());
  EXPECT_TRUE(script_.Unexpected().empty());
}

}  // namespace
