// Waiting in a test without an event loop: for the work of other threads (a
// link's workers, a port's listener, a simulator's line). The tests with
// windows wait through QtWait.h instead, which runs the loop meanwhile.
#pragma once
#include <chrono>
#include <functional>
#include <thread>

// Asks `done` every few milliseconds until it holds (true) or `limit` has
// passed (false).
inline bool PollUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::seconds(15)) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}
