// The header section that the national, Jiangxi-2, Hubei and Tianjin reports
// share: project, parties, instrument and staff typed at the bookmarks at the
// top of their templates. The variant decides which bookmarks are filled,
// since each of the four templates holds its own set.
#pragma once
#include <vector>

namespace report {

struct ReportContext;

enum class JgjVariant { National = 0, Jiangxi2 = 1, Hubei = 2, Tianjin = 3 };

// Reads the header and the first member record afresh (the first record in the
// file, valid or not), sets 宋体 12 without bold at the selection and types the
// variant's bookmarks in their fixed order. Never fails: a step that cannot be
// done is skipped (a missing bookmark leaves the selection where it was and the
// text goes there; a file that cannot be read gives empty fields).
void WriteJgjHeader(ReportContext& c, JgjVariant variant);

// The bookmarks the section fills for a variant, in the order it fills them
// ("输送方式" included, though it is typed only for a pumped first member).
std::vector<const char*> JgjHeaderBookmarks(JgjVariant variant);

}  // namespace report
