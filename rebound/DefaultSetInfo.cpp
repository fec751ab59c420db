#include "DefaultSetInfo.h"

#include <cmath>
#include <cstring>
#include <sys/stat.h>
#include <vector>

#include "CalcParamDlg.h"
#include "RebUtil.h"
#include "text/CFormat.h"

#include "CurveTable.h"
#include "archive/RecordFile.h"
#include "fs/Paths.h"
#include "text/GbkText.h"

using plat::G;
using plat::SetField;

DefaultSetInfo::DefaultSetInfo() {
  std::memset(static_cast<void*>(this), 0, sizeof *this);
  SetField(m_ConsignDate, G("2013年01月01日"));
  SetField(m_CalcDate, G("2013年01月01日"));
  SetField(m_Region, G("全国"));
  SetField(m_CurveName, CurveName(kDefaultCurveId));
  m_CorrectionFactor = 1.0f;
  m_BatchGrade = 30;
  SetField(m_CompName, G("新构件"));
  m_DesignGrade = 30;
  SetField(m_CastDate, G("2013年01月01日"));
  SetField(m_TestDate, G("2013年11月01日"));
  m_Pumped = 1;
  m_Valid = 1;
  m_Confidence = 0.95f;
  m_ExportChoices = TextExportChoices{};
  m_BatchK = 1.645f;
  for (auto& c : m_ApplyToAll) c = 1;
}

namespace {

// One field of the record as the check sees it: a text that ends within its
// field, a date text, an int16 within its range, a float within its range
// or one of a list, each with the name the notes give it.
struct FieldRule {
  std::size_t offset;
  std::size_t size;
  enum Kind { Text, Date, Int16, Float, FloatOf } kind;
  double low = 0, high = 0;  // the range of a number
  const char* name = "";
};

FieldRule Txt(std::size_t offset, std::size_t size, const char* name) { return {offset, size, FieldRule::Text, 0, 0, name}; }
FieldRule Date(std::size_t offset, const char* name) { return {offset, 16, FieldRule::Date, 0, 0, name}; }
FieldRule I16(std::size_t offset, int low, int high, const char* name) {
  return {offset, sizeof(std::int16_t), FieldRule::Int16, static_cast<double>(low), static_cast<double>(high), name};
}
FieldRule Flt(std::size_t offset, double low, double high, const char* name) {
  return {offset, sizeof(float), FieldRule::Float, low, high, name};
}

// The fields in file order with the values the dialogs and forms give them
// (the reserved bytes, the kept curve option and the batch coefficient,
// which no one reads back, may hold anything).
const std::vector<FieldRule>& Rules() {
  static const std::vector<FieldRule> rules = [] {
    using D = DefaultSetInfo;
    std::vector<FieldRule> r = {
        Txt(offsetof(D, m_ProjectName), 100, "project name"),
        Txt(offsetof(D, m_ProjectAddress), 100, "project address"),
        Txt(offsetof(D, m_DesignUnit), 100, "design unit"),
        Txt(offsetof(D, m_BuildUnit), 100, "building unit"),
        Txt(offsetof(D, m_OwnerUnit), 100, "owner unit"),
        Txt(offsetof(D, m_SupervisionUnit), 100, "supervision unit"),
        Txt(offsetof(D, m_ClientUnit), 100, "client unit"),
        Txt(offsetof(D, m_TestUnit), 100, "testing unit"),
        Txt(offsetof(D, m_TestUnitCertNo), 20, "testing unit's certificate"),
        Date(offsetof(D, m_ConsignDate), "commission date"),
        Date(offsetof(D, m_CalcDate), "calculation date"),
        I16(offsetof(D, m_StructureType), 0, 5, "structure type"),
        I16(offsetof(D, m_CorrectionMethod), 0, 2, "correction method"),
        Txt(offsetof(D, m_ReportNo), 20, "report number"),
        I16(offsetof(D, m_CurveKind), 0, 1, "curve kind"),
        Txt(offsetof(D, m_Region), 20, "region"),
        Txt(offsetof(D, m_CurveName), 22, "curve name"),
        Flt(offsetof(D, m_CorrectionFactor), 0.001, 100, "correction factor"),
        I16(offsetof(D, m_BatchGrade), 0, 80, "batch design grade"),
        I16(offsetof(D, m_BatchMode), 0, 1, "batch mode"),
        Txt(offsetof(D, m_CompName), 50, "component name"),
        I16(offsetof(D, m_DesignGrade), 0, 80, "design grade"),
        Date(offsetof(D, m_CastDate), "casting date"),
        Date(offsetof(D, m_TestDate), "test date"),
        Txt(offsetof(D, m_HammerModel), 20, "hammer model"),
        Txt(offsetof(D, m_HammerNo), 20, "hammer number"),
        Txt(offsetof(D, m_HammerCertNo), 20, "hammer certificate"),
        Txt(offsetof(D, m_Tester), 20, "tester"),
        Txt(offsetof(D, m_TesterCertNo), 20, "tester's certificate"),
        I16(offsetof(D, m_Angle), -90, 90, "test angle"),
        I16(offsetof(D, m_Face), 0, 2, "test face"),
        I16(offsetof(D, m_Pumped), 0, 1, "pumped flag"),
        I16(offsetof(D, m_Rough), 0, 1, "rough-surface flag"),
        I16(offsetof(D, m_Wet), 0, 1, "wet-surface flag"),
        I16(offsetof(D, m_Valid), 0, 1, "valid flag"),
        {offsetof(D, m_Confidence), sizeof(float), FieldRule::FloatOf, 0, 0, "confidence"},
        I16(offsetof(D, m_OutliersOnly), 0, 1, "outlier choice"),
        Txt(offsetof(D, m_ReservedText1170), 100, "kept text"),
        Txt(offsetof(D, m_ReservedText1270), 100, "kept text"),
        Txt(offsetof(D, m_StructureText), 28, "structure text"),
        Txt(offsetof(D, m_TestUnitAddress), 100, "testing unit's address"),
        Txt(offsetof(D, m_ContactPerson), 20, "contact person"),
        Txt(offsetof(D, m_ContactPhone), 20, "contact phone"),
        Txt(offsetof(D, m_ContactFax), 20, "contact fax"),
        Txt(offsetof(D, m_PostCode), 10, "post code"),
    };
    for (std::size_t i = 0; i < 9; ++i)  // the text export's choices; the last the separator (0 to 2)
      r.push_back(I16(offsetof(D, m_ExportChoices) + 2 * i, 0, i == 8 ? 2 : 1, "text export choice"));
    for (std::size_t i = 0; i < 16; ++i) r.push_back(I16(offsetof(D, m_ApplyToAll) + 2 * i, 0, 1, "apply-to-all choice"));
    return r;
  }();
  return rules;
}

// Whether the value of field `f` in `base` is one its field can hold.
bool InRange(const FieldRule& f, const unsigned char* base, std::string& shown) {
  switch (f.kind) {
    case FieldRule::Text: return true;
    case FieldRule::Date: {
      const std::string text(reinterpret_cast<const char*>(base + f.offset));  // ends within its field
      shown = "\"" + plat::GbkToUtf8(text) + "\"";
      return IsValidDateText(text);
    }
    case FieldRule::Int16: {
      std::int16_t v = 0;
      std::memcpy(&v, base + f.offset, sizeof v);
      shown = std::to_string(v);
      return v >= f.low && v <= f.high;
    }
    case FieldRule::Float:
    case FieldRule::FloatOf: {
      float v = 0;
      std::memcpy(&v, base + f.offset, sizeof v);
      shown = plat::Format("%g", static_cast<double>(v));
      if (f.kind == FieldRule::Float) return v >= f.low && v <= f.high;  // NaN fails
      for (const float level : kConfidenceLevels)
        if (std::fabs(v - level) < 0.0001f) return true;
      return false;
    }
  }
  return false;
}

}  // namespace

std::string CheckDefaults(DefaultSetInfo& record, std::size_t bytes) {
  if (bytes == 0) return "not a defaults file: 0 bytes hold no default";
  auto* base = reinterpret_cast<unsigned char*>(&record);
  const DefaultSetInfo defaults;
  const auto* fallback = reinterpret_cast<const unsigned char*>(&defaults);
  // First whether the file is such a record at all: no number cut by its end, every text ended within its field.
  for (const FieldRule& f : Rules()) {
    if (f.offset >= bytes) break;
    const bool whole = f.offset + f.size <= bytes;
    if (f.kind != FieldRule::Text && f.kind != FieldRule::Date && !whole)
      return plat::Format("not a defaults file: it ends inside the %s", f.name);
    if (whole && (f.kind == FieldRule::Text || f.kind == FieldRule::Date) && !std::memchr(base + f.offset, 0, f.size))
      return plat::Format("not a defaults file: a %s that does not end within its %zu bytes", f.name, f.size);
  }
  // Then each value outside its field's range takes the field's default.
  std::string taken;
  for (const FieldRule& f : Rules()) {
    if (f.kind == FieldRule::Text) continue;
    std::string shown;
    // a text cut by the file's end is checked with the record's bytes after it
    if (f.kind == FieldRule::Date && !std::memchr(base + f.offset, 0, f.size)) shown = "a text without its end";
    else if (InRange(f, base, shown)) continue;
    std::memcpy(base + f.offset, fallback + f.offset, f.size);
    taken += (taken.empty() ? "" : ", ") + std::string(f.name) + " " + shown;
  }
  return taken.empty() ? std::string() : "values outside their range take their defaults: " + taken;
}

bool LoadDefaults(const std::string& path, DefaultSetInfo& record, std::string* why) {
  if (why) why->clear();
  DefaultSetInfo read = record;
  std::size_t got = 0;
  std::string cause;
  if (!plat::ReadRecordFile(path, read, &got, &cause)) {
    // a file that is not there yet says nothing
    struct stat st {};
    if (why && ::lstat(plat::ToNativePath(path).c_str(), &st) == 0) *why = cause;
    record.m_Reserved876 = 0;
    return false;
  }
  const std::string problem = CheckDefaults(read, got);
  if (problem.rfind("not a", 0) == 0) {
    if (why) *why = path + ": " + problem;
    record.m_Reserved876 = 0;
    return false;
  }
  if (why && !problem.empty()) *why = path + ": " + problem;
  record = read;
  return true;
}

bool StoreDefaults(const std::string& path, const DefaultSetInfo& record) { return plat::WriteRecordFile(path, record); }

namespace {

// The default component's fields, each with the component's field it fills
// and is kept from.
template <class Comp, class Defaults, class Copy> void ComponentFields(Comp& c, Defaults& d, Copy copy) {
  copy(c.m_Name, d.m_CompName);
  copy(c.m_DesignGrade, d.m_DesignGrade);
  copy(c.m_CastDate, d.m_CastDate);
  copy(c.m_TestDate, d.m_TestDate);
  copy(c.m_HammerModel, d.m_HammerModel);
  copy(c.m_HammerNo, d.m_HammerNo);
  copy(c.m_HammerCertNo, d.m_HammerCertNo);
  copy(c.m_Tester, d.m_Tester);
  copy(c.m_TesterCertNo, d.m_TesterCertNo);
  copy(c.m_Angle, d.m_Angle);
  copy(c.m_Face, d.m_Face);
  copy(c.m_Pumped, d.m_Pumped);
  copy(c.m_Rough, d.m_Rough);
  copy(c.m_Wet, d.m_Wet);
  copy(c.m_Valid, d.m_Valid);
}

// A text field into another of any width, a number into one of its type.
struct Assign {
  template <std::size_t N, std::size_t M> void operator()(char (&to)[N], const char (&from)[M]) const {
    plat::CopyField(to, from);
  }
  template <class T, class U> void operator()(T& to, const U& from) const { to = static_cast<T>(from); }
};

}  // namespace

void FillComponentFromDefaults(const DefaultSetInfo& d, CompData& c) {
  ComponentFields(c, d, [](auto& comp, const auto& kept) { Assign{}(comp, kept); });
}

void StoreComponentInDefaults(const CompData& c, DefaultSetInfo& d) {
  ComponentFields(c, d, [](const auto& comp, auto& kept) { Assign{}(kept, comp); });
}
