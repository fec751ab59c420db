/*
 * Builds reports of several pages by repeating a filled first page and writing members into the
 * rows of each copy. The copies come from the document's clipboard, so CopyFirstPage has to run
 * before the first AppendPageCopy. WalkMemberPages appends pages but does not take that copy
 * itself; its caller or a callback must do so before page 2.
 */
#include "PageCopy.h"

#include <utility>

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

void TypePageText(office::docx::Document& doc, std::string_view text) {
  auto& s = doc.GetSelection();
  while (!text.empty()) {
    const std::size_t open = text.find('{');
    // Without a closing brace the rest, brace included, is typed as plain text.
    const std::size_t close = open == std::string_view::npos ? open : text.find('}', open);
    if (close == std::string_view::npos) {
      s.TypeText(std::string(text));
      return;
    }
    if (open > 0) s.TypeText(std::string(text.substr(0, open)));
    doc.AddField(s.GetRange(), std::string(text.substr(open + 1, close - open - 1)) + " ", true);
    text.remove_prefix(close + 1);
  }
}

void TypeCells(office::docx::Selection& s, const std::vector<std::string>& texts) {
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) s.MoveRight(Unit::Cell);
    s.TypeText(texts[i]);
  }
}

// Rounds up: 21 members at 10 a page give (21 + 9) / 10 = 3 pages. perPage is the divisor, so it
// must be at least 1.
int PagesFor(int n, int perPage) { return n <= 0 ? 0 : (n + perPage - 1) / perPage; }

void WalkMemberPages(const std::string& dataFile, office::docx::Selection& s, const MemberPageWalk& walk) {
  DataReader reader(dataFile);
  Header h;
  reader.ReadHeader(h);
  present::FileValues values = PresentFile(dataFile, ValidNonzero);
  // Range and count are taken out before `values` is moved into the page below.
  const StrengthBounds bounds = values.range;
  const int members = values.listed;
  MemberPage page{h, std::move(values), bounds, members};
  page.pages = PagesFor(page.members, walk.perPage);
  int left = h.m_CompCount;
  Member m;
  for (page.page = 1; page.page <= page.pages; ++page.page) {
    // The copy comes before `start`, which has to find its rows on the new page.
    if (page.page > 1) AppendPageCopy(s);
    walk.start(page);
    for (int r = 1; r <= walk.perPage; ++r) {
      const int k = walk.perPage * (page.page - 1) + r;
      // Past the listed members the reader is not asked again: with 12 members at 10 a page, slots
      // 13 to 20 get null, which lets the builder fill the unused rows.
      const bool found = k <= page.members && reader.NextMember(m, left, ValidNonzero);
      walk.slot(page, k, found ? &m : nullptr);
    }
    if (walk.end) walk.end(page);
  }
}

}  // namespace report
