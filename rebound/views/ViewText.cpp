#include "ViewText.h"

#include "ReboundDoc.h"
#include "text/CFormat.h"

namespace views {

std::string ReadingText(std::int16_t reading) {
  return reading >= 1 && reading <= 99 ? plat::Format("%d", reading) : std::string("--");
}

std::string CarbonationText(float depth, float limit) {
  if (depth > limit || !(depth > -0.0001f)) return "--";
  return plat::Format("%.1f", static_cast<double>(depth));
}

void CurveRange(const CommonInfo& header, float& low, float& high) {
  CommonInfo curve;
  plat::CopyField(curve.m_CurveName, header.m_CurveName);
  curve.SetStrengthRange();
  low = curve.m_StrengthLow / 10.0f;
  high = curve.m_StrengthHigh / 10.0f;
}

bool CheckEditPermission(CReboundDoc& doc) {
  doc.RequestEditPermission();
  return doc.m_bEditAllowed == 1;
}

}  // namespace views
