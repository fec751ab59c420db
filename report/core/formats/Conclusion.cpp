#include "formats/Conclusion.h"

#include "Formatting.h"
#include "Report.h"

namespace report {

EstimateRange RenderEstimateRange(const std::string& dataFileName, const StrengthBounds& bounds, float grade,
                                  std::string_view percentPattern, MemberTest test, int listed) {
  EstimateRange r{kNoEstimate, kNoEstimate, kNoEstimate, kNoEstimate};
  float lowest = 0, highest = 0;
  if (GetEstimateRange(dataFileName, lowest, highest, test, listed)) {
    r.low = RenderEstimate(lowest, bounds, "###.0");
    r.high = RenderEstimate(highest, bounds, "###.0");
    r.lowPercent = RenderPercent(lowest, bounds, grade, percentPattern);
    r.highPercent = RenderPercent(highest, bounds, grade, percentPattern);
  }
  return r;
}

std::string GetSingleConclusion(const ReportContext& c) {
  const int grade = c.header.m_BatchGrade == 0 ? 30 : c.header.m_BatchGrade;
  const StrengthBounds bounds = BoundsOfCurve(FixedToText(c.header.m_CurveName));
  // the members the results tables of these reports list
  const EstimateRange r = RenderEstimateRange(c.dataFileName, bounds, static_cast<float>(grade), "###.0", ValidNonzero,
                                              c.ValidCount(c.header));
  return "该工程所有构件的混凝土强度按单个构件检测，结果如下：\r\n"
         "    所抽检构件的混凝土强度推定值为" +
         r.low + "MPa～" + r.high + "MPa，达到设计强度等级C" + std::to_string(grade) + "的" + r.lowPercent + "%～" +
         r.highPercent + "%。";
}

std::string GetBatchConclusion(const ReportContext& c) {
  Header h = ZeroHeader();
  Step([&] {
    DataReader reader(c.dataFileName);
    reader.ReadHeaderRecord(h);
  });
  const int grade = h.m_BatchGrade == 0 ? 20 : h.m_BatchGrade;
  // an estimate outside the curve's range is quoted as its bound with the
  // sign, and so is its percentage
  const StrengthBounds bounds = BoundsOfCurve(FixedToText(h.m_CurveName));
  const BoundedValue estimate = Bounded(h.m_BatchEstimate, bounds);
  const float percent = static_cast<float>(static_cast<double>(estimate.value) * 100.0 / grade);
  return "该工程所有构件的混凝土强度按批构件检测，结果如下：\r\n"
         "    共抽检" +
         std::to_string(c.ValidCount(h)) + "个构件，该批构件的" + "强度平均值为" +
         FormatNumber(h.m_BatchMean, "###.0") + "MPa，" + "强度标准差为" + FormatNumber(h.m_BatchSd, "##0.#0") +
         "MPa，" + "强度推定值为" + RenderEstimate(h.m_BatchEstimate, bounds, "###.0") + "MPa，" +
         "达到混凝土设计强度等级" + "C" + std::to_string(grade) + "的" + estimate.sign +
         FormatNumber(percent, "###.0") + "％";
}

std::string BatchVerdict(const Header& h) {
  return RenderEstimate(h.m_BatchEstimate, BoundsOfCurve(FixedToText(h.m_CurveName)), "###.0") +
         (h.m_BatchEstimate >= h.m_BatchGrade ? "MPa，达到设计强度等级要求。" : "MPa，未达到设计强度等级要求。");
}

void WriteConclusion(ReportContext& c) {
  const std::string text = c.batchMode != 0 ? GetBatchConclusion(c) : GetSingleConclusion(c);
  c.TypeAt("检测结论", text);
}

}  // namespace report
