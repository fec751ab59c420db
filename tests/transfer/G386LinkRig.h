// The real link against the simulated G386 on a pseudo-terminal, found
// through SUITE_SERIAL_PORTS like a USB bridge, reporting to a window that
// collects the posted messages.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <numeric>
#include <thread>

#include "G386Link.h"
#include "g386/G386Device.h"
#include "PtySimulator.h"
#include "message/MessageThread.h"
#include "serial/PortDiscovery.h"

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

struct LinkRig {
  explicit LinkRig(std::vector<sim::SimComponent> components, bool oldFirmware = false)
      : device(std::move(components), oldFirmware), line(device) {
    plat::SetSysfsRoot("/nonexistent/sysfs");  // only the simulator is a port here
    EXPECT_TRUE(line.Start());
    setenv(plat::kSerialPortsVariable, line.PortEntry(7).c_str(), 1);
    link = std::make_unique<g386::G386Link>(&window);
    link->Start();
  }
  ~LinkRig() {
    link.reset();
    line.Stop();
  }

  // What the window does on "get component list".
  void RequestList() {
    link->SetKind(kinds::kG386);
    link->ResetInfoReplyCount();
    link->SetFramed(1);
    ASSERT_TRUE(link->RequestConnect());
  }

  // Waits for message `number`; the messages before it are appended to `before`.
  plat::WindowMessage Expect(unsigned number, std::chrono::milliseconds timeout = 15s) {
    plat::WindowMessage m;
    const bool got = window.WaitFor(number, m, timeout, &before);
    EXPECT_TRUE(got) << "no message " << number;
    return m;
  }

  // Waits until the simulator has seen `count` requests.
  std::vector<std::uint8_t> Commands(std::size_t count, std::chrono::milliseconds timeout = 10s) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (device.Commands().size() < count && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(10ms);
    return device.Commands();
  }

  // The messages with `number` in `before`.
  std::vector<plat::WindowMessage> Before(unsigned number) const {
    std::vector<plat::WindowMessage> v;
    for (const auto& m : before)
      if (m.message == number) v.push_back(m);
    return v;
  }

  sim::G386Device device;
  sim::PtySimulator line;
  plat::MessageQueueWindow window;
  std::unique_ptr<g386::G386Link> link;
  std::vector<plat::WindowMessage> before;
};

// A component of exactly `size` bytes (a valid list entry, any content).
inline sim::SimComponent SizedComponent(std::size_t size, std::uint8_t seed) {
  sim::SimComponent c;
  c.listEntry[1] = seed;
  c.data.resize(size);
  std::iota(c.data.begin(), c.data.end(), seed);
  return c;
}
