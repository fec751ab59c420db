// The J742's entry in the kind table: its converter writes the units as one
// corrosion data file at the path chosen at Transfer (a stream that announces
// no unit: MSG_16; one shorter than its count says: MSG_27).
#pragma once
#include <memory>

#include "KindConverter.h"

namespace j742 {

std::unique_ptr<kinds::KindConverter> MakeConverter();

}  // namespace j742
