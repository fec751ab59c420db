// The G383's entry in the kind table: its converter writes the units as one
// rebar data file at the path chosen at Transfer (bytes came, but no unit
// could be read from them: MSG_27).
#pragma once
#include <memory>

#include "KindConverter.h"

namespace g383 {

std::unique_ptr<kinds::KindConverter> MakeConverter();

}  // namespace g383
