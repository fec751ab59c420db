/*
 * Runs a report from request to saved file: it checks the data file, picks the registered format
 * and its template, lets the format's builder fill the opened document and saves it last. Failures
 * on the way become a UserError, which MakeReport turns into a result with messages, while a
 * section run through RunTrapped only leaves a message and the run goes on. The ReportContext
 * carries the header, the open document and the values read so far between these steps.
 * TemplateLint stands apart from the run and collects what a template lacks.
 */
#include "Report.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <map>
#include <sys/stat.h>

#include "Formatting.h"
#include "HTFile.h"
#include "docx/Body.h"
#include "fs/Paths.h"
#include "notify/UserError.h"
#include "text/CFormat.h"
#include "xlsx/Workbook.h"

namespace report {

// The position is the format code, so the order must not change; kExcelFormat, 7, has to stay the
// place of "Excel".
const char* const kFormatNames[kFormatCount] = {"北京", "北京2", "江苏", "山东", "浙江", "全国",  "江西", "Excel",
                                                "黑龙江", "江西2", "天津", "湖北", "湘西", "广东", "福建"};

namespace {

// The map is made on first use because formats register from static objects in other source files,
// and the order in which those are constructed across files is not fixed.
std::map<int, ReportFormat>& Registry() {
  static std::map<int, ReportFormat> formats;
  return formats;
}

const char kRunFailed[] = "生成报告出错！";

// Ends the run: "生成报告出错！" and the detail, with the warning icon.
[[noreturn]] void Fail(const std::string& detail = {}) {
  // Within Produce this is called from catch handlers, so the exception leaves the function and is
  // not caught by a later handler there.
  throw plat::UserError(detail.empty() ? std::string(kRunFailed) : std::string(kRunFailed) + "\n" + detail,
                      plat::Icon::Warning);
}

// Only ASCII letters change; the bytes of UTF-8 characters pass through untouched.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// The cause that ends a failure's text ("cannot write X: No space left on
// device" gives "No space left on device").
std::string CauseOf(const std::exception& e) {
  const std::string what = plat::CauseOf(e);
  const std::size_t colon = what.rfind(": ");
  return colon == std::string::npos ? what : what.substr(colon + 2);
}

// The cause of a failure to read `path`: what follows the file's name in the
// failure's text ("cannot open X: No such file or directory" gives "No such
// file or directory"), or the whole text where it does not name the file.
std::string CauseOf(const std::exception& e, const std::string& path) {
  // The search is for the whole path with its colon, so a ": " inside the path or inside the cause
  // does not cut the text in the wrong place.
  const std::string what = plat::CauseOf(e), named = path + ": ";
  const std::size_t at = what.find(named);
  return at == std::string::npos ? what : what.substr(at + named.size());
}

// Two overloads under one name let the Produce template save either kind of document.
void SaveReport(const office::docx::Document& doc, const std::string& path) { doc.SaveAs(path); }
void SaveReport(const office::xlsx::Workbook& book, const std::string& path) { book.Save(path); }

// Opens the template, lets the format's builder fill it and saves the report;
// nothing is written unless the builder has run to its end.
template <class Doc, class Open>
ReportOutcome Produce(const ReportFormat& format, ReportContext& ctx, const std::string& templatePath,
                      const std::string& reportPath, Doc* ReportContext::*slot, Open open) {
  std::unique_ptr<Doc> report;
  try {
    report = open(templatePath);
  } catch (const std::exception& e) {
    Fail("报告模板无法读取：" + templatePath + "（" + CauseOf(e, templatePath) + "）");
  }
  // The context only borrows the document. `report` owns it and destroys it when Produce returns,
  // so the pointer must not be used after that.
  ctx.*slot = report.get();
  try {
    // Failures that the builder does not trap itself end the run here, before SaveReport, and so
    // leave the report path untouched.
    format.build(ctx);
  } catch (const std::exception& e) {
    // the template lacks what its format needs (a bookmark, a table, a sheet)
    Fail("报告模板无法使用：" + templatePath + "（" + plat::CauseOf(e) + "）");
  }
  try {
    SaveReport(*report, reportPath);
  } catch (const std::exception& e) {
    Fail("无法写入报告文件：" + reportPath + "（" + CauseOf(e) + "）");
  }
  // only a failed section leaves a message before the report is saved
  return ctx.messages.empty() ? ReportOutcome::Written : ReportOutcome::SectionFailed;
}

}  // namespace

RegisterReportFormat::RegisterReportFormat(ReportFormat format) {
  // Read before the move below, which may leave `format` without its contents. A second format
  // with the same index replaces the first.
  const int index = format.index;
  Registry()[index] = std::move(format);
}

const ReportFormat* FindFormat(int index) {
  auto it = Registry().find(index);
  // The address stays valid while other formats are added, since a std::map does not move its
  // elements.
  return it == Registry().end() ? nullptr : &it->second;
}

std::vector<const ReportFormat*> AllFormats() {
  std::vector<const ReportFormat*> out;
  // The map is sorted by key, so the formats come out in ascending order of their index, whatever
  // order they registered in.
  for (const auto& [index, f] : Registry()) out.push_back(&f);
  return out;
}

void ReportContext::TypeAt(const char* bookmark, const std::string& text) {
  // A failure here passes to the caller and the text is not typed, unlike in TypeAtEach, where the
  // two steps fail independently.
  Sel().SelectBookmark(bookmark);
  Sel().TypeText(text);
}

void ReportContext::TypeAtEach(const char* bookmark, const std::string& text) {
  Step([&] { Sel().SelectBookmark(bookmark); });
  Step([&] { Sel().TypeText(text); });
}

void ReportContext::SetFont(double size, bool bold) {
  Sel().SetBold(bold);
  Sel().SetFontName("宋体");
  Sel().SetFontSize(size);
}

const present::FileValues& ReportContext::Values(MemberTest test, bool capped) const {
  // The values belong to one data file. Once dataFileName changes, the next call drops them all,
  // and references returned earlier are no longer valid.
  if (valuesOf_ != dataFileName) {
    values_.clear();
    valuesOf_ = dataFileName;
  }
  const auto key = std::make_pair(test, capped);
  auto it = values_.find(key);
  // The file is read only for a pair of test and cap not seen before. If the reading throws,
  // nothing is stored and the next call tries again.
  if (it == values_.end()) it = values_.emplace(key, PresentFile(dataFileName, test, capped)).first;
  return it->second;
}

void RunTrapped(ReportContext& c, const char* message, const std::function<void()>& section) {
  try {
    section();
  } catch (const std::exception&) {
    // What the section wrote before it failed stays in the document; only the message is added,
    // and its presence later makes the outcome SectionFailed.
    c.messages.push_back(plat::UserMessage{message, plat::Icon::Information});
  }
}

void TemplateLint::RequireBookmarks(const std::vector<const char*>& names) {
  for (const char* n : names)
    if (!doc_->HasBookmark(n)) Fail(std::string("no bookmark ") + n);
}

void TemplateLint::RequireBookmarkInRow(const char* name, int cells) {
  // Inside this class Fail is the member that records a problem and returns, not the function
  // above that throws, so each check has to return by itself.
  if (!doc_->HasBookmark(name)) return Fail(std::string("no bookmark ") + name);
  const pugi::xml_node tc = office::docx::body::EnclosingCell(doc_->BookmarkRange(name).start.para);
  if (!tc) return Fail(std::string("bookmark ") + name + " is not in a table");
  int n = 0;
  // Counts the cells of the row that holds the bookmark, starting from the row's first cell and
  // not from the bookmark's own.
  for (pugi::xml_node c = office::docx::body::FirstCell(tc.parent()); c; c = office::docx::body::NextCell(c)) ++n;
  if (n != cells)
    Fail(std::string("the row of ") + name + " has " + std::to_string(n) + " cells, not " + std::to_string(cells));
}

void TemplateLint::RequireBookmarkInEmptyParagraph(const char* name) {
  if (!doc_->HasBookmark(name)) return Fail(std::string("no bookmark ") + name);
  const pugi::xml_node p = doc_->BookmarkRange(name).start.para;
  if (office::docx::body::EnclosingCell(p)) return Fail(std::string("bookmark ") + name + " is in a table");
  // Either a text element or a break makes the paragraph count as filled; empty runs and
  // formatting do not.
  if (p.select_node(".//w:t") || p.select_node(".//w:br"))
    Fail(std::string("the paragraph of ") + name + " is not empty");
}

bool TemplateLint::Walk(const std::string& what, const std::function<void(office::docx::Selection&)>& moves) {
  try {
    // The moves act on the document's own selection and are not undone, so a RequireRows called
    // next checks the place this walk has reached.
    moves(doc_->GetSelection());
    return true;
  } catch (const std::exception& e) {
    Fail(what + ": " + plat::CauseOf(e));
    return false;
  }
}

void TemplateLint::RequireRows(const std::string& what, int rows, int cells) {
  namespace body = office::docx::body;
  const auto& s = doc_->GetSelection();
  const pugi::xml_node tc = body::EnclosingCell(s.GetRange().start.para);
  if (!tc) return Fail(what + " is not in a table");
  pugi::xml_node tr = tc.parent();
  // Row 1 is the selection's own row. NextRow may give a null node after the last row, which the
  // test at the top of the body catches before the cells are counted.
  for (int r = 1; r <= rows; ++r, tr = body::NextRow(tr)) {
    if (!tr) return Fail(what + ": the table ends after " + std::to_string(r - 1) + " rows, not " + std::to_string(rows));
    int n = 0;
    for (pugi::xml_node c = body::FirstCell(tr); c; c = body::NextCell(c)) ++n;
    if (n != cells)
      return Fail(what + ": row " + std::to_string(r) + " has " + std::to_string(n) + " cells, not " +
                  std::to_string(cells));
  }
}

std::string WithReportExtension(const std::string& path, int format) {
  const std::string wanted = format == kExcelFormat ? ".xlsx" : ".docx";
  // Compared without case, "a.DOCX" stays as it is for a Word format, while "a.xlsx" becomes
  // "a.docx".
  if ("." + Lower(GetFileExt(path)) == wanted) return path;
  return GetPathWithoutExt(path) + wanted;
}

namespace {

ReportOutcome Run(const ReportRequest& req, ReportContext& ctx) {
  ctx.dataFileName = req.dataFile;
  ctx.templateDir = req.templateDir;
  ctx.reportDate = req.reportDate.empty() ? TodayText() : req.reportDate;

  // The data file: refused as a whole when it is no rebound data file.
  try {
    // The file is checked before the format code is looked at, so a bad data file is reported even
    // when the code lies outside the table.
    CheckDataFile(ctx.dataFileName);
    DataReader reader(ctx.dataFileName);
    reader.ReadHeaderRecord(ctx.header);
  } catch (const DataFormatError& e) {
    // A format error brings its own text and is shown without the general failure line that Fail
    // puts in front.
    throw plat::UserError(e.InFile(ctx.dataFileName).what(), plat::Icon::Warning);
  } catch (const std::exception& e) {
    Fail("无法读取数据文件：" + ctx.dataFileName + "（" + CauseOf(e, ctx.dataFileName) + "）");
  }
  ctx.fileVersion = GetFileVersion(ctx.header);
  // Tested before the narrowing below: a flag of 65536 would otherwise turn into 0 and select the
  // single template.
  if (ctx.header.m_BatchMode < SHRT_MIN || ctx.header.m_BatchMode > SHRT_MAX)
    throw plat::UserError(DataFormatError(plat::Format("a batch flag of %d; it holds 16 bits",
                                                       static_cast<int>(ctx.header.m_BatchMode)))
                              .InFile(ctx.dataFileName)
                              .what(),
                          plat::Icon::Warning);
  ctx.batchMode = static_cast<std::int16_t>(ctx.header.m_BatchMode);

  // A code outside the table ends quietly, without a message. The test also guards the index into
  // kFormatNames below; a code within the table that has no registered format is a failure.
  if (req.format < 0 || req.format >= kFormatCount) return ReportOutcome::NothingMade;
  const ReportFormat* format = FindFormat(req.format);
  if (!format) Fail(std::string("“") + kFormatNames[req.format] + "”格式的报告尚未提供。");

  const std::string& name = ctx.batchMode != 0 ? format->batchTemplate : format->singleTemplate;
  const std::string templatePath = plat::JoinPath(ctx.templateDir, name);
  // a template that is there but cannot be read says why when it is opened
  if (struct stat st {}; ::stat(templatePath.c_str(), &st) != 0 && errno == ENOENT)
    Fail("找不到报告模板：" + templatePath);

  if (format->kind == OfficeKind::Word)
    return Produce(*format, ctx, templatePath, req.reportPath, &ReportContext::word, [&](const std::string& path) {
      auto doc = office::docx::Document::Open(path);
      // Set before the builder runs, so that its typing can be traced from the first text on.
      doc->SetTracer(req.tracer);
      return doc;
    });
  return Produce(*format, ctx, templatePath, req.reportPath, &ReportContext::excel, [](const std::string& path) {
    return std::make_unique<office::xlsx::Workbook>(office::xlsx::Workbook::FromTemplate(path));
  });
}

}  // namespace

ReportResult MakeReport(const ReportRequest& req) {
  // Declared outside the try block so that the messages of failed sections survive when the run
  // itself fails later.
  ReportContext ctx;
  ReportResult result;
  try {
    result.outcome = Run(req, ctx);
  } catch (const plat::UserError& f) {
    result.outcome = ReportOutcome::Failed;
    // Appended at the end, which keeps the reason for the failure after the messages of the
    // sections.
    ctx.messages.insert(ctx.messages.end(), f.Messages().begin(), f.Messages().end());
  }
  result.messages = std::move(ctx.messages);
  return result;
}

}  // namespace report
