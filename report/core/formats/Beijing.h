// Sections of the Beijing report that other formats use as they stand.
#pragma once
#include "Report.h"

namespace report {

// The project overview paragraph at "工程概况" (also the Jiangsu and
// Heilongjiang reports'); for single members it counts `members`, the members
// the report's results list.
void WriteBjOverview(ReportContext& c, int members);

// The members the five-column results table lists (valid flag 1, at most the
// header's count).
int AddedTableMembers(const ReportContext& c);

// The five-column results table added at an empty paragraph holding
// `bookmark`: a heading row and one row per member whose valid flag is 1 (also
// the Jiangsu report's). Shows "生成单件处理结果表出错！" on any failure.
void WriteAddedResultsTable(ReportContext& c, const char* bookmark);

}  // namespace report
