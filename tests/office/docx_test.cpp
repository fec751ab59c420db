// The Word selection model: lines, cells, typing, collapsing, fonts,
// bookmarks, tables, fields, copy and paste, page breaks, on small documents
// built in the test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include <filesystem>
#include <fstream>

#include "docx/Body.h"
#include "docx/Document.h"
#include "opc/Package.h"

using office::OfficeError;
using office::docx::BreakType;
using office::docx::Document;
using office::docx::HeightRule;
using office::docx::Unit;

namespace {

const char* kDocType = "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
const char* kTemplateType = "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml";

std::string PackageOf(const std::string& body, const char* type = kDocType) {
  office::Package pkg;
  pkg.SetDefault("xml", "application/xml");
  pkg.SetDefault("rels", "application/vnd.openxmlformats-package.relationships+xml");
  office::Relationships root;
  root.Add("http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument", "word/document.xml");
  pkg.SetRels("", root);
  pkg.SetPart("word/document.xml",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
              "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>" +
                  body + "<w:sectPr/></w:body></w:document>",
              type);
  return pkg.ToBytes();
}

std::unique_ptr<Document> Doc(const std::string& body) { return Document::FromBytes(PackageOf(body)); }

// A run with a text.
std::string R(const std::string& text) { return "<w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r>"; }
// A paragraph with a text, or with content given as XML (starting with "<").
std::string P(const std::string& content, const std::string& pPr = "") {
  return "<w:p>" + pPr + (content.empty() || content[0] == '<' ? content : R(content)) + "</w:p>";
}
std::string Cell(const std::string& inner, int span = 1) {
  std::string pr = span > 1 ? "<w:tcPr><w:gridSpan w:val=\"" + std::to_string(span) + "\"/></w:tcPr>" : "";
  return "<w:tc>" + pr + inner + "</w:tc>";
}
// A table whose cells read "<prefix>r,c".
std::string Table(int rows, int cols, const std::string& prefix = "") {
  std::string s = "<w:tbl><w:tblPr/><w:tblGrid>";
  for (int c = 0; c < cols; ++c) s += "<w:gridCol w:w=\"1000\"/>";
  s += "</w:tblGrid>";
  for (int r = 1; r <= rows; ++r) {
    s += "<w:tr>";
    for (int c = 1; c <= cols; ++c) s += Cell(P(prefix + std::to_string(r) + "," + std::to_string(c)));
    s += "</w:tr>";
  }
  return s + "</w:tbl>";
}
std::string Bookmark(const std::string& name, int id, const std::string& text) {
  const std::string i = std::to_string(id);
  return "<w:bookmarkStart w:id=\"" + i + "\" w:name=\"" + name + "\"/>" +
         (text.empty() ? "" : "<w:r><w:t>" + text + "</w:t></w:r>") + "<w:bookmarkEnd w:id=\"" + i + "\"/>";
}

// The text of the selection's paragraph (or of its selected cell).
std::string Here(Document& d) {
  auto& s = d.GetSelection();
  if (s.IsCells()) return office::docx::Cell(&d, s.GetRange().start.para.parent()).Text();
  return office::docx::body::ParaText(s.GetRange().start.para);
}

}  // namespace

TEST(DocxLines, ParagraphsRowsAndTheBlocksAroundATable) {
  auto d = Doc(P("above") + Table(3, 3) + P("below") + P("last"));
  auto& s = d->GetSelection();
  EXPECT_EQ(Here(*d), "above");
  EXPECT_EQ(s.MoveDown(Unit::Line), 1);
  EXPECT_EQ(Here(*d), "1,1");  // a table is entered in its first column
  s.MoveRight(Unit::Cell, 2);
  EXPECT_EQ(Here(*d), "1,3");
  s.MoveDown(Unit::Line);
  EXPECT_EQ(Here(*d), "2,3");  // the same grid column, one row down
  EXPECT_EQ(s.MoveDown(Unit::Line, 2), 2);
  EXPECT_EQ(Here(*d), "below");  // past the last row: the block after the table
  EXPECT_EQ(s.MoveDown(Unit::Line, 5), 1);  // stops at the end of the document
  EXPECT_EQ(Here(*d), "last");
  EXPECT_EQ(s.MoveUp(Unit::Line, 2), 2);
  EXPECT_EQ(Here(*d), "3,1");  // into the table's last row from below
  EXPECT_EQ(s.MoveUp(Unit::Line, 9), 3);
  EXPECT_EQ(Here(*d), "above");
  EXPECT_EQ(s.MoveUp(Unit::Line), 0);
}

TEST(DocxLines, MergedCellsAndCellsWithSeveralParagraphs) {
  const std::string t = "<w:tbl><w:tblPr/><w:tblGrid><w:gridCol/><w:gridCol/><w:gridCol/></w:tblGrid>"
                        "<w:tr>" + Cell(P("wide"), 2) + Cell(P("r1c3")) + "</w:tr>"
                        "<w:tr>" + Cell(P("a")) + Cell(P("b1") + P("b2")) + Cell(P("c")) + "</w:tr>"
                        "<w:tr>" + Cell(P("x")) + Cell(P("y"), 2) + "</w:tr></w:tbl>";
  auto d = Doc(P("") + t + P(""));
  auto& s = d->GetSelection();
  s.MoveDown(Unit::Line);
  s.MoveRight(Unit::Cell, 3);  // row 2, second cell (grid column 1)
  EXPECT_EQ(Here(*d), "b1\nb2");
  s.MoveUp(Unit::Line);
  EXPECT_EQ(Here(*d), "b1");  // from the selection's end (b2), the line above is b1
  s.MoveUp(Unit::Line);
  EXPECT_EQ(Here(*d), "wide");  // the cell that covers grid column 1
  s.MoveDown(Unit::Line);
  EXPECT_EQ(Here(*d), "a");  // from "wide" (column 0)
  s.MoveRight(Unit::Cell);
  s.MoveLeft(Unit::Character);  // into b1
  s.MoveDown(Unit::Line);
  EXPECT_EQ(Here(*d), "b2");  // the next paragraph of the same cell
  s.MoveDown(Unit::Line);
  EXPECT_EQ(Here(*d), "y");
}

TEST(DocxCells, MovesWrapAtRowEndsAndStopAtTheTableEdge) {
  auto d = Doc(P("") + Table(2, 2) + P(""));
  auto& s = d->GetSelection();
  s.MoveDown(Unit::Line);
  EXPECT_EQ(s.MoveRight(Unit::Cell), 1);
  EXPECT_TRUE(s.IsCells());
  EXPECT_EQ(Here(*d), "1,2");
  s.MoveRight(Unit::Cell);
  EXPECT_EQ(Here(*d), "2,1");  // wrapped to the next row
  EXPECT_EQ(s.MoveRight(Unit::Cell, 5), 1);
  EXPECT_EQ(Here(*d), "2,2");  // the edge
  s.MoveLeft(Unit::Cell, 2);
  EXPECT_EQ(Here(*d), "1,2");  // back across the row end
  EXPECT_EQ(s.MoveLeft(Unit::Cell, 3), 1);
  EXPECT_EQ(Here(*d), "1,1");
  // outside a table a cell move does nothing
  s.EndKey(Unit::Story);
  EXPECT_EQ(s.MoveRight(Unit::Cell), 0);
  EXPECT_TRUE(s.IsCollapsed());
}

TEST(DocxTyping, ReplacesTheSelectionAndCollapsesAfterIt) {
  auto d = Doc(Table(1, 2) + P("x" ) + P("tail", "<w:pPr><w:jc w:val=\"center\"/></w:pPr>"));
  auto& s = d->GetSelection();
  s.MoveRight(Unit::Cell);  // selects cell 1,2
  s.TypeText("new");
  EXPECT_TRUE(s.IsCollapsed());
  EXPECT_EQ(d->Tables()[0].CellAt(1, 2).Text(), "new");  // the cell stays a cell
  EXPECT_EQ(d->Tables()[0].CellCount(1), 2);
  s.TypeText("er");
  EXPECT_EQ(d->Tables()[0].CellAt(1, 2).Text(), "newer");
  // CR LF and a lone CR are paragraph breaks that keep the paragraph's properties
  s.EndKey(Unit::Story);
  s.TypeText("1\r\n2\r3");
  const auto paras = d->Paragraphs();
  ASSERT_GE(paras.size(), 3u);
  EXPECT_EQ(paras[paras.size() - 3], "tail1");
  EXPECT_EQ(paras[paras.size() - 2], "2");
  EXPECT_EQ(paras.back(), "3");
  pugi::xml_node last = d->GetSelection().GetRange().start.para;
  EXPECT_STREQ(last.child("w:pPr").child("w:jc").attribute("w:val").value(), "center");
  EXPECT_EQ(d->GetSelection().GetRange().start.offset, 1);
}

TEST(DocxCollapsing, TablesRowsAndVerticalMovesFromTheEnd) {
  auto d = Doc(P("") + Table(3, 3) + P("after"));
  auto& s = d->GetSelection();
  s.MoveDown(Unit::Line);
  s.Tables(1).Select();
  s.MoveLeft(Unit::Character);
  EXPECT_TRUE(s.IsCollapsed());
  EXPECT_EQ(Here(*d), "1,1");
  EXPECT_EQ(s.GetRange().start.offset, 0);
  // a selected row: a cell move to the left selects its first cell
  s.MoveDown(Unit::Line);
  s.SelectRow();
  EXPECT_EQ(s.MoveLeft(Unit::Cell), 1);
  EXPECT_EQ(Here(*d), "2,1");
  // HomeKey/EndKey by row
  s.MoveRight(Unit::Cell);
  s.EndKey(Unit::Row);
  EXPECT_EQ(Here(*d), "2,3");
  EXPECT_EQ(s.GetRange().start.offset, 3);
  s.HomeKey(Unit::Row);
  EXPECT_EQ(Here(*d), "2,1");
  EXPECT_EQ(s.GetRange().start.offset, 0);
  // a vertical move starts from the selection's end
  s.Tables(1).Select();
  s.MoveDown(Unit::Line);
  EXPECT_EQ(Here(*d), "after");
}

TEST(DocxFonts, PendingOnACollapsedSelectionAppliedToARange) {
  auto d = Doc(P(R("ab") + Bookmark("mark", 1, "XY") + R("cd")));
  auto& s = d->GetSelection();
  s.SetFontSize(10.5);
  s.SetFontName("宋体");
  s.TypeText("T");
  pugi::xml_node run = d->Body().find_node([](pugi::xml_node n) {
    return std::string_view(n.name()) == "w:t" && std::string_view(n.text().get()) == "T";
  }).parent();
  EXPECT_STREQ(run.child("w:rPr").child("w:sz").attribute("w:val").value(), "21");
  EXPECT_STREQ(run.child("w:rPr").child("w:rFonts").attribute("w:eastAsia").value(), "宋体");
  // the pending font is dropped when the selection moves
  s.SetBold(true);
  s.MoveRight(Unit::Character);
  s.TypeText("U");
  run = d->Body().find_node([](pugi::xml_node n) {
    return std::string_view(n.name()) == "w:t" && std::string_view(n.text().get()) == "U";
  }).parent();
  EXPECT_FALSE(run.child("w:rPr").child("w:b"));
  // on a range the runs are formatted, and nothing else
  s.SelectBookmark("mark");
  s.SetBold(true);
  int bold = 0;
  for (auto x : d->Body().select_nodes(".//w:r[w:rPr/w:b]")) {
    EXPECT_EQ(office::docx::body::ContentText(x.node()), "XY");
    ++bold;
  }
  EXPECT_EQ(bold, 1);
  EXPECT_EQ(d->Text(), "TaUb" "XY" "cd");
}

TEST(DocxBookmarks, TypingOverABookmarkKeepsItAtTheStartOfTheNewText) {
  auto d = Doc(P(R("名称：") + Bookmark("工程名称", 7, "XXXX")) + P(Bookmark("空", 8, "")));
  auto& s = d->GetSelection();
  s.SelectBookmark("工程名称");
  EXPECT_FALSE(s.IsCollapsed());
  s.TypeText("某某大厦");
  EXPECT_EQ(d->Paragraphs()[0], "名称：某某大厦");
  EXPECT_TRUE(d->HasBookmark("工程名称"));
  EXPECT_EQ(d->TextAtBookmark("工程名称"), "某某大厦");
  s.SelectBookmark("工程名称");
  EXPECT_TRUE(s.IsCollapsed());
  // typing again at the collapsed bookmark goes before the earlier text
  s.SelectBookmark("空");
  s.TypeText("a");
  s.TypeText("b");
  EXPECT_EQ(d->TextAtBookmark("空"), "ab");
  EXPECT_THROW(s.SelectBookmark("没有"), OfficeError);
  EXPECT_EQ(d->Paragraphs()[1], "ab");  // the failed selection changed nothing
}

TEST(DocxTables, AddReplacesAnEmptyParagraphAndSelectsTheFirstCell) {
  auto d = Doc(P("before") + P(Bookmark("here", 1, "")) + Table(1, 1, "t"));
  auto& s = d->GetSelection();
  s.SelectBookmark("here");
  s.SetFontSize(10.5);
  auto t = d->AddTable(s.GetRange(), 3, 5);
  EXPECT_TRUE(s.IsCells());
  EXPECT_EQ(t.RowCount(), 3);
  EXPECT_EQ(t.CellCount(2), 5);
  ASSERT_EQ(d->Tables().size(), 2u);
  // a paragraph separates the new table from the next one
  pugi::xml_node after = t.Xml().next_sibling();
  EXPECT_STREQ(after.name(), "w:p");
  EXPECT_TRUE(d->HasBookmark("here"));  // moved into the table
  s.TypeText("首");
  EXPECT_EQ(t.CellAt(1, 1).Text(), "首");
  t.CellAt(2, 3).SetText("x");
  EXPECT_EQ(t.CellAt(2, 3).Text(), "x");
  // the pending size went into the cells' paragraphs
  pugi::xml_node run = t.CellAt(2, 3).Xml().find_node([](pugi::xml_node n) { return std::string_view(n.name()) == "w:r"; });
  EXPECT_STREQ(run.child("w:rPr").child("w:sz").attribute("w:val").value(), "21");
  office::docx::TableBorders borders;
  t.SetBorders(borders);
  pugi::xml_node b = t.Xml().child("w:tblPr").child("w:tblBorders");
  EXPECT_STREQ(b.child("w:top").attribute("w:sz").value(), "12");
  EXPECT_STREQ(b.child("w:insideH").attribute("w:sz").value(), "6");
  EXPECT_THROW(t.CellAt(4, 1), OfficeError);
}

TEST(DocxTables, InsertedRowsCopyTheRowStructureAndAreSelected) {
  const std::string row =
      "<w:tr><w:trPr><w:trHeight w:val=\"400\"/></w:trPr>" + Cell(P("1")) +
      Cell("<w:p><w:pPr><w:jc w:val=\"center\"/><w:rPr><w:sz w:val=\"21\"/></w:rPr></w:pPr>" + Bookmark("检测结果", 3, "") +
           "<w:r><w:t>以下空白</w:t></w:r></w:p>", 2) +
      "</w:tr>";
  auto d = Doc(P("") + "<w:tbl><w:tblPr/><w:tblGrid><w:gridCol/><w:gridCol/><w:gridCol/></w:tblGrid>" + row +
               "</w:tbl>" + P(""));
  auto& s = d->GetSelection();
  s.SelectBookmark("检测结果");
  s.InsertRowsAbove(4);
  EXPECT_TRUE(s.IsCells());
  EXPECT_EQ(s.GetRows().Count(), 4);
  s.GetRows().SetHeightRule(HeightRule::Exactly);
  s.GetRows().SetHeight(22.8);
  auto t = s.Tables(1);
  EXPECT_EQ(t.RowCount(), 5);
  EXPECT_EQ(t.CellCount(1), 2);
  EXPECT_EQ(t.CellAt(1, 2).Text(), "");
  EXPECT_EQ(t.CellAt(5, 2).Text(), "以下空白");
  pugi::xml_node h = t.Xml().child("w:tr").child("w:trPr").child("w:trHeight");
  EXPECT_STREQ(h.attribute("w:val").value(), "456");
  EXPECT_STREQ(h.attribute("w:hRule").value(), "exact");
  EXPECT_EQ(d->BookmarkNames().size(), 1u);  // the bookmark is not copied
  // writing starts in the first cell of the first new row
  s.MoveLeft(Unit::Cell);
  s.TypeText("A");
  s.MoveRight(Unit::Cell);
  s.TypeText("B");
  s.MoveDown(Unit::Line);
  s.HomeKey(Unit::Row);
  s.TypeText("C");
  EXPECT_EQ(t.CellAt(1, 1).Text(), "A");
  EXPECT_EQ(t.CellAt(1, 2).Text(), "B");
  EXPECT_EQ(t.CellAt(2, 1).Text(), "C");
  // typed text in a new row keeps the row's paragraph-mark font
  pugi::xml_node run = t.CellAt(1, 2).Xml().find_node([](pugi::xml_node n) { return std::string_view(n.name()) == "w:r"; });
  EXPECT_STREQ(run.child("w:rPr").child("w:sz").attribute("w:val").value(), "21");
  // InsertRows is the same; Tables(1) outside a table fails
  s.EndKey(Unit::Story);
  EXPECT_THROW(s.Tables(1), OfficeError);
  EXPECT_THROW(s.InsertRows(1), OfficeError);
}

TEST(DocxFields, FieldsGoAtTheSelectionAndAskForAnUpdate) {
  auto d = Doc(P(Bookmark("页码", 1, "")));
  auto& s = d->GetSelection();
  s.SelectBookmark("页码");
  s.TypeText("共");
  d->AddField(s.GetRange(), "NUMPAGES  ", true);
  s.TypeText("页，第");
  d->AddField(s.GetRange(), "PAGE  ", true);
  s.TypeText("页");
  EXPECT_EQ(d->Paragraphs()[0], "共1页，第1页");
  EXPECT_TRUE(d->UpdatesFieldsOnOpen());
  auto instr = d->Body().select_nodes(".//w:instrText");
  ASSERT_EQ(instr.size(), 2u);
  EXPECT_EQ(std::string(instr[0].node().text().get()), " NUMPAGES  \\* MERGEFORMAT ");
  // the saved package carries the setting
  office::Package pkg = office::Package::FromBytes(d->ToBytes());
  EXPECT_NE(pkg.Part("word/settings.xml").find("<w:updateFields w:val=\"true\"/>"), std::string::npos);
  EXPECT_EQ(pkg.ContentType("word/settings.xml"),
            "application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml");
}

TEST(DocxCopyPaste, PagesOfTheWholeStoryAndBrowserPrevious) {
  auto d = Doc(P(R("head ") + Bookmark("b", 1, "")) + Table(2, 2) + P("foot"));
  auto& s = d->GetSelection();
  s.SelectBookmark("b");
  s.TypeText("filled");
  s.WholeStory();
  s.Copy();
  s.EndKey(Unit::Story);
  for (int page = 2; page <= 3; ++page) {
    s.EndKey(Unit::Story);
    s.InsertBreak(BreakType::Page);
    s.Paste();
  }
  EXPECT_EQ(d->ExplicitPageCount(), 3);
  EXPECT_EQ(d->Tables().size(), 3u);
  EXPECT_EQ(d->BookmarkNames().size(), 1u);  // copies carry no bookmarks
  const auto paras = d->Paragraphs();
  EXPECT_EQ(paras.back(), "foot");
  EXPECT_EQ(std::count(paras.begin(), paras.end(), "head filled"), 3);
  // the pasted page has the same lines from its end as the first
  s.MoveUp(Unit::Line, 2);
  s.Tables(1).Select();
  EXPECT_EQ(s.Tables(1).Xml(), d->Tables()[2].Xml());
  // BrowserPrevious: the start of the current page, then of the one before
  s.EndKey(Unit::Story);
  s.BrowserPrevious();
  EXPECT_EQ(Here(*d), "head filled");
  const auto page3 = s.GetRange().start;
  s.BrowserPrevious();
  EXPECT_FALSE(s.GetRange().start == page3);
  EXPECT_EQ(Here(*d), "head filled");
  s.BrowserPrevious();
  s.BrowserPrevious();
  EXPECT_EQ(s.GetRange().start.para, d->Body().child("w:p"));  // the document's start
}

TEST(DocxEditing, DeleteSymbolsAndTableRemoval) {
  auto d = Doc(P(R("ab") + Bookmark("mark", 1, "*") + R("cd")) + Table(1, 2) + P("z"));
  auto& s = d->GetSelection();
  s.SelectBookmark("mark");
  s.Delete(Unit::Character, 1);
  EXPECT_EQ(d->Paragraphs()[0], "abcd");
  s.Delete(Unit::Character, 1);  // collapsed: the next character
  EXPECT_EQ(d->Paragraphs()[0], "abd");
  s.InsertSymbol("Wingdings", -3842);
  pugi::xml_node sym = d->Body().find_node([](pugi::xml_node n) { return std::string_view(n.name()) == "w:sym"; });
  EXPECT_STREQ(sym.attribute("w:char").value(), "F0FE");
  EXPECT_STREQ(sym.attribute("w:font").value(), "Wingdings");
  s.MoveDown(Unit::Line);
  s.Tables(1).Delete();
  EXPECT_TRUE(d->Tables().empty());
  EXPECT_EQ(Here(*d), "z");
}

TEST(DocxDocument, TemplatesSaveAsDocumentsAndTheTracerSeesEachText) {
  namespace fs = std::filesystem;
  auto d = Document::FromBytes(PackageOf(P(Bookmark("名", 1, "")) + Table(1, 2), kTemplateType));
  std::vector<office::docx::TraceEvent> events;
  d->SetTracer([&](const office::docx::TraceEvent& e) { events.push_back(e); });
  auto& s = d->GetSelection();
  s.SelectBookmark("名");
  s.TypeText("甲");
  s.MoveDown(Unit::Line);
  s.MoveRight(Unit::Cell);
  s.TypeText("乙");
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].text, "甲");
  EXPECT_EQ(events[0].where, "¶1 at 名");
  EXPECT_EQ(events[1].where, "¶3 table 1 row 1 cell 2");
  const fs::path dir = fs::temp_directory_path() / ("docx_test_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string path = (dir / "out.docx").string();
  d->SaveAs(path);
  auto back = Document::Open(path);
  EXPECT_EQ(back->Tables()[0].CellAt(1, 2).Text(), "乙");
  EXPECT_EQ(office::Package::Open(path).ContentType("word/document.xml"), kDocType);
  // a save into a folder that cannot be written leaves the earlier file
  EXPECT_ANY_THROW(d->SaveAs((dir / "no/such/folder/x.docx").string()));
  fs::remove_all(dir);
  // not a Word document
  office::Package other = office::Package::FromBytes(PackageOf(P("")));
  other.SetOverride("word/document.xml", "application/xml");
  EXPECT_THROW(Document::FromBytes(other.ToBytes()), OfficeError);
}
