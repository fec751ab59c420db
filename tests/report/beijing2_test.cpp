// The Beijing-2 report: single members, batches, the odd batch flags and
// grades, the basis block, and the failures of the run and of its sections.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

#include "Report.h"
#include "ReportFixtures.h"
#include "archive/SafeFile.h"
#include "opc/Package.h"
#include "text/TextFile.h"

namespace fs = std::filesystem;
using office::docx::Document;

namespace {

// Checks the Beijing-2 report from end to end: a test describes a data file, has RunReport turn it
// into a .docx, then reads that document back and compares bookmarks, paragraphs and table rows
// with fixed texts. Content checks go through Make, which expects a run without messages. The
// failure tests call RunReport themselves, because they compare its messages and look at what is
// left on disk. Inputs and reports share one temporary folder, so a test needs file names of its
// own to keep an earlier result from standing in for a new one.
constexpr int kBeijing2 = 1;


std::string Out(const std::string& name) { return TempFolder() + "/" + name; }

// The results table: the one whose first cell reads 序号.
office::docx::Table Results(Document& d) {
  // The table is found by its heading and not by its position, so other tables may come before it.
  // When none matches, the throw fails the test at once.
  for (auto t : d.Tables())
    if (t.CellAt(1, 1).Text() == "序号") return t;
  throw std::runtime_error("no results table");
}

std::unique_ptr<Document> Make(const FileSpec& content, const std::string& name) {
  // The data file and the report take the same base name, so each call in a test passes a new one.
  const std::string data = WriteDataFile(name + ".HTD", content);
  const RunResult r = RunReport(kBeijing2, data, Out(name + ".docx"));
  EXPECT_TRUE(r.written);
  // The streamed operand is evaluated only when the expectation fails, and then the list has an
  // entry, so front() is never called on an empty list.
  EXPECT_TRUE(r.messages.empty()) << r.messages.front();
  return OpenReport(Out(name + ".docx"));
}

}  // namespace

TEST(Beijing2Report, SingleMembers) {
  auto d = Make(ThreeMembers(), "single");
  EXPECT_EQ(d->TextAtBookmark("报告编号"), "BG-2015-07");
  EXPECT_EQ(d->TextAtBookmark("工程名称"), "综合楼工程");
  EXPECT_EQ(d->TextAtBookmark("委托单位"), "戊委托单位");
  EXPECT_EQ(d->TextAtBookmark("报告日期"), "2015年03月05日");
  EXPECT_EQ(d->TextAtBookmark("建设单位"), "丙置业公司");
  EXPECT_EQ(d->TextAtBookmark("施工单位"), "乙建设集团");
  EXPECT_EQ(d->TextAtBookmark("设计单位"), "甲设计院");
  EXPECT_EQ(d->TextAtBookmark("监理单位"), "丁监理公司");
  EXPECT_EQ(d->TextAtBookmark("监督单位"), "");
  EXPECT_EQ(d->TextAtBookmark("工程地址"), "新区一路8号");
  EXPECT_EQ(d->TextAtBookmark("结构类型"), "框架");
  for (const char* n : {"检测单位", "检测单位2", "检测单位3", "检测单位4", "检测单位5", "检测单位6"})
    EXPECT_EQ(d->TextAtBookmark(n), "己检测中心") << n;
  for (const char* n : {"报告编号2", "报告编号3", "报告编号4", "报告编号5"}) EXPECT_EQ(d->TextAtBookmark(n), "BG-2015-07");

  EXPECT_EQ(d->TextAtBookmark("工程概况"), "受戊委托单位的委托，对3个构件的混凝土抗压强度进行检测。");
  const auto paras = d->Paragraphs();
  EXPECT_NE(std::find(paras.begin(), paras.end(),
                      "该工程为框架结构，建筑面积     平米，地上   层，地下   层，开工日期为XXXX年X月X日，"
                      "混凝土设计强度等级为C30。"),
            paras.end());
  EXPECT_EQ(d->TextAtBookmark("检测方法"),
            "根据该工程现场的具体情况以及委托的要求，依据《回弹法检测混凝土抗压强度技术规程》（JGJ/T23-2001），"
            "对该工程构件的混凝土强度进行现场检测，随机抽取3个构件，按单个构件进行检测。（详见检测数据表第2页）。");

  const auto rows = TableRows(Results(*d));
  // One heading row, three members and the closing 以下空白 row make five. The ASSERT stops the test
  // before the indexing below could run past a shorter table.
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[1], "1|柱1||30.0|2.00|27.0|26.7");
  // Estimates outside 10.0 to 60.0 are printed as bounds, here and in the row of 墙. This member
  // also shows dashes in place of its first two figures.
  EXPECT_EQ(rows[2], "2|板||---|---|<10.0|<10.0");
  EXPECT_EQ(rows[3], "3|墙||66.0|1.50|>60.0|>60.0");
  EXPECT_EQ(rows[4], "|以下空白|||||");
  EXPECT_EQ(d->TextAtBookmark("批结果"), "");

  EXPECT_EQ(d->TextAtBookmark("检测结论"), "该工程所有构件的混凝土强度按单个构件检测，结果如下：");
  // The range joins the lowest and highest estimates, bounds included, and the percentages keep
  // their signs: 10.0 / 30 gives <33.3% and 60.0 / 30 gives >200.0%.
  EXPECT_NE(std::find(paras.begin(), paras.end(),
                      "所抽检构件的混凝土强度推定值为<10.0MPa～>60.0MPa，达到设计强度等级C30的<33.3%～>200.0%。"),
            paras.end());

  // the page bookmarks read 共 pages 页，第 page 页 through two fields each
  // (the first three close their pages with a page break)
  for (const char* n : {"页码1", "页码2", "页码3"}) EXPECT_EQ(d->TextAtBookmark(n), "共1页，第1页\v") << n;
  EXPECT_EQ(d->TextAtBookmark("页码4"), "共1页，第1页");
  // Four page bookmarks with two fields each give eight instructions. The numbers stored in the
  // text are only placeholders until a reader computes the fields, which is why the document must
  // also ask for an update on opening.
  EXPECT_EQ(d->Body().select_nodes(".//w:instrText").size(), 8u);
  EXPECT_TRUE(d->UpdatesFieldsOnOpen());
  EXPECT_EQ(d->TextAtBookmark("检测依据1"), "《回弹法检测混凝土抗压强度技术规程》（JGJ/T23-2001）");
  EXPECT_EQ(d->TextAtBookmark("检测依据"), "");
  EXPECT_EQ(d->TextAtBookmark("检测仪器"), "HT225型回弹仪、盒尺");
  EXPECT_EQ(d->TextAtBookmark("检验时间"), "2015年03月01日");
  EXPECT_EQ(d->TextAtBookmark("检验人员"), "李工");
}

TEST(Beijing2Report, BatchAndTheOtherBatchFlags) {
  FileSpec content = ThreeMembers();
  content.batch = 1;
  auto d = Make(content, "batch");
  EXPECT_EQ(d->TextAtBookmark("工程概况"), "受戊委托单位的委托，对所有构件的混凝土抗压强度进行抽样检测。");
  // Only the part that depends on the batch flag is compared; the single-member test pins the
  // whole sentence.
  EXPECT_NE(d->TextAtBookmark("检测方法").find("随机抽取3个构件，按批构件进行检测。（详见"), std::string::npos);
  // The estimate is compared with the design grade: 28.4 is below 30, hence 未达到.
  EXPECT_EQ(d->TextAtBookmark("批结果"),
            "共抽检3个构件，该批构件强度检验结果如下：强度平均值为31.5MPa，强度标准差为1.92MPa，"
            "强度推定值为28.4MPa，未达到设计强度等级要求。");
  EXPECT_EQ(d->TextAtBookmark("检测结论"), "该工程所有构件的混凝土强度按批构件检测，结果如下：");
  auto paras = d->Paragraphs();
  // The percentage is the batch estimate over the grade: 28.4 / 30 = 94.7%.
  EXPECT_NE(std::find(paras.begin(), paras.end(),
                      "共抽检3个构件，该批构件的混凝土强度推定值为28.4MPa，达到混凝土设计强度等级C30的94.7%。"),
            paras.end());
  EXPECT_EQ(TableRows(Results(*d)).size(), 5u);  // the member rows in both modes

  // a flag of 2: neither mode sentence, no batch result, the single conclusion
  content.batch = 2;
  d = Make(content, "batch2");
  // With no mode sentence, the structure sentence follows the client's name inside the bookmark.
  // In the single-member report it is a paragraph of its own.
  EXPECT_EQ(d->TextAtBookmark("工程概况"),
            "受戊委托单位的委托，该工程为框架结构，建筑面积     平米，地上   层，地下   层，开工日期为XXXX年X月X日，"
            "混凝土设计强度等级为C30。");
  // The comma after the member count stays although no mode phrase follows it.
  EXPECT_NE(d->TextAtBookmark("检测方法").find("随机抽取3个构件，（详见检测数据表第2页）。"), std::string::npos);
  EXPECT_EQ(d->TextAtBookmark("批结果"), "");
  EXPECT_EQ(d->TextAtBookmark("检测结论"), "该工程所有构件的混凝土强度按单个构件检测，结果如下：");

  // grade 0: C30 and percentages of 30 in the conclusion, C0 in the overview,
  // and the batch result compares the estimate with 0
  content.batch = 1;
  content.grade = 0;
  d = Make(content, "grade0");
  // The list belongs to the previous document and must be read again after d is replaced.
  paras = d->Paragraphs();
  EXPECT_NE(std::find_if(paras.begin(), paras.end(),
                         [](const std::string& p) { return p.ends_with("混凝土设计强度等级为C0。"); }),
            paras.end());
  // Against a grade of 0 the same 28.4 passes, so the verdict turns to 达到, while the conclusion
  // below still measures it against 30.
  EXPECT_TRUE(d->TextAtBookmark("批结果").ends_with("强度推定值为28.4MPa，达到设计强度等级要求。"));
  EXPECT_NE(std::find(paras.begin(), paras.end(),
                      "共抽检3个构件，该批构件的混凝土强度推定值为28.4MPa，达到混凝土设计强度等级C30的94.7%。"),
            paras.end());
}

TEST(Beijing2Report, BasisAndStructureVariants) {
  FileSpec content = ThreeMembers();
  // A correction of 1 adds the core-drilling standard to the basis and 取芯机 to the instruments; the
  // value 2 further down adds neither.
  content.correction = 1;
  content.structure = 5;
  content.structureText = "排架";
  auto d = Make(content, "core");
  EXPECT_EQ(d->TextAtBookmark("检测依据"), "《钻芯法检测混凝土强度技术规程》（CECS 03:88）");
  EXPECT_EQ(d->TextAtBookmark("检测仪器"), "取芯机、HT225型回弹仪、盒尺");
  EXPECT_EQ(d->TextAtBookmark("结构类型"), "排架");
  content.correction = 2;
  // structureText is still 排架 here, so the empty bookmark shows that the free text is used for
  // structure 5 and not for 7.
  content.structure = 7;
  d = Make(content, "cubes");
  EXPECT_EQ(d->TextAtBookmark("检测依据"), "");
  EXPECT_EQ(d->TextAtBookmark("检测仪器"), "HT225型回弹仪、盒尺");
  EXPECT_EQ(d->TextAtBookmark("结构类型"), "");
}

TEST(Beijing2Report, EveryVersionGivesTheSameRows) {
  std::vector<std::string> first;
  for (int version = 0; version <= 3; ++version) {
    FileSpec content = ThreeMembers();
    content.version = version;
    // Original areas add records after their member, and the attachment block counts only from
    // version 2 on. A reader that skipped the wrong length would misread the members that follow,
    // and the rows would differ between versions.
    content.members[0].originals = 2;
    content.members[2].originals = 1;
    content.attachments = {"blob"};
    auto d = Make(content, "version" + std::to_string(version));
    const auto rows = TableRows(Results(*d));
    // Version 0 sets the rows the others must match and is compared with itself. The fixed checks
    // after the loop keep four equally wrong tables from passing.
    if (version == 0) first = rows;
    EXPECT_EQ(rows, first) << version;
  }
  ASSERT_EQ(first.size(), 5u);
  EXPECT_EQ(first[3], "3|墙||66.0|1.50|>60.0|>60.0");
}

TEST(Beijing2Report, RefusedDataFilesWriteNoReport) {
  const std::string text = Out("notdata.HTD");
  plat::WriteFileSafely(text, "this is a text file, not a rebound data file\r\n");
  RunResult r = RunReport(kBeijing2, text, Out("notdata.docx"));
  EXPECT_FALSE(r.written);
  // The message has a fixed first line, then the path and the reason. This text runs out before
  // the reader has all it asks for, so the reason is the end of the file.
  EXPECT_EQ(r.messages, std::vector<std::string>{"文件格式不正确！\n" + text + ": unexpected end of file"});
  EXPECT_FALSE(fs::exists(Out("notdata.docx")));

  const std::string bytes = BuildDataFile(ThreeMembers());
  const std::string cut = Out("short.HTD");
  // The counts at the front are untouched, so they now promise more data than the file holds.
  plat::WriteFileSafely(cut, bytes.substr(0, bytes.size() - 80));  // shorter than its counts
  r = RunReport(kBeijing2, cut, Out("short.docx"));
  EXPECT_EQ(r.messages, std::vector<std::string>{"文件格式不正确！\n" + cut + ": the test areas run past the end of the file"});
  EXPECT_FALSE(fs::exists(Out("short.docx")));

  FileSpec wide = ThreeMembers();
  // 16 bits hold at most 65535. Cut down to them, 70000 would pass as 4464, so the value must be
  // refused and quoted in full.
  wide.batch = 70000;  // not a 16-bit batch flag
  r = RunReport(kBeijing2, WriteDataFile("wide.HTD", wide), Out("wide.docx"));
  EXPECT_EQ(r.messages,
            std::vector<std::string>{"文件格式不正确！\n" + Out("wide.HTD") + ": a batch flag of 70000; it holds 16 bits"});
  EXPECT_FALSE(fs::exists(Out("wide.docx")));
}

TEST(Beijing2Report, TemplatesAndReportPathsThatFail) {
  // One good data file serves the runs below, so a failure comes from the template, the report
  // path or the format unless a run names another data file.
  const std::string data = WriteDataFile("run.HTD", ThreeMembers());
  const std::string emptyDir = TempFolder() + "/no_templates";
  fs::create_directories(emptyDir);
  RunResult r = RunReport(kBeijing2, data, Out("notemplate.docx"), emptyDir);
  EXPECT_EQ(r.messages, std::vector<std::string>{"生成报告出错！\n找不到报告模板：" + emptyDir + "/BjReb.dotx"});
  EXPECT_FALSE(fs::exists(Out("notemplate.docx")));

  // a template that cannot be read, and a data file that cannot be: the message names the file and why
  const std::string fifoDir = TempFolder() + "/fifo_templates";
  fs::create_directories(fifoDir);
  // A FIFO exists but is no regular file. A plain blocking open for reading would wait for a
  // writer, so the file type has to be checked first or the test would hang.
  ASSERT_EQ(::mkfifo((fifoDir + "/BjReb.dotx").c_str(), 0600), 0);
  r = RunReport(kBeijing2, data, Out("fifo.docx"), fifoDir);
  EXPECT_EQ(r.messages,
            std::vector<std::string>{"生成报告出错！\n报告模板无法读取：" + fifoDir + "/BjReb.dotx（not a regular file）"});
  r = RunReport(kBeijing2, fifoDir + "/BjReb.dotx", Out("fifo.docx"));
  EXPECT_EQ(r.messages, std::vector<std::string>{"生成报告出错！\n无法读取数据文件：" + fifoDir +
                                                 "/BjReb.dotx（not a regular file）"});
  r = RunReport(kBeijing2, Out("none.HTD"), Out("fifo.docx"));
  // The reason is the system's own text for ENOENT, taken from strerror so that it matches the
  // platform's wording.
  EXPECT_EQ(r.messages, std::vector<std::string>{"生成报告出错！\n无法读取数据文件：" + Out("none.HTD") + "（" +
                                                 std::strerror(ENOENT) + "）"});
  // The three runs above share this report name, so one check covers them all.
  EXPECT_FALSE(fs::exists(Out("fifo.docx")));

  // a template holding a part whose name leads outside the package: refused, nothing written
  for (const std::string entry : {"../../../../escaped.txt", "word/../../outside.xml"}) {
    // The edit does nothing; the call is there to get a template folder that the lines below can
    // alter.
    const std::string dir = TemplateChanged("BjReb.dotx", "escaping", [](std::string&) {});
    office::Package pkg = office::Package::Open(dir + "/BjReb.dotx");
    // The second name starts in word/ but still climbs out: word/.. is the package root, and the
    // next .. leaves it.
    pkg.SetPart(entry, "escaped");
    pkg.Save(dir + "/BjReb.dotx");
    r = RunReport(kBeijing2, data, Out("escaping.docx"), dir);
    EXPECT_EQ(r.messages, std::vector<std::string>{"生成报告出错！\n报告模板无法读取：" + dir +
                                                   "/BjReb.dotx（package entry with a name that is not a plain part "
                                                   "name: " + entry + "）"});
    EXPECT_FALSE(fs::exists(Out("escaping.docx")));
  }

  // a report path that cannot be written: the message names the file and why
  plat::WriteFileSafely(Out("afile"), "x");
  // A regular file stands where the path needs a folder, so the system's reason is "Not a
  // directory".
  r = RunReport(kBeijing2, data, Out("afile") + "/report.docx");
  EXPECT_EQ(r.messages, std::vector<std::string>{"生成报告出错！\n无法写入报告文件：" + Out("afile") +
                                                 "/report.docx（Not a directory）"});
  plat::WriteFileSafely(Out("readonly.docx"), "the earlier report");
  // The default option replaces the whole mode, so no write bit is left for anyone.
  fs::permissions(Out("readonly.docx"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  r = RunReport(kBeijing2, data, Out("readonly.docx"));
  EXPECT_EQ(r.messages, std::vector<std::string>{"生成报告出错！\n无法写入报告文件：" + Out("readonly.docx") +
                                                 "（the file is read-only）"});
  EXPECT_EQ(plat::ReadFileBytes(Out("readonly.docx")), "the earlier report");

  // a run that fails part-way leaves an earlier report of that name as it was
  plat::WriteFileSafely(Out("earlier.docx"), "the earlier report");
  // Unlike the two bookmarks removed further down, a missing 工程名称 ends the whole run.
  const std::string lacking = TemplateWithoutBookmark("BjReb.dotx", "工程名称", "bj2_earlier");
  r = RunReport(kBeijing2, data, Out("earlier.docx"), lacking);
  EXPECT_FALSE(r.written);
  // the template and what it lacks
  EXPECT_EQ(r.messages, std::vector<std::string>{"生成报告出错！\n报告模板无法使用：" + lacking +
                                                 "/BjReb.dotx（the document has no bookmark \"工程名称\"）"});
  EXPECT_EQ(plat::ReadFileBytes(Out("earlier.docx")), "the earlier report");

  // the results table traps its own failure; the rest of the report is written
  r = RunReport(kBeijing2, data, Out("notable.docx"), TemplateWithoutBookmark("BjReb.dotx", "检测结果", "bj2_notable"));
  EXPECT_TRUE(r.written);
  // A section failure is reported beside written, not instead of it, so a caller has to look at
  // both.
  EXPECT_TRUE(r.sectionFailed);
  EXPECT_EQ(r.messages, std::vector<std::string>{"生成单件处理结果表出错！"});
  EXPECT_EQ(OpenReport(Out("notable.docx"))->TextAtBookmark("检验人员"), "李工");

  // the basis goes on past a missing bookmark
  r = RunReport(kBeijing2, data, Out("nopage.docx"), TemplateWithoutBookmark("BjReb.dotx", "页码2", "bj2_nopage"));
  EXPECT_TRUE(r.written);
  // A missing page bookmark is passed over without a message, unlike the missing results table
  // above.
  EXPECT_TRUE(r.messages.empty());
  EXPECT_EQ(OpenReport(Out("nopage.docx"))->TextAtBookmark("检验人员"), "李工");

  // formats without a builder (while some are still to come), and indexes outside the list
  for (int format = 0; format < report::kFormatCount; ++format) {
    // The first format without a builder is enough, hence the break at the end. If every format
    // has one, the loop checks nothing.
    if (report::FindFormat(format)) continue;
    r = RunReport(format, data, Out("missing_format.docx"));
    EXPECT_EQ(r.messages, std::vector<std::string>{std::string("生成报告出错！\n“") + report::kFormatNames[format] +
                                                   "”格式的报告尚未提供。"});
    break;
  }
  r = RunReport(15, data, Out("none.docx"));
  EXPECT_FALSE(r.written);
  // An index outside the list fails without a message, so only written tells the caller that no
  // report was made.
  EXPECT_TRUE(r.messages.empty());
  EXPECT_FALSE(fs::exists(Out("none.docx")));
}

