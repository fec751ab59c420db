/*
 * Turns the text of one import file into a complete CHTFile and stores it at the given output
 * path. Reader walks the bytes once, handing out blank-separated items and checked integers;
 * ConvertTextImport asks for them in the order of the layout and fills a local file, with fixed
 * values for the fields that the text doesn't carry. A bad item throws TextImportError with its
 * line number. ImportTextFile wraps this with reading the file, the question about replacing and
 * storing, in that order.
 */
#include "TextImport.h"

#include <cstring>
#include <filesystem>
#include <limits>

#include "CurveTable.h"
#include "RebUtil.h"
#include "text/CFormat.h"
#include "text/TextFile.h"

namespace {

// The text carries no dates, so the header's consign and calculation dates and each component's
// cast and test dates all get this one.
constexpr char kFixedDate[] = "2007年11月08日";

// A short piece of a token for messages (GBK in, UTF-8 out).
std::string Shown(std::string_view gbk) { return plat::GbkToUtf8(plat::GbkCut(gbk, 24)); }

// Items are views into the caller's bytes, so those bytes must outlive the reader and the items
// taken from it.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) { CheckGbk(); }

  // The next item; throws when the text ends before it.
  std::string_view Next(const char* what) {
    SkipBlanks();
    // Taken after the blanks are skipped, so a message names the line where the item starts, not
    // the line where the previous one ended.
    line_at_token_ = line_;
    if (pos_ >= text_.size()) Fail(plat::Format("文件在%s之前结束", what));
    const std::size_t start = pos_;
    while (pos_ < text_.size() && !IsBlank(text_[pos_])) ++pos_;
    return text_.substr(start, pos_ - start);
  }

  // Accepts one optional sign and then decimal digits only: "-45" is read as 45, negated, and then
  // checked against the limits. Next never returns an empty item, so t[0] exists.
  int Int(const char* what, int low, int high) {
    const std::string_view t = Next(what);
    std::size_t i = 0;
    bool negative = false;
    if (t[0] == '+' || t[0] == '-') {
      negative = t[0] == '-';
      ++i;
    }
    // A lone "+" or "-" has no digits and is refused here.
    if (i == t.size()) NotNumber(what, t);
    long long v = 0;
    for (; i < t.size(); ++i) {
      if (t[i] < '0' || t[i] > '9') NotNumber(what, t);
      v = v * 10 + (t[i] - '0');
      // Stops before a long run of digits can overflow v. The range check below still refuses the
      // value, because the limits passed in this file stay far below a million; the remaining
      // characters are not looked at.
      if (v > 1000000) break;  // far outside every range
    }
    if (negative) v = -v;
    if (v < low || v > high)
      Fail(plat::Format("%s“%s”超出范围（%d～%d）", what, Shown(t).c_str(), low, high));
    return static_cast<int>(v);
  }

  [[noreturn]] void Fail(const std::string& detail) const {
    throw TextImportError(plat::Format("文本文件格式不正确！\n第%d行：%s", line_at_token_, detail.c_str()));
  }

 private:
  static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

  void SkipBlanks() {
    while (pos_ < text_.size() && IsBlank(text_[pos_])) {
      // CR LF counts as one line, at its LF; a CR without LF, also at the very end, counts by
      // itself.
      if (text_[pos_] == '\n' || (text_[pos_] == '\r' && (pos_ + 1 >= text_.size() || text_[pos_ + 1] != '\n')))
        ++line_;
      ++pos_;
    }
  }

  [[noreturn]] void NotNumber(const char* what, std::string_view t) const {
    Fail(plat::Format("%s应为整数，却是“%s”", what, Shown(t).c_str()));
  }

  // Every byte above 0x7F must start a double-byte GBK character.
  void CheckGbk() {
    int line = 1;
    for (std::size_t i = 0; i < text_.size(); ++i) {
      const auto c = static_cast<unsigned char>(text_[i]);
      if (c == '\n' || (c == '\r' && (i + 1 >= text_.size() || text_[i + 1] != '\n'))) ++line;
      if (c < 0x80) continue;
      // A lead byte at the very end gets 0 as its second byte and is refused by the test below.
      const auto next = i + 1 < text_.size() ? static_cast<unsigned char>(text_[i + 1]) : 0;
      if (!plat::IsGbkLeadByte(c) || next < 0x40 || next == 0x7F || next == 0xFF) {
        line_at_token_ = line;
        // Names the second byte when a valid lead byte is followed by a wrong one, otherwise the
        // first byte.
        Fail(plat::Format("字节 0x%02X 不是GBK文字", i + 1 < text_.size() && plat::IsGbkLeadByte(c) ? next : c));
      }
      ++i;
    }
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  int line_ = 1;
  int line_at_token_ = 1;
};

// Copies at most N - 1 bytes into the zeroed field, so at least one zero always ends the text.
template <std::size_t N> void Fill(unsigned char (&field)[N], const char* text) {
  std::memset(field, 0, N);
  std::memcpy(field, text, std::min(N - 1, std::strlen(text)));
}

// The casts to int16 lose nothing, because ConvertTextImport has limited both counts to 32767.
void FillHeader(CommonInfo& h, int comps, int areas) {
  plat::SetField(h.m_Version, kVersionTexts[0]);
  h.m_CompCount = h.m_ValidCompCount = static_cast<std::int16_t>(comps);
  h.m_AreaTotal = h.m_ValidAreaCount = static_cast<std::int16_t>(areas);
  plat::SetFieldUtf8(h.m_ProjectName, "工程名称");
  plat::SetFieldUtf8(h.m_ProjectAddress, "工程地址");
  plat::SetFieldUtf8(h.m_DesignUnit, "设计单位");
  plat::SetFieldUtf8(h.m_BuildUnit, "单位名称");
  plat::SetFieldUtf8(h.m_OwnerUnit, "建设单位");
  plat::SetFieldUtf8(h.m_SupervisionUnit, "监理单位");
  plat::SetFieldUtf8(h.m_ClientUnit, "委托单位");
  plat::SetFieldUtf8(h.m_TestUnit, "检测单位");
  plat::SetField(h.m_TestUnitCertNo, "CMA2002");
  plat::SetFieldUtf8(h.m_ConsignDate, kFixedDate);
  plat::SetFieldUtf8(h.m_CalcDate, kFixedDate);
  h.m_StructureType = 0;
  h.m_CorrectionMethod = 0;
  plat::SetField(h.m_ReportNo, "2002001");
  Fill(h.m_Reserved944, "No use1");
  h.m_CurveKind = 0;
  h.m_CurveOption = 0;
  plat::SetFieldUtf8(h.m_Region, "全国");
  h.m_CoefA = h.m_CoefB = h.m_CoefC = 0.0f;
  h.m_CorrectionFactor = 1.0f;
  h.m_BatchGrade = 30;
  plat::SetField(h.m_CurveName, CurveName(kDefaultCurveId));
  Fill(h.m_Reserved1034, "No use2");
  h.m_BatchMode = 0;
  h.m_BatchEstimate = h.m_BatchMean = h.m_BatchSd = h.m_BatchMinMean = 0;
  Fill(h.m_Reserved1106, "No use3");
}

// Sets the fields that don't depend on the areas; the caller adds face, angle and areas. Numbers
// start at 0, and a name too long for its field is cut to leave room for the final zero.
void FillComponent(CompData& c, int number, std::string_view nameGbk) {
  c.m_Number = static_cast<std::int16_t>(number);
  plat::SetField(c.m_Name, plat::GbkCut(nameGbk, sizeof c.m_Name - 1));
  c.m_DesignGrade = 30;
  plat::SetFieldUtf8(c.m_CastDate, kFixedDate);
  plat::SetFieldUtf8(c.m_TestDate, kFixedDate);
  plat::SetField(c.m_HammerModel, "ZC3-A");
  plat::SetField(c.m_HammerNo, "0909");
  plat::SetField(c.m_Tester, "");
  plat::SetField(c.m_HammerCertNo, "20070101");
  plat::SetField(c.m_TesterCertNo, "20070102");
  Fill(c.m_Reserved216, "No use1");
  c.m_Pumped = 0;
  c.m_Rough = 0;
  c.m_Wet = 0;
  c.m_Valid = 1;
  Fill(c.m_Reserved262, "No use2");
  c.m_Carbonation = c.m_Mean = c.m_Sd = c.m_Min = c.m_Estimate = 0;
  Fill(c.m_Reserved326, "No use3");
}

}  // namespace

void ConvertTextImport(std::string_view bytes, CHTFile& out) {
  Reader in(bytes);
  const int comps = in.Int("构件数", 0, kTextImportMaxCount);
  CHTFile file;
  file.m_Components.resize(comps);
  int areasInAll = 0;
  for (int k = 0; k < comps; ++k) {
    CompData& c = file.m_Components[k];
    const std::string_view name = in.Next("构件名称");
    FillComponent(c, k, name);
    const int areas = in.Int("测区数", 0, kTextImportMaxCount);
    // Each count may pass by itself while the sum does not: 32000 and then 800 areas give 32800,
    // too many for the header's int16 total.
    if (areasInAll + areas > kTextImportMaxCount)
      in.Fail(plat::Format("测区总数超出范围（最多%d）", kTextImportMaxCount));
    areasInAll += areas;
    const std::string_view face = in.Next("测试面");
    if (face == plat::G("侧面")) c.m_Face = 0;
    else if (face == plat::G("表面")) c.m_Face = 1;
    else if (face == plat::G("底面")) c.m_Face = 2;
    c.m_Angle = static_cast<std::int16_t>(in.Int("测试角度", -kTextImportMaxAngle, kTextImportMaxAngle));
    c.m_AreaCount = static_cast<std::int16_t>(areas);
    c.m_Areas.assign(areas, TestAreaData());
    for (TestAreaData& a : c.m_Areas) {
      for (std::int16_t& r : a.m_Readings) r = static_cast<std::int16_t>(in.Int("回弹值", 0, kTextImportMaxReading));
      a.m_Carbonation = 0;
      plat::SetField(a.m_Name, "No use");
    }
  }
  // Comes after the loop because the header needs the total of the areas.
  FillHeader(file.m_Header, comps, areasInAll);
  file.m_WriteVersion = 3;
  // The only write to the caller's object, so an exception thrown earlier leaves it as it was.
  out = std::move(file);
}

std::string TextImportOutputPath(const std::string& path) {
  return plat::ExistingCaseOf(GetPathWithoutExt(path) + ".HTD");
}

TextImportResult ImportTextFile(const std::string& path, const std::string& outPath, const ReplaceQuestion& replace) {
  std::string bytes;
  try {
    bytes = plat::ReadFileBytes(plat::ToNativePath(path), kTextImportMaxBytes);
  } catch (const std::exception& e) {
    throw plat::InputFailure(std::string("打开文本文件失败!\n") + plat::CauseOf(e));
  }
  CHTFile file;
  // Converting before the question means that a refused text never asks the user about replacing a
  // file.
  try {
    ConvertTextImport(bytes, file);
  } catch (const TextImportError& e) {
    throw TextImportError(GetFileName(path) + "\n" + e.what());
  }
  if (replace) {
    std::error_code ec;
    const std::filesystem::path target(plat::ToNativePath(outPath));
    // With the error code, a failed lookup counts as no file instead of throwing. A directory at
    // the path raises no question either, and Store is tried.
    if (std::filesystem::exists(target, ec) && !std::filesystem::is_directory(target, ec) &&
        !replace("数据文件已存在，是否替换？\n" + outPath))
      return TextImportResult::Skipped;
  }
  try {
    file.Store(outPath);
  } catch (const std::exception& e) {
    throw plat::FileFailure(std::string("打开保存文件失败!\n") + plat::CauseOf(e));
  }
  return TextImportResult::Written;
}
