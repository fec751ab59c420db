// The real link against the simulated G386 on a pseudo-terminal, found
// through SUITE_SERIAL_PORTS like a USB bridge, reporting to a window that
// collects the posted messages.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <numeric>
#include <optional>

#include "G386Link.h"
#include "g386/G386Device.h"
#include "SimulatedPort.h"
#include "message/MessageThread.h"

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

struct LinkRig {
  explicit LinkRig(std::vector<sim::SimComponent> components, bool oldFirmware = false)
      : device(std::move(components), oldFirmware), line(device) {
    EXPECT_TRUE(line.Start());
    port.emplace(line, 7);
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
    PollUntil([&] { return device.Commands().size() >= count; }, timeout);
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
  std::optional<SimulatedPort> port;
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
