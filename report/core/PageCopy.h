// What the builders that repeat their first page share: the filled first page
// copied and pasted after a page break for every further page, the walk of a
// results table over those pages, bookmarks filled in turn and texts typed
// into consecutive table cells.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "DataFile.h"
#include "Formatting.h"
#include "docx/Document.h"

namespace report {

// WholeStory, Copy and EndKey by the story: the document's own clipboard holds
// the first page as it stands, and the selection is at the document's end.
void CopyFirstPage(office::docx::Selection& s);
// EndKey by the story, a page break and Paste: a fresh copy of the first page
// at the end; the selection is at the end of the copy.
void AppendPageCopy(office::docx::Selection& s);

// Selects each bookmark in turn and types its text there, going on past every
// failure: a missing bookmark leaves the selection where it was, and its text
// is typed there.
using BookmarkTexts = std::vector<std::pair<const char*, std::string>>;
void FillBookmarks(office::docx::Selection& s, const BookmarkTexts& texts);

// Types a page text at the selection ("第{PAGE}页，共{NUMPAGES}页") with Word's
// page fields in place of "{PAGE}" and "{NUMPAGES}": the reader computes them
// from the pages the document lays out, so that they stay true when rows grow
// and a copied page runs over onto another.
void TypePageText(office::docx::Document& doc, std::string_view text);
inline constexpr char kPageOfPages[] = "第{PAGE}页，共{NUMPAGES}页";

// Types the first text at the selection and each further one after a move of
// one cell to the right.
void TypeCells(office::docx::Selection& s, const std::vector<std::string>& texts);

// Pages of `perPage` rows that `n` members take; none for n <= 0.
int PagesFor(int n, int perPage);

// A results table that holds `perPage` members a page, the first page filled
// first and copied whole for every further page. The walk reads the data file
// afresh; n is the count of members the report lists (valid flag nonzero, at
// most the header's count: a header that counts more gets no pages of dashes
// beyond them); the pages are n / perPage rounded up, none for n <= 0. For each
// page: a fresh copy of the first page at the end from the second page on,
// `start` to reach the page's rows, `slot` for each of its slots k (with the
// k-th member, or null when k is past n or the members ran out), then `end`.
// Failures pass to the caller.
struct MemberPage {
  const Header& header;
  // what the report states over the members the walk lists (PresentFile)
  present::FileValues values;
  StrengthBounds bounds;
  int members = 0;
  int pages = 0;
  int page = 0;
};
struct MemberPageWalk {
  int perPage = 1;
  std::function<void(const MemberPage&)> start;
  std::function<void(const MemberPage&, int k, const Member* member)> slot;
  std::function<void(const MemberPage&)> end;
};
void WalkMemberPages(const std::string& dataFile, office::docx::Selection& s, const MemberPageWalk& walk);

}  // namespace report
