/*
 * Turns readings and carbonation depths into display text, looks up the strength range and asks
 * the document for permission to edit.
 */
#include "ViewText.h"

#include "Presented.h"
#include "ReboundDoc.h"
#include "text/CFormat.h"

namespace views {

std::string ReadingText(std::int16_t reading) {
  return reading >= 1 && reading <= 99 ? plat::Format("%d", reading) : std::string("--");
}

std::string CarbonationText(float depth, float limit) {
  // The negated comparison also catches a NaN depth, which gives "--".
  if (depth > limit || !(depth > -0.0001f)) return "--";
  return plat::Format("%.1f", static_cast<double>(depth));
}

void CurveRange(const CommonInfo& header, float& low, float& high) {
  const present::Range r = present::RangeOf(header);
  low = r.lower;
  high = r.upper;
}

bool CheckEditPermission(CReboundDoc& doc) {
  doc.RequestEditPermission();
  return doc.m_bEditAllowed == 1;
}

}  // namespace views
