// The batch evaluation: Grubbs' test, the batch statistics, warnings and estimates.
#include <gtest/gtest.h>

#include "CalcFixtures.h"
#include "notify/UserError.h"

namespace {

// A component of ten areas: five at `low`, five at `high` (MPa on the linear curve).
CompData SpreadComp(float low = 28.0f, float high = 32.0f) {
  std::vector<TestAreaData> areas(5, AreaWithMean(low));
  areas.insert(areas.end(), 5, AreaWithMean(high));
  return CompOf(areas);
}

struct BatchRun {
  CHTFile file;
  std::vector<std::string> messages;
};

// Evaluates the batch of `file` with the linear curve of the header's name.
void RunBatch(BatchRun& run, const std::string& region = "全国") {
  CRebCurve curve = LinearCurve(plat::GetFieldUtf8(run.file.m_Header.m_CurveName), region);
  curve.SetFile(&run.file);
  run.messages.clear();
  for (const plat::UserMessage& m : curve.CalcBatch()) {
    EXPECT_EQ(m.icon, plat::Icon::None) << m.text;
    run.messages.push_back(m.text);
  }
}

}  // namespace

TEST(Batch, GrubbsReduction) {
  const struct {
    std::vector<float> values;
    int level;
    std::vector<float> left;
  } cases[] = {
      {{22, 20, 40, 21, 23, 21, 22}, 0, {20, 21, 21, 22, 22, 23}},     // 40 goes, then the test stops
      {{20, 21, 21, 22, 22, 23, 1}, 0, {20, 21, 21, 22, 22, 23}},      // a low outlier: the rest move down
      {{20, 21, 21, 22, 22, 23, 28.5f}, 0, {20, 21, 21, 22, 22, 23}},  // G 2.13 above 2.020 ...
      {{20, 21, 21, 22, 22, 23, 28.5f}, 1, {20, 21, 21, 22, 22, 23, 28.5f}},  // ... below 2.139
      {{10, 10, 90}, 0, {10, 10, 90}},                                  // three values never lose one
      {{25, 25, 25, 25, 25}, 0, {25, 25, 25, 25, 25}},                  // no spread
  };
  for (const auto& c : cases) {
    CHTFile file;
    file.m_Header.m_OutliersOnly = static_cast<std::int16_t>(c.level);
    CRebCurve curve;
    curve.SetFile(&file);
    std::vector<float> v = c.values;
    float mean = -5, sd = -5;
    const int n = curve.GrubbsReduce(v.data(), static_cast<int>(v.size()), &mean, &sd);
    EXPECT_EQ(std::vector<float>(v.begin(), v.begin() + n), c.left);
    float m, s;
    MeanAndSd(n, v.data(), &m, &s);
    EXPECT_FLOAT_EQ(mean, m);
    EXPECT_FLOAT_EQ(sd, s);
  }
}

TEST(Batch, SpreadWarningCountWarningAndEstimate) {
  const struct {
    const char* curve;
    float mean, sd;
    bool warned;
  } spread[] = {
      {"全国规程", 24.0f, 4.6f, true}, {"全国规程", 30.0f, 5.5f, false}, {"全国规程", 70.0f, 5.6f, true},
      {"全国普通", 61.0f, 9.0f, false}, {"全国普通", 60.0f, 5.6f, true},  {"上海规程", 50.0f, 5.6f, true},
      {"福建碎石", 51.0f, 6.5f, false}, {"安徽高强", 61.0f, 6.6f, true},  {"山东普通", 30.0f, 4.6f, true},
      {"青岛高强", 30.0f, 4.5f, false}, {"山东泵送", 25.0f, 5.0f, false}, {"山东高强", 70.0f, 7.1f, true},
      {"港口规程", 30.0f, 20.0f, false}, {"福建泵送", 30.0f, 20.0f, false},
  };
  for (const auto& c : spread) {
    EXPECT_EQ(LinearCurve(c.curve).CheckBatchSd(c.mean, c.sd), c.warned) << c.curve << " " << c.mean << " " << c.sd;
  }

  const struct {
    const char* region;
    int areas, comps;
    bool warned;
  } counts[] = {
      {"全国", 90, 9, true}, {"全国", 30, 10, false}, {"江苏", 200, 9, true}, {"上海", 5, 10, false},
      {"山东", 99, 20, true}, {"山东", 100, 2, false}, {"其他", 9, 20, true}, {"其他", 10, 1, false},
      {"北方", 200, 9, true},  // a region outside the table counts as 全国
  };
  for (const auto& c : counts) {
    EXPECT_EQ(LinearCurve("全国规程", c.region).CountCheck(c.areas, c.comps), c.warned)
        << c.region << " " << c.areas << " " << c.comps;
  }
  // An evaluation gives both warnings in the order they arise: the count first, the spread last.
  for (const std::size_t comps : {std::size_t{10}, std::size_t{9}}) {
    BatchRun run{ProjectOf("全国规程", std::vector<CompData>(comps, SpreadComp(20.0f, 40.0f))), {}};
    RunBatch(run);
    const std::vector<std::string> expected =
        comps == 10 ? std::vector<std::string>{kBatchSdMessage}
                    : std::vector<std::string>{kBatchCountMessage, kBatchSdMessage};
    EXPECT_EQ(run.messages, expected);
  }

  const struct {
    const char* curve;
    float k, mean, sd, minMean, expected;
  } estimates[] = {
      {"贵州规程", 2.0f, 30.0f, 6.0f, 22.0f, 22.0f},  // 20.13 is below the mean of minima
      {"贵州规程", 2.0f, 30.0f, 2.0f, 22.0f, 26.7f},
      {"全国规程", 0.0f, 30.0f, 2.0f, 0.0f, 26.7f},   // k 0 counts as 1.645
      {"全国规程", 0.0001f, 30.0f, 2.0f, 0.0f, 26.7f},  // so does the float nearest 0.0001, which lies below it
      {"全国规程", 0.0002f, 30.0f, 2.0f, 0.0f, 30.0f},
      {"全国规程", 2.0f, 30.0f, 2.0f, 0.0f, 26.0f},
      {"山东普通", 2.0f, 30.0f, 2.0f, 0.0f, 26.7f},   // always 1.645
  };
  for (const auto& c : estimates) {
    CHTFile file;
    file.m_Header.m_BatchK = c.k;
    CRebCurve curve = LinearCurve(c.curve);
    curve.SetFile(&file);
    EXPECT_FLOAT_EQ(curve.BatchEstimate(c.mean, c.sd, c.minMean), c.expected) << c.curve << " k " << c.k;
  }
}

TEST(Batch, EvaluationWithAndWithoutCorrection) {
  // ten components of 5 x 28.0 and 5 x 32.0: mean 30.0, sd 2.01; two areas of the first carry cores
  const struct {
    const char* what;
    const char* curve;
    int method;
    float mean, sd, estimate, minMean;
    int qualifiedAt30, qualifiedAt25;
  } cases[] = {
      {"no correction", "全国规程", 0, 30.0f, 2.01f, 26.7f, 28.0f, 0, 1},
      {"amount 2.5", "全国普通", 1, 32.5f, 2.01f, 29.2f, 30.5f, 0, 1},
      {"factor 1.08", "全国规程", 1, 32.4f, 2.17f, 28.8f, 30.2f, 0, 1},
      {"amount 2.5, carried once", "山东普通", 1, 32.5f, 2.01f, 29.2f, 30.5f, 0, 1},
      {"Grubbs curve without correction", "青岛普通", 0, 30.0f, 2.01f, 26.7f, 28.0f, 0, 1},
  };
  for (const auto& c : cases)
    for (int grade : {30, 25}) {
      std::vector<CompData> comps(10, SpreadComp());
      comps[0].m_Areas[0].m_CoreStrength = 31.0f;  // on 28.0
      comps[0].m_Areas[5].m_CoreStrength = 34.0f;  // on 32.0
      BatchRun run{ProjectOf(c.curve, comps), {}};
      run.file.m_Header.m_CorrectionMethod = static_cast<std::int16_t>(c.method);
      run.file.m_Header.m_BatchGrade = static_cast<std::int16_t>(grade);
      RunBatch(run, std::string(c.curve) == "全国规程" || std::string(c.curve) == "全国普通" ? "全国" : "山东");
      const CommonInfo& h = run.file.m_Header;
      EXPECT_TRUE(run.messages.empty()) << c.what;
      EXPECT_FLOAT_EQ(h.m_BatchMean, c.mean) << c.what;
      EXPECT_FLOAT_EQ(h.m_BatchSd, c.sd) << c.what;
      EXPECT_FLOAT_EQ(h.m_BatchEstimate, c.estimate) << c.what;
      EXPECT_FLOAT_EQ(h.m_BatchMinMean, c.minMean) << c.what;
      EXPECT_EQ(h.m_BatchQualified, grade == 30 ? c.qualifiedAt30 : c.qualifiedAt25) << c.what;
    }
}

TEST(Batch, EarlyEndsAndStops) {
  // identical strengths: no spread, the estimate is the smallest minimum, no qualification
  {
    BatchRun run{ProjectOf("全国规程", std::vector<CompData>(10, UniformComp(10, 30.0f))), {}};
    run.file.m_Header.m_BatchQualified = 7;
    RunBatch(run);
    EXPECT_TRUE(run.messages.empty());
    EXPECT_FLOAT_EQ(run.file.m_Header.m_BatchMean, 30.0f);
    EXPECT_EQ(run.file.m_Header.m_BatchSd, 0.0f);
    EXPECT_FLOAT_EQ(run.file.m_Header.m_BatchEstimate, 30.0f);
    EXPECT_EQ(run.file.m_Header.m_BatchQualified, 7);
  }
  // a value at the upper bound: mean and sd -1, the estimate is the smallest minimum
  {
    std::vector<CompData> comps(10, SpreadComp());
    comps[3] = SpreadComp(27.0f, 60.0f);
    BatchRun run{ProjectOf("全国规程", comps), {}};
    RunBatch(run);
    EXPECT_EQ(run.file.m_Header.m_BatchMean, -1.0f);
    EXPECT_EQ(run.file.m_Header.m_BatchSd, -1.0f);
    EXPECT_FLOAT_EQ(run.file.m_Header.m_BatchEstimate, 27.0f);
    EXPECT_FLOAT_EQ(run.file.m_Header.m_BatchMinArea, 27.0f);
  }
  // no valid component: the message; mean and sd 0, the estimate keeps the old smallest minimum
  {
    std::vector<CompData> comps(3, SpreadComp());
    for (auto& c : comps) c.m_Valid = 0;
    BatchRun run{ProjectOf("全国规程", comps), {}};
    run.file.m_Header.m_BatchMean = 5;
    run.file.m_Header.m_BatchMinArea = 12.5f;
    RunBatch(run);
    EXPECT_EQ(run.messages, (std::vector<std::string>{kBatchCountMessage, kBatchNoComponentMessage}));
    EXPECT_EQ(run.file.m_Header.m_BatchMean, 0.0f);
    EXPECT_EQ(run.file.m_Header.m_BatchSd, 0.0f);
    EXPECT_FLOAT_EQ(run.file.m_Header.m_BatchEstimate, 12.5f);
  }
  // 安徽: a test area below 10 or, after correction, above 90 MPa stops the evaluation
  for (float amount : {0.0f, 30.5f}) {
    std::vector<CompData> comps(10, SpreadComp());
    comps[2] = amount > 0 ? SpreadComp(28.0f, 60.0f) : SpreadComp(9.0f, 30.0f);
    BatchRun run{ProjectOf("安徽普通", comps), {}};
    run.file.m_Header.m_CorrectionMethod = 1;
    run.file.m_Header.m_CorrectionAmount = amount;
    run.file.m_Header.m_BatchMean = 7;
    run.file.m_Header.m_BatchEstimate = 8;
    RunBatch(run);
    EXPECT_EQ(run.messages, std::vector<std::string>{kBatchAnhuiMessage}) << amount;
    EXPECT_EQ(run.file.m_Header.m_BatchMean, 7.0f);
    EXPECT_EQ(run.file.m_Header.m_BatchEstimate, 8.0f);
  }
}

TEST(Batch, GrubbsCurvesExcludeWeakComponentsAfresh) {
  // nine components of 5 x 28.0 and 5 x 32.0 and one of 15.0: e = 28.5 - 1.645 x 4.91 lies
  // more than 5 above 15.0, so that component leaves the batch
  std::vector<CompData> comps(9, SpreadComp());
  comps.push_back(UniformComp(10, 15.0f));
  BatchRun run{ProjectOf("山东普通", comps), {}};
  RunBatch(run, "山东");
  EXPECT_EQ(run.file.m_Components[9].m_BatchExcluded, 1);
  EXPECT_FLOAT_EQ(run.file.m_Header.m_BatchMean, 30.0f);
  EXPECT_FLOAT_EQ(run.file.m_Header.m_BatchSd, 2.01f);
  EXPECT_FLOAT_EQ(run.file.m_Header.m_BatchEstimate, 26.7f);

  // the same project, the weak component measured again: the old mark does not keep it out
  run.file.m_Components[9] = UniformComp(10, 32.0f);
  run.file.m_Components[9].m_BatchExcluded = 1;
  RunBatch(run, "山东");
  EXPECT_EQ(run.file.m_Components[9].m_BatchExcluded, 0);
  EXPECT_FLOAT_EQ(run.file.m_Header.m_BatchMean, 30.2f);
}
