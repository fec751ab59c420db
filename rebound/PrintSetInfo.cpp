/*
 * Gives the print settings record its starting values, checks a record read from disk, and loads
 * or stores it as raw bytes. LoadPrintSet() reads into a copy, PrintSetProblem() walks that copy
 * against the table from Rules(), and the caller's record is replaced only when no problem comes
 * back. The table takes its offsets from the struct, so a field added to or moved in PrintSetInfo
 * needs its rule in the same place in the table.
 */
#include "PrintSetInfo.h"

#include <climits>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <vector>

#include "archive/RecordFile.h"
#include "fs/Paths.h"
#include "text/CFormat.h"
#include "text/GbkText.h"

using plat::G;
using plat::SetField;

// The position of a name here is its default print position. The longest names have four
// characters, 12 bytes in UTF-8, which leaves room in the 20-byte slots of the record; a longer
// name has to fit there too.
const char* const kProjectItemNames[kProjectItemCount] = {
    "工程名称", "工程地址", "设计单位", "施工单位", "建设单位", "监理单位", "检测单位", "检测资质", "委托单位",
    "委托日期", "计算日期", "报告编号", "检测依据", "修正系数", "修正方式", "委托编号", "检验编号"};

const char* const kComponentItemNames[kComponentItemCount] = {
    "构件名称", "混凝土",   "平均碳化", "设计强度", "浇注日期", "测试日期", "测区数",   "测试角度", "测试面型",
    "测面情况", "仪器型号", "仪器编号", "检定证号", "检测人员", "上岗证号", "环境温度", "相对湿度", "率定值"};

namespace {
// Sets height and face only. The other font fields stay at the zero the constructor's memset gave
// them, so this must run after it.
void DefaultFont(FontRecord& f) {
  f.m_Height = 18;
  SetField(f.m_FaceName, G("宋体"));
}
}  // namespace

PrintSetInfo::PrintSetInfo() {
  // Fields not set below start at 0: portrait, gutter position 0, first alignment, calculation
  // tables off. Clearing the object as bytes is sound only while it has no virtual functions and
  // no members such as std::string.
  std::memset(static_cast<void*>(this), 0, sizeof *this);
  m_MarginTop = m_MarginBottom = m_MarginLeft = m_MarginRight = 5;
  m_RowHeight = 8;
  m_Spare1 = 3;
  m_Gutter = 15;
  // A4 in millimetres, in step with m_PaperKind, which stays 0 for the first paper in the list.
  m_PaperWidth = 210;
  m_PaperHeight = 297;
  SetField(m_BodyFace, G("宋体"));
  m_BodySize = 16;
  m_PrintSummary = 1;
  m_PrintRecord = 1;
  m_PrintPageNo = 1;
  m_FirstPageNo = 1;
  m_PrintHeader = 1;
  m_HeaderHeight = 8;
  SetField(m_HeaderText, G("工程名称：             检测单位："));
  m_PrintFooter = 1;
  m_FooterHeight = 8;
  SetField(m_FooterText, G("检测:          审核:          计算:          日期:"));
  SetField(m_HeaderFooterFace, G("宋体"));
  m_HeaderFooterSize = 16;
  // A fresh installation prints every item, in the order of the name tables.
  for (int i = 0; i < kProjectItemCount; ++i) SetField(m_ProjectItems[i], 20, G(kProjectItemNames[i]));
  for (int i = 0; i < kComponentItemCount; ++i) SetField(m_ComponentItems[i], 20, G(kComponentItemNames[i]));
  SetField(m_TableHeaderFace, G("宋体"));
  m_TableHeaderSize = 16;
  DefaultFont(m_TableHeaderFont);
  DefaultFont(m_BodyFont);
  DefaultFont(m_HeaderFooterFont);
  m_PrintAge = 1;
  m_PrintEstimate = 1;
}

namespace {

// One field of the record as the check sees it: a number (int32) within its
// range, a text ended within its field, or bytes that may hold anything.
struct FieldRule {
  // Counted in bytes from the start of the record, and so also from the start of the file, which
  // has no header.
  std::size_t offset;
  std::size_t size;
  enum Kind { Number, Text, Free } kind;
  std::int32_t low = 0, high = 0;  // a number's range
  const char* name = "";
};

// Both limits are inclusive.
FieldRule Num(std::size_t offset, std::int32_t low, std::int32_t high, const char* name) {
  return {offset, sizeof(std::int32_t), FieldRule::Number, low, high, name};
}
FieldRule Num(std::size_t offset, PrintSetRange range, const char* name) { return Num(offset, range.low, range.high, name); }
FieldRule Txt(std::size_t offset, std::size_t size, const char* name) { return {offset, size, FieldRule::Text, 0, 0, name}; }
// Bytes with no check at all: even a stretch cut by the end of the file passes.
FieldRule Any(std::size_t offset, std::size_t size) { return {offset, size, FieldRule::Free}; }

// With these limits the range test cannot fail, so such a number is refused only when the file
// ends inside it.
constexpr std::int32_t kLeast = INT32_MIN, kMost = INT32_MAX;  // a number the sheet takes as typed

// `at` is where the font starts within the whole record. The rules of one font share its name, so
// a message tells which font is wrong but not which of its fields. Heights may have either sign:
// fresh records hold 18, chosen fonts a negative height.
void AddFont(std::vector<FieldRule>& rules, std::size_t at, const char* name) {
  rules.push_back(Num(at + offsetof(FontRecord, m_Height), -2000, 2000, name));
  for (std::size_t field : {offsetof(FontRecord, m_Width), offsetof(FontRecord, m_Escapement),
                            offsetof(FontRecord, m_Orientation)})
    rules.push_back(Num(at + field, kLeast, kMost, name));
  rules.push_back(Num(at + offsetof(FontRecord, m_Weight), 0, 1000, name));
  rules.push_back(Any(at + offsetof(FontRecord, m_Italic), 8));  // the flags
  rules.push_back(Txt(at + offsetof(FontRecord, m_FaceName), 32, name));
}

// The fields in file order with what the print settings sheet writes into them.
const std::vector<FieldRule>& Rules() {
  // Built on the first call and shared by later ones.
  static const std::vector<FieldRule> rules = [] {
    using P = PrintSetInfo;
    // Offsets must rise from rule to rule, because PrintSetProblem() stops at the first rule that
    // starts at or beyond the end of the file.
    std::vector<FieldRule> r = {
        Num(offsetof(P, m_MarginTop), kPageSpaceRange, "top margin"),
        Num(offsetof(P, m_MarginBottom), kPageSpaceRange, "bottom margin"),
        Num(offsetof(P, m_MarginLeft), kPageSpaceRange, "left margin"),
        Num(offsetof(P, m_MarginRight), kPageSpaceRange, "right margin"),
        Num(offsetof(P, m_RowHeight), kPageSpaceRange, "row height"),
        Num(offsetof(P, m_Spare1), kLeast, kMost, "kept number"),
        Num(offsetof(P, m_Gutter), kPageSpaceRange, "gutter"),
        Num(offsetof(P, m_GutterPos), 0, 1, "gutter position"),
        Num(offsetof(P, m_PaperKind), 0, 2, "paper"),
        Num(offsetof(P, m_Landscape), 0, 1, "orientation"),
        Num(offsetof(P, m_PaperWidth), kLeast, kMost, "paper width"),
        Num(offsetof(P, m_PaperHeight), kLeast, kMost, "paper height"),
        Txt(offsetof(P, m_BodyFace), 20, "table data face"),
        Num(offsetof(P, m_BodySize), kLeast, kMost, "kept number"),
        Num(offsetof(P, m_BodyAlign), 0, 2, "table data alignment"),
        Num(offsetof(P, m_PrintAll), 0, 1, "select-all box"),
        Num(offsetof(P, m_PrintSummary), 0, 1, "summary table"),
        Num(offsetof(P, m_PrintRecord), 0, 1, "record tables"),
        Num(offsetof(P, m_PrintCalc), 0, 1, "calculation tables"),
        Any(offsetof(P, m_Spare2), 100),
        Num(offsetof(P, m_PrintPageNo), 0, 1, "page numbers"),
        Num(offsetof(P, m_PageNoPos), 0, 5, "page number position"),
        Num(offsetof(P, m_PageNoFormat), 0, 5, "page number format"),
        Num(offsetof(P, m_FirstPageNo), kFirstPageNoRange, "first page number"),
        Num(offsetof(P, m_TotalPages), kLeast, kMost, "total pages"),
        Num(offsetof(P, m_PrintHeader), 0, 1, "header"),
        Num(offsetof(P, m_HeaderAlign), 0, 2, "header alignment"),
        Num(offsetof(P, m_HeaderHeight), kHeaderFooterHeightRange, "header height"),
        Txt(offsetof(P, m_HeaderText), 100, "header text"),
        Num(offsetof(P, m_PrintFooter), 0, 1, "footer"),
        Num(offsetof(P, m_FooterAlign), 0, 2, "footer alignment"),
        Num(offsetof(P, m_FooterHeight), kHeaderFooterHeightRange, "footer height"),
        Txt(offsetof(P, m_FooterText), 100, "footer text"),
        Txt(offsetof(P, m_HeaderFooterFace), 20, "header and footer face"),
        Num(offsetof(P, m_HeaderFooterSize), kLeast, kMost, "kept number"),
        Any(offsetof(P, m_Spare3), 100),
    };
    // Slots lie 20 bytes apart: project item 3 starts at 560 + 60 = 620.
    for (int i = 0; i < kProjectItemCount; ++i) r.push_back(Txt(offsetof(P, m_ProjectItems) + 20 * i, 20, "project item"));
    for (int i = 0; i < kComponentItemCount; ++i)
      r.push_back(Txt(offsetof(P, m_ComponentItems) + 20 * i, 20, "component item"));
    r.push_back(Txt(offsetof(P, m_TableHeaderFace), 20, "table header face"));
    r.push_back(Num(offsetof(P, m_TableHeaderSize), kLeast, kMost, "kept number"));
    r.push_back(Num(offsetof(P, m_TableHeaderAlign), 0, 2, "table header alignment"));
    AddFont(r, offsetof(P, m_TableHeaderFont), "table header font");
    AddFont(r, offsetof(P, m_BodyFont), "table data font");
    AddFont(r, offsetof(P, m_HeaderFooterFont), "header and footer font");
    r.push_back(Num(offsetof(P, m_PrintAge), 0, 1, "age"));
    r.push_back(Num(offsetof(P, m_PrintEstimate), 0, 1, "result block"));
    return r;
  }();
  return rules;
}

}  // namespace

// Only the part the file filled is judged. With 46 bytes the paper height, at 44 to 47, is cut and
// refused. With 50 bytes it is whole, the face at 48 is a cut text and passes, and the next rule,
// at 68, ends the walk.
std::string PrintSetProblem(const PrintSetInfo& record, std::size_t bytes) {
  if (bytes < sizeof(std::int32_t)) return plat::Format("%zu bytes hold no setting", bytes);
  const auto* base = reinterpret_cast<const unsigned char*>(&record);
  for (const FieldRule& f : Rules()) {
    if (f.offset >= bytes) break;
    const bool whole = f.offset + f.size <= bytes;
    if (f.kind == FieldRule::Number) {
      if (!whole) return plat::Format("the file ends inside the %s", f.name);
      std::int32_t v = 0;
      // Copied out as bytes, so the read depends on neither alignment nor the type found at that
      // offset.
      std::memcpy(&v, base + f.offset, sizeof v);
      if (v < f.low || v > f.high) return plat::Format("a %s of %d", f.name, static_cast<int>(v));
    } else if (f.kind == FieldRule::Text && whole && !std::memchr(base + f.offset, 0, f.size)) {
      return plat::Format("a %s that does not end within its %zu bytes", f.name, f.size);
    }
  }
  return {};
}

bool LoadPrintSet(const std::string& path, PrintSetInfo& record, std::string* why) {
  // Starts from the caller's values, so a shorter file leaves the fields beyond its end as they
  // were. A 48-byte file replaces the numbers up to the paper height and keeps the rest.
  PrintSetInfo read = record;
  std::size_t got = 0;
  std::string cause;
  if (!plat::ReadRecordFile(path, read, &got, &cause)) {
    if (why) *why = cause;
    return false;
  }
  if (const std::string problem = PrintSetProblem(read, got); !problem.empty()) {
    // The path is added here because PrintSetProblem() knows only the bytes.
    if (why) *why = path + ": not a print settings file: " + problem;
    return false;
  }
  record = read;
  return true;
}

// The values are not checked on the way out. A caller that sets fields itself has to keep to the
// ranges in Rules(), or the next LoadPrintSet() turns the file down.
bool StorePrintSet(const std::string& path, const PrintSetInfo& record, std::string* why) {
  return plat::WriteRecordFile(path, record, why);
}
