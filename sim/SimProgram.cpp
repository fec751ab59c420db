/*
 * Keeps a simulator program alive until a signal sets a flag, and saves byte buffers to files.
 */
#include "SimProgram.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>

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
    // A signal during the sleep still gets one last callback before the loop ends.
    usleep(100 * 1000);
    if (every100ms) every100ms();
  }
}

bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Closes first, even after a short write; a failed flush also gives false.
  return std::fclose(f) == 0 && ok;
}

}  // namespace sim
