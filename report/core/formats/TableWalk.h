// How the reports walk their results tables: the cells of a row typed one
// after the other, and the page-copy walk of the reports whose results run
// over several pages (the filled first page is copied once, and every further
// page is a pasted copy of it after a page break).
#pragma once
#include <functional>
#include <initializer_list>
#include <string>

#include "DataFile.h"
#include "Formatting.h"
#include "PageCopy.h"
#include "docx/Document.h"

namespace report {

class TemplateLint;
struct ReportContext;

// Reads whole members until one whose valid flag is not 0 (`left` counts down
// the header's members); throws when they run out first.
void NextNonzeroMember(DataReader& reader, Member& m, int& left);

// A results table that grows by inserted rows: reads the header afresh,
// inserts the rows beyond the template's `templateRows` above the row of
// "检测结果", selects "结果开始" and hands the members the report lists
// (ReportContext::Values: valid flag not 0, in file order, at most the
// header's count) to `row` with their row numbers 1..n. Throws on any failure.
// With `aboveLastRow` the rows go above the row before that of "检测结果"
// (the template's last member row), for a "检测结果" row of another shape.
using MemberRow = std::function<void(int i, int n, const Member& m, const StrengthBounds& bounds)>;
void WriteGrowingRows(ReportContext& c, int templateRows, const MemberRow& row, bool aboveLastRow = false);

// Results pages of `perPage` members: reads the header afresh; for page p of
// ceil(n / perPage) (n the members the report lists) a copy of the first page is
// appended when p > 1, `enterPage` moves into the page's table, and each slot
// s = (p - 1) * perPage + 1 ... goes to `slot` with its member (valid flag not
// 0, in file order), or none past n. Throws on any failure.
using PageEntry = std::function<void(int page, int pages)>;
using PageSlot = std::function<void(int s, const Member* m, const StrengthBounds& bounds)>;
void WritePagedRows(ReportContext& c, int perPage, const PageEntry& enterPage, const PageSlot& slot);

// For the template lint: from the end of the template, `up` lines up must land
// in a table; `rowsDown` lines below the table's first row its member rows
// begin, `count` rows of `cells` cells each, one line a row.
void RequireTableRowsFromEnd(TemplateLint& t, int up, int rowsDown, int count, int cells);

}  // namespace report
