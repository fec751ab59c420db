// What the simulator programs share: once their line is up they answer until
// Ctrl-C (or SIGTERM), and look around every 100 ms in between (to print the
// requests that came meanwhile).
#pragma once
#include <functional>

namespace sim {

void RunUntilInterrupted(const std::function<void()>& every100ms);

}  // namespace sim
