#include "formats/Conclusion.h"

#include "Formatting.h"
#include "Report.h"

namespace report {

std::string GetSingleConclusion(const ReportContext& c) {
  const int grade = c.header.m_BatchGrade == 0 ? 30 : c.header.m_BatchGrade;
  const float low = GetEstimateExtreme(c.dataFileName, 0);
  const float high = GetEstimateExtreme(c.dataFileName, 1);
  const float g = static_cast<float>(grade);
  const float lowPercent = low * 100.0f / g;
  const float highPercent = high * 100.0f / g;
  return "该工程所有构件的混凝土强度按单个构件检测，结果如下：\r\n"
         "    所抽检构件的混凝土强度推定值为" +
         FormatNumber(low, "###.0") + "MPa～" + FormatNumber(high, "###.0") + "MPa，达到设计强度等级C" +
         std::to_string(grade) + "的" + FormatNumber(lowPercent, "###.0") + "%～" +
         FormatNumber(highPercent, "###.0") + "%。";
}

std::string GetBatchConclusion(const ReportContext& c) {
  Header h = ZeroHeader();
  Step([&] {
    DataReader reader(c.dataFileName);
    reader.ReadHeaderRecord(h);
  });
  const int grade = h.m_BatchGrade == 0 ? 20 : h.m_BatchGrade;
  const float percent = static_cast<float>(static_cast<double>(h.m_BatchEstimate) * 100.0 / grade);
  return "该工程所有构件的混凝土强度按批构件检测，结果如下：\r\n"
         "    共抽检" +
         std::to_string(h.m_ValidCompCount) + "个构件，该批构件的" + "强度平均值为" +
         FormatNumber(h.m_BatchMean, "###.0") + "MPa，" + "强度标准差为" + FormatNumber(h.m_BatchSd, "##0.#0") +
         "MPa，" + "强度推定值为" + FormatNumber(h.m_BatchEstimate, "###.0") + "MPa，" + "达到混凝土设计强度等级" +
         "C" + std::to_string(grade) + "的" + FormatNumber(percent, "###.0") + "％";
}

void WriteConclusion(ReportContext& c) {
  const std::string text = c.batchMode != 0 ? GetBatchConclusion(c) : GetSingleConclusion(c);
  c.TypeAt("检测结论", text);
}

}  // namespace report
