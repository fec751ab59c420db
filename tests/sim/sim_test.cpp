// The pseudo-terminal line with any device on it: answers to what the
// program sends, bytes the device sends of its own accord when told of time
// passing, and the pace of a slow line.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "../platform_ui/PollUntil.h"
#include "PtySimulator.h"
#include "serial/SerialPort.h"

using namespace std::chrono_literals;

namespace {

std::vector<std::uint8_t> Of(const std::string& s) { return {s.begin(), s.end()}; }

// Answers every piece with "<" + piece + ">"; after Start() it sends a stream
// of its own on the next tick.
class EchoDevice : public sim::SimDevice {
 public:
  std::vector<sim::SimOutput> Feed(const std::uint8_t* bytes, std::size_t count) override {
    return {{Of("<" + std::string(bytes, bytes + count) + ">"), 0}};
  }
  std::vector<sim::SimOutput> Tick(std::chrono::milliseconds) override {
    ++ticks_;
    if (!sending_.exchange(false)) return {};
    return {{Of("stream"), 0}, {Of("-end"), 10}};
  }
  void Start() { sending_ = true; }
  int Ticks() const { return ticks_; }

 private:
  std::atomic<bool> sending_{false};
  std::atomic<int> ticks_{0};
};

// Reads until `count` bytes came or the line stays silent for a while.
std::string ReadSome(plat::SerialPort& port, std::size_t count) {
  std::string got;
  char buf[256];
  while (got.size() < count) {
    const std::size_t n = port.ReadWithTimeout(buf, sizeof buf, 5s);
    if (n == 0) break;
    got.append(buf, n);
  }
  return got;
}

TEST(PtySimulator, AnswersAndSendsOfItsOwnAccord) {
  EchoDevice device;
  sim::PtySimulator line(device);
  ASSERT_TRUE(line.Start());
  EXPECT_EQ(line.PortEntry(7), "7=" + line.DevicePath() + ",10C4:EA60");
  plat::SerialPort port;
  ASSERT_TRUE(port.OpenDevice(line.DevicePath(), "57600,n,8,1"));

  EXPECT_EQ(port.Write("ping", 4), 4u);
  EXPECT_EQ(ReadSome(port, 6), "<ping>");

  // Nothing is sent until the device is told to; then its stream comes
  // whole, the second piece after its pause.
  char buf[8];
  const int ticks = device.Ticks();
  EXPECT_EQ(port.ReadWithTimeout(buf, sizeof buf, 60ms), 0u);
  // Time passing is told even on a silent line.
  EXPECT_TRUE(PollUntil([&] { return device.Ticks() > ticks + 1; }));
  device.Start();
  line.Wake();
  EXPECT_EQ(ReadSome(port, 10), "stream-end");
  line.Stop();
  EXPECT_EQ(line.BytesWritten(), 16u);
}

// A slow line hands no byte over before a real line would have: the request's
// bytes and every byte of the reply up to it take their time first (10 bits a
// byte), to the microsecond, the short request too.
TEST(PtySimulator, ASlowLineNeverDeliversEarly) {
  struct Case {
    int baud;
    std::size_t request;  // the reply is two bytes longer
  } cases[] = {{9600, 94}, {115200, 4}, {115200, 300}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.baud);
    EchoDevice device;
    sim::PtySimulator line(device, c.baud);
    ASSERT_TRUE(line.Start());
    plat::SerialPort port;
    ASSERT_TRUE(port.OpenDevice(line.DevicePath(), std::to_string(c.baud) + ",n,8,1"));
    const std::string request(c.request, 'x');
    const auto byteTime = std::chrono::nanoseconds(10'000'000'000LL / c.baud);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(port.Write(request.data(), request.size()), request.size());
    std::string got;
    char buf[256];
    while (got.size() < request.size() + 2) {
      const std::size_t n = port.ReadWithTimeout(buf, sizeof buf, 5s);
      ASSERT_GT(n, 0u) << got.size();
      const auto now = std::chrono::steady_clock::now();
      got.append(buf, n);
      // The last byte read so far was on the line after the request and the bytes before it.
      EXPECT_GE(now - start, static_cast<long long>(request.size() + got.size()) * byteTime) << got.size();
    }
    EXPECT_EQ(got, "<" + request + ">");
  }
}

}  // namespace
