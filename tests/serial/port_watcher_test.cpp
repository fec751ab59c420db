// Port arrival and removal notices: a port is present while it is listed and
// its device file exists.
#include <gtest/gtest.h>
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "serial/PortWatcher.h"

namespace fs = std::filesystem;

TEST(PortWatcher, TellsArrivalsAndRemovalsByName) {
  const fs::path dir = fs::temp_directory_path() / ("port_watcher_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string a = (dir / "a").string(), b = (dir / "b").string();
  std::ofstream(a).put('x');
  std::mutex m;
  std::vector<plat::PortChange> seen;
  std::condition_variable cv;
  plat::PortEnumeration ports;
  ports.ok = true;
  ports.ports = {{7, a, 0x10C4, 0xEA60}, {12, b, -1, -1}};
  plat::PortWatcher watcher(
      [&](const plat::PortChange& c) {
        std::lock_guard lock(m);
        seen.push_back(c);
        cv.notify_all();
      },
      std::chrono::milliseconds(10), [&] {
        std::lock_guard lock(m);
        return ports;
      });
  auto changes = [&] {
    std::lock_guard lock(m);
    std::vector<std::string> v;
    for (const auto& c : seen) v.push_back((c.arrived ? "+" : "-") + c.name);
    seen.clear();
    return v;
  };

  watcher.Poll();  // the first look only learns what is there
  EXPECT_TRUE(changes().empty());
  std::ofstream(b).put('x');
  watcher.Poll();
  EXPECT_EQ(changes(), std::vector<std::string>{"+COM12"});
  fs::remove(a);
  watcher.Poll();
  EXPECT_EQ(changes(), std::vector<std::string>{"-COM7"});
  {
    std::lock_guard lock(m);
    ports.ports = {{7, b, 0x10C4, 0xEA60}};  // another device under port 12's old file
  }
  watcher.Poll();
  EXPECT_EQ(changes(), (std::vector<std::string>{"-COM12", "+COM7"}));

  // on its own thread
  watcher.Start();
  fs::remove(b);
  {
    std::unique_lock lock(m);
    EXPECT_TRUE(cv.wait_for(lock, std::chrono::seconds(5), [&] { return !seen.empty(); }));
  }
  watcher.Stop();
  EXPECT_EQ(changes(), std::vector<std::string>{"-COM7"});
  fs::remove_all(dir);
}
