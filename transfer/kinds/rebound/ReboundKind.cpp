/*
 * Joins the rebound parser to the shared single-file converter, supplying today's date for the
 * file header and for out-of-range record dates.
 */
#include "rebound/ReboundKind.h"

#include "KindSave.h"
#include "RebUtil.h"
#include "rebound/ReboundParser.h"

namespace rebound {

bool BuildReboundFile(std::span<const std::uint8_t> stream, CHTFile& file) {
  return ParseReboundStream(stream, TodayDateText(), file);
}

std::unique_ptr<kinds::KindConverter> MakeConverter() {
  return std::make_unique<kinds::SingleFileConverter<CHTFile, &BuildReboundFile, &ReboundStreamHoldsNothing>>();
}

}  // namespace rebound
