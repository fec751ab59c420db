// Text exports of a rebound data file: the text report, the NDH layout and the
// two vendor text layouts. The output is GBK with CR LF line ends; numbers are
// formatted in the C locale and printf widths count bytes.
#include <cstdarg>
#include <climits>
#include <cmath>

#include "HTFile.h"
#include "Presented.h"
#include "TextExportChoices.h"
#include "text/CFormat.h"
#include "text/TextFile.h"

namespace {

// Formats with a format written in UTF-8 (converted to GBK first); every
// text argument is GBK.
void Put(plat::TextFileWriter& out, const char* utf8Format, ...) __attribute__((format(printf, 2, 3)));
// The whole format is converted, its literal text included, so a UTF-8 argument would put two
// encodings in one line. The second byte of a GBK pair is never below 0x40, so the conversion
// brings in no new percent sign.
void Put(plat::TextFileWriter& out, const char* utf8Format, ...) {
  const std::string format = plat::Utf8ToGbk(utf8Format);
  va_list args;
  va_start(args, utf8Format);
  out.Write(plat::FormatV(format.c_str(), args));
  va_end(args);
}

template <std::size_t N> std::string Text(const char (&field)[N]) { return plat::GetField(field); }


// Any code other than 0 and 1 gives a tab; the mode 2 export relies on this with its code 2.
char SeparatorChar(std::int16_t code) { return code == 0 ? ',' : code == 1 ? ' ' : '\t'; }

// A code outside 0 to 2 gives an empty text, so the label is written with nothing after it.
std::string FaceName(std::int16_t face) {
  switch (face) {
    case 0: return plat::G("侧面");
    case 1: return plat::G("表面");
    case 2: return plat::G("底面");
    default: return {};
  }
}

// Type 5 takes the text stored in the header instead of a fixed name; an unknown type gives an
// empty text.
std::string StructureName(const CommonInfo& h) {
  switch (h.m_StructureType) {
    case 0: return plat::G("砖混");
    case 1: return plat::G("框架");
    case 2: return plat::G("剪力墙");
    case 3: return plat::G("框架-剪力墙");
    case 4: return plat::G("筒体");
    case 5: return Text(h.m_StructureText);
    default: return {};
  }
}

// Bounds the area loops by the stored count and by the areas really held, so neither can lead past
// the vector: a count of 12 with 10 areas gives 10, and a negative count gives 0.
int CurrentAreaCount(const CompData& c) {
  return std::max(0, std::min<int>(c.m_AreaCount, static_cast<int>(c.m_Areas.size())));
}

// Whole days from the casting date to the test date; 0 when either is no date.
int AgeInDays(const CompData& c) { return ::AgeInDays(Text(c.m_CastDate), Text(c.m_TestDate)); }

// Values up to 0.00001 are written as dashes, so a deviation of exactly 0 from equal strengths
// shows no number. The two values are tested separately, and one can be dashes while the other is
// a figure.
void WriteMeanAndSd(plat::TextFileWriter& out, const CompData& c) {
  if (c.m_Mean > 0.00001f) Put(out, "各测区强度平均值(MPa): %.1f\n", c.m_Mean);
  else Put(out, "各测区强度平均值(MPa): ---\n");
  if (c.m_Sd > 0.00001f) Put(out, "各测区强度标准差(MPa): %.2f\n", c.m_Sd);
  else Put(out, "各测区强度标准差(MPa): ---\n");
}

}  // namespace

// ---- pieces of the records ---------------------------------------------------------

float CompData::GetMaxCarbonation() const {
  // Starting from 0 keeps the negative depths, which the rows print as dashes, from ever being the
  // result. A component without areas gives 0.
  float best = 0;
  for (int i = 0; i < CurrentAreaCount(*this); ++i) best = std::max(best, m_Areas[i].m_Carbonation);
  return best;
}

// Kind 0 writes a whole row, kind 1 stops after the depth, and kind 2 starts at the mean, without
// the area number. These three leave the line end to the caller. Kinds 3 (readings) and 4 (depth
// in tenths) start with a line break instead, so they can follow a label directly. Any other kind
// writes nothing.
void TestAreaData::WriteAreaRow(plat::TextFileWriter& out, int index, std::int16_t separator, std::int16_t kind,
                                const present::Range* marks) const {
  const char c = SeparatorChar(separator);
  switch (kind) {
    case 0:
    case 1:
      Put(out, "%d%c", index, c);
      for (const std::int16_t r : m_Readings) Put(out, "%2d%c", r, c);
      if (m_Carbonation < 0) Put(out, "---%c", c);
      else Put(out, "%-3.1f%c", m_Carbonation, c);
      // Kind 1 has just written a separator after the depth, so a kind 2 call can continue the
      // same line.
      if (kind == 1) break;
      [[fallthrough]];
    case 2: {
      // The corrections add up from column to column: a mean of 35.0 with an angle correction of
      // -2.0 and a face correction of 1.5 prints 35.0, 33.0 and 34.5.
      const float angled = m_MeanRebound + m_AngleCorrection;
      const float faced = angled + m_FaceCorrection;
      Put(out, "%-3.1f%c", m_MeanRebound, c);
      Put(out, "%-3.1f%c", angled, c);
      Put(out, "%-3.1f%c", faced, c);
      // With a range the strength goes through the bounded presentation and may come out as text,
      // hence %s; without one the stored number is printed as it is.
      if (marks) Put(out, "%s", present::Strength(m_FinalStrength, *marks).Text("%-3.1f").c_str());
      else Put(out, "%-3.1f", m_FinalStrength);
      break;
    }
    case 3:
      Put(out, "\n%2d%c", index, c);
      // The sixteenth reading is written apart from the loop so that the line does not end in a
      // separator.
      for (int k = 0; k < 15; ++k) Put(out, "%2d%c", m_Readings[k], c);
      Put(out, "%2d", m_Readings[15]);
      break;
    case 4:
      Put(out, "\n%2d%c", index, c);
      if (m_Carbonation < 0) Put(out, "--");
      else Put(out, "%2d", ShownTenths(m_Carbonation));
      break;
    default:
      break;
  }
}

// Writes one section per call. The counts and batch figures come from `values`, which the caller
// works out beforehand, while names, dates and correction settings come from the header itself.
void CommonInfo::ExportText(plat::TextFileWriter& out, HeaderSection section,
                            const present::FileValues& values) const {
  if (section == HeaderSection::ProjectInfo) {
    Put(out, "\n工程名称: %s\n", Text(m_ProjectName).c_str());
    Put(out, "工程地址: %s\n", Text(m_ProjectAddress).c_str());
    Put(out, "设计单位: %s\n", Text(m_DesignUnit).c_str());
    Put(out, "施工单位: %s\n", Text(m_BuildUnit).c_str());
    Put(out, "建设单位: %s\n", Text(m_OwnerUnit).c_str());
    Put(out, "监理单位: %s\n", Text(m_SupervisionUnit).c_str());
    Put(out, "委托单位: %s\n", Text(m_ClientUnit).c_str());
    Put(out, "检测单位: %s\n", Text(m_TestUnit).c_str());
    Put(out, "检测单位资质证号: %s\n", Text(m_TestUnitCertNo).c_str());
    Put(out, "委托日期: %s\n", Text(m_ConsignDate).c_str());
    Put(out, "计算日期: %s\n", Text(m_CalcDate).c_str());
    Put(out, "委托编号: %s\n", Text(m_ConsignNo).c_str());
    Put(out, "检验编号: %s\n", Text(m_InspectionNo).c_str());
    Put(out, "结构类型: %s\n", StructureName(*this).c_str());
    Put(out, "报告编号: %s\n\n", Text(m_ReportNo).c_str());
    // counted over the components the file holds and those the report lists
    Put(out, "总构件数: %d\n", values.held);
    Put(out, "测区总数: %d\n", values.heldAreas);
    Put(out, "有效构件总数: %d\n", values.listed);
    Put(out, "有效测区总数: %d\n\n", values.listedAreas);
  } else if (section == HeaderSection::CalcParams) {
    if (m_CorrectionMethod == 0) Put(out, "修正方式: 无修正\n");
    else if (m_CorrectionMethod == 1) Put(out, "修正方式: 芯样修正\n");
    else Put(out, "修正方式: 同条件试块修正\n");
    Put(out, "规程名称: %s\n", Text(m_CurveName).c_str());
    if (m_CorrectionMethod > 0) {
      // Where the curve's rules allow no factor, the amount is written whatever m_UseAmount says;
      // only otherwise does that flag choose between amount and factor.
      if (!calc::RulesOf(CurveId()).FactorAllowed()) Put(out, "修正量: %.2f\n", m_CorrectionAmount);
      else if (m_UseAmount) Put(out, "修正量: %f\n", m_CorrectionAmount);
      else Put(out, "修正系数: %f\n", m_CorrectionFactor);
    }
  } else if (section == HeaderSection::BatchResult) {
    if (m_BatchMode != 0) {
      // the values as every output states them: bounded, and "---" without a batch result
      const present::BatchValues& b = values.batch;
      Put(out, "处理方式: 批处理\n");
      // Without a value the mean and deviation lines are left out altogether, while the lines
      // after them are written in any case.
      if (b.mean.Has()) Put(out, "批处理强度平均值: %s\n", b.mean.Text().c_str());
      if (b.sd.Has()) Put(out, "批处理强度标准差: %s\n", b.sd.Text("%.2f").c_str());
      Put(out, "批处理各构件最小强度平均值: %s\n", b.minimumMean.Text().c_str());
      Put(out, "批处理所有测区最小强度值: %s\n", b.minimumArea.Text().c_str());
      Put(out, "批处理强度推定系数: %.3f\n", m_BatchK);
      Put(out, "批处理强度推定值: %s\n", b.estimate.Text().c_str());
    } else {
      Put(out, "处理方式: 单件处理\n");
    }
  }
}

void CompData::ExportSection(ComponentSection section, plat::TextFileWriter& out, const present::Range& range) const {
  if (section == ComponentSection::CompInfo) {
    // the report lists the components it counts valid, and no other
    Put(out, "构件有效性: 有效\n");
    Put(out, "强度等级: C%d\n", m_DesignGrade);
    Put(out, "浇筑日期: %s\n", Text(m_CastDate).c_str());
    Put(out, "测试日期: %s\n", Text(m_TestDate).c_str());
  } else if (section == ComponentSection::TestParams) {
    Put(out, "测区数: %d\n", m_AreaCount);
    Put(out, "测试角度: %d\n", m_Angle);
    Put(out, "测试面类型: %s\n", FaceName(m_Face).c_str());
    if (m_Pumped) Put(out, "混凝土类型: 泵送\n");
    else Put(out, "混凝土类型: 非泵送\n");
  } else if (section == ComponentSection::CompResult) {
    Put(out, "构件碳化深度平均值: %.1f\n", m_Carbonation);
    WriteMeanAndSd(out, *this);
    // The minimum and the estimate pass through MemberRow, which takes the range into account; the
    // mean and deviation above are the component's stored figures.
    const present::MemberValues v = present::MemberRow(*this, range);
    Put(out, "各测区强度最小值(MPa): %sMPa\n", v.minimum.Text().c_str());
    Put(out, "构件推定强度(MPa): %sMPa\n", v.estimate.Text().c_str());
  }
}

// ---- whole files -------------------------------------------------------------------

void CHTFile::ExportReport(plat::TextFileWriter& out, const TextExportChoices& ch) const {
  // the components whose valid flag is not 0, as the batch evaluation pools them
  std::vector<unsigned> listed;
  // This call has to come first: it fills `listed` with the indexes that the loop below uses on
  // m_Components, and it supplies the range that the strengths are shown against.
  const present::FileValues values = present::Present(*this, {}, &listed);
  if (ch.m_ProjectInfo) m_Header.ExportText(out, HeaderSection::ProjectInfo, values);
  if (ch.m_CalcParams) m_Header.ExportText(out, HeaderSection::CalcParams, values);
  if (ch.m_BatchResult) m_Header.ExportText(out, HeaderSection::BatchResult, values);
  // The titles are converted here because they are passed as arguments, which Put does not
  // convert. Padding counts bytes, so the two characters of the first title take 4 of its 10
  // columns and leave 6 blanks.
  const std::string area = plat::G("测区"), readings = plat::G("16个回弹值"), depth = plat::G("碳化深度"),
                    mean = plat::G("平均回弹"), angled = plat::G("角度修正后"), faced = plat::G("测面修正后"),
                    strength = plat::G("测区强度");
  for (const unsigned i : listed) {
    const CompData& c = m_Components[i];
    Put(out, "\n构件名称: %s\n", Text(c.m_Name).c_str());
    if (ch.m_CompInfo) c.ExportSection(ComponentSection::CompInfo, out, values.range);
    if (ch.m_TestParams) c.ExportSection(ComponentSection::TestParams, out, values.range);
    if (ch.m_CompResult) c.ExportSection(ComponentSection::CompResult, out, values.range);
    // The title line follows the same two choices as the rows: with results alone it starts at the
    // mean, since a kind 2 row has no area number.
    if (ch.m_AreaReadings && ch.m_AreaResults)
      Put(out, "%-10s %-50s %-10s %-10s %-15s %-15s %-10s\n", area.c_str(), readings.c_str(), depth.c_str(),
          mean.c_str(), angled.c_str(), faced.c_str(), strength.c_str());
    else if (ch.m_AreaReadings)
      Put(out, "%-10s %-50s %-10s\n", area.c_str(), readings.c_str(), depth.c_str());
    else if (ch.m_AreaResults)
      Put(out, "%-10s %-15s %-15s %-10s\n", mean.c_str(), angled.c_str(), faced.c_str(), strength.c_str());
    // Test areas are numbered from 1, as the window and the print-out count them.
    for (int j = 0; j < CurrentAreaCount(c); ++j) {
      if (ch.m_AreaReadings) c.m_Areas[j].WriteAreaRow(out, j + 1, ch.m_Separator, 1);
      // Must follow the readings call, whose trailing separator joins both halves into one line.
      if (ch.m_AreaResults) c.m_Areas[j].WriteAreaRow(out, j + 1, ch.m_Separator, 2, &values.range);
      Put(out, "\n");
    }
  }
}

// Mode 1 writes columns of bare integers, mode 2 labelled lines with tabs, and mode 3 labelled
// lines with a table for each component. Nothing is written for another mode, or when either the
// header's component count or the number held is below 1. Unlike ExportReport, it goes through all
// components held and prints stored strengths without a range.
void CHTFile::ExportText(plat::TextFileWriter& out, int mode) const {
  if (m_Header.m_CompCount < 1 || CompCount() < 1) return;
  if (mode == 1) {
    Put(out, "%d\n", m_Header.m_AreaTotal);
    for (int k = 0; k < CompCount(); ++k) {
      const CompData& c = m_Components[k];
      for (int j = 0; j < CurrentAreaCount(c); ++j) {
        const TestAreaData& a = c.m_Areas[j];
        // Both forms fill five columns. The first component's rows carry the area number alone;
        // later ones put the component's index before a two-digit area number, so k = 2 and j = 4
        // give 205.
        if (k == 0) Put(out, "%5d", j + 1);
        else Put(out, "%3d%02d", k, j + 1);
        for (const std::int16_t r : a.m_Readings) Put(out, "%6d", r);
        // The columns hold integers, so one-decimal values go out in tenths: 35.6 becomes 356.
        Put(out, "%6d", ShownTenths(a.m_MeanRebound));
        Put(out, "%6d", ShownTenths(a.m_FinalStrength));
        // A negative depth becomes 0 here, as this layout has no dashes for it.
        Put(out, "%6d", a.m_Carbonation < 0 ? 0 : ShownTenths(a.m_Carbonation));
        Put(out, "%6d%6d%6d\n", c.m_Face, c.m_Angle, c.m_Pumped);
      }
    }
  } else if (mode == 2) {
    std::string now;
    FormatDateText(now, true, true);
    // The first component's number stands for the whole file; the check at the top ensures that
    // there is one.
    Put(out, "仪器编号：\t%-s\n", Text(m_Components[0].m_HammerNo).c_str());
    Put(out, "导入时间：\t%-s\n", now.c_str());
    Put(out, "构件总数：\t%-d\n", m_Header.m_CompCount);
    for (int k = 0; k < CompCount(); ++k) {
      const CompData& c = m_Components[k];
      std::string tested, cast;
      // Date parts out of range are filled in from today, whereas AgeInDays below works on the
      // stored texts and gives 0 when either is no date.
      FormatDateText(tested, Text(c.m_TestDate), true, true);
      FormatDateText(cast, Text(c.m_CastDate), true, false);
      Put(out, "\n构件:\t%03d\n", c.m_Number);
      Put(out, "传感器编号：\t%03d\n", 15);
      Put(out, "委托单位：\t%-s\t委托编号：\t%-s\n", Text(m_Header.m_ClientUnit).c_str(),
          Text(m_Header.m_ConsignNo).c_str());
      Put(out, "工程名称：\t%-s\n", Text(m_Header.m_ProjectName).c_str());
      Put(out, "构件名称：\t%-s\t构件编号：\t%03d\n", Text(c.m_Name).c_str(), c.m_Number);
      Put(out, "检测时间：\t%-s\t浇注日期：\t%-s\t龄期：\t%-d\n", tested.c_str(), cast.c_str(), AgeInDays(c));
      Put(out, "砼设计等级：\tC%-d\n", c.m_DesignGrade);
      // This layout numbers the first two faces the other way round: 0 is written as 1 and 1 as 0,
      // while 2 stays 2.
      const int face = c.m_Face == 0 ? 1 : c.m_Face == 1 ? 0 : c.m_Face;
      Put(out, "检测参数：\t%-d\t%-d\t%-d\t%-d\n", c.m_Angle, face, c.m_Pumped, 0);
      // The order is estimate, deviation, mean, minimum; the deviation alone has two decimals.
      Put(out, "构件强度(MPa)：\t%-.1f\t%-.2f\t%-.1f\t%-.1f\n", c.m_Estimate, c.m_Sd, c.m_Mean, c.m_Min);
      Put(out, "测区数：\t%-d\t%-d\n", c.m_AreaCount, c.m_AreaCount);
      Put(out, "每测区弹击次数\t%-d\n", 16);
      Put(out, "回弹数据：");
      // The label above has no line end because each kind 3 row begins with its own.
      for (int j = 0; j < CurrentAreaCount(c); ++j) c.m_Areas[j].WriteAreaRow(out, j + 1, 2, 3);
      // Depths are in tenths with at least two digits, so 0.5 gives 05. The average needs a check
      // for negative values; the maximum does not, since GetMaxCarbonation never goes below 0.
      Put(out, "\n构件碳化深度：\t%02d\t%02d\t%02d\n", c.m_Carbonation < 0 ? 0 : ShownTenths(c.m_Carbonation),
          ShownTenths(c.GetMaxCarbonation()), 0);
      Put(out, "碳化深度数据：\t%02d", 1);
      // Each area adds a line with its number and its depth in tenths, or two dashes for a
      // negative depth.
      for (int j = 0; j < CurrentAreaCount(c); ++j) c.m_Areas[j].WriteAreaRow(out, j + 1, 2, 4);
      Put(out, "\n");
    }
    Put(out, "\n\n批量总数：\t%-d\n", 0);
  } else if (mode == 3) {
    for (int k = 0; k < CompCount(); ++k) {
      const CompData& c = m_Components[k];
      Put(out, "\n构件名称: %s\n", Text(c.m_Name).c_str());
      Put(out, "强度等级: C%d\n", c.m_DesignGrade);
      Put(out, "测区数: %d\n", c.m_AreaCount);
      Put(out, "测试角度: %d\n", c.m_Angle);
      Put(out, "测试面类型: %s\n", FaceName(c.m_Face).c_str());
      Put(out, "构件碳化深度平均值: %.1f\n", c.m_Carbonation);
      WriteMeanAndSd(out, c);
      Put(out, "各测区强度最小值(MPa): %.1f\n", c.m_Min);
      Put(out, "构件推定强度(MPa): %.1f\n", c.m_Estimate);
      Put(out, "%-10s %-50s %-15s %-10s %-15s %-15s %-10s\n", plat::G("测区").c_str(), plat::G("16个回弹值").c_str(),
          plat::G("碳化(mm)").c_str(), plat::G("平均回弹").c_str(), plat::G("角度修正后").c_str(),
          plat::G("测面修正后").c_str(), plat::G("测区强度").c_str());
      for (int j = 0; j < CurrentAreaCount(c); ++j) {
        // Kind 0 falls through into the kind 2 part, so one call writes the number, readings,
        // depth and results, separated by spaces; only the line end is added here.
        c.m_Areas[j].WriteAreaRow(out, j + 1, 1, 0);
        Put(out, "\n");
      }
    }
  }
}
