#include "formats/TableWalk.h"

#include "Report.h"
#include "docx/Body.h"

namespace report {

using office::docx::Unit;

void TypeCells(office::docx::Selection& s, std::initializer_list<std::string> texts) {
  bool first = true;
  for (const std::string& text : texts) {
    if (!first) s.MoveRight(Unit::Cell);
    first = false;
    s.TypeText(text);
  }
}

void CopyFirstPage(office::docx::Selection& s) {
  s.WholeStory();
  s.Copy();
  s.EndKey(Unit::Story);
}

void AppendPageCopy(office::docx::Selection& s) {
  s.EndKey(Unit::Story);
  s.InsertBreak(office::docx::BreakType::Page);
  s.Paste();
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
    t.Fail(std::string("the walk from the end of the document fails: ") + e.what());
  }
}

}  // namespace report
