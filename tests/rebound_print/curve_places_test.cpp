// Every place that tells how a curve corrects strengths says what the
// calculation does, for every curve id: the calculation-parameters dialog,
// the printed correction item and the text report.
#include <gtest/gtest.h>

#include <cmath>

#include "CalcFixtures.h"
#include "PrintFixture.h"
#include "Presented.h"
#include "ReboundFixture.h"
#include "text/GbkText.h"
#include "text/TextFile.h"

namespace {

class CurvePlacesTest : public ReboundTest {};

constexpr float kFactor = 0.9f, kAmount = -1.26f;

// A project under curve `id`, corrected by cubes with the factor and the
// amount the header holds (no cores: they apply as they stand), the choice
// between them left at the factor.
CHTFile CorrectedProject(int id) {
  CHTFile f = ProjectOf(plat::GbkToUtf8(CurveName(id)), {UniformComp(10, 40.0f)});
  f.m_Header.m_CorrectionMethod = 2;
  f.m_Header.m_UseAmount = 0;
  f.m_Header.m_CorrectionFactor = kFactor;
  f.m_Header.m_CorrectionAmount = kAmount;
  return f;
}

TEST_F(CurvePlacesTest, DialogPrintAndTextReportCorrectAsTheCalculationDoes) {
  for (int id = 0; id < kCurveCount; ++id) MakeCurve(plat::GbkToUtf8(CurveName(id)), 1, 1.0f);
  Start();
  int factorCurves = 0;
  for (int id = 0; id < kCurveCount; ++id) {
    const std::string name = plat::GbkToUtf8(CurveName(id));
    SCOPED_TRACE(name);

    // The calculation: by the factor or by the amount.
    CHTFile f = CorrectedProject(id);
    CRebCurve curve = LinearCurve(name);
    curve.SetFile(&f);
    curve.CalcAll();
    const TestAreaData& a = f.m_Components[0].m_Areas[0];
    const bool byFactor = std::fabs(a.m_FinalStrength - a.m_AreaStrength * kFactor) < 0.06f;
    ASSERT_TRUE(byFactor || std::fabs(a.m_FinalStrength - (a.m_AreaStrength + kAmount)) < 0.06f);
    factorCurves += byFactor;

    // The dialog offers the factor exactly where the calculation applies it.
    CommonInfo& h = Doc().m_File.m_Header;
    plat::SetFieldUtf8(h.m_CurveName, name);
    h.m_CurveKind = 0;
    h.m_CorrectionMethod = 2;
    h.m_UseAmount = 0;
    bool factorOffered = !byFactor;
    script_.QueueDialog(dlg::CalcParam, [&](plat::Dialog& d) {
      EXPECT_EQ(d.GetItemText(idc_calc::RegulationCurve), name);
      factorOffered = d.IsItemEnabled(idc_calc::UseFactor);
      EXPECT_EQ(d.GetCheck(idc_calc::UseAmount), byFactor ? 0 : 1);
      d.Click(plat::kIdCancel);
    });
    Run(cmd::CalcParam);
    EXPECT_EQ(factorOffered, byFactor);

    // The printed correction item: label and value.
    PrintSetInfo s;
    s.m_PrintSummary = 0;
    std::memset(s.m_ProjectItems, 0, sizeof s.m_ProjectItems);
    plat::SetFieldUtf8(s.m_ProjectItems[0], kProjectItemNames[13]);
    CReboundReport report(f, s, false);
    RecordingDevice device;
    ASSERT_EQ(device.Print(report), 1);
    const RecordedPage& page = device.pages[0];
    EXPECT_EQ(page.HasText(QString::fromUtf8("修正系数")), byFactor);
    EXPECT_EQ(page.HasText("0.90"), byFactor);
    EXPECT_EQ(page.HasText(QString::fromUtf8("修正量")), !byFactor);
    EXPECT_EQ(page.HasText("-1.26MPa"), !byFactor);

    // The text report's calculation settings.
    plat::TextFileWriter out;
    f.m_Header.ExportText(out, HeaderSection::CalcParams, present::Present(f, {}));
    const std::string text = plat::GbkToUtf8(out.Bytes());
    EXPECT_EQ(text.find("修正系数: 0.900000") != std::string::npos, byFactor) << text;
    EXPECT_EQ(text.find("修正量: -1.26") != std::string::npos, !byFactor) << text;
  }
  // 全国规程, 北京规程, 浙江卵石, 浙江碎石, 辽宁规程, 港口规程, 贵州规程, 铁路规程
  EXPECT_EQ(factorCurves, 8);
  EXPECT_TRUE(script_.MessageTexts().empty());
}

}  // namespace
