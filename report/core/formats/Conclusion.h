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

// The lowest and highest estimate over the members a results table lists and
// their percentages of `grade`, as the sentences quote them: outside the
// file's range as the results table shows them, each percentage that of the
// bound with the same sign (in `percentPattern`); with no member "---" for each.
struct EstimateRange {
  std::string low, high, lowPercent, highPercent;
};
EstimateRange RenderEstimateRange(const present::FileValues& values, float grade, std::string_view percentPattern);

// The single-member text: the lowest and highest estimate over the members
// the results table lists (valid flag not 0, at most the header's count), in
// MPa and as percentages of the header's design grade (30 for 0), as
// RenderEstimateRange quotes them.
std::string GetSingleConclusion(const ReportContext& c);
// The batch estimate and whether it reaches the design grade, as the batch
// results of 北京, 北京2 and 江苏 end: "<10.0MPa，未达到设计强度等级要求。".
// Without a batch result (never evaluated, or no member listed) "---MPa。",
// and no verdict.
std::string BatchVerdict(const present::BatchValues& batch);
// The batch text: the members listed, the batch mean, deviation and estimate
// and the estimate's percentage of the header's grade (20 for 0), each "---"
// without a batch result. Never fails: a header that cannot be read gives
// grade 20 and no batch result.
std::string GetBatchConclusion(const ReportContext& c);
// Types the batch text when the batch flag is nonzero, else the single text,
// at "检测结论". A missing bookmark throws (the run fails).
void WriteConclusion(ReportContext& c);

}  // namespace report
