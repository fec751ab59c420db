/*
 * Fills the header bookmarks from a single ordered table of steps, each joining a bookmark to a
 * mask of variants and a function that yields its text. The writer reads the header and first
 * member, bundles them with the report context, then walks the table and types the steps whose
 * mask holds the variant's bit. The bookmark list filters the same table with the same test, so a
 * template check built on it follows a changed step without a second edit.
 */
#include "formats/JgjHeader.h"

#include <functional>
#include <optional>
#include <string>

#include "Formatting.h"
#include "Report.h"

namespace report {
namespace {

// What a step may draw its text from. It holds references only, so it must not outlive the header
// and member it was built on.
struct Source {
  const ReportContext& c;
  const Header& h;
  const Member& first;
};

// Each bit position equals the value of the matching JgjVariant enumerator, because Bit() shifts
// by that value; reordering either side alone would give a variant another one's bookmarks.
constexpr unsigned kNational = 1u << 0, kJiangxi2 = 1u << 1, kHubei = 1u << 2, kTianjin = 1u << 3;
constexpr unsigned kAll = kNational | kJiangxi2 | kHubei | kTianjin;

struct HeaderStep {
  const char* bookmark;
  unsigned variants;  // the variants that fill it
  // The text; no value: the bookmark is left as the template has it.
  std::function<std::optional<std::string>(const Source&)> text;
};

// Adapts a plain getter to the step signature. The parameter is a function pointer, so only
// lambdas without captures fit, and the result always holds a value, even for an empty field.
std::function<std::optional<std::string>(const Source&)> HeaderText(std::string (*get)(const Header&)) {
  return [get](const Source& s) { return std::optional<std::string>(get(s.h)); };
}
std::function<std::optional<std::string>(const Source&)> MemberText(std::string (*get)(const Member&)) {
  return [get](const Source& s) { return std::optional<std::string>(get(s.first)); };
}

// The steps in the order they are typed.
const std::vector<HeaderStep>& Steps() {
  // Built on the first call and shared from then on, so the entries must depend on nothing but the
  // Source passed in later.
  static const std::vector<HeaderStep> steps = {
      {"委托编号", kTianjin, HeaderText([](const Header& h) { return FixedToText(h.m_ConsignNo); })},
      {"报告编号", kNational | kJiangxi2 | kTianjin, HeaderText([](const Header& h) { return FixedToText(h.m_ReportNo); })},
      {"检测编号", kJiangxi2 | kHubei | kTianjin, HeaderText([](const Header& h) { return FixedToText(h.m_InspectionNo); })},
      {"施工单位", kAll, HeaderText([](const Header& h) { return FixedToText(h.m_BuildUnit); })},
      {"输送方式", kNational | kJiangxi2,
       [](const Source& s) { return s.first.m_Pumped == 1 ? std::optional<std::string>("泵送") : std::nullopt; }},
      {"监理单位", kAll, HeaderText([](const Header& h) { return FixedToText(h.m_SupervisionUnit); })},
      {"工程名称", kAll, HeaderText([](const Header& h) { return FixedToText(h.m_ProjectName); })},
      {"结构名称", kJiangxi2, HeaderText([](const Header& h) { return FixedToText(h.m_CompKindName); })},
      {"施工日期", kAll, MemberText([](const Member& m) { return FixedToText(m.m_CastDate); })},
      {"检测日期", kAll, MemberText([](const Member& m) { return FixedToText(m.m_TestDate); })},
      {"委托单位", kAll, HeaderText([](const Header& h) { return FixedToText(h.m_ClientUnit); })},
      {"建设单位", kTianjin, HeaderText([](const Header& h) { return FixedToText(h.m_OwnerUnit); })},
      {"设计单位", kNational | kJiangxi2, HeaderText([](const Header& h) { return FixedToText(h.m_DesignUnit); })},
      {"检测依据", kAll, HeaderText([](const Header& h) { return GetStandardName(FixedToText(h.m_CurveName)); })},
      {"回弹仪编号", kAll, MemberText([](const Member& m) { return FixedToText(m.m_HammerNo); })},
      {"回弹仪证号", kAll, MemberText([](const Member& m) { return FixedToText(m.m_HammerCertNo); })},
      {"强度等级", kTianjin, HeaderText([](const Header& h) { return "C" + std::to_string(h.m_BatchGrade); })},
      {"检测人员", kNational | kJiangxi2 | kHubei, MemberText([](const Member& m) { return FixedToText(m.m_Tester); })},
      {"上岗证号", kNational | kHubei, MemberText([](const Member& m) { return FixedToText(m.m_TesterCertNo); })},
      {"报告日期", kAll, [](const Source& s) { return std::optional<std::string>(s.c.reportDate); }},
      {"检测单位", kAll, HeaderText([](const Header& h) { return FixedToText(h.m_TestUnit); })},
      {"检测单位1", kTianjin, HeaderText([](const Header& h) { return FixedToText(h.m_TestUnit); })},
  };
  return steps;
}

// Hubei has the value 2, giving 1u << 2 = 4, which is kHubei.
unsigned Bit(JgjVariant v) { return 1u << static_cast<int>(v); }

}  // namespace

std::vector<const char*> JgjHeaderBookmarks(JgjVariant variant) {
  std::vector<const char*> out;
  for (const HeaderStep& step : Steps())
    if (step.variants & Bit(variant)) out.push_back(step.bookmark);
  return out;
}

void WriteJgjHeader(ReportContext& c, JgjVariant variant) {
  Header h;
  Member first;
  ReadHeaderAndFirstMember(c.dataFileName, h, first);
  auto& s = c.Sel();
  Step([&] { s.SetBold(false); });
  Step([&] { s.SetFontName("宋体"); });
  Step([&] { s.SetFontSize(12); });
  const Source source{c, h, first};
  for (const HeaderStep& step : Steps()) {
    // For example, "输送方式" has the mask 1 | 2 = 3; for Hubei 3 & 4 is 0, so it is passed over.
    if (!(step.variants & Bit(variant))) continue;
    const std::optional<std::string> text = step.text(source);
    // Decided before the bookmark is selected, so a step without a value moves no selection
    // either.
    if (!text) continue;
    Step([&] { s.SelectBookmark(step.bookmark); });
    Step([&] { s.TypeText(*text); });
  }
}

}  // namespace report
