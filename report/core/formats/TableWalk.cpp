/*
 * Two fillers of member tables and one check of a template's table. Each filler opens its own
 * reader on the data file, takes its row count from c.Values().listed and pulls that many members
 * in file order, while the caller's callbacks do the typing. Neither filler moves the selection
 * between rows, so a callback must leave it where the next row begins.
 */
#include "formats/TableWalk.h"

#include "HTFile.h"
#include "Report.h"
#include "docx/Body.h"

namespace report {

using office::docx::Unit;

void NextNonzeroMember(DataReader& reader, Member& m, int& left) {
  if (!reader.NextMember(m, left, ValidNonzero))
    throw DataFormatError("fewer valid members than the header counts");
}

void WriteGrowingRows(ReportContext& c, int templateRows, const MemberRow& row, bool aboveLastRow) {
  DataReader reader(c.dataFileName);
  Header h;
  reader.ReadHeader(h);
  const StrengthBounds& bounds = c.Bounds();
  const int n = c.Values().listed;
  auto& s = c.Sel();
  // With 3 template rows and n = 5, two rows are inserted; with n = 2 none are, and the third row
  // gets no member. Insertion comes first because the selection must end at the first result row.
  if (n > templateRows) {
    s.SelectBookmark("检测结果");
    if (aboveLastRow) s.MoveUp(Unit::Line, 1);
    s.InsertRows(n - templateRows);
  }
  s.SelectBookmark("结果开始");
  int left = h.m_CompCount;
  Member m;
  for (int i = 1; i <= n; ++i) {
    NextNonzeroMember(reader, m, left);
    row(i, n, m, bounds);
  }
}

void WritePagedRows(ReportContext& c, int perPage, const PageEntry& enterPage, const PageSlot& slot) {
  DataReader reader(c.dataFileName);
  Header h;
  reader.ReadHeader(h);
  const int n = c.Values().listed;
  // Rounds up: 11 members at 5 a page give (11 + 4) / 5 = 3 pages. With n = 0 neither callback
  // runs.
  const int pages = n > 0 ? (n + perPage - 1) / perPage : 0;
  const StrengthBounds& bounds = c.Bounds();
  int left = h.m_CompCount;
  Member m;
  for (int p = 1; p <= pages; ++p) {
    if (p > 1) AppendPageCopy(c.Sel());
    enterPage(p, pages);
    for (int i = 1; i <= perPage; ++i) {
      const int s = (p - 1) * perPage + i;
      // Slots 12 to 15 of that third page get a null member; reading on for them could throw.
      if (s > n) {
        slot(s, nullptr, bounds);
        continue;
      }
      NextNonzeroMember(reader, m, left);
      slot(s, &m, bounds);
    }
  }
}

void RequireTableRowsFromEnd(TemplateLint& t, int up, int rowsDown, int count, int cells) {
  namespace body = office::docx::body;
  try {
    auto& s = t.Doc().GetSelection();
    s.EndKey(Unit::Story);
    s.MoveUp(Unit::Line, up);
    s.Tables(1).Select();
    s.MoveLeft(Unit::Character, 1);
    s.MoveDown(Unit::Line, rowsDown);
    pugi::xml_node tc = body::EnclosingCell(s.GetRange().start.para);
    for (int i = 0; i < count; ++i) {
      pugi::xml_node tr = tc ? tc.parent() : pugi::xml_node();
      // The index counts from 1, so rowsDown = 13 expects row 14 first. Checking it each time also
      // catches a line move that does not advance exactly one row.
      if (!tr || body::IndexOf(tr) != rowsDown + 1 + i)
        return t.Fail("the member rows are not " + std::to_string(rowsDown) + " lines below the table's first row");
      int n = 0;
      for (pugi::xml_node c = body::FirstCell(tr); c; c = body::NextCell(c)) ++n;
      if (n != cells)
        return t.Fail("member row " + std::to_string(i + 1) + " has " + std::to_string(n) + " cells, not " +
                      std::to_string(cells));
      s.MoveDown(Unit::Line, 1);
      tc = body::EnclosingCell(s.GetRange().start.para);
    }
  } catch (const std::exception& e) {
    t.Fail(std::string("the walk from the end of the document fails: ") + plat::CauseOf(e));
  }
}

}  // namespace report
