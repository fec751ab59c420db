// The calculation-parameters, merge and project-information dialogs, driven
// by control id.
#include <QDate>
#include <QFile>

#include "CalcParamDlg.h"
#include "ImportTextDlg.h"
#include "ReceiveDataDlg.h"
#include "SendDataDlg.h"
#include "Fixtures.h"
#include "RebUtil.h"
#include "ReboundFixture.h"
#include "text/GbkText.h"

namespace {

using plat::G;
using plat::GetFieldUtf8;

// The dialogs have their fixed sizes (0: any), every control lies inside its
// dialog, and no two shown controls (group boxes aside) cover each other.
TEST(DialogLayout, SizesAndControlsInsideWithoutOverlap) {
  // The entries pair a template with its expected width and height, in the member order that the
  // loop's structured binding unpacks; a new dialog is covered once it is added here.
  const struct {
    const plat::DialogTemplate* t;
    int cx, cy;
  } dialogs[] = {{&AboutTemplate(), 0, 0},          {&MergeTemplate(), 171, 134}, {&ProjectInfoTemplate(), 426, 186},
                 {&CalcParamTemplate(), 0, 0}, {&PasswordTemplate(), 172, 94},
                 {&ImportTextTemplate(), 231, 134}, {&SendDataTemplate(), 240, 200}, {&ReceiveDataTemplate(), 220, 150}};
  for (const auto& [t, cx, cy] : dialogs) {
    SCOPED_TRACE(t->caption);
    if (cx) EXPECT_EQ(t->cx, cx);
    if (cy) EXPECT_EQ(t->cy, cy);
    struct Box {
      int x0, y0, x1, y1;
    };
    // Holds the controls already passed, so a pair is compared once, when its second control is
    // reached. Group boxes and hidden controls never enter it, as they may share space with
    // others.
    std::vector<std::pair<std::string, Box>> shown;
    for (const plat::ControlSpec& c : t->controls) {
      const bool dropDown = c.kind == plat::ControlKind::DropList || c.kind == plat::ControlKind::ComboBox;
      // A drop-down's box is taken as 12 units high whatever its cy, so the room given to its
      // opened list counts neither as leaving the dialog nor as covering the controls below it.
      const Box b{c.x, c.y, c.x + c.cx, c.y + (dropDown ? 12 : c.cy)};
      const std::string name = c.text + "#" + std::to_string(c.id);
      // Stands before the skip below, so group boxes and hidden controls must lie inside the
      // dialog too.
      EXPECT_TRUE(b.x0 >= 0 && b.y0 >= 0 && b.x1 <= t->cx && b.y1 <= t->cy) << name;
      if (c.kind == plat::ControlKind::GroupBox || (c.style & plat::ctl::Hidden)) continue;
      // The comparisons are strict, so boxes that merely touch do not overlap: with one ending at
      // x = 10 and the next starting at x = 10, the test 10 < 10 fails and the pair passes.
      for (const auto& [other, o] : shown)
        EXPECT_FALSE(b.x0 < o.x1 && o.x0 < b.x1 && b.y0 < o.y1 && o.y0 < b.y1) << name << " over " << other;
      shown.emplace_back(name, b);
    }
  }
}

// Installs four small curves with known coefficients before the program starts, and opens the
// calculation-parameters dialog on a chosen header state. The tests also use 全国规程, which is not
// made here.
class CalcParamTest : public ReboundTest {
 protected:
  void SetUp() override {
    ReboundTest::SetUp();
    // The second argument is 1 for a regulation curve and 0 for a dedicated one, the reverse of
    // the header's m_CurveKind, where 0 means regulation and 1 dedicated. The third becomes
    // coefficient A, so the tests can tell from m_CoefA which curve was loaded.
    MakeCurve("山东普通", 1, 2.0f);
    MakeCurve("福建卵石", 1, 3.0f);
    MakeCurve("全国泵送", 1, 4.0f);
    MakeCurve("专用一", 0, 5.0f);
  }
  // Sets the header's curve and correction, then runs the dialog with a step.
  void RunDialog(const std::string& curve, int kind, int method, float confidence,
                 std::function<void(plat::Dialog&)> step) {
    // The fields are written straight into the header: neither the modified flag nor the loaded
    // curve in m_Curve is touched here. Tests can therefore check that Cancel leaves the document
    // unmodified, and can name a curve that is not the one in use.
    CommonInfo& h = Doc().m_File.m_Header;
    plat::SetFieldUtf8(h.m_CurveName, curve);
    h.m_CurveKind = static_cast<std::int16_t>(kind);
    h.m_CorrectionMethod = static_cast<std::int16_t>(method);
    h.m_Confidence = confidence;
    // The step has to be queued before the command, because it is carried out while the command
    // has the dialog open. It must end the dialog itself, by OK or Cancel; what it captures by
    // reference stays alive, since the checks follow after Run returns.
    script_.QueueDialog(dlg::CalcParam, std::move(step));
    Run(cmd::CalcParam);
  }
};

TEST_F(CalcParamTest, ControlsFollowCurveAndMethod) {
  Start();
  struct Case {
    const char* curve;
    int method;
    // The expected enabled state of the factor radio and edit (1120, 1054), the amount radio and
    // edit (1121, 1072), and the two confidence controls (1102, 1103), which go together.
    bool factorRadio, factorEdit, amountRadio, amountEdit, confidence;
  } cases[] = {
      {"山东普通", 1, false, false, true, true, true},    // amount only, outliers by confidence
      {"全国规程", 0, false, false, false, false, false},  // no correction
      {"全国规程", 2, true, true, true, false, false},     // factor or amount, factor chosen
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.curve) + " " + std::to_string(c.method));
    RunDialog(c.curve, 0, c.method, 0.95f, [&](plat::Dialog& d) {
      EXPECT_EQ(d.IsItemEnabled(1120), c.factorRadio);
      EXPECT_EQ(d.IsItemEnabled(1054), c.factorEdit);
      EXPECT_EQ(d.IsItemEnabled(1121), c.amountRadio);
      EXPECT_EQ(d.IsItemEnabled(1072), c.amountEdit);
      EXPECT_EQ(d.IsItemEnabled(1103), c.confidence);
      EXPECT_EQ(d.IsItemEnabled(1102), c.confidence);
      // Where a correction is on but the factor is not offered, the amount must come up already
      // chosen, or no usable choice would be marked. Of the three cases only the first, 山东普通 with
      // method 1, gets here.
      if (c.method && !c.factorRadio) EXPECT_EQ(d.GetCheck(1121), 1);
      EXPECT_EQ(d.GetItemText(1049), c.curve);
      // The dedicated-curve list and its coefficient stay disabled because these runs open with
      // kind 0.
      EXPECT_FALSE(d.IsItemEnabled(1071));
      EXPECT_FALSE(d.IsItemEnabled(1051));
      d.Click(plat::kIdCancel);
    });
  }
  EXPECT_TRUE(script_.MessageTexts().empty());
  EXPECT_FALSE(Doc().IsModified());
}

TEST_F(CalcParamTest, ConfidencePreselection) {
  Start();
  // 0.90, 0.85 and 0.75 select entries 1, 2 and 3. Both 0.99 and 0.5 end on entry 0, so a
  // confidence without an entry of its own falls back to the first one.
  for (auto [confidence, index] : {std::pair{0.85f, 2}, {0.99f, 0}, {0.5f, 0}, {0.90f, 1}, {0.75f, 3}}) {
    // The init-capture copies index because a structured binding cannot be captured by name in a
    // lambda before C++20.
    RunDialog("山东普通", 0, 0, confidence, [&, index = index](plat::Dialog& d) {
      EXPECT_EQ(d.ComboGetSel(1103), index);
      d.Click(plat::kIdCancel);
    });
  }
}

TEST_F(CalcParamTest, OkAppliesCurvePumpedFlagsAndDefaults) {
  CReboundDoc& doc = Start();
  // Adds a second component to the new project's one, so the pumped flag is checked on more than
  // the current component.
  Run(cmd::AddComp);
  CommonInfo& h = doc.m_File.m_Header;
  struct Case {
    const char* curve;
    // Three rules are covered: 福建卵石 clears the flag (1 to 0), 全国泵送 sets it (0 to 1), and 全国规程
    // leaves it as it was, tried with both 0 and 1.
    int pumpedBefore, pumpedAfter;
    // Expected coefficient A; -1 leaves it unchecked for 全国规程, whose coefficient this fixture does
    // not set.
    float a;
  } cases[] = {{"福建卵石", 1, 0, 3.0f}, {"全国泵送", 0, 1, 4.0f}, {"全国规程", 0, 0, -1}, {"全国规程", 1, 1, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.curve);
    // Set again on each pass, since the OK of the pass before may have changed the flags.
    for (auto& comp : doc.m_File.m_Components) comp.m_Pumped = c.pumpedBefore;
    RunDialog("山东普通", 0, 1, 0.95f, [&](plat::Dialog& d) {
      const int n = d.ComboCount(1049);
      // The curve is found by its text, so the test does not depend on the list's order. Were it
      // absent, the selection would stay on 山东普通, which no case expects, and the name check after
      // the dialog would fail.
      for (int i = 0; i < n; ++i)
        if (d.ComboText(1049, i) == c.curve) d.ChooseItem(1049, i);
      // Moves the correction method from the 1 that RunDialog sets to the 2 expected below, so the
      // check cannot pass on an untouched header.
      d.Click(1056);  // 同条件试块
      d.ChooseItem(1103, 2);
      d.Click(plat::kIdOk);
    });
    EXPECT_EQ(GetFieldUtf8(h.m_CurveName), c.curve);
    for (const auto& comp : doc.m_File.m_Components) EXPECT_EQ(comp.m_Pumped, c.pumpedAfter);
    if (c.a > 0) EXPECT_FLOAT_EQ(h.m_CoefA, c.a);
    // NameText gives GBK bytes, hence G() on the expected name; the header fields are compared
    // through GetFieldUtf8 instead.
    EXPECT_EQ(doc.m_Curve.NameText(), G(c.curve));
    EXPECT_EQ(h.m_CorrectionMethod, 2);
    EXPECT_TRUE(doc.IsModified());
  }
  // The choice is what a new project starts from (confidence only where the curve offers it).
  Run(cmd::FileNew);
  // These are the choices of the loop's last pass. The reference h still serves after the new
  // project because it is bound to the header inside the document, which is refilled in place.
  EXPECT_EQ(GetFieldUtf8(h.m_CurveName), "全国规程");
  EXPECT_EQ(h.m_CorrectionMethod, 2);
  EXPECT_EQ(GetFieldUtf8(h.m_Region), "全国");
  EXPECT_EQ(GetFieldUtf8(doc.m_Defaults.m_CurveName), "全国规程");
}

TEST_F(CalcParamTest, DedicatedCurvesAndTheNumberCheck) {
  CReboundDoc& doc = Start();
  RunDialog("全国规程", 0, 1, 0.95f, [&](plat::Dialog& d) {
    // Switching the kind moves the enabled state from the regulation list (1049) to the dedicated
    // list (1071). The latter shows 专用一 at once, with its coefficient 5 in 1051, without a further
    // choice by the user.
    d.Click(1046);  // 专用曲线
    EXPECT_FALSE(d.IsItemEnabled(1049));
    EXPECT_TRUE(d.IsItemEnabled(1071));
    EXPECT_EQ(d.GetItemText(1071), "专用一");
    EXPECT_EQ(d.GetItemText(1051), "5");
    d.Click(1120);
    // A decimal comma is not accepted as a number: the first OK gives the message and leaves the
    // dialog open, so the same step can correct the text to 1.25 and press OK again. One message
    // in all is expected.
    d.TypeText(1054, "1,2");
    d.Click(plat::kIdOk);
    EXPECT_FALSE(d.IsEnded());
    d.TypeText(1054, "1.25");
    d.Click(plat::kIdOk);
  });
  EXPECT_EQ(script_.MessageTexts(), std::vector<std::string>{"请输入一个数字。"});
  const CommonInfo& h = doc.m_File.m_Header;
  // The two fields run opposite ways: a dedicated curve is kind 1 in the header and m_Regulation 0
  // in the loaded curve.
  EXPECT_EQ(h.m_CurveKind, 1);
  EXPECT_EQ(GetFieldUtf8(h.m_CurveName), "专用一");
  EXPECT_FLOAT_EQ(h.m_CorrectionFactor, 1.25f);
  // 0 because the factor radio, 1120, was the one clicked.
  EXPECT_EQ(h.m_UseAmount, 0);
  EXPECT_EQ(doc.m_Curve.m_Regulation, 0);
}

// 专用曲线 with no dedicated curve installed: OK says so and the dialog stays
// open, so the project never takes the dedicated kind with a regulation
// curve's name; a header that holds such a pair opens the dialog on the
// curve in use.
TEST_F(CalcParamTest, OkWithoutACurveOfTheChosenKindKeepsTheDialogOpen) {
  // Removes the dedicated curve made in SetUp. It has to happen before Start, as the document
  // already holds its list of curves when Start returns.
  for (const std::string& f : plat::ListFiles(folder_ + "/Tools", "*-0.cve")) std::remove(f.c_str());
  CReboundDoc& doc = Start();
  ASSERT_TRUE(doc.m_DedicatedCurves.empty());
  const CommonInfo& h = doc.m_File.m_Header;
  const struct {
    int kind;
    std::vector<std::string> messages;
  } cases[] = {{0, {"没找到相应的测强曲线"}}, {1, {"没找到相应的测强曲线"}}};
  // Kind 0 is the ordinary header; kind 1 with 山东普通 is the mismatched pair, a regulation name
  // under the dedicated kind. Both must end in the same state.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    // Messages add up in the script, and each pass expects exactly one.
    script_.Clear();
    RunDialog("山东普通", c.kind, 0, 0.95f, [](plat::Dialog& d) {
      d.Click(1046);  // 专用曲线: an empty list
      EXPECT_EQ(d.ComboCount(1071), 0);
      d.Click(plat::kIdOk);
      EXPECT_FALSE(d.IsEnded());
      // Going back to the regulation curves in the same dialog shows that the refused OK has left
      // it usable, and that the next OK is accepted without a second message.
      d.Click(1057);  // 规程曲线
      for (int i = 0; i < d.ComboCount(1049); ++i)
        if (d.ComboText(1049, i) == "山东普通") d.ChooseItem(1049, i);
      d.Click(plat::kIdOk);
      EXPECT_TRUE(d.IsEnded());
      EXPECT_EQ(d.Result(), plat::kIdOk);
    });
    EXPECT_EQ(script_.MessageTexts(), c.messages);
    EXPECT_EQ(h.m_CurveKind, 0);
    EXPECT_EQ(GetFieldUtf8(h.m_CurveName), "山东普通");
    EXPECT_EQ(doc.m_Curve.NameText(), G("山东普通"));
    // 2.0 is the coefficient SetUp gave 山东普通, so the curve was loaded and not just named.
    EXPECT_FLOAT_EQ(h.m_CoefA, 2.0f);
  }
  // Cancel after a refused OK leaves the project's curve as it was.
  RunDialog("山东普通", 0, 0, 0.95f, [](plat::Dialog& d) {
    d.Click(1046);
    d.Click(plat::kIdOk);
    d.Click(plat::kIdCancel);
  });
  EXPECT_EQ(h.m_CurveKind, 0);
  EXPECT_EQ(GetFieldUtf8(h.m_CurveName), "山东普通");
}

TEST_F(CalcParamTest, ListsHoldEveryInstalledCurve) {
  // With 专用一 from SetUp this makes 13 dedicated curves, the count expected below.
  for (int i = 1; i <= 12; ++i) MakeCurve("专用" + std::to_string(i), 0, static_cast<float>(i));
  CReboundDoc& doc = Start();
  ASSERT_EQ(doc.m_DedicatedCurves.size(), 13u);
  // The last entry is used because a list cut short would lose it first. The document keeps the
  // names in GBK, while dialog texts and RunDialog use UTF-8.
  const std::string last = plat::GbkToUtf8(doc.m_DedicatedCurves.back());
  RunDialog(last, 1, 0, 0.95f, [&](plat::Dialog& d) {
    EXPECT_EQ(d.ComboCount(1071), 13);
    EXPECT_EQ(d.GetItemText(1071), last);
    d.Click(plat::kIdOk);
  });
  EXPECT_TRUE(script_.MessageTexts().empty());
  EXPECT_EQ(GetFieldUtf8(doc.m_File.m_Header.m_CurveName), last);
  EXPECT_EQ(doc.m_Curve.NameText(), G(last));
}

TEST_F(CalcParamTest, MissingCurves) {
  Start();
  // A header naming a curve not installed opens on the curve in use, not on the list's first.
  RunDialog("北京规程", 0, 0, 0.95f, [](plat::Dialog& d) {
    EXPECT_EQ(d.GetItemText(1049), "全国规程");
    d.Click(plat::kIdCancel);
  });
  EXPECT_TRUE(script_.MessageTexts().empty());
  // The program is stopped before the files are removed, so that the next Start finds no curve at
  // all, 全国规程 included.
  Stop();
  for (const std::string& f : plat::ListFiles(folder_ + "/Tools", "*.cve")) std::remove(f.c_str());
  script_.Clear();
  Start();
  Run(cmd::CalcParam);
  // The script was cleared before Start, so this covers the start and the command together: the
  // text comes once and nothing else with it. No dialog step is queued, as the message is expected
  // in place of the dialog.
  EXPECT_EQ(script_.MessageTexts(), std::vector<std::string>{"没找到任何测强曲线，请重新安装软件！"});
  EXPECT_TRUE(script_.Unexpected().empty());
}

class MergeTest : public ReboundTest {
 protected:
  // Answers the file request that button 1033 raises. The names must be queued before the click,
  // which asks for them at once.
  void Choose(plat::Dialog& d, std::vector<std::string> files) {
    script_.QueueFiles(std::move(files));
    d.Click(1033);
  }
};

TEST_F(MergeTest, MergesInListOrderWithTheFirstHeader) {
  MakeDataFile(Path("b.HTD"), 3, 10, "B工程");
  MakeDataFile(Path("a.HTD"), 2, 10, "A工程");
  Start();
  script_.QueueDialog(dlg::Merge, [&](plat::Dialog& d) {
    // Button 1032 merges. Pressed with no file and then with just one, it gives the same message
    // both times: a merge needs at least two files.
    d.Click(1032);
    Choose(d, {Path("b.HTD")});
    d.Click(1032);
    // b.HTD was chosen before and is chosen again here, yet the list holds two entries, not three,
    // and a.HTD stands first. That order decides whose header the result takes.
    Choose(d, {Path("a.HTD"), Path("b.HTD")});
    EXPECT_EQ(d.ListCount(1000), 2);
    EXPECT_EQ(d.ListText(1000, 0), Path("a.HTD"));
    // The name has no extension; the result is read back below as out.HTD.
    script_.QueueFiles({Path("out")});
    d.Click(1032);
    // A finished merge neither closes the dialog nor empties its list.
    EXPECT_FALSE(d.IsEnded());
    EXPECT_EQ(d.ListCount(1000), 2);
    d.Click(1);  // 退出
  });
  Run(cmd::Merge);
  EXPECT_EQ(script_.MessageTexts(), (std::vector<std::string>{"请先选择要合并的文件", "请先选择要合并的文件"}));
  // The result is loaded back from disk, so the checks cover what was written. The counts are sums
  // over both inputs: 2 + 3 = 5 components and 2 x 10 + 3 x 10 = 50 areas.
  CHTFile out;
  out.Load(Path("out.HTD"));
  EXPECT_EQ(out.m_Header.VersionText(), "H47607V1.0");
  EXPECT_EQ(GetFieldUtf8(out.m_Header.m_ProjectName), "A工程");
  EXPECT_EQ(out.m_Header.m_CompCount, 5);
  EXPECT_EQ(out.m_Header.m_AreaTotal, 50);
  EXPECT_EQ(out.m_Header.m_ValidCompCount, 5);
  std::vector<std::string> names;
  for (const auto& c : out.m_Components) names.push_back(GetFieldUtf8(c.m_Name));
  EXPECT_EQ(names, (std::vector<std::string>{"A工程1", "A工程2", "B工程1", "B工程2", "B工程3"}));
  EXPECT_FALSE(Doc().IsModified());  // the open document is not involved
}

TEST_F(MergeTest, RefusesAnInputAsOutputAndCountsBeyondTheFile) {
  MakeDataFile(Path("a.HTD"), 2, 3, "A");
  MakeDataFile(Path("b.HTD"), 2, 3, "B");
  for (const char* big : {"c.HTD", "d.HTD"}) {
    CHTFile f;
    LoadBytes(f, RawFile(3, 1, 1));
    // Only the header's count is raised, which keeps the files small. Each passes alone, but 20000
    // + 20000 = 40000 areas are more than a data file can state, so the merge is refused.
    f.m_Header.m_AreaTotal = 20000;
    f.Store(Path(big));
  }
  // Kept for comparison after the refusal: the input named as output must not have changed by a
  // single byte.
  const std::string a = ReadBytes(Path("a.HTD"));
  Start();
  script_.QueueDialog(dlg::Merge, [&](plat::Dialog& d) {
    Choose(d, {Path("a.HTD"), Path("b.HTD")});
    script_.QueueFiles({Path("a.HTD")});
    d.Click(1032);
    d.Click(plat::kIdCancel);
  });
  Run(cmd::Merge);
  script_.QueueDialog(dlg::Merge, [&](plat::Dialog& d) {
    Choose(d, {Path("c.HTD"), Path("d.HTD")});
    script_.QueueFiles({Path("cd.HTD")});
    d.Click(1032);
    d.Click(plat::kIdCancel);
  });
  Run(cmd::Merge);
  EXPECT_EQ(script_.MessageTexts(), (std::vector<std::string>{"合并结果不能保存到待合并的文件中！",
                                                              "合并后的构件或测区数量超出文件的范围！"}));
  EXPECT_EQ(ReadBytes(Path("a.HTD")), a);
  // The refusal must come before the output is created, so not even a partial file may remain.
  EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("cd.HTD"))));
}

// Adds nothing to ReboundTest; it gives these tests a suite name of their own.
class ProjectInfoTest : public ReboundTest {};

TEST_F(ProjectInfoTest, TextsGoToHeaderAndDefaultsAsTyped) {
  CReboundDoc& doc = Start();
  script_.QueueDialog(dlg::ProjectInfo, [](plat::Dialog& d) {
    EXPECT_FALSE(d.IsItemEnabled(1073));
    EXPECT_FALSE(d.IsItemVisible(1074));
    // The percent signs must come through literally: a text passed on as a printf format would be
    // altered.
    d.TypeText(1034, "100%合格 %s%d");
    // Twelve digits go in and nine are kept, as the field holds nine bytes and the closing zero.
    d.TypeText(1123, "123456789012");
    d.TypeText(1042, "证-1");
    d.TypeText(1043, "R-7");
    d.ChooseItem(1068, 5);  // 其他
    EXPECT_TRUE(d.IsItemEnabled(1073));
    d.TypeText(1073, "钢结构");
    // Leaving 其他 disables the text edit but does not clear it: 钢结构 is still stored with structure
    // type 2, as checked below.
    d.ChooseItem(1068, 2);
    EXPECT_FALSE(d.IsItemEnabled(1073));
    d.TypeText(1124, "李工");
    // Control numbers are private to a dialog: 1046 is the consignment date here and the
    // dedicated-curve button in the calculation parameters.
    d.SetDate(1046, QDate(2020, 2, 3));
    d.Click(plat::kIdOk);
  });
  Run(cmd::ProjectInfo);
  const CommonInfo& h = doc.m_File.m_Header;
  EXPECT_EQ(GetFieldUtf8(h.m_ProjectName), "100%合格 %s%d");
  EXPECT_EQ(GetFieldUtf8(h.m_PostCode), "123456789");
  EXPECT_EQ(h.m_StructureType, 2);
  EXPECT_EQ(GetFieldUtf8(h.m_StructureText), "钢结构");
  EXPECT_EQ(GetFieldUtf8(h.m_ConsignDate), "2020年02月03日");
  EXPECT_EQ(GetFieldUtf8(h.m_ContactPerson), "李工");
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(GetFieldUtf8(doc.m_Defaults.m_PostCode), "123456789");
  EXPECT_EQ(GetFieldUtf8(doc.m_Defaults.m_ContactPerson), "李工");

  // The OK above modified the document, so the new project first asks about saving; No lets it go
  // on.
  script_.QueueAnswer(plat::Answer::No);
  Run(cmd::FileNew);
  EXPECT_EQ(GetFieldUtf8(h.m_ProjectName), "100%合格 %s%d");
  EXPECT_EQ(GetFieldUtf8(h.m_TestUnitCertNo), "证-1");
  EXPECT_EQ(GetFieldUtf8(h.m_ReportNo), "R-7");
  EXPECT_EQ(GetFieldUtf8(h.m_ConsignDate), "2020年02月03日");
  EXPECT_EQ(h.m_StructureType, 2);
  EXPECT_EQ(GetFieldUtf8(h.m_StructureText), "钢结构");
  // The calculation date is not carried over like the texts above; a new project takes today's.
  EXPECT_EQ(plat::GetField(h.m_CalcDate), TodayDateText());
}

// Every text edit takes no more GBK bytes than its header field holds (less
// the closing zero), so what the dialog shows is what is stored.
TEST_F(ProjectInfoTest, EditsTakeNoMoreThanTheirFieldsHold) {
  CReboundDoc& doc = Start();
  const CommonInfo& h = doc.m_File.m_Header;
  // The pointers lead into the live header, so after OK they read what was stored. The sizes come
  // from sizeof, which makes the limits follow the field declarations.
  const struct {
    int id;
    const char* field;
    std::size_t size;
  } edits[] = {
      {idc_project::ProjectName, h.m_ProjectName, sizeof h.m_ProjectName},
      {idc_project::ProjectAddress, h.m_ProjectAddress, sizeof h.m_ProjectAddress},
      {idc_project::DesignUnit, h.m_DesignUnit, sizeof h.m_DesignUnit},
      {idc_project::BuildUnit, h.m_BuildUnit, sizeof h.m_BuildUnit},
      {idc_project::OwnerUnit, h.m_OwnerUnit, sizeof h.m_OwnerUnit},
      {idc_project::SupervisionUnit, h.m_SupervisionUnit, sizeof h.m_SupervisionUnit},
      {idc_project::ReportNo, h.m_ReportNo, sizeof h.m_ReportNo},
      {idc_project::TestUnit, h.m_TestUnit, sizeof h.m_TestUnit},
      {idc_project::CertNo, h.m_TestUnitCertNo, sizeof h.m_TestUnitCertNo},
      {idc_project::ClientUnit, h.m_ClientUnit, sizeof h.m_ClientUnit},
      {idc_project::ConsignNo, h.m_ConsignNo, sizeof h.m_ConsignNo},
      {idc_project::InspectionNo, h.m_InspectionNo, sizeof h.m_InspectionNo},
      {idc_project::StructureText, h.m_StructureText, sizeof h.m_StructureText},
      {idc_project::UnitAddress, h.m_TestUnitAddress, sizeof h.m_TestUnitAddress},
      {idc_project::CompKind, h.m_CompKindName, sizeof h.m_CompKindName},
      {idc_project::PostCode, h.m_PostCode, sizeof h.m_PostCode},
      {idc_project::Phone, h.m_ContactPhone, sizeof h.m_ContactPhone},
      {idc_project::Contact, h.m_ContactPerson, sizeof h.m_ContactPerson},
      {idc_project::Fax, h.m_ContactFax, sizeof h.m_ContactFax},
  };
  // Longer than what any of the fields can hold, so each edit has to cut it. The letters are
  // ASCII, one GBK byte each, so characters and bytes count the same.
  const std::string typed(120, 'x');
  std::vector<std::string> shown;
  script_.QueueDialog(dlg::ProjectInfo, [&](plat::Dialog& d) {
    d.ChooseItem(idc_project::StructureType, 5);  // 其他: its text edit is enabled
    for (const auto& e : edits) {
      d.TypeText(e.id, typed);
      shown.push_back(d.GetItemText(e.id));
    }
    d.Click(plat::kIdOk);
  });
  Run(cmd::ProjectInfo);
  // Without this check an empty list, from a step that never ran, would let the loop below pass
  // without comparing anything.
  ASSERT_EQ(shown.size(), std::size(edits));
  for (std::size_t i = 0; i < shown.size(); ++i) {
    // For the post code, a field of 10 bytes, nine letters must be shown, and the same nine
    // stored.
    EXPECT_EQ(shown[i], std::string(edits[i].size - 1, 'x')) << edits[i].id;
    EXPECT_EQ(plat::GetField(edits[i].field, edits[i].size), shown[i]) << edits[i].id;
  }
}

// Every text goes from the header into its edit and back, the texts the
// defaults keep into the defaults, and 缺省值 brings back exactly those; a new
// project starts from the kept project texts but not from the contact texts.
TEST_F(ProjectInfoTest, EveryTextTravelsBetweenHeaderDialogAndDefaults) {
  CReboundDoc& doc = Start();
  CommonInfo& h = doc.m_File.m_Header;
  DefaultSetInfo& kept = doc.m_Defaults;
  DefaultSetInfo stored;  // the defaults file that 缺省值 reads
  const struct {
    int id;
    char* field;
    std::size_t size;
    char* defaults;  // nullptr: not kept
    char* storedDefaults;
    std::size_t defaultsSize;
    // Whether a new project takes this text from the defaults. The contact texts are kept there
    // but have false, so being kept and being used for a new project are separate properties.
    bool newProject;
  } texts[] = {
#define KEPT(id, f, d, n) {idc_project::id, h.f, sizeof h.f, kept.d, stored.d, sizeof kept.d, n}
#define ONLY(id, f) {idc_project::id, h.f, sizeof h.f, nullptr, nullptr, 0, false}
      KEPT(ProjectName, m_ProjectName, m_ProjectName, true),
      KEPT(ProjectAddress, m_ProjectAddress, m_ProjectAddress, true),
      KEPT(DesignUnit, m_DesignUnit, m_DesignUnit, true),
      KEPT(BuildUnit, m_BuildUnit, m_BuildUnit, true),
      KEPT(OwnerUnit, m_OwnerUnit, m_OwnerUnit, true),
      KEPT(SupervisionUnit, m_SupervisionUnit, m_SupervisionUnit, true),
      KEPT(ClientUnit, m_ClientUnit, m_ClientUnit, true),
      KEPT(TestUnit, m_TestUnit, m_TestUnit, true),
      KEPT(CertNo, m_TestUnitCertNo, m_TestUnitCertNo, true),
      KEPT(ReportNo, m_ReportNo, m_ReportNo, true),
      KEPT(StructureText, m_StructureText, m_StructureText, true),
      KEPT(UnitAddress, m_TestUnitAddress, m_TestUnitAddress, false),
      KEPT(PostCode, m_PostCode, m_PostCode, false),
      KEPT(Phone, m_ContactPhone, m_ContactPhone, false),
      KEPT(Contact, m_ContactPerson, m_ContactPerson, false),
      KEPT(Fax, m_ContactFax, m_ContactFax, false),
      ONLY(ConsignNo, m_ConsignNo),
      ONLY(InspectionNo, m_InspectionNo),
      ONLY(CompKind, m_CompKindName),
#undef KEPT
#undef ONLY
  };
  auto field = [](char* f, std::size_t n) { return plat::GbkToUtf8(plat::GetField(f, n)); };
  // Builds a text from a one-character mark and the control's number, 1034 with 旧 giving 旧34. The
  // mark tells where a text came from and the number which control it belongs to, so two swapped
  // fields are noticed. The result is short enough for the post code field.
  auto text = [](const char* what, int id) { return what + std::to_string(id % 1000); };
  for (const auto& t : texts) plat::SetField(t.field, t.size, G(text("旧", t.id)));
  h.m_StructureType = 5;  // its text edit enabled

  script_.QueueDialog(dlg::ProjectInfo, [&](plat::Dialog& d) {
    for (const auto& t : texts) {
      EXPECT_EQ(d.GetItemText(t.id), text("旧", t.id)) << t.id;
      d.TypeText(t.id, text("新", t.id));
    }
    d.Click(plat::kIdOk);
  });
  Run(cmd::ProjectInfo);
  for (const auto& t : texts) {
    EXPECT_EQ(field(t.field, t.size), text("新", t.id)) << t.id;
    if (t.defaults) EXPECT_EQ(field(t.defaults, t.defaultsSize), text("新", t.id)) << t.id;
  }

  // The file gets the mark 存 while the defaults in memory still hold 新, so the button's result
  // shows which of the two it read.
  for (const auto& t : texts)
    if (t.defaults) plat::SetField(t.storedDefaults, t.defaultsSize, G(text("存", t.id)));
  stored.m_StructureType = 5;
  ASSERT_TRUE(StoreDefaults(folder_ + "/rebound.ini", stored));
  script_.QueueDialog(dlg::ProjectInfo, [&](plat::Dialog& d) {
    d.Click(idc_project::Defaults);
    for (const auto& t : texts) EXPECT_EQ(d.GetItemText(t.id), text(t.defaults ? "存" : "新", t.id)) << t.id;
    // Cancel keeps the 存 texts out of the header, which the last step needs to find still holding
    // 新.
    d.Click(plat::kIdCancel);
  });
  Run(cmd::ProjectInfo);

  // a new project: the kept project texts, the others as the file held them
  for (const auto& t : texts)
    if (t.defaults) plat::SetField(t.defaults, t.defaultsSize, G(text("默", t.id)));
  script_.QueueAnswer(plat::Answer::No);
  Run(cmd::FileNew);
  for (const auto& t : texts) EXPECT_EQ(field(t.field, t.size), text(t.newProject ? "默" : "新", t.id)) << t.id;
}

TEST_F(ProjectInfoTest, DefaultsButtonReadsTheStoredFileOnly) {
  CReboundDoc& doc = Start();
  // A decoy: if the button took its texts from memory, this name would appear in the edit.
  plat::SetFieldUtf8(doc.m_Defaults.m_ProjectName, "内存中的默认值");
  std::string shown;
  auto pressDefaults = [&](plat::Dialog& d) {
    // Text typed beforehand shows that, without a file to read, the button leaves the edits alone
    // instead of emptying them.
    d.TypeText(1034, "已输入");
    d.Click(1099);
    shown = d.GetItemText(1034);
    d.Click(plat::kIdCancel);
  };
  script_.QueueDialog(dlg::ProjectInfo, pressDefaults);
  Run(cmd::ProjectInfo);
  EXPECT_EQ(shown, "已输入");  // no rebound.ini yet

  DefaultSetInfo stored;
  plat::SetFieldUtf8(stored.m_ProjectName, "文件中的默认值");
  plat::SetFieldUtf8(stored.m_ContactPhone, "010-1");
  stored.m_StructureType = 5;
  StoreDefaults(folder_ + "/rebound.ini", stored);
  bool structureEditEnabled = false;
  script_.QueueDialog(dlg::ProjectInfo, [&](plat::Dialog& d) {
    d.Click(1099);
    shown = d.GetItemText(1034) + "|" + d.GetItemText(1125);
    // Structure type 5 from the file must also enable its text edit, just as choosing it by hand
    // does.
    structureEditEnabled = d.IsItemEnabled(1073);
    d.Click(plat::kIdCancel);
  });
  Run(cmd::ProjectInfo);
  EXPECT_EQ(shown, "文件中的默认值|010-1");
  EXPECT_TRUE(structureEditEnabled);
  // Loading the defaults changes the dialog's controls alone; after Cancel the document is
  // untouched.
  EXPECT_FALSE(doc.IsModified());
}

}  // namespace
