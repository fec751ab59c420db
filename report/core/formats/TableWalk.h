// How the reports walk their results tables: the cells of a row typed one
// after the other, and the page-copy walk of the reports whose results run
// over several pages (the filled first page is copied once, and every further
// page is a pasted copy of it after a page break).
#pragma once
#include <initializer_list>
#include <string>

#include "docx/Document.h"

namespace report {

class TemplateLint;

// Types the texts into a row from the selection on, moving one cell to the
// right between two of them.
void TypeCells(office::docx::Selection& s, std::initializer_list<std::string> texts);

// Copies the whole document and leaves the selection at its end.
void CopyFirstPage(office::docx::Selection& s);
// A page break at the end of the document and a copy of the first page after it.
void AppendPageCopy(office::docx::Selection& s);

// For the template lint: from the end of the template, `up` lines up must land
// in a table; `rowsDown` lines below the table's first row its member rows
// begin, `count` rows of `cells` cells each, one line a row.
void RequireTableRowsFromEnd(TemplateLint& t, int up, int rowsDown, int count, int cells);

}  // namespace report
