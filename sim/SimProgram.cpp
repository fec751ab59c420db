#include "SimProgram.h"

#include <unistd.h>

#include <csignal>

namespace sim {
namespace {

volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

}  // namespace

void RunUntilInterrupted(const std::function<void()>& every100ms) {
  g_stop = 0;
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  while (!g_stop) {
    usleep(100 * 1000);
    if (every100ms) every100ms();
  }
}

}  // namespace sim
