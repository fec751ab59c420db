// How fast the programs start.
//
// BM_DumpAgainstCatAndHello: `htdtool dump` of the sample project against the
// floor of `cat` of the same file plus the start of a C++ hello world, each a
// fresh process started and waited for, output to /dev/null. The three run
// in turn, round after round, so that a loaded machine weighs on all alike.
// Counters: the median and the best of each in milliseconds (dump_ms,
// cat_ms, hello_ms, and *_best_ms) and "ratio" = the median dump over the
// median cat + hello (goal at most 3), "ratio_best" the same of the best.
//
// BM_MapToFirstPaint: how long each of the seven programs shows a blank
// window. On an X display of its own (Xvfb, no window manager) each program
// is started as the suite starts it (Rebound with the sample project, Carrow
// with the sample project, the others bare), in turn, round after round; the
// clock runs from the server's report that the program's first top-level
// window is mapped to its first drawing into that window (XDamage), and the
// program is then ended. Counters, per program: <name>_paint_ms (median),
// <name>_paint_best_ms, <name>_map_ms (start to map, median); "others_paint_ms"
// the median of the five other programs' medians, and for Rebound and Marlock
// <name>_paint_ratio = their median over others_paint_ms (goal at most 2) and
// <name>_paint_ratio_best the same of the bests.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "BenchSupport.h"

namespace {

constexpr int kRounds = 40;

// Wall seconds of one run of a program; negative when it failed.
double RunSeconds(const std::vector<std::string>& args) {
  static const std::vector<std::string> env = bench::Environment({});
  return bench::RunProgram(args, env).seconds;
}

using bench::Median;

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

using Clock = std::chrono::steady_clock;

constexpr int kPaintRounds = 15;
// Longer than any program takes to show its window on a loaded machine.
constexpr auto kPaintTimeout = std::chrono::seconds(30);

// Xvfb on a free display number, and a connection to it that watches the
// top-level windows (their creation, mapping and destruction) and the
// drawing into them.
class Display {
 public:
  Display() {
    int fds[2];
    if (pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    const char* argv[] = {"Xvfb", "-displayfd", "3", "-screen", "0", "1920x1080x24", "-nolisten", "tcp", nullptr};
    const int spawned = posix_spawnp(&server_, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned != 0) {
      server_ = 0;
      close(fds[0]);
      return;
    }
    // Xvfb writes its display number once it takes connections.
    std::string number;
    char ch = 0;
    pollfd p{fds[0], POLLIN, 0};
    while (poll(&p, 1, 10000) > 0 && read(fds[0], &ch, 1) == 1 && ch != '\n') number += ch;
    close(fds[0]);
    if (number.empty()) return;
    name_ = ":" + number;
    c_ = xcb_connect(name_.c_str(), nullptr);
    if (xcb_connection_has_error(c_)) return;
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(c_, &xcb_damage_id);
    if (!damage || !damage->present) return;
    damageEvent_ = damage->first_event + XCB_DAMAGE_NOTIFY;
    free(xcb_damage_query_version_reply(c_, xcb_damage_query_version(c_, 1, 1), nullptr));
    root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c_);
    ok_ = true;
  }
  ~Display() {
    if (c_) xcb_disconnect(c_);
    if (server_ > 0) {
      kill(server_, SIGTERM);
      waitpid(server_, nullptr, 0);
    }
  }
  bool Ok() const { return ok_; }
  const std::string& Name() const { return name_; }

  struct Launch {
    double map = -1;    // seconds from the start to the first map of a top-level window
    double paint = -1;  // seconds from that map to the first drawing into the window
  };

  // Starts the program, waits for its first window to be mapped and drawn
  // into, and ends it.
  Launch Measure(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    Launch launch;
    const auto start = Clock::now();
    const pid_t pid = bench::Start(args, env);
    if (pid == 0) return launch;
    std::set<xcb_window_t> windows;  // the program's top-level windows
    xcb_window_t shown = XCB_NONE;
    Clock::time_point mapped;
    bool raced = false;
    const auto deadline = start + kPaintTimeout;
    while (launch.paint < 0 && !raced && Clock::now() < deadline) {
      std::unique_ptr<xcb_generic_event_t, decltype(&free)> e(NextEvent(deadline), &free);
      if (!e) break;
      const auto now = Clock::now();
      const uint8_t type = e->response_type & 0x7F;
      if (type == XCB_CREATE_NOTIFY) {
        const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(e.get());
        if (created->parent != root_) continue;
        windows.insert(created->window);
        xcb_damage_create(c_, xcb_generate_id(c_), created->window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
        // The damage must be in place before the window shows: had the
        // program mapped it already, its first drawing might be missed.
        std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&free)> a(
            xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, created->window), nullptr), &free);
        if (a && a->map_state != XCB_MAP_STATE_UNMAPPED) raced = true;
      } else if (type == XCB_MAP_NOTIFY) {
        const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(e.get());
        if (shown == XCB_NONE && !map->override_redirect && windows.count(map->window)) {
          shown = map->window;
          mapped = now;
          launch.map = std::chrono::duration<double>(now - start).count();
        }
      } else if (type == damageEvent_) {
        const auto* damage = reinterpret_cast<xcb_damage_notify_event_t*>(e.get());
        if (shown != XCB_NONE && damage->drawable == shown)
          launch.paint = std::chrono::duration<double>(now - mapped).count();
      }
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    // Its windows gone before the next program starts.
    while (!windows.empty() && Clock::now() < deadline) {
      std::unique_ptr<xcb_generic_event_t, decltype(&free)> e(NextEvent(deadline), &free);
      if (!e) break;
      if ((e->response_type & 0x7F) == XCB_DESTROY_NOTIFY)
        windows.erase(reinterpret_cast<xcb_destroy_notify_event_t*>(e.get())->window);
    }
    if (raced) launch.paint = -1;
    return launch;
  }

 private:
  xcb_generic_event_t* NextEvent(Clock::time_point deadline) {
    for (;;) {
      if (xcb_generic_event_t* e = xcb_poll_for_event(c_)) return e;
      if (xcb_connection_has_error(c_)) return nullptr;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return nullptr;
      pollfd p{xcb_get_file_descriptor(c_), POLLIN, 0};
      poll(&p, 1, static_cast<int>(left));
    }
  }

  pid_t server_ = 0;
  std::string name_;
  xcb_connection_t* c_ = nullptr;
  xcb_window_t root_ = XCB_NONE;
  uint8_t damageEvent_ = 0;
  bool ok_ = false;
};

void BM_MapToFirstPaint(benchmark::State& state) {
  const std::string suite = SUITE_DIR;
  const std::string sample = suite + "/Samples/sample.HTD";
  struct Program {
    std::string name;
    std::vector<std::string> args;
  };
  const std::vector<Program> programs = {
      {"rebound", {suite + "/Rebound", sample}},  {"marlock", {suite + "/Tools/Marlock"}},
      {"tolvane", {suite + "/Tools/Tolvane"}},    {"dunmere", {suite + "/Tools/Dunmere"}},
      {"pellisor", {suite + "/Tools/Pellisor"}},  {"carrow", {suite + "/Tools/Carrow", sample}},
      {"sindle", {suite + "/Sindle"}},
  };
  Display display;
  if (!display.Ok()) {
    state.SkipWithError("no X display: Xvfb with the DAMAGE extension is needed");
    return;
  }
  char profileTemplate[] = "/tmp/bench_paint_XXXXXX";
  const char* profile = mkdtemp(profileTemplate);
  if (!profile) {
    state.SkipWithError("no profile folder");
    return;
  }
  // The display, the X platform and a profile folder of their own.
  const std::vector<std::string> env =
      bench::Environment({"DISPLAY", "QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "SUITE_PROFILE_DIR"},
                         {"DISPLAY=" + display.Name(), "QT_QPA_PLATFORM=xcb", std::string("SUITE_PROFILE_DIR=") + profile});
  for (auto _ : state) {
    std::map<std::string, std::vector<double>> paint, map;
    for (int round = 0; round < kPaintRounds; ++round)
      for (const Program& p : programs) {
        // A window mapped before the benchmark could watch it is measured again.
        Display::Launch launch;
        for (int attempt = 0; attempt < 3 && launch.paint < 0; ++attempt) launch = display.Measure(p.args, env);
        if (launch.paint < 0) {
          state.SkipWithError((p.name + " showed no painted window").c_str());
          std::filesystem::remove_all(profile);
          return;
        }
        paint[p.name].push_back(launch.paint);
        map[p.name].push_back(launch.map);
      }
    std::vector<double> others, othersBest;
    for (const Program& p : programs) {
      const std::vector<double>& v = paint[p.name];
      const double median = Median(v), best = *std::min_element(v.begin(), v.end());
      state.counters[p.name + "_paint_ms"] = median * 1000;
      state.counters[p.name + "_paint_best_ms"] = best * 1000;
      state.counters[p.name + "_map_ms"] = Median(map[p.name]) * 1000;
      if (p.name != "rebound" && p.name != "marlock") {
        others.push_back(median);
        othersBest.push_back(best);
      }
    }
    const double other = Median(others), otherBest = Median(othersBest);
    state.counters["others_paint_ms"] = other * 1000;
    for (const char* name : {"rebound", "marlock"}) {
      const std::vector<double>& v = paint[name];
      state.counters[std::string(name) + "_paint_ratio"] = Median(v) / other;
      state.counters[std::string(name) + "_paint_ratio_best"] = *std::min_element(v.begin(), v.end()) / otherBest;
    }
  }
  std::filesystem::remove_all(profile);
}
BENCHMARK(BM_MapToFirstPaint)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
