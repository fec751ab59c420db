// The Guangdong report: the header with the pumped symbol and the testing
// unit's contact texts, ten members a page with the page notes, and the batch
// pages with twenty members and the batch row on each.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "ReportFixtures.h"
#include "archive/SafeFile.h"
#include "opc/Package.h"
#include "text/GbkText.h"

namespace {

constexpr int kGuangdong = 13;
const std::string kDashes = "——|—|—|—|—";
// the page note of every page, its numbers the page fields the reader computes
const std::string kPageNote = "|2、本报告共{NUMPAGES}页，本页为第{PAGE}页。";

// The data file of a file description with the unit's telephone, fax and post code in the
// extension, the valid test areas and the batch minimum in the header.
std::string WriteGdData(const std::string& name, const FileSpec& content) {
  RawBytes bytes;
  bytes.b = BuildDataFile(content);
  bytes.I16(26, 42).F32(1096, 18.25f);
  if (content.version >= 2) bytes.Text(1116 + 170, "020-8888").Text(1116 + 190, "020-9999").Text(1116 + 210, "510000");
  const std::string path = TempFolder() + "/" + name + ".HTD";
  plat::WriteFileSafely(path, bytes.b);
  return path;
}

std::unique_ptr<office::docx::Document> Make(const FileSpec& content, const std::string& name,
                                             std::vector<std::string>* messages = nullptr) {
  const std::string out = TempFolder() + "/" + name + ".docx";
  const RunResult r = RunReport(kGuangdong, WriteGdData(name, content), out);
  EXPECT_TRUE(r.written);
  if (messages) *messages = r.messages;
  else EXPECT_TRUE(r.messages.empty()) << r.messages.front();
  return OpenReport(out);
}

// The results table of each page (the second table of a page).
std::vector<std::vector<std::string>> Results(office::docx::Document& d) {
  std::vector<std::vector<std::string>> out;
  const auto tables = d.Tables();
  for (std::size_t i = 1; i < tables.size(); i += 2) out.push_back(TableRows(tables[i]));
  return out;
}

std::string Symbol(office::docx::Document& d) {
  const auto sym = d.Body().select_node(".//w:sym").node();
  return std::string(sym.attribute("w:font").value()) + " " + sym.attribute("w:char").value();
}

}  // namespace

TEST(GuangdongReport, HeaderTextsAndTheirSources) {
  FileSpec content;
  content.members = Members(2);
  auto d = Make(content, "gd_header");
  EXPECT_EQ(d->TextAtBookmark("检测单位"), "己检测中心");
  EXPECT_EQ(d->TextAtBookmark("委托单位"), "戊委托单位");
  EXPECT_EQ(d->TextAtBookmark("工程名称"), "综合楼工程");
  EXPECT_EQ(d->TextAtBookmark("构件名称"), "柱");
  EXPECT_EQ(d->TextAtBookmark("强度等级"), "C30");
  EXPECT_EQ(d->TextAtBookmark("检测日期"), "2015年03月01日");
  EXPECT_EQ(d->TextAtBookmark("报告编号"), "BG-2015-07");
  EXPECT_EQ(d->TextAtBookmark("检验规程"), "JGJ/T23-2001");
  EXPECT_EQ(d->TextAtBookmark("报告日期"), "2011年07月08日");  // the calculation date, not today
  EXPECT_EQ(d->TextAtBookmark("单位地址"), "检测路1号");
  EXPECT_EQ(d->TextAtBookmark("单位电话"), "020-8888　　邮编：510000");
  EXPECT_EQ(d->TextAtBookmark("单位邮编"), "510000");
  EXPECT_EQ(d->TextAtBookmark("单位传真"), "020-9999");
  EXPECT_EQ(Symbol(*d), "Wingdings F0FE");  // the first member is pumped

  // a version-1 file has no extension: its texts are empty; not pumped: the other symbol
  content.version = 1;
  content.members[0].pumped = 0;
  content.grade = 0;
  d = Make(content, "gd_header_v1");
  for (const char* n : {"构件名称", "单位地址", "单位邮编", "单位传真"}) EXPECT_EQ(d->TextAtBookmark(n), "") << n;
  EXPECT_EQ(d->TextAtBookmark("强度等级"), "C");  // "##" writes nothing for 0
  EXPECT_EQ(Symbol(*d), "Symbol F0F0");
}

TEST(GuangdongReport, SingleMembersTenAPageWithPageNotes) {
  FileSpec content;
  content.members = Members(11);
  MemberSpec skipped;
  skipped.valid = 0;
  content.members.insert(content.members.begin(), skipped);
  content.members[3].mean = -1;  // 构件3
  content.members[3].sd = -1;
  content.members[3].estimate = 9.5f;
  content.members[3].min = 8.0f;
  auto d = Make(content, "gd_single");
  EXPECT_EQ(d->ExplicitPageCount(), 2);
  const auto pages = Results(*d);
  ASSERT_EQ(pages.size(), 2u);
  ASSERT_EQ(pages[0].size(), 14u);
  EXPECT_EQ(pages[0][2], "构件1|2.00|20.4|23.0|20.0");
  EXPECT_EQ(pages[0][4], "构件3|---|<10.0|---|<10.0");
  EXPECT_EQ(pages[0][11], "构件10|2.00|24.9|27.5|24.5");
  EXPECT_EQ(pages[0][13], kPageNote);
  EXPECT_EQ(pages[1][2], "构件11|2.00|25.4|28.0|25.0");
  for (int r = 3; r < 12; ++r) EXPECT_EQ(pages[1][r], kDashes) << r;
  EXPECT_EQ(pages[1][13], kPageNote);

  // ten members: one page
  content.members.resize(11);
  d = Make(content, "gd_ten");
  EXPECT_EQ(d->ExplicitPageCount(), 1);
  EXPECT_EQ(Results(*d)[0][13], kPageNote);

  // no valid member: nothing typed, not even the note
  for (auto& m : content.members) m.valid = 0;
  d = Make(content, "gd_none");
  const auto none = Results(*d);
  ASSERT_EQ(none.size(), 1u);
  EXPECT_EQ(none[0][2], "||||");
  EXPECT_EQ(none[0][13], "|");
}

TEST(GuangdongReport, BatchPagesOfTwentyWithTheBatchRowOnEach) {
  FileSpec content;
  content.members = Members(21);
  content.batch = 1;
  auto d = Make(content, "gd_batch");
  EXPECT_EQ(d->ExplicitPageCount(), 2);
  const auto pages = Results(*d);
  ASSERT_EQ(pages.size(), 2u);
  ASSERT_EQ(pages[0].size(), 18u);
  EXPECT_EQ(pages[0][2], "构件1|2.00|20.4|23.0|20.0|构件2|2.00|20.9|23.5|20.5");
  EXPECT_EQ(pages[0][11], "构件19|2.00|29.4|32.0|29.0|构件20|2.00|29.9|32.5|29.5");
  EXPECT_EQ(pages[1][2], "构件21|2.00|30.4|33.0|30.0|" + kDashes);
  for (int r = 3; r < 12; ++r) EXPECT_EQ(pages[1][r], kDashes + "|" + kDashes) << r;
  for (int p = 0; p < 2; ++p) {
    EXPECT_EQ(pages[p][15], "21|42|18.3|31.5|1.92|28.4") << p;
    EXPECT_EQ(pages[p][17], kPageNote) << p;
  }

  // a batch flag of 2 opens the batch template and fills it as single members
  content.batch = 2;
  content.members.resize(3);
  d = Make(content, "gd_batch2");
  const auto flag2 = Results(*d);
  ASSERT_EQ(flag2.size(), 1u);
  ASSERT_EQ(flag2[0].size(), 18u);
  EXPECT_EQ(flag2[0][2], "构件1|2.00|20.4|23.0|20.0|||||");
  EXPECT_EQ(flag2[0][4], "构件3|2.00|21.4|24.0|21.0|||||");
  EXPECT_EQ(flag2[0][5], kDashes + "|||||");
}

TEST(GuangdongReport, ATemplateWithoutTablesFailsTheResultsOnly) {
  // the single template with its tables removed, in a folder of its own
  const std::string dir = TempFolder() + "/gd_notables";
  std::filesystem::create_directories(dir);
  office::Package pkg = office::Package::Open(TemplateDir() + "/广东报告s.dotx");
  pugi::xml_document xml;
  const std::string part = pkg.Part("word/document.xml");
  ASSERT_TRUE(xml.load_buffer(part.data(), part.size()));
  pugi::xml_node body = xml.child("w:document").child("w:body");
  while (pugi::xml_node tbl = body.child("w:tbl")) body.remove_child(tbl);
  std::ostringstream out;
  xml.save(out);
  pkg.SetPart("word/document.xml", out.str());
  pkg.Save(dir + "/广东报告s.dotx");

  FileSpec content;
  content.members = Members(3);
  const RunResult r = RunReport(kGuangdong, WriteGdData("gd_notables", content), TempFolder() + "/gd_notables.docx", dir);
  EXPECT_TRUE(r.written);  // the header is typed where its bookmarks were, the rest stays
  EXPECT_EQ(r.messages, std::vector<std::string>{"生成广东单件处理结果表出错！"});
  EXPECT_EQ(OpenReport(TempFolder() + "/gd_notables.docx")->TextAtBookmark("单位传真"), "020-9999");
}
