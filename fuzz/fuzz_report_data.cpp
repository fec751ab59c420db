// Carrow's reading of a data file from arbitrary bytes: the check that refuses
// a file, then the raw reading of a file it accepts and the texts the reports
// make of its values.
#include <cstddef>
#include <cstdint>

#include "DataFile.h"
#include "Formatting.h"
#include "HTFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    report::DataReader check(data, size);
    report::CheckData(check);
  } catch (const DataFormatError&) {
    return 0;
  }
  report::DataReader reader(data, size);
  report::Header h;
  reader.ReadHeader(h);
  const report::StrengthBounds bounds = report::BoundsOfCurve(report::FixedToText(h.m_CurveName));
  report::GetStandardName(report::FixedToText(h.m_CurveName));
  report::GetStructureType(h);
  report::FormatNumber(h.m_BatchEstimate * 100.0f / (h.m_BatchGrade ? h.m_BatchGrade : 30), "##0.0");
  report::Member m;
  for (int i = 0; i < h.m_CompCount; ++i) {
    reader.ReadMemberRecord(m);
    report::Area a;
    for (int k = 0; k < m.m_AreaCount; ++k) {
      reader.ReadArea(a);
      report::FormatNumber(a.m_Carbonation, "#0.0");
    }
    reader.SkipRestOfMember(m, m.m_AreaCount > 0 ? m.m_AreaCount : 0);
    report::FixedToText(m.m_Name);
    report::DaysBetween(report::FixedToText(m.m_CastDate), report::FixedToText(m.m_TestDate));
    report::RenderEstimate(m.m_Estimate, bounds);
    report::RenderMinimum(m.m_Min, m.m_Estimate, bounds);
    report::RenderMean(m.m_Mean);
    report::RenderSd(m.m_Sd, "#0.00");
  }
  return 0;
}
