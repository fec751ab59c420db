#include "PageCopy.h"

#include "Report.h"

namespace report {

using office::docx::Unit;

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

void FillBookmarks(office::docx::Selection& s, const BookmarkTexts& texts) {
  for (const auto& entry : texts) {
    Step([&] { s.SelectBookmark(entry.first); });
    Step([&] { s.TypeText(entry.second); });
  }
}

void TypeCells(office::docx::Selection& s, const std::vector<std::string>& texts) {
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) s.MoveRight(Unit::Cell);
    s.TypeText(texts[i]);
  }
}

int PagesFor(int n, int perPage) { return n <= 0 ? 0 : (n + perPage - 1) / perPage; }

int CountMembers(const std::string& dataFile, bool (*counts)(const Member&)) {
  DataReader reader(dataFile);
  Header h;
  reader.ReadHeader(h);
  int found = 0;
  Member m;
  for (int left = h.m_CompCount; reader.NextMember(m, left, counts);) ++found;
  return found;
}

FirstRecords ReadFirstRecords(const std::string& dataFile) {
  FirstRecords r;
  Step([&] {
    DataReader reader(dataFile);
    reader.ReadHeader(r.header);
    reader.ReadMemberRecord(r.first);
  });
  return r;
}

}  // namespace report
