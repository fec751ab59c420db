// Small rebound data files for the report tests, written byte by byte at the
// offsets of the layout, and helpers to run reports and read them back.
#pragma once
#include <json/json.h>

#include <functional>
#include <string>
#include <vector>

#include "Fixtures.h"
#include "docx/Document.h"
#include "notify/Messages.h"

struct MemberSpec {
  std::string name = "柱1";
  int valid = 1;
  float mean = 30.0f, sd = 2.0f, min = 27.0f, estimate = 26.7f;
  int areas = 2;
  int originals = 0;  // original areas after the areas (original-list flag 1 when above 0)
  int grade = 30;
  std::string castDate = "2015年02月01日", testDate = "2015年03月01日";
  std::string model = "HT225", hammerNo = "H-01", hammerCert = "JD-17", tester = "李工", testerCert = "SG-3";
  int pumped = 1;
  int angle = 0, face = 0, rough = 0, wet = 0;
  float carbonation = 1.0f;
  // each area a: readings 30+a..45+a, mean rebound 37.5+a, converted strength
  // 25+a and corrected strength 26+a, with these corrections and carbonation
  float angleCorrection = 0, faceCorrection = 0, areaCarbonation = 1.5f;
};

struct FileSpec {
  int version = 3;
  std::vector<MemberSpec> members;
  int validCount = -1;  // -1: the members whose valid flag is 1
  int batch = 0;
  int grade = 30;
  std::string project = "综合楼工程";
  std::string client = "戊委托单位";
  std::string testUnit = "己检测中心";
  std::string curve = "全国规程";
  std::string region = "全国";
  int structure = 1;
  std::string structureText;
  int correction = 0;
  float batchEstimate = 28.4f, batchMean = 31.5f, batchSd = 1.92f, batchMinMean = 27.1f;
  std::vector<std::string> attachments;  // with the extension's attachment flag 1
  bool attachmentFlag = false;           // the flag also without attachments
};

std::string BuildDataFile(const FileSpec& content);
// Writes a data file into the test folder and returns its path.
std::string WriteDataFile(const std::string& name, const FileSpec& content);
// `n` members named 构件1..n with estimates from 20.0 up in steps of 0.5.
std::vector<MemberSpec> Members(int n);

// Members 柱1 (valid), 梁 (not valid), 板 (mean and deviation not computed,
// below the lower bound) and 墙 (above the upper bound).
FileSpec ThreeMembers();

// The edges a report must hold: members below (板底) and above (墙顶) the
// curve's range, one not valid, and a member name (kLongMember) and a project
// name (kLongProject) longer than the cells they go into.
extern const char kLongProject[];
extern const char kLongMember[];
FileSpec EdgeMembers();
// One valid member only.
FileSpec OneMember();
// Texts as long as their fields hold: a project name of 49 characters, a
// commissioning unit of 32 and a testing unit of 17, and `n` members (of the
// estimates of Members) whose names fill 48 of their 50 bytes.
extern const char kLongestProject[];
extern const char kLongClient[];
extern const char kLongTestUnit[];
std::string LongMemberName(int k);
FileSpec LongTexts(int n);

// The suite's template folder.
std::string TemplateDir();

struct RunResult {
  bool written = false;        // the report file was saved
  bool sectionFailed = false;  // ... though a section failed and showed its message
  std::vector<std::string> messages;
};
// Runs a report with messages recorded; the report date is 2015年03月05日.
RunResult RunReport(int format, const std::string& data, const std::string& out,
                    const std::string& templates = TemplateDir());

std::unique_ptr<office::docx::Document> OpenReport(const std::string& path);
// A copy of a Word template of the suite with its main part changed, in a
// folder of its own under the test folder (named by `tag`); returns the folder.
std::string TemplateChanged(const std::string& name, const std::string& tag,
                            const std::function<void(std::string&)>& change);
// Such a copy of the Word template `templ` with its bookmark `bookmark`
// renamed away, so that what goes there fails.
std::string TemplateWithoutBookmark(const std::string& templ, const std::string& bookmark, const std::string& tag);
// Writes the data file `name`.HTD, runs the format into `name`.docx in the test
// folder and opens it; the run's messages go to `messages` (none are expected
// without it).
std::unique_ptr<office::docx::Document> BuildReport(int format, const FileSpec& content, const std::string& name,
                                                    std::vector<std::string>* messages = nullptr);
// The texts of a table's rows, cells joined by "|", fields shown by their
// codes (TextWithFields).
std::vector<std::string> TableRows(office::docx::Table table);
// The text of a part of a document with each field shown by its name
// ("第{PAGE}页，共{NUMPAGES}页"), its paragraphs joined by "\n".
std::string TextWithFields(pugi::xml_node node);
// Every paragraph of a document (table cells too) so shown.
std::vector<std::string> ParagraphsWithFields(office::docx::Document& d);

// Runs a command; returns its exit code and output.
int RunCommand(const std::string& command, std::string* output = nullptr);

// The sheets of a workbook as openpyxl reads them (tests/office/xlsx_dump.py):
// sheet name -> its cells, row heights, page setup.
Json::Value OpenpyxlSheets(const std::string& workbook);

// Converts a report (Word or Excel) to PDF in its folder with LibreOffice;
// returns the PDF's page count (-1 when the conversion failed) and its text.
int ConvertToPdf(const std::string& report, std::string* text = nullptr);
// Several reports converted to PDF by LibreOffice in one run (it is slow to start),
// each PDF beside its report: their texts and page counts (-1 when missing).
struct PdfResult {
  std::string text;
  int pages = -1;
};
// `outdir`: where the PDFs go (empty: beside the first report).
std::vector<PdfResult> ConvertToPdf(const std::vector<std::string>& reports, const std::string& outdir = {});
// The text without blanks, line and page breaks.
std::string Squeezed(const std::string& s);
// The same into `folder`, with the texts squeezed.
struct PdfReport {
  int pages = -1;
  std::string text;
};
std::vector<PdfReport> ConvertAllToPdf(const std::vector<std::string>& reports, const std::string& folder);
