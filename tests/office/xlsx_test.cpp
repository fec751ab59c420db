// The workbook layer: cells, sheets, ranges and fonts on a small template made
// here, read back by our own reader and, for the saved file, by openpyxl.
#include <gtest/gtest.h>
#include <json/json.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "archive/SafeFile.h"
#include "opc/Package.h"
#include "xlsx/CellRef.h"
#include "xlsx/Workbook.h"
#include "xlsx/WorkbookPart.h"

using office::OfficeError;
using office::Package;
using namespace office::xlsx;

namespace {

const char* kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char* kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
// Ends in a slash so that a short type name such as "worksheet" can be appended.
const char* kRelBase = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// Builds a worksheet part. The argument data holds the row elements, merges a whole mergeCells
// element or nothing. Many expected numbers below come from this layout: column A is 6.5 units
// wide and B to D are 12, rows are 13.5 pt high by default, the paper is landscape, and a manual
// page break follows row 30. Elements stand in the order the worksheet schema prescribes, so
// merges comes right after sheetData.
std::string SheetXml(const std::string& data, const std::string& merges, bool selected) {
  return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"") + kMain +
         "\" xmlns:r=\"" + kRelNs + "\"><dimension ref=\"A1\"/><sheetViews><sheetView " +
         (selected ? "tabSelected=\"1\" " : "") +
         "workbookViewId=\"0\"/></sheetViews><sheetFormatPr defaultRowHeight=\"13.5\"/>"
         "<cols><col min=\"1\" max=\"1\" width=\"6.5\" customWidth=\"1\"/>"
         "<col min=\"2\" max=\"4\" width=\"12\" customWidth=\"1\"/></cols>"
         "<sheetData>" + data + "</sheetData>" + merges +
         "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>"
         "<pageSetup paperSize=\"9\" orientation=\"landscape\" r:id=\"rId1\"/>"
         "<rowBreaks count=\"1\" manualBreakCount=\"1\"><brk id=\"30\" max=\"16383\" man=\"1\"/></rowBreaks>"
         "</worksheet>";
}

// A template of two sheets, "汇总表" (merged title, labels, print area) and
// "sheet1", with a calculation chain and document properties.
std::string TemplateBytes(const char* mainType =
                              "application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml") {
  // The main part's type is a parameter so that a test can pass the type of another kind of
  // document and see the package refused.
  Package pkg;
  pkg.SetDefault("xml", "application/xml");
  pkg.SetDefault("rels", "application/vnd.openxmlformats-package.relationships+xml");
  pkg.SetDefault("bin", "application/vnd.openxmlformats-officedocument.spreadsheetml.printerSettings");
  office::Relationships root;
  root.Add(std::string(kRelBase) + "officeDocument", "xl/workbook.xml");
  root.Add("http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties",
           "docProps/app.xml");
  pkg.SetRels("", root);
  pkg.SetPart("docProps/app.xml",
              "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\">"
              "<Application>Test</Application><HeadingPairs/><TitlesOfParts/></Properties>",
              "application/vnd.openxmlformats-officedocument.extended-properties+xml");
  // The r:id values must match the order in which the workbook's relationships are added below. A
  // localSheetId is the sheet's position, counted from 0, so inserting a sheet has to shift the
  // ids of those behind it. The last name has no such id and belongs to the whole workbook.
  pkg.SetPart("xl/workbook.xml",
              std::string("<workbook xmlns=\"") + kMain + "\" xmlns:r=\"" + kRelNs +
                  "\"><bookViews><workbookView activeTab=\"0\"/></bookViews><sheets>"
                  "<sheet name=\"汇总表\" sheetId=\"1\" r:id=\"rId1\"/><sheet name=\"sheet1\" sheetId=\"2\" r:id=\"rId2\"/>"
                  "</sheets><definedNames>"
                  "<definedName name=\"_xlnm.Print_Area\" localSheetId=\"0\">汇总表!$A$1:$K$31</definedName>"
                  "<definedName name=\"_xlnm.Print_Area\" localSheetId=\"1\">sheet1!$A$1:$O$150</definedName>"
                  "<definedName name=\"合计\">汇总表!$B$2</definedName>"
                  "</definedNames></workbook>",
              mainType);
  office::Relationships wbRels;
  // Ids are given in the order of these calls: rId1 and rId2 are the two sheets named in the
  // workbook part.
  wbRels.Add(std::string(kRelBase) + "worksheet", "worksheets/sheet1.xml");
  wbRels.Add(std::string(kRelBase) + "worksheet", "worksheets/sheet2.xml");
  wbRels.Add(std::string(kRelBase) + "sharedStrings", "sharedStrings.xml");
  wbRels.Add(std::string(kRelBase) + "styles", "styles.xml");
  wbRels.Add(std::string(kRelBase) + "calcChain", "calcChain.xml");
  pkg.SetRels("xl/workbook.xml", wbRels);
  // Here s is an index into cellXfs (1 the title font, 2 the thin border), and t="s" makes the
  // value an index into the shared strings. C2 holds a formula with its stored result 25. Rows 1
  // and 3 have heights of their own; row 2 has none.
  pkg.SetPart("xl/worksheets/sheet1.xml",
              SheetXml("<row r=\"1\" ht=\"30\" customHeight=\"1\"><c r=\"A1\" s=\"1\" t=\"s\"><v>0</v></c>"
                       "<c r=\"B1\" s=\"1\"/><c r=\"C1\" s=\"1\"/></row>"
                       "<row r=\"2\"><c r=\"A2\" s=\"2\" t=\"s\"><v>1</v></c><c r=\"B2\" s=\"2\"><v>12.5</v></c>"
                       "<c r=\"C2\" s=\"2\"><f>B2*2</f><v>25</v></c></row>"
                       "<row r=\"3\" ht=\"20\" customHeight=\"1\"><c r=\"A3\" s=\"2\" t=\"s\"><v>2</v></c></row>",
                       "<mergeCells count=\"1\"><mergeCell ref=\"A1:C1\"/></mergeCells>", true),
              "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml");
  office::Relationships sheetRels;
  // Relative to xl/worksheets, this leads to xl/printerSettings. It is rId1, the id that pageSetup
  // refers to.
  sheetRels.Add(std::string(kRelBase) + "printerSettings", "../printerSettings/printerSettings1.bin");
  pkg.SetRels("xl/worksheets/sheet1.xml", sheetRels);
  pkg.SetPart("xl/printerSettings/printerSettings1.bin", std::string("\1\2\3", 3));
  pkg.SetPart("xl/worksheets/sheet2.xml", SheetXml("", "", false),
              "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml");
  // The third string is rich text in two runs, which readers have to join.
  pkg.SetPart("xl/sharedStrings.xml",
              std::string("<sst xmlns=\"") + kMain +
                  "\"><si><t>汇总表</t></si><si><t>工程名称</t></si>"
                  "<si><r><rPr><b/></rPr><t>粗</t></r><r><t>细</t></r></si></sst>",
              "application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml");
  // Font 1 is bold and 16 pt, font 0 plain and 11 pt. Of the three cellXfs, 0 is the default, 1
  // uses font 1, and 2 adds the thin border to font 0. Tests compare these indexes through Format.
  pkg.SetPart("xl/styles.xml",
              std::string("<styleSheet xmlns=\"") + kMain +
                  "\"><fonts count=\"2\"><font><sz val=\"11\"/><name val=\"宋体\"/><charset val=\"134\"/></font>"
                  "<font><b/><sz val=\"16\"/><name val=\"黑体\"/><charset val=\"134\"/></font></fonts>"
                  "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
                  "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
                  "<borders count=\"2\"><border/><border><left style=\"thin\"/><right style=\"thin\"/>"
                  "<top style=\"thin\"/><bottom style=\"thin\"/></border></borders>"
                  "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
                  "<cellXfs count=\"3\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
                  "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\"/>"
                  "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"1\" xfId=\"0\" applyBorder=\"1\"/>"
                  "</cellXfs></styleSheet>",
              "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml");
  pkg.SetPart("xl/calcChain.xml", std::string("<calcChain xmlns=\"") + kMain + "\"><c r=\"C2\" i=\"1\"/></calcChain>",
              "application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml");
  return pkg.ToBytes();
}

// Writes the workbook and reads it again, so that a check covers what was saved and not just the
// state in memory.
Workbook Reopen(const Workbook& book) { return Workbook::FromBytes(book.ToBytes()); }

// A folder of this test program, removed when it ends.
std::string TempDir() {
  // The static object below creates the folder on the first call, and its destructor removes it
  // when the program exits normally. All tests of a run share this folder, so each uses file names
  // of its own.
  struct Folder {
    std::string path;
    Folder() {
      auto d = std::filesystem::temp_directory_path() / ("xlsx_test_" + std::to_string(::getpid()));
      std::filesystem::create_directories(d);
      path = d.string();
    }
    ~Folder() {
      // The overload with an error code is used because an exception must not leave a destructor.
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  };
  static Folder folder;
  return folder.path;
}

// Runs the dump script on a saved workbook and parses the JSON it prints, so that an independent
// reader judges the result. The path stands in single quotes in the shell command and so must not
// contain one itself.
Json::Value DumpWithOpenpyxl(const std::string& path) {
  const std::string cmd =
      std::string("/usr/bin/python3 ") + SUITE_SOURCE_DIR + "/tests/office/xlsx_dump.py '" + path + "'";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  // The script's exit status is known only after pclose. A failure is recorded together with what
  // was printed, and the function still goes on to parse.
  EXPECT_EQ(pclose(p), 0) << out;
  Json::Value v;
  std::istringstream in(out);
  in >> v;
  return v;
}

}  // namespace

TEST(XlsxCellRef, NamesAndParsing) {
  EXPECT_EQ(ColumnName(1), "A");
  EXPECT_EQ(ColumnName(26), "Z");
  EXPECT_EQ(ColumnName(27), "AA");
  EXPECT_EQ(ColumnName(29), "AC");
  // The last column of the format: X, F and D are 24, 6 and 4, and 24 * 676 + 6 * 26 + 4 = 16384.
  EXPECT_EQ(ColumnName(16384), "XFD");
  EXPECT_EQ(CellName(13, 2), "B13");
  EXPECT_EQ(RangeName({{1, 1}, {30, 11}}), "A1:K30");
  // A range of one cell is written without a colon.
  EXPECT_EQ(RangeName(RangeRef::Cell(4, 4)), "D4");
  struct Case {
    const char* text;
    bool ok;
    RangeRef range;
  } cases[] = {
      {"A1", true, {{1, 1}, {1, 1}}},        {"$D$4:$F$4", true, {{4, 4}, {4, 6}}},
      {"K30:A1", true, {{1, 1}, {30, 11}}},  {"xfd1048576", true, {{1048576, 16384}, {1048576, 16384}}},
      {"XFE1", false, {}},                   {"A0", false, {}},
      {"A1048577", false, {}},               {"1A", false, {}},
      {"A1:", false, {}},                    {"", false, {}},
  };
  // The table covers absolute markers, lower case, and corners given in reverse, which are put in
  // order: K30:A1 becomes A1:K30. Column XFE (16385) and row 1048577 lie one past the sheet's
  // limits, and row 0 does not exist.
  for (const auto& c : cases) {
    RangeRef r;
    EXPECT_EQ(TryParseRange(c.text, r), c.ok) << c.text;
    if (c.ok) EXPECT_EQ(r, c.range) << c.text;
  }
  // A column without a row is no cell. The Parse functions throw where TryParseRange returns
  // false.
  EXPECT_THROW(ParseCell("B"), OfficeError);
}

TEST(XlsxWorkbook, ReadsTheTemplate) {
  Workbook book = Workbook::FromBytes(TemplateBytes());
  ASSERT_EQ(book.SheetCount(), 2);
  EXPECT_EQ(book.Sheet(0).Name(), "汇总表");
  EXPECT_EQ(&book.SheetNamed("SHEET1"), &book.Sheet(1));  // names without regard to case
  EXPECT_EQ(book.FindSheet("封面"), nullptr);
  EXPECT_THROW(book.SheetNamed("封面"), OfficeError);
  EXPECT_EQ(book.Next(book.Sheet(0)), &book.Sheet(1));
  EXPECT_EQ(book.Next(book.Sheet(1)), nullptr);
  const Worksheet& ws = book.Sheet(0);
  EXPECT_EQ(ws.Text("A1"), "汇总表");
  EXPECT_EQ(ws.Text(2, 1), "工程名称");
  EXPECT_EQ(ws.Text("B2"), "12.5");
  EXPECT_EQ(ws.Kind(2, 2), CellKind::Number);
  // A formula cell shows its stored result.
  EXPECT_EQ(ws.Text("C2"), "25");
  EXPECT_EQ(ws.Text("A3"), "粗细");  // rich text: the runs joined
  // Reading a cell that does not exist gives empty text and the kind Empty, not an error.
  EXPECT_EQ(ws.Text("Z99"), "");
  EXPECT_EQ(ws.Kind(99, 26), CellKind::Empty);
  EXPECT_EQ(ws.Merges(), (std::vector<RangeRef>{{{1, 1}, {1, 3}}}));
  // Column C gets its width from the one element that covers columns 2 to 4.
  EXPECT_DOUBLE_EQ(ws.ColumnWidth(3), 12);
  EXPECT_DOUBLE_EQ(ws.RowHeight(1), 30);
  // Zero means that the row has no height of its own; the sheet's default is not filled in here.
  EXPECT_DOUBLE_EQ(ws.RowHeight(2), 0);
  EXPECT_EQ(ws.FontOf(1, 1).name, "黑体");
  EXPECT_TRUE(ws.FontOf(1, 1).bold);
  EXPECT_EQ(book.PrintArea(ws), "汇总表!$A$1:$K$31");
  // Passing nullptr for the sheet asks for a name that belongs to the whole workbook.
  EXPECT_EQ(book.DefinedName("合计", nullptr), "汇总表!$B$2");
  EXPECT_EQ(&book.ActiveSheet(), &ws);
}

TEST(XlsxWorkbook, CellsReceiveTextAsGiven) {
  Workbook book = Workbook::FromBytes(TemplateBytes());
  Worksheet& ws = book.Sheet(0);
  // Text that looks like numbers or dates stays text; the cell keeps its format.
  const std::string texts[] = {"0123", "1e5", "2026-01-02", "=SUM(A1)", " 12 ", "<&>\"'",
                               "a\tb\nc\rd",  "\x01\x1F", "_x0041_ stays", "—℃■□土"};
  // The ten texts go to B20 to B29. Several are hard to carry in XML: control characters are not
  // allowed there, a carriage return would be read back as a line feed, and "_x0041_" looks like
  // the format's own escape for "A" yet must return unchanged.
  int row = 20;
  for (const auto& t : texts) ws.SetText(row++, 2, t);
  ws.SetText("B2", "覆盖");  // a number cell becomes text
  // Given a range, the text goes into its first cell; E4 is checked to be empty below.
  ws.SetText("D4:F4", "区域");
  ws.SetText(1, 1, "新标题");
  // Neither byte can occur in UTF-8. Each is replaced by its own U+FFFD, the three bytes EF BF BD
  // in the check below.
  ws.SetText(25, 3, std::string("bad \xFF\xFE byte"));
  Workbook back = Reopen(book);
  const Worksheet& r = back.Sheet(0);
  row = 20;
  for (const auto& t : texts) {
    EXPECT_EQ(r.Text(row, 2), t) << t;
    // The row advances here, after both checks of the same cell.
    EXPECT_EQ(r.Kind(row++, 2), CellKind::Text) << t;
  }
  EXPECT_EQ(r.Text("B2"), "覆盖");
  EXPECT_EQ(r.Kind(2, 2), CellKind::Text);
  // Changing the kind from number to text leaves the format index alone.
  EXPECT_EQ(r.Format(2, 2), 2);
  EXPECT_EQ(r.Text("D4"), "区域");
  EXPECT_EQ(r.Text("E4"), "");
  EXPECT_EQ(r.Text("A1"), "新标题");
  EXPECT_EQ(r.Format(1, 1), 1);
  EXPECT_EQ(r.Text("C25"), "bad \xEF\xBF\xBD\xEF\xBF\xBD byte");
  EXPECT_EQ(r.Text("C2"), "25");  // formulas stay
  // Rows and columns count from 1, and column 16384 is the last.
  EXPECT_THROW(ws.SetText(0, 1, "x"), OfficeError);
  EXPECT_THROW(ws.SetText(1, 16385, "x"), OfficeError);
  EXPECT_THROW(ws.SetText("A1:", "x"), OfficeError);
}

TEST(XlsxWorkbook, CopiedSheetsKeepTheirLayoutAndNames) {
  Workbook book = Workbook::FromBytes(TemplateBytes());
  Worksheet& summary = book.Sheet(0);
  summary.SetText("B5", "原样");
  // The second argument is the sheet after which the copy is placed. The references summary, c2
  // and c3 are used throughout the test, so adding a sheet must leave existing Worksheet objects
  // where they are.
  Worksheet& c2 = book.CopySheet(summary, summary);
  Worksheet& c3 = book.CopySheet(summary, summary);
  ASSERT_EQ(book.SheetCount(), 4);
  EXPECT_EQ(c2.Name(), "汇总表 (2)");
  EXPECT_EQ(c3.Name(), "汇总表 (3)");
  EXPECT_EQ(book.IndexOf(c3), 1);  // each copy directly after the template sheet
  EXPECT_EQ(book.IndexOf(c2), 2);
  // The copy gets a print area of its own, and its sheet name is quoted because it contains a
  // space and parentheses.
  EXPECT_EQ(book.PrintArea(c2), "'汇总表 (2)'!$A$1:$K$31");
  // This sheet moved from position 1 to 3, so the position stored with its print area had to
  // change with it.
  EXPECT_EQ(book.PrintArea(book.SheetNamed("sheet1")), "sheet1!$A$1:$O$150");  // moved along
  c2.SetText("B5", "副本");
  EXPECT_EQ(summary.Text("B5"), "原样");

  // Walking Next renames them; the names follow.
  book.Rename(summary, "汇总表1");
  // The order is now summary, c3, c2, sheet1: c3 becomes 汇总表2 and c2 becomes 汇总表3.
  book.Rename(*book.Next(summary), "汇总表2");
  book.Rename(*book.Next(*book.Next(summary)), "汇总表3");
  EXPECT_EQ(book.PrintArea(summary), "汇总表1!$A$1:$K$31");
  EXPECT_EQ(book.PrintArea(c3), "汇总表2!$A$1:$K$31");
  EXPECT_EQ(book.DefinedName("合计", nullptr), "汇总表1!$B$2");
  // Refused are a name in use, also when it differs only in case, a forbidden character, an empty
  // name and one longer than 31 characters.
  EXPECT_THROW(book.Rename(c2, "汇总表1"), OfficeError);
  EXPECT_THROW(book.Rename(c2, "SHEET1"), OfficeError);
  EXPECT_THROW(book.Rename(c2, "a/b"), OfficeError);
  EXPECT_THROW(book.Rename(c2, ""), OfficeError);
  EXPECT_THROW(book.Rename(c2, std::string(32, 'x')), OfficeError);
  EXPECT_NO_THROW(book.Rename(c2, "汇总表3"));  // its own name again

  Workbook back = Reopen(book);
  ASSERT_EQ(back.SheetCount(), 4);
  const Worksheet& s1 = back.Sheet(0);
  // Position 2 is c2, the sheet that was given its own text in B5.
  const Worksheet& s3 = back.Sheet(2);
  EXPECT_EQ(s3.Name(), "汇总表3");
  EXPECT_EQ(s3.Text("B5"), "副本");
  EXPECT_EQ(s3.Text("A1"), "汇总表");
  EXPECT_EQ(s3.Merges(), s1.Merges());
  EXPECT_DOUBLE_EQ(s3.ColumnWidth(2), 12);
  EXPECT_DOUBLE_EQ(s3.RowHeight(3), 20);
  EXPECT_EQ(back.PrintArea(s3), "汇总表3!$A$1:$K$31");
  // One selected tab, even though the template sheet was selected when copied.
  EXPECT_TRUE(s1.TabSelected());
  EXPECT_FALSE(s3.TabSelected());
  // Page setup, breaks and the printer settings come along; each copy has its own part.
  std::string x1 = s1.ToXml(), x3 = s3.ToXml();
  EXPECT_NE(x3.find("orientation=\"landscape\""), std::string::npos);
  EXPECT_NE(x3.find("<brk id=\"30\""), std::string::npos);
  Package pkg = Package::FromBytes(book.ToBytes());
  int printerParts = 0;
  // Each comparison adds 1 or 0, so this counts the parts in the printer settings folder.
  for (const auto& name : pkg.PartNames()) printerParts += name.find("printerSettings/") != std::string::npos;
  EXPECT_EQ(printerParts, 3);  // the template sheet's and its two copies'
}

// Copies share what they did not change with the sheet they came from: a
// change to one reaches neither the other nor the saved parts of the other.
TEST(XlsxWorkbook, CopiesChangeAlone) {
  Workbook book = Workbook::FromBytes(TemplateBytes());
  Worksheet& source = book.Sheet(0);
  Worksheet& copy = book.CopySheet(source, source);
  // The copy is changed first and the source afterwards, so sharing is tested in both directions.
  copy.Select({{3, 2}, {5, 4}});
  copy.DeleteAllCells();
  // The template names no selection, which reads as A1.
  EXPECT_EQ(source.Selection(), RangeRef::Cell(1, 1));
  EXPECT_DOUBLE_EQ(source.ColumnWidth(2), 12);
  EXPECT_DOUBLE_EQ(source.RowHeight(1), 30);
  source.Select({{2, 2}, {2, 2}});
  Workbook back = Reopen(book);
  EXPECT_EQ(back.Sheet(0).Selection(), RangeRef::Cell(2, 2));
  EXPECT_EQ(back.Sheet(0).Text("A1"), "汇总表");
  EXPECT_DOUBLE_EQ(back.Sheet(0).ColumnWidth(2), 12);
  // Deleting the cells keeps the selection made before.
  EXPECT_EQ(back.Sheet(1).Selection(), (RangeRef{{3, 2}, {5, 4}}));
  EXPECT_TRUE(back.Sheet(1).Empty());
  EXPECT_DOUBLE_EQ(back.Sheet(1).ColumnWidth(2), 0);
  // Each sheet's dimension is the range of its own cells.
  EXPECT_NE(back.Sheet(0).ToXml().find("<dimension ref=\"A1:C3\"/>"), std::string::npos);
  // An empty sheet still writes a dimension, A1.
  EXPECT_NE(back.Sheet(1).ToXml().find("<dimension ref=\"A1\"/>"), std::string::npos);
}

// A copy takes the lowest " (n)" that no sheet has, also after renames freed
// one, and names that refer to a sheet follow it through any number of renames.
TEST(XlsxWorkbook, CopyNumbersAndNamesFollowRenames) {
  Workbook book = Workbook::FromBytes(TemplateBytes());
  Worksheet& summary = book.Sheet(0);
  Worksheet& c2 = book.CopySheet(summary, summary);
  Worksheet& c3 = book.CopySheet(summary, summary);
  // Frees " (2)" while " (3)" stays in use, so the next two copies take 2 and then 4.
  book.Rename(c2, "别名");
  EXPECT_EQ(book.CopySheet(summary, c3).Name(), "汇总表 (2)");
  EXPECT_EQ(book.CopySheet(summary, c3).Name(), "汇总表 (4)");
  EXPECT_EQ(book.PrintArea(c2), "别名!$A$1:$K$31");
  // Two renames with no save between them: the defined names must follow from the second name to
  // the third as well.
  book.Rename(summary, "总");
  book.Rename(summary, "总表");
  EXPECT_EQ(book.DefinedName("合计", nullptr), "总表!$B$2");
  EXPECT_EQ(book.PrintArea(summary), "总表!$A$1:$K$31");
  EXPECT_EQ(book.PrintArea(c3), "'汇总表 (3)'!$A$1:$K$31");
  EXPECT_EQ(book.FindSheet("汇总表"), nullptr);
  EXPECT_EQ(book.FindSheet("总表"), &summary);
  Workbook back = Reopen(book);
  ASSERT_EQ(back.SheetCount(), 6);
  for (int i = 0; i < back.SheetCount(); ++i) {
    const std::string area = back.PrintArea(back.Sheet(i));
    // Compares the sheet part of each print area, the text before "!", with the name of the sheet
    // it was found for. A position that had not moved along with the insertions would give another
    // sheet's name.
    EXPECT_EQ(area.substr(0, area.find('!')), QuoteSheetName(back.Sheet(i).Name())) << i;
  }
  EXPECT_EQ(back.DefinedName("合计", nullptr), "总表!$B$2");
}

TEST(XlsxWorkbook, ActivateSelectsOneTab) {
  Workbook book = Workbook::FromBytes(TemplateBytes());
  Worksheet& data = book.Sheet(1);
  // The copy lands behind sheet1, so sheet1 keeps position 1, which the loop below expects to be
  // the one selected tab.
  book.CopySheet(data, data);
  book.Activate(data);
  Workbook back = Reopen(book);
  EXPECT_EQ(back.ActiveSheet().Name(), "sheet1");
  for (int i = 0; i < back.SheetCount(); ++i) EXPECT_EQ(back.Sheet(i).TabSelected(), i == 1) << i;
  data.Select({{1, 1}, {1, 1}});
  EXPECT_EQ(Reopen(book).Sheet(1).Selection(), RangeRef::Cell(1, 1));
  data.Select({{3, 2}, {5, 4}});
  EXPECT_EQ(Reopen(book).Sheet(1).Selection(), (RangeRef{{3, 2}, {5, 4}}));
}

TEST(XlsxWorkbook, CopyAndPasteRanges) {
  Workbook book = Workbook::FromBytes(TemplateBytes());
  Worksheet& ws = book.Sheet(0);
  ws.SetText("B3", "页内");
  // The clip covers A1:C3. Pasted at A31 it fills A31:C33, each row 30 further down.
  RangeClip clip = ws.Copy({{1, 1}, {3, 3}});
  ws.SetText("A32", "被覆盖");
  ws.Paste(clip, {31, 1});
  EXPECT_EQ(ws.Text("A31"), "汇总表");
  EXPECT_EQ(ws.Format(31, 1), 1);
  EXPECT_EQ(ws.Text("A32"), "工程名称");  // replaced
  EXPECT_EQ(ws.Text("B32"), "12.5");
  EXPECT_EQ(ws.Text("C32"), "25");  // a formula pastes as its value
  EXPECT_EQ(ws.Text("B33"), "页内");
  // Row heights are pasted too: row 31 takes the 30 pt of row 1, and row 33 the 20 pt of row 3.
  EXPECT_DOUBLE_EQ(ws.RowHeight(31), 30);
  EXPECT_DOUBLE_EQ(ws.RowHeight(33), 20);
  EXPECT_EQ(ws.Merges(), (std::vector<RangeRef>{{{1, 1}, {1, 3}}, {{31, 1}, {31, 3}}}));
  // Pasting again over the same place replaces the merged range, not doubles it.
  ws.Paste(clip, {31, 1});
  EXPECT_EQ(ws.Merges().size(), 2u);
  // The clip would cover B1:D3, which overlaps the merged A1:C1 without containing it.
  EXPECT_THROW(ws.Paste(clip, {1, 2}), OfficeError);  // would cut A1:C1 in part
  // Into another sheet of the same workbook, but not of another workbook.
  book.Sheet(1).Paste(clip, {1, 1});
  EXPECT_EQ(book.Sheet(1).Text("A1"), "汇总表");
  Workbook other = Workbook::FromBytes(TemplateBytes());
  // A clip belongs to its workbook. Even one opened from identical bytes refuses it.
  EXPECT_THROW(other.Sheet(0).Paste(clip, {40, 1}), OfficeError);
  // Three rows starting at the last row would end at 1048578.
  EXPECT_THROW(ws.Paste(clip, {1048576, 1}), OfficeError);
  Workbook back = Reopen(book);
  EXPECT_EQ(back.Sheet(0).Text("B33"), "页内");
  // The refused pastes left no merged range behind.
  EXPECT_EQ(back.Sheet(0).Merges().size(), 2u);
}

TEST(XlsxWorkbook, FontsAndDeletion) {
  Workbook book = Workbook::FromBytes(TemplateBytes());
  Worksheet& ws = book.Sheet(0);
  // Only the fields that are set take part in the change. Setting one to false switches that
  // property off, while bold is left unset and so survives.
  FontChange change;
  change.name = "宋体";
  change.size = 20;
  change.strike = false;
  change.superscript = false;
  change.subscript = false;
  change.outline = false;
  change.shadow = false;
  ws.SetFont(RangeRef::Cell(1, 1), change);
  ws.SetFont(RangeRef::Cell(5, 5), change);  // an empty cell gets the format too
  Workbook back = Reopen(book);
  Font f = back.Sheet(0).FontOf(1, 1);
  EXPECT_EQ(f.name, "宋体");
  EXPECT_DOUBLE_EQ(f.size, 20);
  EXPECT_TRUE(f.bold);  // what the change leaves alone stays
  EXPECT_FALSE(f.strike);
  EXPECT_DOUBLE_EQ(back.Sheet(0).FontOf(5, 5).size, 20);
  FontChange up;
  up.superscript = true;
  ws.SetFont({{2, 1}, {2, 2}}, up);
  EXPECT_TRUE(ws.FontOf(2, 1).superscript);
  // Both cells had format 2 and received the same change, so they get one new format between them
  // and not one each.
  EXPECT_EQ(ws.Format(2, 1), ws.Format(2, 2));  // equal formats are shared
  FontChange down;
  down.subscript = true;
  // Subscript and superscript exclude each other: setting one clears the other, although the
  // change does not mention it.
  ws.SetFont(RangeRef::Cell(2, 1), down);
  EXPECT_TRUE(ws.FontOf(2, 1).subscript);
  EXPECT_FALSE(ws.FontOf(2, 1).superscript);

  Worksheet& data = book.Sheet(1);
  data.Paste(ws.Copy({{1, 1}, {3, 3}}), {1, 1});
  // Removes cells, merged ranges and column widths. The page setup belongs to the sheet and stays,
  // as the last check shows.
  data.DeleteAllCells();
  EXPECT_TRUE(data.Empty());
  EXPECT_TRUE(data.Merges().empty());
  EXPECT_DOUBLE_EQ(data.ColumnWidth(1), 0);
  Workbook emptied = Reopen(book);
  EXPECT_TRUE(emptied.Sheet(1).Empty());
  EXPECT_NE(emptied.Sheet(1).ToXml().find("pageSetup"), std::string::npos);
}

TEST(XlsxWorkbook, RowsGrowWithTheirTextForTheWidthOfTheirMergedRange) {
  Workbook book = Workbook::FromBytes(TemplateBytes());
  Worksheet& ws = book.Sheet(0);
  // A1:C1 is 6.5 + 12 + 12 character units wide (about 160 pt): nine
  // characters of 16 pt fit on a line, and the template's 30 pt stay
  ws.SetText(1, 1, "回弹法检测强度报告");
  // One line of 16 pt needs 16 * 1.3 + 4 = 24.8 pt, less than the 30 pt the row has.
  ws.FitRowsToText(1, 1);
  EXPECT_DOUBLE_EQ(ws.RowHeight(1), 30);
  // For a cell inside a merged range MergeAt gives the whole range; for any other it gives the
  // cell itself.
  EXPECT_EQ(ws.MergeAt(1, 2), ParseRange("A1:C1"));
  EXPECT_EQ(ws.MergeAt(2, 2), RangeRef::Cell(2, 2));
  // eighteen take two lines of the merged width (not ten of column A's)
  ws.SetText(1, 1, "某某省建设工程质量安全检测中心总站");
  ws.FitRowsToText(1, 1);
  // Lines times font size times 1.3, plus 4: two lines of 16 pt give 45.6 pt.
  EXPECT_DOUBLE_EQ(ws.RowHeight(1), 2 * 16 * 1.3 + 4);
  // a cell that did not wrap wraps now; its font and border stay
  const int wrapped = ws.Format(1, 1);
  // Wrapping is part of a cell's format, so the cell moved from format 1 to another one; format 1
  // itself may be in use by other cells.
  EXPECT_NE(wrapped, 1);
  EXPECT_EQ(ws.FontOf(1, 1).name, "黑体");
  // a row of the sheet's default height in a column of the default width
  ws.SetText(5, 5, "二层楼面梁");
  ws.FitRowsToText(5, 5);
  // Column E lies outside the widths the sheet sets, so the default width is shown.
  EXPECT_DOUBLE_EQ(ws.ShownColumnWidth(5), 8.71);
  EXPECT_DOUBLE_EQ(ws.RowHeight(5), 2 * 11 * 1.3 + 4);
  // a row never shrinks, and a line break starts a line
  ws.SetText(3, 1, "短");
  ws.FitRowsToText(3, 1);
  // One line of 11 pt needs 18.3 pt, so the 20 pt stay.
  EXPECT_DOUBLE_EQ(ws.RowHeight(3), 20);
  ws.SetText(3, 2, "一\n二\n三");
  ws.FitRowsToText(3, 2);
  // Three lines of 11 pt: 46.9 pt.
  EXPECT_DOUBLE_EQ(ws.RowHeight(3), 3 * 11 * 1.3 + 4);
  // Row 4 has no height of its own. Unlike RowHeight, ShownRowHeight then gives the sheet's
  // default.
  EXPECT_DOUBLE_EQ(ws.ShownRowHeight(4), 13.5);

  const std::string path = TempDir() + "/grown.xlsx";
  book.Save(path);
  const std::string styles = Package::Open(path).Part("xl/styles.xml");
  const std::size_t xf = [&] {
    // The search starts at cellXfs because cellStyleXfs, which comes earlier, holds xf elements
    // too. Indexes count from 0, so wrapped + 1 steps lead to the wanted element.
    std::size_t at = styles.find("<cellXfs");
    for (int i = 0; i <= wrapped; ++i) at = styles.find("<xf ", at + 1);
    return at;
  }();
  // The wrapping is stored in a child of the xf element, so the text up to the closing tag is
  // searched.
  EXPECT_NE(styles.substr(xf, styles.find("</xf>", xf) - xf).find("wrapText=\"1\""), std::string::npos) << styles;
  const Json::Value heights = DumpWithOpenpyxl(path)["detail"]["汇总表"]["heights"];
  EXPECT_DOUBLE_EQ(heights["1"].asDouble(), 2 * 16 * 1.3 + 4);
  EXPECT_DOUBLE_EQ(heights["5"].asDouble(), 2 * 11 * 1.3 + 4);
}

TEST(XlsxWorkbook, PagesBetweenBreaksKeepToTheirSheetOfPaper) {
  // landscape A4 within margins of 0.75 in: 487.3 pt; a break after row 30
  Workbook book = Workbook::FromBytes(TemplateBytes());
  Worksheet& ws = book.Sheet(0);
  // Fills rows 4 to 50, which gives a first page of rows 1 to 30 and a second of rows 31 to 50.
  // The first is 428 pt high and fits.
  for (int r = 4; r <= 50; ++r) ws.SetText(r, 1, "x");
  EXPECT_FALSE(ws.KeepPagesBetweenBreaks());  // 30 + 20 + 13.5 * 28 pt
  // 456.5 pt, still under 487.3.
  ws.SetRowHeight(40, 200);                    // the second page: 13.5 * 19 + 200 pt
  EXPECT_FALSE(ws.KeepPagesBetweenBreaks());
  ws.SetRowHeight(10, 120);  // the first page: 534.5 pt, printed at 97 % of 487.3 / 534.5
  // True means that the sheet's print scale had to change; false, as above, that each page already
  // fits.
  EXPECT_TRUE(ws.KeepPagesBetweenBreaks());
  const std::string path = TempDir() + "/paged.xlsx";
  book.Save(path);
  const Json::Value sheet = DumpWithOpenpyxl(path)["detail"]["汇总表"];
  // 487.3 / 534.5 * 0.97 = 0.884, cut to whole percent.
  EXPECT_EQ(sheet["scale"].asInt(), 88);
  EXPECT_FALSE(sheet["fit_to_page"].asBool());
  EXPECT_EQ(sheet["row_breaks"][0].asInt(), 30);

  // a sheet fitted to the paper's width: its columns (6.5 + 12 * 3 + 8.71 * 21
  // units of 0.635 em of its 11 pt font, against 741.1 pt) print it at 47 %
  Package pkg = Package::FromBytes(TemplateBytes());
  std::string xml = pkg.Part("xl/worksheets/sheet1.xml");
  // Replacing zero characters inserts the text. The sheetPr element has to stand before the
  // dimension.
  xml.replace(xml.find("<dimension"), 0, "<sheetPr><pageSetUpPr fitToPage=\"1\"/></sheetPr>");
  // A fitToHeight of 0 leaves the number of pages down the sheet open, so only the width decides
  // the scale.
  xml.replace(xml.find(" r:id=\"rId1\"/>"), 0, " fitToWidth=\"1\" fitToHeight=\"0\"");
  pkg.SetPart("xl/worksheets/sheet1.xml", xml);
  Workbook fitted = Workbook::FromBytes(pkg.ToBytes());
  Worksheet& wide = fitted.Sheet(0);
  // Writing in column 25 makes the used width run from A to Y: A, the three columns of 12 units
  // and 21 of the default width.
  for (int r = 1; r <= 40; ++r) wide.SetText(r, 25, "y");
  // At 47 % the paper holds 487.3 / 0.47, about 1036 pt.
  wide.SetRowHeight(2, 600);  // 1014.5 pt: at the width's scale it fits
  EXPECT_FALSE(wide.KeepPagesBetweenBreaks());
  wide.SetRowHeight(2, 700);  // 1114.5 pt: 97 % of 487.3 / 1114.5
  EXPECT_TRUE(wide.KeepPagesBetweenBreaks());
  fitted.Save(TempDir() + "/fitted.xlsx");
  const Json::Value narrow = DumpWithOpenpyxl(TempDir() + "/fitted.xlsx")["detail"]["汇总表"];
  // 487.3 / 1114.5 * 0.97 = 0.424.
  EXPECT_EQ(narrow["scale"].asInt(), 42);
  // Fitting to the width is switched off, because it would take precedence over the fixed scale.
  EXPECT_FALSE(narrow["fit_to_page"].asBool());
}

TEST(XlsxWorkbook, SavedPackage) {
  // The function called in place writes the template to disk first, since FromTemplate takes a
  // path.
  Workbook book = Workbook::FromTemplate([] {
    const std::string path = TempDir() + "/t.xltx";
    plat::WriteFileSafely(path, TemplateBytes());
    return path;
  }());
  Package asBook = Package::FromBytes(book.ToBytes());
  EXPECT_EQ(asBook.ContentType("xl/workbook.xml"),
            "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml");
  // The calculation chain goes together with its relationship; one left without the other would
  // point at a missing part.
  EXPECT_FALSE(asBook.Has("xl/calcChain.xml"));
  EXPECT_EQ(asBook.Rels("xl/workbook.xml").ByType("/calcChain"), nullptr);
  // The list of sheet titles is removed, as renames and copies would make it wrong, while the
  // other properties stay.
  EXPECT_EQ(asBook.Part("docProps/app.xml").find("TitlesOfParts"), std::string::npos);
  EXPECT_NE(asBook.Part("docProps/app.xml").find("<Application>Test</Application>"), std::string::npos);
  // The argument true keeps the template type; without it the main part is written as an ordinary
  // workbook.
  Package asTemplate = Package::FromBytes(book.ToBytes(true));
  EXPECT_EQ(asTemplate.ContentType("xl/workbook.xml"),
            "application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml");

  // The safe save: a target that cannot be written leaves the earlier file.
  const std::string path = TempDir() + "/saved.xlsx";
  book.Sheet(0).SetText("A1", "第一次");
  book.Save(path);
  book.Sheet(0).SetText("A1", "第二次");
  // Without write permission no new file can be made in the folder, but saved.xlsx can still be
  // opened and read.
  std::filesystem::permissions(TempDir(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  if (::access(TempDir().c_str(), W_OK) != 0) {  // not when the tests run as root
    EXPECT_THROW(book.Save(path), plat::FileFailure);
    EXPECT_EQ(Workbook::Open(path).Sheet(0).Text("A1"), "第一次");
  }
  // Has to be undone before the folder is used again: other tests save into it, and it is removed
  // at exit.
  std::filesystem::permissions(TempDir(), std::filesystem::perms::owner_all);
  EXPECT_THROW(book.Save(TempDir() + "/missing/x.xlsx"), plat::FileFailure);
  EXPECT_EQ(Workbook::Open(path).Sheet(0).Text("A1"), "第一次");
}

TEST(XlsxWorkbook, RefusesWhatIsNotAWorkbook) {
  EXPECT_THROW(Workbook::FromBytes("not a zip"), OfficeError);
  EXPECT_THROW(Workbook::Open(TempDir() + "/none.xltx"), OfficeError);
  // A word-processing package is not a workbook.
  EXPECT_THROW(Workbook::FromBytes(TemplateBytes("application/vnd.openxmlformats-officedocument."
                                                 "wordprocessingml.document.main+xml")),
               OfficeError);
  // Gives the template with one part replaced, or removed when the text is empty. Everything else
  // stays valid, so a refusal comes from that part alone.
  auto damaged = [](const std::string& part, const std::string& xml) {
    Package pkg = Package::FromBytes(TemplateBytes());
    if (xml.empty()) pkg.RemovePart(part);
    else pkg.SetPart(part, xml);
    return pkg.ToBytes();
  };
  // Among the cases are a missing part, rows out of order, a cell whose name does not match its
  // row, an unreadable merged range, unclosed XML and a missing sheetData. Each must end in
  // OfficeError, whichever layer notices it.
  const std::pair<const char*, const char*> cases[] = {
      {"xl/worksheets/sheet2.xml", ""},
      {"xl/worksheets/sheet2.xml", "<worksheet><sheetData><row r=\"2\"/><row r=\"1\"/></sheetData></worksheet>"},
      {"xl/worksheets/sheet2.xml", "<worksheet><sheetData><row r=\"1\"><c r=\"B2\"/></row></sheetData></worksheet>"},
      {"xl/worksheets/sheet2.xml", "<worksheet><sheetData/><mergeCells><mergeCell ref=\"A\"/></mergeCells></worksheet>"},
      {"xl/worksheets/sheet2.xml", "<worksheet><sheetData>"},
      {"xl/worksheets/sheet2.xml", "<worksheet/>"},
      // names the writer marks its own places with, standing in the part already
      {"xl/worksheets/sheet2.xml", "<worksheet><cols><xlsx.sheetData/></cols><sheetData/></worksheet>"},
      {"xl/worksheets/sheet2.xml", "<worksheet><sheetData/><xlsx.mergeCells/><mergeCells/></worksheet>"},
      {"xl/worksheets/sheet2.xml",
       "<worksheet><dimension ref=\"A1\"/><sheetPr codeName=\"xlsx.dimension\"/><sheetData/></worksheet>"},
      {"xl/sharedStrings.xml", "<sst><si>"},
      {"xl/styles.xml", "<notStyles/>"},
      {"xl/workbook.xml", "<workbook/>"},
      // two sheets of one part, and two of one name
      {"xl/workbook.xml", "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                          "<sheets><sheet name=\"a\" sheetId=\"1\" r:id=\"rId1\"/>"
                          "<sheet name=\"b\" sheetId=\"2\" r:id=\"rId1\"/></sheets></workbook>"},
      {"xl/workbook.xml", "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                          "<sheets><sheet name=\"a\" sheetId=\"1\" r:id=\"rId1\"/>"
                          "<sheet name=\"A\" sheetId=\"2\" r:id=\"rId2\"/></sheets></workbook>"},
  };
  for (const auto& [part, xml] : cases) EXPECT_THROW(Workbook::FromBytes(damaged(part, xml)), OfficeError) << xml;
}

TEST(XlsxWorkbook, OpenpyxlReadsWhatWeWrite) {
  Workbook book = Workbook::FromBytes(TemplateBytes());
  Worksheet& s = book.Sheet(0);
  book.CopySheet(s, s);
  book.Rename(s, "汇总表1");
  // Position 1 is the copy, placed directly after its source.
  book.Rename(book.Sheet(1), "汇总表2");
  book.Sheet(1).SetText(5, 2, "0012");
  book.Activate(book.Sheet(1));
  const std::string path = TempDir() + "/openpyxl.xlsx";
  book.Save(path);
  Json::Value v = DumpWithOpenpyxl(path);
  EXPECT_EQ(v["active"].asString(), "汇总表2");
  ASSERT_EQ(v["sheets"].size(), 3u);
  const Json::Value& d = v["detail"]["汇总表2"];
  // The dump gives a cell as its value followed by its type; "s" is a string, so the leading zeros
  // were kept.
  EXPECT_EQ(d["cells"]["B5"][0].asString(), "0012");
  EXPECT_EQ(d["cells"]["B5"][1].asString(), "s");
  EXPECT_EQ(d["cells"]["A1"][0].asString(), "汇总表");
  EXPECT_EQ(d["merges"][0].asString(), "A1:C1");
  EXPECT_TRUE(d["print_area"].asString().ends_with("$A$1:$K$31"));  // the copy's own print area
  EXPECT_EQ(d["orientation"].asString(), "landscape");
  EXPECT_DOUBLE_EQ(d["heights"]["1"].asDouble(), 30);
  // The source was the selected tab in the template, and activating the copy moved the mark.
  EXPECT_TRUE(d["selected"].asBool());
  EXPECT_FALSE(v["detail"]["汇总表1"]["selected"].asBool());
}
