/*
 * Turns the values computed for a data file into closing sentences. WriteConclusion picks the
 * batch or single text by the batch flag and types it; the single text gets its figures through
 * RenderEstimateRange. Both take strengths from c.Values(), but the single text reads the grade
 * from c.header and the batch text from the data file.
 */
#include "formats/Conclusion.h"

#include "Formatting.h"
#include "Report.h"

namespace report {

EstimateRange RenderEstimateRange(const present::FileValues& values, float grade, std::string_view percentPattern) {
  const auto percent = [&](const present::Value& v) {
    return Shown(present::Percent(v, grade), percentPattern, percentPattern);
  };
  return {Shown(values.lowestEstimate), Shown(values.highestEstimate), percent(values.lowestEstimate),
          percent(values.highestEstimate)};
}

std::string GetSingleConclusion(const ReportContext& c) {
  // The substitute serves both as the quoted C number and as the base of the percentages, so a
  // grade of 0 prints as C30 with percentages of 30.
  const int grade = c.header.m_BatchGrade == 0 ? 30 : c.header.m_BatchGrade;
  // the members the results tables of these reports list
  const EstimateRange r = RenderEstimateRange(c.Values(), static_cast<float>(grade), "###.0");
  return "该工程所有构件的混凝土强度按单个构件检测，结果如下：\r\n"
         "    所抽检构件的混凝土强度推定值为" +
         r.low + "MPa～" + r.high + "MPa，达到设计强度等级C" + std::to_string(grade) + "的" + r.lowPercent + "%～" +
         r.highPercent + "%。";
}

std::string GetBatchConclusion(const ReportContext& c) {
  // Zeroed first, so a read that fails before the grade is filled leaves 0, which becomes 20
  // below.
  Header h = ZeroHeader();
  Step([&] {
    DataReader reader(c.dataFileName);
    reader.ReadHeaderRecord(h);
  });
  const int grade = h.m_BatchGrade == 0 ? 20 : h.m_BatchGrade;
  const present::FileValues& v = c.Values();
  const present::BatchValues& b = v.batch;
  return "该工程所有构件的混凝土强度按批构件检测，结果如下：\r\n"
         "    共抽检" +
         std::to_string(v.listed) + "个构件，该批构件的" + "强度平均值为" + Shown(b.mean) + "MPa，" + "强度标准差为" +
         Shown(b.sd, "##0.#0") + "MPa，" + "强度推定值为" + Shown(b.estimate) + "MPa，" + "达到混凝土设计强度等级" +
         "C" + std::to_string(grade) + "的" + Shown(present::Percent(b.estimate, static_cast<float>(grade)), "###.0", "###.0") +
         "％";
}

std::string BatchVerdict(const present::BatchValues& b) {
  // Tested before reached, so a batch without a result is not reported as falling short.
  if (!b.result) return Shown(b.estimate) + "MPa。";
  return Shown(b.estimate) + (b.reached ? "MPa，达到设计强度等级要求。" : "MPa，未达到设计强度等级要求。");
}

void WriteConclusion(ReportContext& c) {
  const std::string text = c.batchMode != 0 ? GetBatchConclusion(c) : GetSingleConclusion(c);
  c.TypeAt("检测结论", text);
}

}  // namespace report
