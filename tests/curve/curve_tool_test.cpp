// htdtool newcurve and curvetext: the same files as the curve editor writes.
#include <gtest/gtest.h>

#include <filesystem>

#include "CurveParams.h"
#include "CurveText.h"
#include "Fixtures.h"
#include "archive/SafeFile.h"

namespace {

std::string Stored(const CRebCurve& c) {
  plat::ArchiveWriter w;
  c.Serialize(w);
  return w.Bytes();
}

// A folder of the test's own.
std::string TestFolder() {
  const std::string dir = TempFolder() + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
  std::filesystem::create_directories(dir);
  return dir;
}

TEST(CurveTool, NewCurveAndItsText) {
  const std::string dir = TestFolder();
  HtdtoolRun r = RunHtdtoolCommand("newcurve " + dir + "/new.cve --name 'C 专用' --region 上海 --strength 20,60,0.5 --carbonation 9");
  ASSERT_EQ(r.code, 0) << r.out;
  CRebCurve want;
  CurveParams p = NewCurveParams();
  p.name = plat::G("C 专用");
  p.regionIndex = 3;
  p.strength = {20, 60, 0.5f};
  p.carbonationColumns = 9;
  MakeNewCurve(want, p);
  EXPECT_EQ(plat::ReadFileBytes(dir + "/new.cve"), Stored(want));

  r = RunHtdtoolCommand("curvetext export " + dir + "/new.cve " + dir + "/new.txt");
  ASSERT_EQ(r.code, 0) << r.out;
  plat::TextFileWriter text;
  WriteText(want, text);
  EXPECT_EQ(plat::ReadFileBytes(dir + "/new.txt"), text.Bytes());

  // Parameters the dialog refuses are refused here with its message, and so
  // are numbers a float cannot hold.
  const struct {
    const char* options;
    const char* message;
  } refused[] = {
      {"--carbonation 0", "强度换算表的数据不合理！"},
      {"--strength 20,50,0", "强度换算表的数据不合理！"},  // no strength rows
      {"--strength 20,20,0", "强度换算表的数据不合理！"},
      {"--strength 20,50,0.05", "强度换算表的数据不合理！"},  // no whole number of tenths
      {"--angle 20,50,0.15", "角度修正表的数据不合理！"},
      {"--formula nan,2,0.1", "--formula takes A,B,C"},
      {"--formula 0.02,inf,0.1", "--formula takes A,B,C"},
      {"--formula 1e39,2,0.1", "--formula takes A,B,C"},
      {"--angle 20,50,-inf", "--angle takes MIN,MAX,STEP"},
      {"--pumping 1e39,1e40,1", "--pumping takes MIN,MAX,STEP"},
      {"--strength nan,50,1", "--strength takes MIN,MAX,STEP"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.options);
    r = RunHtdtoolCommand("newcurve " + dir + "/bad.cve " + c.options);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    EXPECT_FALSE(std::filesystem::exists(dir + "/bad.cve"));
  }
  // A formula curve has no strength rows and needs none.
  r = RunHtdtoolCommand("newcurve " + dir + "/formula.cve --formula 0.02,2,-0.03");
  ASSERT_EQ(r.code, 0) << r.out;
  CRebCurve formula;
  formula.Load(dir + "/formula.cve");
  EXPECT_EQ(formula.m_UseFormula, 1);
  EXPECT_EQ(formula.m_Strength.m_Rows, 0);
}

TEST(CurveTool, ImportedText) {
  const std::string dir = TestFolder();
  const std::string text = plat::G("地方规程  其他") + "\r\n2 2 20.0 21.0\r\n20.0\t30.5\t\r\n21.0\t31.5\t\r\n" +
                           "0 0 0.0 0.0\r\n0 0 0.0 0.0\r\n0 0 0.0 0.0\r\n";
  plat::WriteFileSafely(dir + "/in.txt", text);
  HtdtoolRun r = RunHtdtoolCommand("curvetext import " + dir + "/in.txt " + dir + "/in.cve");
  ASSERT_EQ(r.code, 0) << r.out;
  CRebCurve want;
  ReadCurveText(text, want);
  EXPECT_EQ(plat::ReadFileBytes(dir + "/in.cve"), Stored(want));
  EXPECT_EQ(want.m_Regulation, 1);

  plat::WriteFileSafely(dir + "/bad.txt", text.substr(0, text.size() - 6));
  r = RunHtdtoolCommand("curvetext import " + dir + "/bad.txt " + dir + "/bad.cve");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.out.find("文件格式不正确！"), std::string::npos) << r.out;
  EXPECT_FALSE(std::filesystem::exists(dir + "/bad.cve"));
}

// Every curve file that loads exports a text that imports again: a curve
// file holds no table larger than the curve text carries. One that does is
// refused, naming the file and the cause, and nothing is written.
TEST(CurveTool, EveryCurveFileThatLoadsExportsATextThatImports) {
  const std::string dir = TestFolder();
  CRebCurve largest;
  for (int t = 0; t < 4; ++t) {
    CRebTable& table = t == 0 ? largest.m_Strength : t == 1 ? largest.m_Angle : t == 2 ? largest.m_Face : largest.m_Pumping;
    std::vector<float> keys(kCurveTableMaxColumns, 0.0f);
    for (int k = 0; k < kCurveTableMaxColumns; ++k) keys[k] = k == 0 ? -1.0f : 0.5f * static_cast<float>(k - 1);
    table.Build(keys, kCurveTableMaxRows, 0.0f, 0.1f);
  }
  largest.m_Regulation = 1;
  largest.Store(dir + "/largest.cve");
  HtdtoolRun r = RunHtdtoolCommand("curvetext export " + dir + "/largest.cve " + dir + "/largest.txt");
  ASSERT_EQ(r.code, 0) << r.out;
  r = RunHtdtoolCommand("curvetext import " + dir + "/largest.txt " + dir + "/again.cve");
  ASSERT_EQ(r.code, 0) << r.out;
  CRebCurve again;
  again.Load(dir + "/again.cve");
  EXPECT_EQ(again.m_Pumping.m_Rows, kCurveTableMaxRows);
  EXPECT_EQ(again.m_Strength.m_Cols, kCurveTableMaxColumns);

  // one row more than a curve holds
  CRebCurve over;
  over.m_Strength.Build({-1.0f, 0.0f}, kCurveTableMaxRows + 1, 0.0f, 0.1f);
  over.Store(dir + "/over.cve");
  r = RunHtdtoolCommand("curvetext export " + dir + "/over.cve " + dir + "/over.txt");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, "文件格式不正确！\n" + dir + "/over.cve: strength table of 2 columns and 10001 rows; a curve table " +
                       "holds at most 20 and 10000\n");
  EXPECT_FALSE(std::filesystem::exists(dir + "/over.txt"));
}

}  // namespace
