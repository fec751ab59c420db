// What the benchmarks share: the projects kept from one run to the next, the
// resident set of the process read from /proc, and the programs they start
// (their environment, their start and run, the median of their times).
// Header only.
#pragma once
#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

extern char** environ;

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

// This process's environment without the variables named in `drop`, with
// `add` ("NAME=value") after it.
inline std::vector<std::string> Environment(const std::vector<std::string>& drop,
                                            const std::vector<std::string>& add = {}) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string v = *e;
    const bool dropped = std::any_of(drop.begin(), drop.end(), [&](const std::string& name) {
      return v.compare(0, name.size() + 1, name + "=") == 0;
    });
    if (!dropped) env.push_back(v);
  }
  env.insert(env.end(), add.begin(), add.end());
  return env;
}

// Starts a program (args[0] a path) with the environment `env`, its output
// and errors to /dev/null; its process id, or 0 when it could not start.
inline pid_t Start(const std::vector<std::string>& args, const std::vector<std::string>& env) {
  std::vector<char*> argv, envp;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return spawned == 0 ? pid : 0;
}

// One run of a program started and waited for (Start).
struct ProgramRun {
  double seconds = -1;  // wall time; negative: it did not start or did not exit with 0
  double faults = 0;    // minor page faults
};

inline ProgramRun RunProgram(const std::vector<std::string>& args, const std::vector<std::string>& env) {
  ProgramRun run;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = Start(args, env);
  if (pid == 0) return run;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return run;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.faults = static_cast<double>(usage.ru_minflt);
  return run;
}

inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace bench
