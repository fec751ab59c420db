// Texts the panes show for readings, depths and strengths, and the edit
// permission check they share.
#pragma once
#include <cstdint>
#include <string>

#include "HTRecords.h"

class CReboundDoc;

namespace views {

// A reading "%d" when it is 1 to 99, else "--".
std::string ReadingText(std::int16_t reading);
// "%.1f", or "--" when above the limit or not above -0.0001.
std::string CarbonationText(float depth, float limit);
// A strength against a range (the data library's MarkStrength).
using ::MarkStrength;
// The range strengths are marked against: the header's, as every output marks
// them (the curve table's where the header holds none).
void CurveRange(const CommonInfo& header, float& low, float& high);

// Editing is allowed, or the user was asked and gave the password.
bool CheckEditPermission(CReboundDoc& doc);

// UTF-8 text of a GBK field.
template <std::size_t N> std::string FieldText(const char (&field)[N]);

}  // namespace views

#include "text/GbkText.h"

template <std::size_t N> std::string views::FieldText(const char (&field)[N]) { return plat::GetFieldUtf8(field); }
