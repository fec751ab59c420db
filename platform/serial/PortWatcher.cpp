/*
 * Compares successive snapshots of the present ports and reports the differences to a callback.
 * Start takes a snapshot on the caller's thread, then a background thread polls once per period
 * until Stop sets the flag and joins it. One mutex serialises the looks, the other guards only the
 * stop flag.
 */
#include "serial/PortWatcher.h"

#include <unistd.h>

#include <vector>

namespace plat {

PortWatcher::PortWatcher(Notify notify, std::chrono::milliseconds period, Enumerate enumerate)
    : notify_(std::move(notify)), period_(period), enumerate_(std::move(enumerate)) {
  if (!enumerate_) enumerate_ = [] { return EnumerateSerialPorts(); };
}

PortWatcher::~PortWatcher() { Stop(); }

void PortWatcher::Start() {
  if (thread_.joinable()) return;
  // After a Stop the old snapshot remains, so a restart reports here what changed in between.
  Poll();
  {
    std::lock_guard lock(stopMutex_);
    stop_ = false;
  }
  thread_ = std::thread([this] { Run(); });
}

void PortWatcher::Stop() {
  {
    std::lock_guard lock(stopMutex_);
    stop_ = true;
  }
  stopCv_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void PortWatcher::Run() {
  std::unique_lock lock(stopMutex_);
  while (!stopCv_.wait_for(lock, period_, [this] { return stop_; })) {
    // Released during the look so that Stop can set the flag; the next wait then returns at once.
    lock.unlock();
    Poll();
    lock.lock();
  }
}

void PortWatcher::Poll() {
  std::lock_guard lock(mutex_);
  std::map<int, std::string> now;
  for (const SerialPortEntry& p : enumerate_().ports)
    if (p.number > 0 && ::access(p.device.c_str(), F_OK) == 0) now[p.number] = p.device;
  std::vector<PortChange> changes;
  if (looked_) {
    for (const auto& [n, device] : present_) {
      const auto it = now.find(n);
      // A number that moves to another device is reported as removed, then as arrived.
      if (it == now.end() || it->second != device) changes.push_back({false, n, ComPortName(n)});
    }
    for (const auto& [n, device] : now) {
      const auto it = present_.find(n);
      if (it == present_.end() || it->second != device) changes.push_back({true, n, ComPortName(n)});
    }
  }
  present_ = std::move(now);
  looked_ = true;
  // The callback runs with mutex_ held, so it must not call Poll.
  for (const PortChange& c : changes)
    if (notify_) notify_(c);
}

// The callback keeps a reference to the window, which must outlive the watcher.
std::unique_ptr<PortWatcher> PostPortChanges(MessageWindow& window, std::chrono::milliseconds period) {
  auto watcher = std::make_unique<PortWatcher>(
      [&window](const PortChange& c) {
        window.PostData(kDeviceChangeMessage, c.arrived ? kDeviceArrival : kDeviceRemoveComplete,
                        static_cast<std::intptr_t>(c.name.size()), {c.name.begin(), c.name.end()});
      },
      period);
  watcher->Start();
  return watcher;
}

}  // namespace plat
