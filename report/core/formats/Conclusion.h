// The test-conclusion paragraph that the Jiangxi-2, Hubei, Tianjin and Xiangxi
// reports share: the range of the member estimates for single members, or the
// batch's count, mean, deviation and estimate for a batch evaluation. No font
// is set: the text takes the template's formatting at its place. Also the
// batch verdict that ends the batch results of 北京, 北京2 and 江苏.
#pragma once
#include <string>
#include <string_view>

#include "DataFile.h"
#include "Formatting.h"

namespace report {

struct ReportContext;

// The lowest and highest estimate over the members a results table lists
// (the first `listed` members passing `test`) and their percentages of
// `grade`, as the sentences quote them: outside the curve's range as the
// results table shows them, each percentage that of the bound with the same
// sign (in `percentPattern`); with no member "---" for each. Reads the file
// only through GetEstimateRange.
struct EstimateRange {
  std::string low, high, lowPercent, highPercent;
};
EstimateRange RenderEstimateRange(const std::string& dataFileName, const StrengthBounds& bounds, float grade,
                                  std::string_view percentPattern, MemberTest test, int listed);

// The single-member text: the lowest and highest estimate over the members
// the results table lists (valid flag not 0, at most the header's count), in
// MPa and as percentages of the header's design grade (30 for 0).
// An estimate outside the curve's range reads as the results table shows it
// ("<10.0", ">60.0"), its percentage as that of the bound with the same sign;
// with no valid member each value and percentage reads "---". Reads the file
// only through GetEstimateRange, so it may run while a section holds the file
// open.
std::string GetSingleConclusion(const ReportContext& c);
// The batch estimate and whether it reaches the design grade, as the batch
// results of 北京, 北京2 and 江苏 end: "<10.0MPa，未达到设计强度等级要求。". The
// estimate is bounded by the header's curve as in the results table; the
// verdict compares the estimate itself with the header's grade.
std::string BatchVerdict(const Header& h);
// The batch text from a fresh read of the header (grade 20 for 0), the batch
// estimate bounded as in the single text. Never fails: a header that cannot be
// read gives zero values.
std::string GetBatchConclusion(const ReportContext& c);
// Types the batch text when the batch flag is nonzero, else the single text,
// at "检测结论". A missing bookmark throws (the run fails).
void WriteConclusion(ReportContext& c);

}  // namespace report
