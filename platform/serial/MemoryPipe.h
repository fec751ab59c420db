// Two connected serial streams in memory: what one end writes, the other end
// reads. Open() accepts any port number and settings text, so a link can run
// over a pipe in tests exactly as over a port.
#pragma once
#include <memory>
#include <utility>

#include "serial/SerialStream.h"

namespace plat {

// Both ends, open. Each end may outlive the other; writing to an end whose
// partner is gone or closed writes nothing. Closing an end tells the other
// end's reader once, and loses its line (LineLost()).
std::pair<std::unique_ptr<SerialStream>, std::unique_ptr<SerialStream>> MakeMemoryPipe();

}  // namespace plat
