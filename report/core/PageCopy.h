// What the builders that repeat their first page share: the filled first page
// copied and pasted after a page break for every further page, texts typed
// into consecutive table cells, and the first records of the data file.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "DataFile.h"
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

// Types the first text at the selection and each further one after a move of
// one cell to the right.
void TypeCells(office::docx::Selection& s, const std::vector<std::string>& texts);

// Pages of `perPage` rows that `n` members take; none for n <= 0.
int PagesFor(int n, int perPage);

// The members of the file for which `counts` holds.
int CountMembers(const std::string& dataFile, bool (*counts)(const Member&));

// The header (with its extension) and the first member record, read afresh;
// what fails to be read stays zero.
struct FirstRecords {
  Header header = ZeroHeader();
  Member first = ZeroMember();
};
FirstRecords ReadFirstRecords(const std::string& dataFile);

}  // namespace report
