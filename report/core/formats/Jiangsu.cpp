// Format 2, "江苏": one template for single members and batches. A cover, a
// header block of parties, dates and the test basis, the project overview,
// then either the results table added at "检测结论" (single members) or one
// sentence on the batch there.
#include "Formatting.h"
#include "Report.h"
#include "formats/Beijing.h"
#include "formats/Conclusion.h"

namespace report {
namespace {

// The text followed by blanks up to `width` characters.
std::string PadTo(const std::string& utf8, int width) {
  int chars = 0;
  for (unsigned char ch : utf8) chars += (ch & 0xC0) != 0x80;
  return chars >= width ? utf8 : utf8 + std::string(static_cast<std::size_t>(width - chars), ' ');
}

void WriteJsCover(ReportContext& c) {
  const Header& h = c.header;
  c.TypeAtEach("检测单位1", FixedToText(h.m_TestUnit));
  c.TypeAtEach("编号", FixedToText(h.m_ReportNo));
  c.TypeAtEach("报告内容", "回弹法测强" + std::string(28, ' '));
  c.TypeAtEach("工程名称1", PadTo(FixedToText(h.m_ProjectName), 38));
  c.TypeAtEach("委托单位1", PadTo(FixedToText(h.m_ClientUnit), 38));
  c.TypeAtEach("报告日期", c.reportDate);
}

void WriteJsHeader(ReportContext& c) {
  Header h;
  Member first;
  ReadHeaderAndFirstMember(c.dataFileName, h, first);
  auto at = [&](const char* mark, const std::string& text) { c.TypeAtEach(mark, text); };
  at("检测单位2", FixedToText(h.m_TestUnit));
  at("编号2", FixedToText(h.m_ReportNo));
  at("签发日期", c.reportDate);
  at("建设单位", FixedToText(h.m_OwnerUnit));
  at("施工单位", FixedToText(h.m_BuildUnit));
  at("工程名称2", FixedToText(h.m_ProjectName));
  at("检测依据", GetStandardName(FixedToText(h.m_CurveName)));
  at("检测方法", "回弹法");
  at("检测内容", "混凝土抗压强度");
  at("委托日期", FixedToText(h.m_ConsignDate));
  at("施工日期", FixedToText(first.m_CastDate));
  at("检测时间", FixedToText(first.m_TestDate));
  at("检测地点", FixedToText(h.m_ProjectAddress));
}

void WriteJsBatchResult(ReportContext& c) {
  RunTrapped(c, "生成批处理结果出错！", [&] {
    const present::FileValues& v = c.Values();
    c.SetFont(12);
    c.TypeAt("检测结论", "本次共抽检" + std::to_string(v.listed) +
                             "个构件。经计算可知，该批构件的混凝土强度推定值为" + BatchVerdict(v.batch));
  });
}

void MakeJsReport(ReportContext& c) {
  WriteJsCover(c);
  WriteJsHeader(c);
  WriteBjOverview(c, AddedTableMembers(c));
  if (c.batchMode != 0)
    WriteJsBatchResult(c);
  else
    WriteAddedResultsTable(c, "检测结论");
}

RegisterReportFormat jiangsu({
    .index = 2,
    .kind = OfficeKind::Word,
    .singleTemplate = "JsReb.dotx",
    .batchTemplate = "JsReb.dotx",
    .build = MakeJsReport,
    .lint =
        [](TemplateLint& t) {
          t.RequireBookmarks({"检测单位1", "编号", "报告内容", "工程名称1", "委托单位1", "报告日期", "检测单位2",
                              "编号2", "签发日期", "建设单位", "施工单位", "工程名称2", "检测依据", "检测方法",
                              "检测内容", "委托日期", "施工日期", "检测时间", "检测地点", "工程概况"});
          t.RequireBookmarkInEmptyParagraph("检测结论");
        },
});

}  // namespace
}  // namespace report
