// The J742's entry in the kind table: its converter writes the units as one
// corrosion data file at the path chosen at Transfer (no unit: MSG_16).
#pragma once
#include <memory>

#include "KindConverter.h"

namespace j742 {

std::unique_ptr<kinds::KindConverter> MakeConverter();

}  // namespace j742
