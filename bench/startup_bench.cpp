// How fast htdtool starts: `htdtool dump` of the sample project against the
// floor of `cat` of the same file plus the start of a C++ hello world, each a
// fresh process started and waited for, output to /dev/null. The three run
// in turn, round after round, so that a loaded machine weighs on all alike.
//
// Counters: the median and the best of each in milliseconds (dump_ms,
// cat_ms, hello_ms, and *_best_ms) and "ratio" = the median dump over the
// median cat + hello (goal at most 3), "ratio_best" the same of the best.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kRounds = 40;

// Wall seconds of one run of a program; negative when it failed.
double RunSeconds(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void BM_DumpAgainstCatAndHello(benchmark::State& state) {
  const std::string sample = std::string(SUITE_DIR) + "/Samples/sample.HTD";
  const std::vector<std::string> dump = {std::string(SUITE_DIR) + "/Tools/htdtool", "dump", sample};
  const std::vector<std::string> cat = {"/bin/cat", sample};
  const std::vector<std::string> hello = {HELLO};
  for (auto _ : state) {
    std::vector<double> d, c, h;
    for (int i = 0; i < kRounds; ++i) {
      d.push_back(RunSeconds(dump));
      c.push_back(RunSeconds(cat));
      h.push_back(RunSeconds(hello));
      if (d.back() < 0 || c.back() < 0 || h.back() < 0) {
        state.SkipWithError("a program failed");
        return;
      }
    }
    const double dm = Median(d), cm = Median(c), hm = Median(h);
    const double db = *std::min_element(d.begin(), d.end()), cb = *std::min_element(c.begin(), c.end()),
                 hb = *std::min_element(h.begin(), h.end());
    state.counters["dump_ms"] = dm * 1000;
    state.counters["cat_ms"] = cm * 1000;
    state.counters["hello_ms"] = hm * 1000;
    state.counters["dump_best_ms"] = db * 1000;
    state.counters["cat_best_ms"] = cb * 1000;
    state.counters["hello_best_ms"] = hb * 1000;
    state.counters["ratio"] = dm / (cm + hm);
    state.counters["ratio_best"] = db / (cb + hb);
  }
}
BENCHMARK(BM_DumpAgainstCatAndHello)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
