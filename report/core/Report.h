// The report run: a data file and a report format make a report file from the
// format's template. Each format lives in its own file under formats/ and
// registers itself in the format table with its templates and its builder.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DataFile.h"
#include "Formatting.h"
#include "docx/Document.h"
#include "notify/Messages.h"
#include "notify/UserError.h"

namespace office::xlsx {
class Workbook;
}

namespace report {

// The fifteen formats of the report dialog, by index (the format code).
inline constexpr int kFormatCount = 15;
extern const char* const kFormatNames[kFormatCount];
inline constexpr int kExcelFormat = 7;

// What the builders share during one run.
struct ReportContext {
  std::string dataFileName;  // DataFileName
  std::string templateDir;   // TemplateDir
  std::int16_t fileVersion = 0;
  std::int16_t batchMode = 0;  // the header's batch flag as a 16-bit integer
  Header header;               // ReportHeader
  std::string reportDate;      // today, "yyyy年mm月dd日"
  office::docx::Document* word = nullptr;  // the report, for Word formats
  office::xlsx::Workbook* excel = nullptr;  // the report, for the Excel format
  // What the run has to tell, in order (ReportResult::messages): until the
  // builder ends, the message of each section that failed and let the run go on.
  std::vector<plat::UserMessage> messages;

  // What the report states of its data file over the members a table lists
  // (PresentFile): those passing `test`, at most the header's valid member
  // count of them unless not `capped`. Rows, pages and tables are made for
  // these members, and every text that counts members, quotes an estimate or
  // the batch result takes it from here. Read once for each listing.
  const present::FileValues& Values(MemberTest test = ValidNonzero, bool capped = true) const;
  // The range the report marks strengths against (the file's, present::RangeOf).
  const StrengthBounds& Bounds() const { return Values().range; }

  office::docx::Selection& Sel() { return word->GetSelection(); }
  // Selects a bookmark and types a text there.
  void TypeAt(const char* bookmark, const std::string& text);
  // The same for sections that go on past every failing step: a missing
  // bookmark leaves the selection where it was and the text is typed there.
  void TypeAtEach(const char* bookmark, const std::string& text);
  // The font of the selection: bold or not, 宋体, the size in points.
  void SetFont(double size, bool bold = false);

 private:
  mutable std::string valuesOf_;  // the data file the values below were read from
  mutable std::map<std::pair<MemberTest, bool>, present::FileValues> values_;
};

class TemplateLint;

enum class OfficeKind { Word, Excel };

struct ReportFormat {
  int index = -1;
  OfficeKind kind = OfficeKind::Word;
  std::string singleTemplate;  // file name in the template folder
  std::string batchTemplate;   // used when the batch flag is nonzero
  std::function<void(ReportContext&)> build;
  // What the builder needs of its template, for the template lint.
  std::function<void(TemplateLint&)> lint;
};

// Formats register themselves from a static object in their own file.
struct RegisterReportFormat {
  explicit RegisterReportFormat(ReportFormat format);
};
const ReportFormat* FindFormat(int index);
std::vector<const ReportFormat*> AllFormats();

// Checks that a template holds what its builder walks.
class TemplateLint {
 public:
  // `forBatch`: the template is the batch one of a format with two.
  explicit TemplateLint(office::docx::Document& doc, bool forBatch = false) : doc_(&doc), forBatch_(forBatch) {}
  explicit TemplateLint(office::xlsx::Workbook& book) : book_(&book) {}
  office::docx::Document& Doc() { return *doc_; }
  office::xlsx::Workbook* Book() { return book_; }
  bool ForBatch() const { return forBatch_; }
  void RequireBookmarks(const std::vector<const char*>& names);
  // The bookmark lies in a table row of `cells` cells.
  void RequireBookmarkInRow(const char* name, int cells);
  // The bookmark stands alone in an empty paragraph outside tables (where a
  // table is added).
  void RequireBookmarkInEmptyParagraph(const char* name);
  // Moves the template's selection as a builder does; false (and a problem)
  // when a move cannot be done.
  bool Walk(const std::string& what, const std::function<void(office::docx::Selection&)>& moves);
  // The selection's row and the rows after it: `rows` rows of `cells` cells
  // each in the same table, so that what a builder writes there stays in it.
  void RequireRows(const std::string& what, int rows, int cells);
  void Fail(const std::string& problem) { problems_.push_back(problem); }
  const std::vector<std::string>& Problems() const { return problems_; }

 private:
  office::docx::Document* doc_ = nullptr;
  office::xlsx::Workbook* book_ = nullptr;
  bool forBatch_ = false;
  std::vector<std::string> problems_;
};

enum class ReportOutcome {
  Written,      // the report file was saved
  SectionFailed,  // the report file was saved, but a section failed (its message is in the result)
  Failed,       // no report file was written (why is the result's last message)
  NothingMade,  // a format outside the table: nothing to do
};

struct ReportResult {
  ReportOutcome outcome = ReportOutcome::NothingMade;
  // What the run has to tell, in order, for the program to show: the message
  // of each section that failed (information icon), then why the run failed
  // (warning icon). The run shows none itself.
  std::vector<plat::UserMessage> messages;
};

struct ReportRequest {
  std::string dataFile;
  std::string reportPath;
  std::string templateDir;
  int format = 1;
  std::string reportDate;               // empty: today
  office::docx::Tracer tracer;          // where each typed text lands (development)
};

// MakeReport: reads the header, opens the template, runs the builder and saves
// the report by the safe save. A run that fails ends with "生成报告出错！" (with
// the template or file it could not use, and why a report file could not be
// written) and leaves any earlier report of that name as it was.
ReportResult MakeReport(const ReportRequest& request);

// The report path with the extension of a format (".xlsx" for Excel, ".docx"
// for the others) when its extension, compared without case, is another one.
std::string WithReportExtension(const std::string& path, int format);

// Runs a section that traps its own failures: on any it leaves the message
// (information icon) and returns, and the builder goes on.
void RunTrapped(ReportContext& c, const char* message, const std::function<void()>& section);

// Runs steps that each may fail on their own, going on past every failure.
template <class F> void Step(F&& f) {
  try {
    f();
  } catch (const std::exception&) {
  }
}

}  // namespace report
