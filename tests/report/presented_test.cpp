// One set of presented values in every output. Every output of the code's own
// tables (Carrow's formats, the five workbooks of Rebound's Excel export) and
// the print and the text report is made from data files built for the rules
// of bounds, counts and batch results, and read back by other readers
// (the package XML, openpyxl, pdftotext). In each, every number it states is
// the presented value or absent: no strength outside the file's range as a
// bare number, no bound but the file's own, no count taken from the header,
// no starting value of an empty search, and no batch value or verdict where
// the batch has no result.
#include <gtest/gtest.h>
#include <json/json.h>

#include <cmath>
#include <functional>
#include <regex>
#include <set>

#include "ExcelExport.h"
#include "HTFile.h"
#include "PrintSetInfo.h"
#include "Report.h"
#include "ReportFixtures.h"
#include "TextExportChoices.h"
#include "archive/SafeFile.h"
#include "text/GbkText.h"
#include "text/TextFile.h"

namespace {

// ---- the files -----------------------------------------------------------------

struct AreaSpec {
  float converted, pumped;  // the area's strength is their sum
};
struct PartSpec {
  const char* name;
  int valid;
  float mean, sd, min, estimate;
  std::vector<AreaSpec> areas;
};
struct FileCase {
  const char* name;
  const char* curve = "全国规程";
  int version = 3;
  std::int16_t low = 100, high = 600;  // the header's range in tenths (versions 2 and 3)
  present::Range range;                // what every output marks against
  int batchMode = 0;
  float mean = 0, sd = 0, minMean = 0, minArea = 0, estimate = 0;  // the stored batch results
  std::vector<PartSpec> parts;
  // the header's counts, all unlike the truth (the valid count also caps the
  // reports' tables: 32767 caps nothing)
  int validCount = 32767, areaTotal = 4444, validAreas = 4321;
};

// Members inside, below and above 10 to 60 MPa, and one not valid. Out of the
// range the mean and deviation are not computed (as the calculation leaves them).
std::vector<PartSpec> BoundParts() {
  return {
      {"甲柱", 1, 31.4f, 2.15f, 27.3f, 27.9f, {{27.7f, 1.5f}, {32.1f, 1.5f}}},
      {"乙梁", 1, -1, -1, 5.7f, 7.3f, {{5.7f, 0}, {12.4f, 0}}},
      {"丙板", 1, -1, -1, 61.9f, 64.7f, {{61.9f, 0}, {71.9f, 0}}},
      {"丁墙", 0, 44.1f, 1.11f, 41.7f, 42.3f, {{41.7f, 0}, {46.6f, 0}}},
  };
}

// Members inside 10 to 60 MPa only, every value and correction of them nonzero.
std::vector<PartSpec> InsideParts() {
  return {
      {"甲柱", 1, 31.4f, 2.15f, 27.3f, 27.9f, {{27.7f, 1.5f}, {32.1f, 1.5f}}},
      {"乙梁", 1, 36.2f, 1.83f, 33.1f, 33.4f, {{33.1f, 1.2f}, {37.3f, 1.2f}}},
  };
}

void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

std::vector<FileCase> Cases() {
  std::vector<FileCase> cases;
  FileCase c;
  // each kind of strength below, inside and above the range: single members ...
  c = {.name = "bounds_single", .parts = BoundParts()};
  cases.push_back(c);
  // ... a batch whose values lie below it and one whose values lie above it
  c = {.name = "batch_below", .batchMode = 1, .mean = 8.6f, .sd = 1.37f, .minMean = 6.1f, .minArea = 4.9f,
       .estimate = 6.7f, .parts = BoundParts()};
  cases.push_back(c);
  c = {.name = "batch_above", .batchMode = 1, .mean = 66.4f, .sd = 1.73f, .minMean = 63.2f, .minArea = 61.3f,
       .estimate = 62.8f, .parts = BoundParts()};
  cases.push_back(c);
  // a dedicated curve whose range, 10 to 110 MPa, the header holds
  c = {.name = "dedicated", .curve = "专用曲线甲", .high = 1100, .range = {10, 110},
       .parts = {{"甲柱", 1, 79.6f, 2.41f, 72.4f, 75.0f, {{72.4f, 1.5f}, {83.3f, 1.5f}}},
                 {"乙梁", 1, -1, -1, 8.2f, 9.1f, {{8.2f, 0}, {14.6f, 0}}},
                 {"丙板", 1, -1, -1, 105.3f, 113.7f, {{105.3f, 0}, {117.9f, 0}}}}};
  cases.push_back(c);
  // a high-strength curve in a file of version 1, whose header holds no range:
  // the curve table's, 60 to 90 MPa
  c = {.name = "high_strength", .curve = "安徽高强", .version = 1, .range = {60, 90},
       .parts = {{"甲柱", 1, 78.3f, 2.66f, 73.4f, 75.2f, {{73.4f, 1.5f}, {79.9f, 1.5f}}},
                 {"乙梁", 1, -1, -1, 52.6f, 55.3f, {{52.6f, 0}, {64.2f, 0}}},
                 {"丙板", 1, -1, -1, 91.3f, 93.4f, {{91.3f, 0}, {96.8f, 0}}}}};
  cases.push_back(c);
  // batch mode set, never evaluated: every batch value 0
  c = {.name = "never_evaluated", .batchMode = 1, .parts = InsideParts()};
  cases.push_back(c);
  // no valid member, with the batch values of an earlier evaluation
  c = {.name = "no_valid_member", .batchMode = 1, .mean = 13.3f, .sd = 2.41f, .minMean = 11.7f, .minArea = 10.9f,
       .estimate = 9.4f, .parts = InsideParts()};
  for (PartSpec& p : c.parts) p.valid = 0;
  cases.push_back(c);
  // valid flags 0, 1, 2 and -1 mixed, with a batch result
  c = {.name = "flags_mixed", .batchMode = 1, .mean = 34.6f, .sd = 2.07f, .minMean = 31.2f, .minArea = 27.3f,
       .estimate = 31.2f, .parts = InsideParts()};
  c.parts.push_back({"丙板", 2, 38.7f, 1.64f, 35.5f, 36.1f, {{35.5f, 1.1f}, {39.4f, 1.1f}}});
  c.parts.push_back({"丁墙", -1, 29.8f, 1.91f, 26.2f, 26.6f, {{26.2f, 1.4f}, {31.7f, 1.4f}}});
  c.parts.push_back({"戊顶", 0, 44.1f, 1.11f, 41.7f, 42.3f, {{41.7f, 1.1f}, {46.6f, 1.1f}}});
  c.parts.push_back({"己柱", 1, -1, -1, 28.8f, 29.3f, {}});  // no test area: no largest area strength
  cases.push_back(c);
  // a header counting fewer valid members than the file holds: the tables list
  // that many, and what counts them counts those
  c = {.name = "header_cap",
       .parts = {{"甲柱", 1, 27.1f, 1.52f, 24.6f, 25.0f, {{24.6f, 1.5f}, {28.4f, 1.5f}}},
                 {"乙梁", 2, 22.3f, 1.24f, 19.8f, 20.0f, {{19.8f, 1.2f}, {23.1f, 1.2f}}},
                 {"丙板", 1, 42.6f, 1.33f, 39.6f, 40.0f, {{39.6f, 1.3f}, {44.2f, 1.3f}}}},
       .validCount = 2};
  cases.push_back(c);
  return cases;
}

CHTFile BuildFile(const FileCase& fc) {
  CHTFile f;
  CommonInfo& h = f.m_Header;
  plat::SetFieldUtf8(h.m_ProjectName, "综合楼工程");
  plat::SetFieldUtf8(h.m_CurveName, fc.curve);
  h.m_CurveKind = CurveIdOf(h.m_CurveName) == 0 && std::string(fc.curve) != "全国规程" ? 1 : 0;
  h.m_StrengthLow = fc.low;
  h.m_StrengthHigh = fc.high;
  h.m_CorrectionFactor = 0.95f;
  h.m_BatchMode = fc.batchMode;
  h.m_BatchGrade = 30;
  h.m_BatchMean = fc.mean;
  h.m_BatchSd = fc.sd;
  h.m_BatchMinMean = fc.minMean;
  h.m_BatchMinArea = fc.minArea;
  h.m_BatchEstimate = fc.estimate;
  h.m_CompCount = static_cast<std::int16_t>(fc.parts.size());
  h.m_ValidCompCount = static_cast<std::int16_t>(fc.validCount);
  h.m_AreaTotal = static_cast<std::int16_t>(fc.areaTotal);
  h.m_ValidAreaCount = static_cast<std::int16_t>(fc.validAreas);
  for (const PartSpec& p : fc.parts) {
    CompData c;
    plat::SetFieldUtf8(c.m_Name, p.name);
    c.m_Valid = p.valid;
    c.m_Mean = p.mean;
    c.m_Sd = p.sd;
    c.m_Min = p.min;
    c.m_Estimate = p.estimate;
    c.m_Carbonation = 1.5f;
    c.m_Angle = 0;
    c.m_AreaCount = static_cast<std::int16_t>(p.areas.size());
    c.m_Areas.clear();
    for (std::size_t i = 0; i < p.areas.size(); ++i) {
      TestAreaData a;
      for (int k = 0; k < 16; ++k) a.m_Readings[k] = static_cast<std::int16_t>(31 + k + static_cast<int>(i));
      a.m_Carbonation = 1.5f;
      a.m_MeanRebound = 36.2f + static_cast<float>(i);
      a.m_AngleCorrection = -1.3f;
      a.m_FaceCorrection = 0.6f;
      a.m_ConvertedStrength = p.areas[i].converted;
      a.m_PumpedCorrection = p.areas[i].pumped;
      a.m_AreaStrength = a.m_FinalStrength = p.areas[i].converted + p.areas[i].pumped;
      c.m_Areas.push_back(a);
    }
    f.m_Components.push_back(c);
  }
  f.m_WriteVersion = fc.version;
  return f;
}

// ---- the outputs ---------------------------------------------------------------

// What a `make` returns for an output that refuses a file with its message.
constexpr char kRefused[] = "refused: ";

struct Output {
  std::string name;  // also the file name of the output
  std::string ext;
  std::function<std::string(const std::string& data, const std::string& out)> make;  // "" or why it failed
};

std::string Folder() { return TempFolder(); }

std::string PrintSettings() {
  PrintSetInfo s;  // the summary with the batch block, the record and the calculation tables
  s.m_PrintSummary = s.m_PrintRecord = s.m_PrintCalc = 1;
  const std::string ini = Folder() + "/presented_printset.ini";
  if (!StorePrintSet(ini, s)) ADD_FAILURE() << "cannot write " << ini;
  return ini;
}

std::vector<Output> Outputs() {
  std::vector<Output> outputs;
  for (const report::ReportFormat* f : report::AllFormats()) {
    const int format = f->index;
    outputs.push_back({"carrow" + std::to_string(format), f->kind == report::OfficeKind::Excel ? ".xlsx" : ".docx",
                       [format](const std::string& data, const std::string& out) {
                         const RunResult r = RunReport(format, data, out);
                         std::string why;
                         for (const std::string& m : r.messages) why += m + "\n";
                         return r.written && r.messages.empty() ? std::string() : "not written: " + why;
                       }});
  }
  for (const ExcelFormatInfo& x : ExcelFormats()) {
    const int format = x.format;
    outputs.push_back({"excel" + std::to_string(format), ".xlsx", [format](const std::string& data, const std::string& out) {
                         CHTFile file;
                         file.Load(data);
                         const std::string templ =
                             std::string(SUITE_DIR) + "/Tools/" + ExcelFormatOf(format).templateName;
                         try {
                           ExportExcelFile(file, format, templ, out, "2015年03月05日");
                         } catch (const ExcelExportError& refused) {
                           return std::string(kRefused) + refused.what();
                         }
                         return std::string();
                       }});
  }
  outputs.push_back({"print", ".pdf", [](const std::string& data, const std::string& out) {
                       static const std::string ini = PrintSettings();
                       std::string output;
                       const int code = RunCommand(std::string(SUITE_DIR) + "/Tools/htdtool print '" + data + "' '" +
                                                       out + "' --settings '" + ini + "'",
                                                   &output);
                       return code == 0 ? std::string() : "htdtool print: " + output;
                     }});
  outputs.push_back({"text", ".txt", [](const std::string& data, const std::string& out) {
                       CHTFile file;
                       file.Load(data);
                       TextExportChoices every;
                       every.m_ProjectInfo = every.m_CalcParams = every.m_BatchResult = 1;
                       plat::TextFileWriter writer;
                       file.ExportReport(writer, every);
                       plat::WriteFileSafely(out, writer.Bytes());
                       return std::string();
                     }});
  return outputs;
}

// Each output's text as read back, by its path.
Json::Value ReadBack(const std::vector<std::string>& paths, const std::string& json) {
  std::string command = "/usr/bin/python3 " SUITE_SOURCE_DIR "/tests/report/read_outputs.py";
  for (const std::string& p : paths) command += " '" + p + "'";
  std::string output;
  EXPECT_EQ(RunCommand(command + " > '" + json + "'", &output), 0) << output;
  Json::Value root;
  std::string errors;
  Json::CharReaderBuilder builder;
  const std::string text = plat::ReadFileBytes(json);
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &root, &errors)) << errors;
  return root;
}

// ---- what a file's outputs may state -------------------------------------------

struct Number {
  std::string text;  // as written
  std::string sign;  // "<", ">" or ""
  double value;
  int decimals;  // -1 for a whole number without a point
};

std::vector<Number> Numbers(const std::string& text) {
  static const std::regex re(R"((<|>|＜|＞)?(\d+\.\d+|\.\d+|\d+))");
  std::vector<Number> out;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it) {
    const std::string digits = (*it)[2];
    const std::size_t point = digits.find('.');
    std::string sign = (*it)[1];
    if (sign == "＜") sign = "<";
    if (sign == "＞") sign = ">";
    out.push_back({(*it)[0], sign, std::stod(digits[0] == '.' ? "0" + digits : digits),
                   point == std::string::npos ? -1 : static_cast<int>(digits.size() - point - 1)});
  }
  return out;
}

// A number written with its decimals shows `v`.
bool Shows(const Number& n, double v) {
  if (n.decimals < 0) return n.value == v;
  return std::fabs(n.value - v) <= 0.5 * std::pow(10.0, -n.decimals) + 1e-6;
}

struct Expectation {
  present::Range range;
  bool below = false, above = false;  // a stated strength lies beyond the bound
  std::vector<double> forbidden;      // numbers no output may state bare
  bool noZero = false;                // no output states a 0 with a point
  bool batchResult = false;
  std::set<int> members, areas;       // what a count of members or areas may be
  int held = 0, heldAreas = 0, qualified = 0;
  std::vector<std::string> listedNames, unlistedNames;
  std::vector<present::Value> estimates;  // every output states these (single members listed alike)
};

Expectation Expect(const FileCase& fc) {
  Expectation e;
  const present::Range r = fc.range;
  e.range = r;
  constexpr float kGrade = 30;
  auto strength = [&](float v, bool estimate) {
    if (v < r.lower) e.below = true;
    if (v > r.upper) e.above = true;
    if (v >= r.lower && v <= r.upper) return;
    e.forbidden.push_back(v);
    if (estimate) e.forbidden.push_back(v * 100.0 / kGrade);
  };
  int nonzero = 0, one = 0, nonzeroAreas = 0, oneInCap = 0, areasInCap = 0, qualified = 0;
  for (const PartSpec& p : fc.parts) {
    e.held += 1;
    e.heldAreas += static_cast<int>(p.areas.size());
    if (p.valid == 0) {
      e.unlistedNames.push_back(p.name);
      continue;
    }
    ++nonzero;
    nonzeroAreas += static_cast<int>(p.areas.size());
    if (nonzero <= fc.validCount) {
      areasInCap += static_cast<int>(p.areas.size());
      qualified += p.estimate > 30;
    }
    if (p.valid == 1 && ++one <= fc.validCount) ++oneInCap;
    e.listedNames.push_back(p.name);
    strength(p.min, false);
    strength(p.estimate, true);
    for (const AreaSpec& a : p.areas) {
      strength(a.converted, false);
      strength(a.converted + a.pumped, false);
    }
  }
  e.members = {std::min(nonzero, fc.validCount), std::min(one, fc.validCount), nonzero};
  e.areas = {nonzeroAreas, areasInCap};
  e.qualified = qualified;
  const bool evaluated = fc.mean != 0 || fc.sd != 0 || fc.minMean != 0 || fc.estimate != 0;
  e.batchResult = fc.batchMode != 0 && evaluated && nonzero > 0;
  const float characteristic = static_cast<float>(fc.mean - 1.645 * fc.sd);
  for (const float v : {fc.mean, fc.minMean, fc.minArea, fc.estimate, characteristic}) {
    if (fc.batchMode == 0) break;
    if (!e.batchResult) {
      if (v != 0) e.forbidden.push_back(v);
    } else {
      strength(v, false);
    }
  }
  if (fc.batchMode != 0 && !e.batchResult && fc.estimate != 0) e.forbidden.push_back(fc.estimate * 100.0 / kGrade);
  if (fc.batchMode != 0 && e.batchResult && (fc.estimate < r.lower || fc.estimate > r.upper))
    e.forbidden.push_back(fc.estimate * 100.0 / kGrade);
  if (fc.batchMode != 0 && !e.batchResult && fc.sd != 0) e.forbidden.push_back(fc.sd);
  e.noZero = fc.batchMode != 0 && !evaluated;
  // where every member listed has the flag 1 and the header caps nothing, every
  // output lists them all and states each estimate
  if (fc.batchMode == 0 && one == nonzero && nonzero <= fc.validCount)
    for (const PartSpec& p : fc.parts)
      if (p.valid == 1) e.estimates.push_back(present::Strength(p.estimate, r));
  return e;
}

// The counts a text states, with what each may be.
struct CountPhrase {
  const char* pattern;
  enum { Members, Areas, Held, HeldAreas, Qualified } of;
};
const CountPhrase kCountPhrases[] = {
    {"共抽检(\\d+)个构件", CountPhrase::Members},     {"共检测(\\d+)个构件", CountPhrase::Members},
    {"对(\\d+)个构件", CountPhrase::Members},         {"随机抽取(\\d+)个构件", CountPhrase::Members},
    {"共(\\d+)个构件", CountPhrase::Members},         {"批构件总数 +(\\d+)", CountPhrase::Members},
    {"有效构件总数: (\\d+)", CountPhrase::Members},   {"批构件测区总数 +(\\d+)", CountPhrase::Areas},
    {"有效测区总数: (\\d+)", CountPhrase::Areas},     {"\n测区总数: (\\d+)", CountPhrase::HeldAreas},
    {"总构件数: (\\d+)", CountPhrase::Held},          {"其中(\\d+)个构件符合设计要求", CountPhrase::Qualified},
};

// What an output states of a file against what the file's presented values allow.
void CheckOutput(const std::string& output, const std::string& ext, std::string text, const Expectation& e) {
  SCOPED_TRACE(output);
  const present::Range& r = e.range;
  // the note of 北京2 names the lower bound the table marks against
  const std::string note = "记为“<" + report::FormatNumber(r.lower, "#0.0") + "”";
  for (std::size_t at; (at = text.find(note)) != std::string::npos;) text.erase(at, note.size());

  for (const Number& n : Numbers(text)) {
    const std::string& shown = n.text;
    if (!n.sign.empty()) {
      // a bound is the file's own, beyond which a stated value lies; or its percentage of the grade
      const double bound = n.sign == "<" ? r.lower : r.upper;
      const bool beyond = n.sign == "<" ? e.below : e.above;
      EXPECT_TRUE(beyond && (Shows(n, bound) || Shows(n, bound * 100.0 / 30) || Shows(n, bound * 100.0 / 20)))
          << "a bound not the file's: " << shown;
      continue;
    }
    for (const double v : e.forbidden)
      EXPECT_FALSE(n.decimals >= 0 && Shows(n, v)) << "a value beyond the range or without a result: " << shown;
    if (n.decimals < 0)
      for (const double v : {32767.0, 4444.0, 4321.0, 1000.0})
        EXPECT_FALSE(n.value == v) << "the header's count or a starting value: " << shown;
    if (e.noZero) EXPECT_FALSE(n.decimals >= 0 && n.value == 0) << "an unset batch value: " << shown;
  }

  for (const CountPhrase& p : kCountPhrases) {
    const std::regex re(p.pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it) {
      const int n = std::stoi((*it)[1]);
      switch (p.of) {
        case CountPhrase::Members: EXPECT_TRUE(e.members.count(n)) << (*it)[0]; break;
        case CountPhrase::Areas: EXPECT_TRUE(e.areas.count(n)) << (*it)[0]; break;
        case CountPhrase::Held: EXPECT_EQ(n, e.held) << (*it)[0]; break;
        case CountPhrase::HeldAreas: EXPECT_EQ(n, e.heldAreas) << (*it)[0]; break;
        case CountPhrase::Qualified: EXPECT_EQ(n, e.qualified) << (*it)[0]; break;
      }
    }
  }
  if (!e.batchResult) {
    EXPECT_EQ(text.find("设计强度等级要求"), std::string::npos) << "a batch verdict without a result";
  }
  for (const std::string& name : e.unlistedNames) EXPECT_EQ(text.find(name), std::string::npos) << name;
  for (const std::string& name : e.listedNames)
    if (!e.estimates.empty()) EXPECT_NE(text.find(name), std::string::npos) << name;
  for (const present::Value& v : e.estimates) {
    bool found = false;
    for (const Number& n : Numbers(text)) found = found || (n.sign == v.Sign() && Shows(n, v.number));
    EXPECT_TRUE(found) << "the estimate " << v.Text();
  }
  // a workbook's page texts count the same pages
  if (ext == ".xlsx") {
    std::set<int> totals;
    static const std::regex page("共(\\d+)页");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), page); it != std::sregex_iterator(); ++it)
      totals.insert(std::stoi((*it)[1]));
    EXPECT_LE(totals.size(), 1u);
  }
  if (output == "text") EXPECT_EQ(text.find("无效"), std::string::npos) << "a component listed as not valid";
}

class PresentedValues : public testing::TestWithParam<FileCase> {};

TEST_P(PresentedValues, EveryOutputStatesThePresentedValuesOrNone) {
  const FileCase& fc = GetParam();
  CHTFile file = BuildFile(fc);
  const std::string data = Folder() + "/presented_" + fc.name + ".HTD";
  file.Store(data);
  const Expectation e = Expect(fc);

  std::vector<const Output*> made;
  std::vector<std::string> paths;
  const std::vector<Output> outputs = Outputs();
  for (const Output& o : outputs) {
    const std::string path = Folder() + "/presented_" + fc.name + "_" + o.name + o.ext;
    const std::string failure = o.make(data, path);
    // the workbooks refuse a file without a valid component, and say so
    if (e.listedNames.empty() && failure == std::string(kRefused) + kExcelNoValidComponent) continue;
    EXPECT_EQ(failure, "") << o.name;
    made.push_back(&o);
    paths.push_back(path);
  }
  const Json::Value texts = ReadBack(paths, Folder() + "/presented_" + fc.name + ".json");
  for (std::size_t i = 0; i < made.size(); ++i) {
    ASSERT_TRUE(texts.isMember(paths[i])) << paths[i];
    CheckOutput(made[i]->name, made[i]->ext, texts[paths[i]].asString(), e);
  }
}

INSTANTIATE_TEST_SUITE_P(Files, PresentedValues, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

}  // namespace
