// htdtool calc and curve on the command line: the built tool and the shipped curves.
#include <filesystem>
#include <gtest/gtest.h>

#include "CalcFixtures.h"
#include "Fixtures.h"
#include "archive/SafeFile.h"
#include "text/TextFile.h"

namespace {

const std::string kTools = std::string(SUITE_DIR) + "/Tools";
const std::string kSample = std::string(SUITE_DIR) + "/Samples/sample.HTD";

}  // namespace

TEST(CalcTool, SampleProjectComputesWithTheShippedCurves) {
  const std::string out = TempFolder() + "/sample-calc.HTD";
  const HtdtoolRun r = RunHtdtoolCommand("calc " + kSample + " " + out + " --curves " + kTools);
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out, "");
  CHTFile f;
  f.Load(out);
  EXPECT_EQ(f.m_Header.VersionCode(), 3);
  // first area: readings 33..39, mean rebound 35.4, depth 1.5 mm on 全国普通
  EXPECT_FLOAT_EQ(f.m_Components[0].m_Areas[0].m_MeanRebound, 35.4f);
  EXPECT_FLOAT_EQ(f.m_Components[0].m_Areas[0].m_AreaStrength, 32.9f);
  for (const CompData& c : f.m_Components) {
    EXPECT_GT(c.m_Mean, 10.0f);
    EXPECT_GT(c.m_Estimate, 10.0f);
    EXPECT_LE(c.m_Estimate, c.m_Mean);
  }

  // the batch: five components are too few; the messages come one a line on stderr
  const HtdtoolRun b = RunHtdtoolCommand("calc " + kSample + " " + out + " --curves " + kTools + " --batch");
  ASSERT_EQ(b.code, 0) << b.out;
  EXPECT_EQ(b.out.rfind(std::string(kBatchCountMessage) + "\n", 0), 0u) << b.out;
  f.Load(out);
  EXPECT_GT(f.m_Header.m_BatchMean, 10.0f);
  EXPECT_GT(f.m_Header.m_BatchSd, 0.0f);
}

// The sample is shipped computed with its curve: computing it again changes
// no byte, and every component has its strengths.
TEST(CalcTool, TheShippedSampleHoldsTheResultsOfItsReadings) {
  const std::string out = TempFolder() + "/sample-again.HTD";
  const HtdtoolRun r = RunHtdtoolCommand("calc " + kSample + " " + out + " --curves " + kTools);
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(plat::ReadFileBytes(kSample), plat::ReadFileBytes(out));
  CHTFile f;
  f.Load(kSample);
  EXPECT_FLOAT_EQ(f.m_Components[0].m_Areas[0].m_AreaStrength, 32.9f);
  for (const CompData& c : f.m_Components) EXPECT_GT(c.m_Estimate, 10.0f);
}

TEST(CalcTool, ChoosesByNameAndKindAndRefusesWithoutACurve) {
  const std::string dir = TempFolder() + "/tool-curves";
  std::filesystem::create_directories(dir);
  // the same name as a regulation and as a dedicated curve, told apart by their tables
  CRebCurve regulation = LinearCurve("专用一号");
  regulation.Store(dir + "/a.cve");
  CRebCurve dedicated = LinearCurve("专用一号");
  dedicated.m_Regulation = 0;
  for (int col = 1; col < dedicated.m_Strength.m_Cols; ++col) dedicated.m_Strength.Row(1)[col] = 190;  // 2R - 10
  dedicated.Store(dir + "/b.cve");
  plat::WriteFileSafely(dir + "/0-broken.cve", "broken");

  CHTFile project = ProjectOf("专用一号", {UniformComp(10, 30.0f)});
  const std::string in = dir + "/in.HTD";
  project.Store(in);
  for (int kind : {0, 1}) {
    project.m_Header.m_CurveKind = static_cast<std::int16_t>(kind);
    project.Store(in);
    const std::string out = dir + "/out" + std::to_string(kind) + ".HTD";
    const HtdtoolRun r = RunHtdtoolCommand("calc " + in + " " + out + " --curves " + dir);
    ASSERT_EQ(r.code, 0) << r.out;
    CHTFile f;
    f.Load(out);
    EXPECT_FLOAT_EQ(f.m_Components[0].m_Areas[0].m_AreaStrength, kind == 0 ? 30.0f : 50.0f);
  }

  // no curve of that name and kind: a message, a failure and no output
  project.m_Header.m_CurveKind = 0;
  plat::SetFieldUtf8(project.m_Header.m_CurveName, "全国规程");
  project.Store(in);
  const HtdtoolRun none = RunHtdtoolCommand("calc " + in + " " + dir + "/never.HTD --curves " + dir);
  EXPECT_NE(none.code, 0);
  EXPECT_NE(none.out.find("全国规程"), std::string::npos) << none.out;
  EXPECT_FALSE(std::filesystem::exists(dir + "/never.HTD"));
  EXPECT_NE(RunHtdtoolCommand("calc " + in + " " + dir + "/never.HTD").code, 0);  // no --curves
}

TEST(CalcTool, CurveCommandMakesFilesFromDescriptions) {
  const std::string dir = TempFolder() + "/made-curves";
  std::filesystem::create_directories(dir);
  plat::WriteFileSafely(dir + "/t.json", R"({
    // a small table curve
    "name": "测试曲线", "region": "其他", "text": "说明",
    "strength": {"keys": [-1, 0, 1], "rows": [[20, 15.0, 14.0], [40, 35.0, 33.5]]},
    "angle": {"keys": [-1, 0], "range": {"first": 20, "last": 50, "step": 10}}
  })");
  ASSERT_EQ(RunHtdtoolCommand("curve " + dir + "/t.json " + dir + "/t.cve").code, 0);
  CRebCurve c;
  c.Load(dir + "/t.cve");
  EXPECT_EQ(c.NameText(), plat::G("测试曲线"));
  EXPECT_EQ(c.RegionIndex(), kRegionOther);
  EXPECT_EQ(c.m_Regulation, 0);
  EXPECT_EQ(c.m_UseFormula, 0);
  EXPECT_EQ(plat::GetFieldUtf8(c.m_Text), "说明");
  EXPECT_FLOAT_EQ(c.m_Strength.Lookup(30, 1), 23.8f);  // halfway 23.75, half to even
  EXPECT_EQ(c.m_Angle.m_Rows, 4);
  EXPECT_FLOAT_EQ(c.m_Angle.m_Last, 50.0f);
  EXPECT_EQ(c.m_Face.m_Cols, 0);

  plat::WriteFileSafely(dir + "/bad.json", R"({"name": "x", "strength": {"keys": [-1, 0], "rows": [[20]]}})");
  const HtdtoolRun bad = RunHtdtoolCommand("curve " + dir + "/bad.json " + dir + "/bad.cve");
  EXPECT_NE(bad.code, 0);
  EXPECT_EQ(bad.out, "文件格式不正确！\n" + dir + "/bad.json: curve description: strength.rows[0] must hold 2 values\n");
  EXPECT_FALSE(std::filesystem::exists(dir + "/bad.cve"));
}

namespace {

// A table curve converts by interpolating between strength rows: with fewer
// than two the calculation refuses it, says why and computes nothing; a
// formula curve needs no strength rows.
TEST(CalcTool, ATableCurveWithoutTwoStrengthRowsComputesNothing) {
  const std::string dir = TempFolder() + "/short-curves";
  std::filesystem::create_directories(dir);
  CRebCurve none = LinearCurve("无行曲线");
  none.m_Strength.Build(CarbonationKeys(), 0, 20, 0);
  none.Store(dir + "/none.cve");
  CRebCurve one = LinearCurve("一行曲线");
  one.m_Strength.Build(CarbonationKeys(), 1, 20, 0);
  one.m_Strength.Row(0)[3] = 25;
  one.Store(dir + "/one.cve");
  CRebCurve formula = LinearCurve("公式曲线");
  formula.m_Strength.Build(CarbonationKeys(), 0, 0, 0);
  formula.m_UseFormula = 1;
  formula.m_A = 0.025f, formula.m_B = 2.0f, formula.m_C = 0;
  formula.Store(dir + "/formula.cve");

  for (const CRebCurve* curve : {&none, &one}) {
    const std::string name = plat::GetFieldUtf8(curve->m_Name);
    SCOPED_TRACE(name);
    const std::string message = "强度曲线“" + name + "”的强度换算表不足两行，不能计算强度！";
    EXPECT_EQ(curve->CalcRefusal(), message);
    CHTFile project = ProjectOf(name, {UniformComp(10, 30.0f), UniformComp(10, 35.0f)});
    project.m_Header.m_StrengthLow = 123;
    const std::string before = StoreBytes(project, 3);
    CRebCurve calc = *curve;
    calc.SetFile(&project);
    try {
      calc.CalcBatch();
      ADD_FAILURE() << "computed";
    } catch (const CurveCalcError& e) {
      EXPECT_EQ(e.what(), message);
    }
    EXPECT_THROW(calc.CalcAll(), CurveCalcError);
    EXPECT_THROW(calc.CalcComponent(0), CurveCalcError);
    EXPECT_EQ(StoreBytes(project, 3), before);

    // htdtool: the message alone (no batch message before it), a failure and no output
    const std::string in = dir + "/in.HTD";
    project.Store(in);
    for (const char* batch : {"", " --batch"}) {
      const HtdtoolRun r = RunHtdtoolCommand("calc " + in + " " + dir + "/out.HTD --curves " + dir + batch);
      EXPECT_NE(r.code, 0);
      EXPECT_EQ(r.out, message + "\n");
      EXPECT_FALSE(std::filesystem::exists(dir + "/out.HTD"));
    }
  }

  CHTFile project = ProjectOf("公式曲线", {UniformComp(10, 30.0f)});
  project.Store(dir + "/in.HTD");
  const HtdtoolRun r = RunHtdtoolCommand("calc " + dir + "/in.HTD " + dir + "/out.HTD --curves " + dir);
  ASSERT_EQ(r.code, 0) << r.out;
  CHTFile f;
  f.Load(dir + "/out.HTD");
  EXPECT_FLOAT_EQ(f.m_Components[0].m_Areas[0].m_ConvertedStrength, 22.5f);  // 0.025 x 30^2
}

}  // namespace
