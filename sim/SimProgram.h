// What the simulator programs share: once their line is up they answer until
// Ctrl-C (or SIGTERM), and look around every 100 ms in between (to print the
// requests that came meanwhile), and write what they send or receive into
// files.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace sim {

void RunUntilInterrupted(const std::function<void()>& every100ms);

// Writes `bytes` to the file `path` (replacing it); false when it cannot.
bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace sim
