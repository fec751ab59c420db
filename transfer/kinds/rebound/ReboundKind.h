// The rebound hammer's entry in the kind table: its converter writes the
// fetched components as one rebound data file (version 1) at the path chosen
// at Transfer (no component with a test area: MSG_16; a stream that cannot be
// read, shifted by junk or cut inside a component: MSG_27).
#pragma once
#include <cstdint>
#include <memory>
#include <span>

#include "HTFile.h"
#include "KindConverter.h"

namespace rebound {

// ParseReboundStream with today's date.
bool BuildReboundFile(std::span<const std::uint8_t> stream, CHTFile& file);

std::unique_ptr<kinds::KindConverter> MakeConverter();

}  // namespace rebound
