// Notices of serial ports that arrive and go away (a USB bridge plugged in or
// pulled, a simulator's pseudo-terminal opened or closed). A watcher thread
// looks at the ports a few times a second: a port counts as present while
// it is listed (sysfs or SUITE_SERIAL_PORTS) and its device file exists. The
// first look only learns what is there; every later change is told, with the
// port's name "COM<n>", to the callback (on the watcher's thread).
#pragma once
#include <chrono>
#include <cstdint>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "message/MessageThread.h"
#include "serial/PortDiscovery.h"

namespace plat {

// The window message of a device-change notice, its two events (wParam) and
// the name it carries in its data.
inline constexpr unsigned kDeviceChangeMessage = 0x0219;
inline constexpr std::uintptr_t kDeviceArrival = 0x8000;
inline constexpr std::uintptr_t kDeviceRemoveComplete = 0x8004;

struct PortChange {
  bool arrived = false;  // else removed
  int number = 0;
  std::string name;      // "COM<n>"
};

class PortWatcher {
 public:
  using Notify = std::function<void(const PortChange&)>;
  using Enumerate = std::function<PortEnumeration()>;

  explicit PortWatcher(Notify notify, std::chrono::milliseconds period = std::chrono::milliseconds(250),
                       Enumerate enumerate = {});
  ~PortWatcher();
  PortWatcher(const PortWatcher&) = delete;
  PortWatcher& operator=(const PortWatcher&) = delete;

  // Takes the first look at once, then watches on its own thread.
  void Start();
  void Stop();
  // One look now: tells every change since the last look (on this thread).
  void Poll();

 private:
  void Run();

  Notify notify_;
  std::chrono::milliseconds period_;
  Enumerate enumerate_;
  std::mutex mutex_;  // one look at a time
  std::map<int, std::string> present_;  // number -> device
  bool looked_ = false;
  std::mutex stopMutex_;
  std::condition_variable stopCv_;
  bool stop_ = false;
  std::thread thread_;
};

// A started watcher that posts every change to `window` as a device-change
// message: kDeviceArrival or kDeviceRemoveComplete, the name's length as
// lParam and the name itself as the data.
std::unique_ptr<PortWatcher> PostPortChanges(MessageWindow& window,
                                             std::chrono::milliseconds period = std::chrono::milliseconds(250));

}  // namespace plat
