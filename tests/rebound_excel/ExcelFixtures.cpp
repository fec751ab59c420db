/*
 * Builds known component and project data in memory and turns it into workbooks, so that tests can
 * compare cells with exact texts. MakeProject fills the header and calls MakeComponent for each
 * entry. BuildWorkbook hands the file, a fixed date and the path from BuiltTemplate to the
 * exporter. Calls share no state, so a test may change its copy before building.
 */
#include "ExcelFixtures.h"

#include "text/GbkText.h"

using plat::SetFieldUtf8;

CompData MakeComponent(const std::string& name, int areas) {
  CompData c;
  SetFieldUtf8(c.m_Name, name);
  c.m_DesignGrade = 30;
  // The casting and test dates lie 100 days apart, the age that data sheets print as 100天.
  SetFieldUtf8(c.m_CastDate, "2026年08月12日");
  SetFieldUtf8(c.m_TestDate, "2026年11月20日");
  SetFieldUtf8(c.m_HammerModel, "H476");
  SetFieldUtf8(c.m_HammerNo, "A1023");
  SetFieldUtf8(c.m_HammerCertNo, "JD-77");
  SetFieldUtf8(c.m_TesterCertNo, "SG-05");
  c.m_Angle = 0;
  c.m_Face = 0;
  c.m_Pumped = 1;
  c.m_Temperature = 18;
  c.m_Areas.clear();
  for (int j = 0; j < areas; ++j) {
    TestAreaData a;
    for (int i = 0; i < 16; ++i) a.m_Readings[i] = static_cast<std::int16_t>(30 + j + i);
    a.m_Carbonation = j % 2 ? -1.0f : 1.5f;
    a.m_MeanRebound = 35.0f + j;
    a.m_AngleCorrection = -1.5f;
    a.m_FaceCorrection = 0.5f;
    a.m_ConvertedStrength = 30.0f + j;
    a.m_PumpedCorrection = 2.0f;
    a.m_FinalStrength = 31.0f + j;
    c.m_Areas.push_back(a);
  }
  c.m_AreaCount = static_cast<std::int16_t>(areas);
  c.m_Carbonation = 1.5f;
  c.m_Mean = 34.5f;
  c.m_Sd = 2.25f;
  c.m_Min = 28.4f;
  c.m_Estimate = 31.2f;
  return c;
}

CHTFile MakeProject(int n, int areas, int invalid) {
  CHTFile f;
  CommonInfo& h = f.m_Header;
  SetFieldUtf8(h.m_ProjectName, "示例工程");
  SetFieldUtf8(h.m_BuildUnit, "施工单位甲");
  SetFieldUtf8(h.m_ClientUnit, "委托单位乙");
  SetFieldUtf8(h.m_TestUnit, "检测中心丙");
  SetFieldUtf8(h.m_ConsignDate, "2026年11月18日");
  SetFieldUtf8(h.m_ConsignNo, "WT-118");
  SetFieldUtf8(h.m_InspectionNo, "JY-9");
  SetFieldUtf8(h.m_CurveName, "全国规程");
  // Bounds are held in tenths of MPa.
  h.m_StrengthLow = 100;
  h.m_StrengthHigh = 600;
  int bad = 0;
  for (int i = 0; i < n; ++i) {
    // Invalid entries go in only at odd i, so at most n / 2 fit. With n = 3 and invalid = 1 the
    // order is 构件1, 无效1, 构件2, 构件3.
    if (bad < invalid && i % 2 == 1) {
      CompData c = MakeComponent("无效" + std::to_string(++bad), areas);
      c.m_Valid = 0;
      f.m_Components.push_back(c);
    }
    f.m_Components.push_back(MakeComponent("构件" + std::to_string(i + 1), areas));
  }
  // Counts both kinds, the next line only the valid ones: 4 and 3 in that example.
  h.m_CompCount = static_cast<std::int16_t>(f.m_Components.size());
  h.m_ValidCompCount = static_cast<std::int16_t>(n);
  return f;
}

std::string BuiltTemplate(int format) {
  return std::string(SUITE_DIR) + "/Tools/" + ExcelFormatOf(format).templateName;
}

office::xlsx::Workbook BuildWorkbook(const CHTFile& file, int format) {
  return CExcelExport(file, kToday).Build(format, BuiltTemplate(format));
}

std::vector<std::string> SheetNames(const office::xlsx::Workbook& book) {
  std::vector<std::string> names;
  for (int i = 0; i < book.SheetCount(); ++i) names.push_back(book.Sheet(i).Name());
  return names;
}
