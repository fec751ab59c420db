// What the benchmarks that build large projects share: the projects kept
// from one run to the next, and the resident set of the process read from
// /proc. Header only.
#pragma once
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

namespace bench {

// What `make` built for `key`, built on the first call and kept for the
// later ones (so that a run's clock never counts it).
template <class T>
T& Kept(int key, T (*make)(int)) {
  static std::map<int, T> kept;
  auto it = kept.find(key);
  if (it == kept.end()) it = kept.emplace(key, make(key)).first;
  return it->second;
}

// kB of a line of /proc/self/status ("VmRSS:", "VmHWM:").
inline long StatusKb(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::string k = key;
  while (std::getline(in, line))
    if (line.compare(0, k.size(), k) == 0) return std::atol(line.c_str() + k.size());
  return 0;
}

// Starts a new peak of the resident set at what the process holds now, and
// returns that (kB).
inline long ResetPeakKb() {
  malloc_trim(0);
  if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", f);
    std::fclose(f);
  }
  return StatusKb("VmRSS:");
}

}  // namespace bench
