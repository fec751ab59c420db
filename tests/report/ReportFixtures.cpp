/*
 * Turns plain descriptions of members and files into binary rebound data, runs the report
 * generator on it and turns the result back into strings a test can compare. BuildReport joins
 * these steps: the data file is written first, then read by RunReport, and the saved document is
 * opened last. From there TableRows and ParagraphsWithFields lead to TextWithFields, the one place
 * where document XML becomes text. Page counts take another path, through LibreOffice and the PDF
 * command-line tools. The steps share no variables and hand over through files, mostly in the test
 * folder, so two reports in one test need different names.
 */
#include "ReportFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "../platform/RunCommand.h"
#include "Report.h"
#include "archive/SafeFile.h"
#include "opc/Package.h"
#include "text/GbkText.h"

using plat::G;

// The parts are appended in reading order: header, extension, attachments, then each member
// followed at once by its own areas. Nothing stores where a member starts, so a part left out or
// put in shifts everything after it.
std::string BuildDataFile(const FileSpec& s) {
  int valid = 0;
  for (const auto& m : s.members) valid += m.valid == 1;
  RawBytes f = RawHeader(kVersionTexts[s.version], static_cast<int>(s.members.size()), G(s.curve));
  // A given count wins, even 0 or one that disagrees with the members. Otherwise the flags decide:
  // 1, 0, 1, 1 gives 3.
  f.I16(24, static_cast<std::int16_t>(s.validCount >= 0 ? s.validCount : valid));
  f.Text(28, G(s.project)).Text(128, G("新区一路8号")).Text(228, G("甲设计院")).Text(328, G("乙建设集团"));
  f.Text(428, G("丙置业公司")).Text(528, G("丁监理公司")).Text(628, G(s.client)).Text(728, G(s.testUnit));
  f.Text(884, "BG-2015-07").Text(904, "WT-9").Text(924, "JY-3");
  f.I16(880, static_cast<std::int16_t>(s.structure)).I16(882, static_cast<std::int16_t>(s.correction));
  f.Text(958, G(s.region)).I16(994, static_cast<std::int16_t>(s.grade));
  f.I32(1046, s.batch).F32(1050, s.batchEstimate).F32(1054, s.batchMean).F32(1058, s.batchSd);
  f.F32(1062, s.batchMinMean);
  if (!s.structureText.empty()) f.Text(1066, G(s.structureText));
  if (s.version >= 2) {
    f.Append(RawExtension(s.attachmentFlag || !s.attachments.empty() ? 1 : 0));
    // The flag alone still writes a count, of 0, with no entries. Two attachments of 5 and 3 bytes
    // take 2 + (4 + 5) + (4 + 3) = 18 bytes after the extension.
    if (s.attachmentFlag || !s.attachments.empty()) {
      RawBytes count(2);
      count.I16(0, static_cast<std::int16_t>(s.attachments.size()));
      f.Append(count);
      for (const auto& a : s.attachments) {
        RawBytes len(4);
        len.I32(0, static_cast<std::int32_t>(a.size()));
        f.Append(len);
        f.b += a;
      }
    }
  }
  for (const auto& m : s.members) {
    // Only version 3 has a prefix, and it stands before each member, not once per file.
    if (s.version == 3) f.Append(RawPrefix());
    RawBytes body = RawBody(G(m.name), m.areas, m.originals > 0 ? 1 : 0, m.originals);
    body.I16(52, static_cast<std::int16_t>(m.grade)).Text(54, G(m.castDate)).Text(70, G(m.testDate));
    body.Text(86, G(m.model)).Text(106, G(m.hammerNo)).Text(126, G(m.hammerCert));
    body.Text(146, G(m.tester)).Text(166, G(m.testerCert));
    body.I32(242, m.pumped).I32(250, m.valid);
    body.I16(238, static_cast<std::int16_t>(m.angle)).I16(240, static_cast<std::int16_t>(m.face));
    body.I16(246, static_cast<std::int16_t>(m.rough)).I16(248, static_cast<std::int16_t>(m.wet));
    body.F32(304, m.carbonation);
    body.F32(308, m.mean).F32(312, m.sd).F32(316, m.min).F32(320, m.estimate);
    f.Append(body);
    // Original areas continue the numbering of the areas before them. With 2 areas and 1 original,
    // the original is a = 2: readings from 32, mean rebound 39.5, converted strength 27 and
    // corrected strength 28.
    for (int a = 0; a < m.areas + m.originals; ++a) {
      RawBytes area = RawArea(30 + a, m.areaCarbonation, 0);
      const float i = static_cast<float>(a);
      area.F32(36, 37.5f + i).F32(40, m.angleCorrection).F32(44, m.faceCorrection);
      area.F32(48, 25.0f + i).F32(60, 26.0f + i);
      f.Append(area);
    }
  }
  return f.b;
}

std::string WriteDataFile(const std::string& name, const FileSpec& content) {
  const std::string path = TempFolder() + "/" + name;
  plat::WriteFileSafely(path, BuildDataFile(content));
  return path;
}

// Minimum and mean follow the estimate, so members differ in all three: the third has estimate
// 21.0, minimum 21.4 and mean 24.0. The deviation keeps its default of 2.0.
std::vector<MemberSpec> Members(int n) {
  std::vector<MemberSpec> out;
  for (int i = 1; i <= n; ++i) {
    MemberSpec m;
    m.name = "构件" + std::to_string(i);
    m.estimate = 20.0f + 0.5f * static_cast<float>(i - 1);
    m.min = m.estimate + 0.4f;
    m.mean = m.estimate + 3.0f;
    out.push_back(m);
  }
  return out;
}

// Four members come back, three of them valid. Their order matters: FourMembers of the JGJ kit
// changes the third by its index.
FileSpec ThreeMembers() {
  FileSpec s;
  MemberSpec a;
  a.name = "柱1";
  MemberSpec b;
  b.name = "梁";
  b.valid = 0;
  MemberSpec c;
  c.name = "板";
  c.mean = -1;
  c.sd = -1;
  c.min = 8.1f;
  c.estimate = 9.6f;
  MemberSpec d;
  d.name = "墙";
  d.mean = 66.0f;
  d.sd = 1.5f;
  d.min = 58.0f;
  d.estimate = 65.0f;
  s.members = {a, b, c, d};
  return s;
}

// A const array at namespace scope is local to its source file by default; the extern declarations
// in the header are what let other tests link to these.
const char kLongProject[] = "某某市某某区某某街道某某社区综合服务中心及配套地下车库人防工程主体结构检测项目第一标段";
const char kLongMember[] = "地下一层人防区域框架柱KZ12轴线交C轴至D轴段";

FileSpec EdgeMembers() {
  FileSpec s;
  s.project = kLongProject;
  MemberSpec low;
  low.name = "板底";
  low.mean = 8.0f;
  low.sd = 1.2f;
  low.min = 5.1f;
  low.estimate = 6.8f;
  MemberSpec skipped;
  skipped.name = "梁";
  skipped.valid = 0;
  skipped.estimate = 2.0f;  // not valid: in no table and no conclusion
  // Only the name is unusual here. The values stay at the defaults, so this member lies between
  // the low and the high one.
  MemberSpec longName;
  longName.name = kLongMember;
  MemberSpec high;
  high.name = "墙顶";
  high.mean = 88.0f;
  high.sd = 2.1f;
  high.min = 70.2f;
  high.estimate = 84.7f;
  s.members = {low, skipped, longName, high};
  return s;
}

const char kLongestProject[] = "某某市某某区某某街道某某社区综合服务中心及配套地下车库人防工程主体结构检测项目第一标段工程某某某某";
const char kLongClient[] = "某某市城市建设投资集团有限公司第二工程项目管理部某某分部某某某某";
const char kLongTestUnit[] = "某某省建设工程质量安全检测中心总站";

// The number always has two digits, so that names keep one length: 7 gives 07. It wraps at 100, so
// members 1 and 101 would share a name.
std::string LongMemberName(int k) {
  char number[8];
  std::snprintf(number, sizeof number, "%02d", k % 100);
  return std::string("某某楼地下一层人防区域框架柱轴线交C轴至D轴段落") + number;  // 46 + 2 bytes
}

FileSpec LongTexts(int n) {
  FileSpec s;
  s.project = kLongestProject;
  s.client = kLongClient;
  s.testUnit = kLongTestUnit;
  s.members = Members(n);
  for (int k = 1; k <= n; ++k) s.members[static_cast<std::size_t>(k - 1)].name = LongMemberName(k);
  return s;
}

FileSpec OneMember() {
  FileSpec s;
  s.members = Members(1);
  return s;
}

std::string TemplateDir() { return std::string(SUITE_DIR) + "/Tools"; }

RunResult RunReport(int format, const std::string& data, const std::string& out, const std::string& templates) {
  plat::RecordingMessageSink sink;
  // Declared after the sink, so destroyed before it: the sink outlives its registration.
  plat::ScopedMessageSink scoped(&sink);
  report::ReportRequest r;
  r.format = format;
  r.dataFile = data;
  r.reportPath = out;
  r.templateDir = templates;
  r.reportDate = "2015年03月05日";
  RunResult result;
  const report::ReportResult made = report::MakeReport(r);
  const report::ReportOutcome outcome = made.outcome;
  // A failed section still leaves a saved report, so both flags are then true. Any other outcome
  // except Written leaves both false.
  result.written = outcome == report::ReportOutcome::Written || outcome == report::ReportOutcome::SectionFailed;
  result.sectionFailed = outcome == report::ReportOutcome::SectionFailed;
  for (const plat::UserMessage& m : made.messages) result.messages.push_back(m.text);
  // Messages must come back in the result. One that reaches the sink was shown by the run itself
  // and fails the test, but the result is still returned.
  EXPECT_TRUE(sink.Texts().empty()) << "the report run showed a message itself";
  return result;
}

std::unique_ptr<office::docx::Document> OpenReport(const std::string& path) {
  return office::docx::Document::Open(path);
}

// The suite's own template is only read; the changed copy is saved under the same file name in the
// new folder. Pass that folder to RunReport as its template folder. It holds just this one
// template, and a second change with the same tag and name lands on the same file.
std::string TemplateChanged(const std::string& name, const std::string& tag,
                            const std::function<void(std::string&)>& change) {
  const std::string dir = TempFolder() + "/changed_" + tag;
  std::filesystem::create_directories(dir);
  office::Package pkg = office::Package::Open(TemplateDir() + "/" + name);
  std::string xml = pkg.Part("word/document.xml");
  change(xml);
  pkg.SetPart("word/document.xml", xml);
  pkg.Save(dir + "/" + name);
  return dir;
}

std::string TemplateWithoutBookmark(const std::string& templ, const std::string& bookmark, const std::string& tag) {
  return TemplateChanged(templ, tag, [&](std::string& xml) {
    const std::string from = "w:name=\"" + bookmark + "\"";
    const std::size_t at = xml.find(from);
    // ASSERT_NE leaves only this lambda, not the function around it. When the bookmark is missing
    // the test is marked as failed, and the template is still saved, unchanged.
    ASSERT_NE(at, std::string::npos) << templ << " has no bookmark " << bookmark;
    xml.replace(at, from.size(), "w:name=\"gone\"");
  });
}

std::unique_ptr<office::docx::Document> BuildReport(int format, const FileSpec& content, const std::string& name,
                                                    std::vector<std::string>* messages) {
  const std::string out = TempFolder() + "/" + name + ".docx";
  const RunResult r = RunReport(format, WriteDataFile(name + ".HTD", content), out);
  // The checks here don't stop the function, so opening is tried even when the run wrote nothing.
  // The streamed text is evaluated only on failure, so front() is not reached with an empty list.
  EXPECT_TRUE(r.written) << name;
  if (messages) *messages = r.messages;
  else EXPECT_TRUE(r.messages.empty()) << name << ": " << r.messages.front();
  return OpenReport(out);
}

std::vector<std::string> TableRows(office::docx::Table table) {
  std::vector<std::string> rows;
  for (int r = 1; r <= table.RowCount(); ++r) {
    std::string row;
    // Rows and cells count from 1, and the cell count is asked for each row, as rows may differ.
    // An empty cell keeps its separators: A, nothing, C gives "A||C".
    for (int c = 1; c <= table.CellCount(r); ++c) row += (c > 1 ? "|" : "") + TextWithFields(table.CellAt(r, c).Xml());
    rows.push_back(row);
  }
  return rows;
}

// Walks the XML with a three-way state: plain text is kept, a field's code is collected, and its
// stored result is dropped. Expected texts thus don't depend on page numbers saved in the
// document.
std::string TextWithFields(pugi::xml_node node) {
  struct Walker : pugi::xml_tree_walker {
    std::string out, code;
    enum { Text, Code, Result } state = Text;
    bool paragraph = false;
    bool for_each(pugi::xml_node& n) override {
      const std::string_view name = n.name();
      if (name == "w:p") {
        // The break goes before each paragraph but the first, so the text neither starts nor ends
        // with an extra one.
        if (paragraph) out += "\n";
        paragraph = true;
      } else if (name == "w:fldChar") {
        const std::string_view kind = n.attribute("w:fldCharType").value();
        if (kind == "begin") {
          state = Code;
          code.clear();
        } else if (kind == "separate") {
          state = Result;
        } else if (kind == "end") {
          // the field's name, without its switches
          const auto first = code.find_first_not_of(' ');
          // For " PAGE \* MERGEFORMAT " the name starts at 1 and the next blank is at 5, which
          // gives {PAGE}. Without a later blank the rest of the code is taken; an empty code gives
          // {}.
          out += "{" + (first == std::string::npos ? std::string() : code.substr(first, code.find(' ', first) - first)) + "}";
          state = Text;
        }
      } else if (name == "w:instrText" && state == Code) {
        // Appended, because Word may split one field code over several runs.
        code += n.text().get();
      } else if (name == "w:t" && state == Text) {
        out += n.text().get();
      }
      return true;
    }
  } walker;
  // traverse visits what lies below the node, not the node itself. A paragraph passed in is
  // therefore marked as seen here, so that one nested in it, as in a text box, starts on a new
  // line.
  if (std::string_view(node.name()) == "w:p") walker.paragraph = true;
  node.traverse(walker);
  return walker.out;
}

std::vector<std::string> ParagraphsWithFields(office::docx::Document& d) {
  std::vector<std::string> out;
  for (auto p : d.Body().select_nodes(".//w:p")) out.push_back(TextWithFields(p.node()));
  return out;
}

int RunCommand(const std::string& command, std::string* output) {
  testing_shell::CommandRun run = testing_shell::RunCommand(command);
  if (output) *output = std::move(run.out);
  return run.code;
}

Json::Value OpenpyxlSheets(const std::string& workbook) {
  std::string out;
  // The script's output doubles as the failure text. The check doesn't stop the function, so
  // output that isn't JSON then makes the parsing below throw.
  EXPECT_EQ(RunCommand("/usr/bin/python3 " SUITE_SOURCE_DIR "/tests/office/xlsx_dump.py " + workbook, &out), 0) << out;
  Json::Value v;
  std::istringstream(out) >> v;
  return v["detail"];
}

// The page count of a PDF (-1 when it cannot be read) and its text.
static int PdfPages(const std::string& pdf, std::string* text) {
  std::string out;
  if (RunCommand("pdfinfo " + pdf, &out) != 0) return -1;
  const std::size_t at = out.find("Pages:");
  if (text) RunCommand("pdftotext -layout " + pdf + " -", text);
  // "Pages:" has six characters, and atoi skips the blanks after it.
  return at == std::string::npos ? -1 : std::atoi(out.c_str() + at + 6);
}

int ConvertToPdf(const std::string& report, std::string* text) {
  const PdfResult r = ConvertToPdf(std::vector<std::string>{report}).front();
  if (text) *text = r.text;
  return r.pages;
}

// Results keep the order of the reports. The exit code of soffice isn't used: a report counts as
// converted when its PDF exists, and otherwise keeps -1 and an empty text.
std::vector<PdfResult> ConvertToPdf(const std::vector<std::string>& reports, const std::string& outdir) {
  std::vector<PdfResult> results(reports.size());
  if (reports.empty()) return results;
  const std::string dir = outdir.empty() ? std::filesystem::path(reports.front()).parent_path().string() : outdir;
  std::string files;
  for (const auto& r : reports) files += " " + r;
  std::string out;
  // a profile of its own, so that conversions never wait for each other
  RunCommand("soffice -env:UserInstallation=file://" + dir + "/lo_profile --headless --convert-to pdf --outdir " + dir +
                 files,
             &out);
  for (std::size_t i = 0; i < reports.size(); ++i) {
    // The PDF takes the report's name without folder and extension, so reports converted together
    // need different stems: a/x.docx and b/x.docx would both become x.pdf.
    const std::string pdf = (std::filesystem::path(dir) / std::filesystem::path(reports[i]).stem()).string() + ".pdf";
    if (std::filesystem::exists(pdf)) results[i].pages = PdfPages(pdf, &results[i].text);
  }
  return results;
}

// pdftotext breaks long texts where the page does. With the breaks gone, a project name wrapped
// over two lines can be found as one string.
std::string Squeezed(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c != ' ' && c != '\n' && c != '\f' && c != '\r') out += c;
  return out;
}

std::vector<PdfReport> ConvertAllToPdf(const std::vector<std::string>& reports, const std::string& folder) {
  std::vector<PdfReport> result;
  for (const PdfResult& r : ConvertToPdf(reports, folder)) result.push_back({r.pages, r.pages >= 0 ? Squeezed(r.text) : ""});
  return result;
}
