// Serial ports: settings texts, port discovery (sysfs and the environment
// variable), a real port on a pseudo-terminal, and the in-memory pipe.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <future>
#include <thread>
#include <tuple>
#include <vector>

#include "../platform_ui/PollUntil.h"
#include "message/MessageThread.h"
#include "serial/MemoryPipe.h"
#include "serial/PortDiscovery.h"
#include "serial/SerialPort.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

TEST(SerialSettings, ParsesTheSettingsTexts) {
  struct Case {
    const char* text;
    bool ok;
    int baud;
    char parity;
    int dataBits;
    int stopBits;
  };
  const Case cases[] = {
      {"115200,n,8,1", true, 115200, 'n', 8, 1}, {"57600,n,8,1", true, 57600, 'n', 8, 1},
      {"9600,N,8,1", true, 9600, 'n', 8, 1},     {"9600,e,7,2", true, 9600, 'e', 7, 2},
      {"4800, o , 8 , 1.5", true, 4800, 'o', 8, 2},
      {"9600,n,8", false, 0, 0, 0, 0},     {"9600,x,8,1", false, 0, 0, 0, 0},
      {"9600,n,9,1", false, 0, 0, 0, 0},   {"9600,n,8,3", false, 0, 0, 0, 0},
      {"fast,n,8,1", false, 0, 0, 0, 0},   {"", false, 0, 0, 0, 0},
      {"9600,n,8,1,1", false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    plat::SerialSettings s;
    ASSERT_EQ(plat::ParseSerialSettings(c.text, s), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(s.baud, c.baud);
    EXPECT_EQ(s.parity, c.parity);
    EXPECT_EQ(s.dataBits, c.dataBits);
    EXPECT_EQ(s.stopBits, c.stopBits);
  }
}

// A sysfs tree of our own: tty class entries linking to devices, USB devices
// with their ids somewhere above them.
class FakeSysfs {
 public:
  FakeSysfs() {
    root_ = fs::temp_directory_path() / ("sysfs-" + std::to_string(getpid()) + "-" +
                                         std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    fs::remove_all(root_);
    fs::create_directories(root_ / "class" / "tty");
  }
  ~FakeSysfs() { fs::remove_all(root_); }
  const fs::path& Root() const { return root_; }

  // A USB device folder with ids, relative to devices/.
  void UsbDevice(const std::string& rel, const char* vid, const char* pid) {
    const fs::path d = root_ / "devices" / rel;
    fs::create_directories(d);
    std::ofstream(d / "idVendor") << vid << "\n";
    std::ofstream(d / "idProduct") << pid << "\n";
  }
  // A tty whose device link points at devices/<rel> (empty: no device link).
  void Tty(const std::string& name, const std::string& rel) {
    const fs::path t = root_ / "class" / "tty" / name;
    fs::create_directories(t);
    if (rel.empty()) return;
    fs::create_directories(root_ / "devices" / rel);
    fs::create_directory_symlink(fs::relative(root_ / "devices" / rel, t), t / "device");
  }

 private:
  fs::path root_;
};

void MakeTree(FakeSysfs& s) {
  s.UsbDevice("usb1", "1d6b", "0002");  // the root hub
  s.UsbDevice("usb1/1-1", "10c4", "ea60");
  s.Tty("ttyUSB0", "usb1/1-1/1-1:1.0/ttyUSB0");
  s.UsbDevice("usb1/1-2", "0403", "6001");
  s.Tty("ttyUSB1", "usb1/1-2/1-2:1.0/ttyUSB1");
  s.UsbDevice("usb1/1-3", "10C4", "EA60");
  s.Tty("ttyACM0", "usb1/1-3/1-3:1.0");
  s.Tty("ttyS0", "platform/serial8250");
  s.Tty("tty1", "");                            // a virtual terminal
  s.Tty("ttyUSB25", "usb1/1-1/1-1:1.0/ttyUSB25");  // beyond the numbered ones
}

struct PortSummary {
  int number;
  std::string device;
  int vid;
  int pid;
  bool operator==(const PortSummary&) const = default;
};

std::vector<PortSummary> Summary(const plat::PortEnumeration& e) {
  std::vector<PortSummary> v;
  for (const auto& p : e.ports) v.push_back({p.number, p.device, p.vendorId, p.productId});
  return v;
}

TEST(PortDiscovery, FindsTheBridgeInSysfs) {
  FakeSysfs sysfs;
  MakeTree(sysfs);
  const auto all = plat::EnumerateSerialPorts(sysfs.Root().string(), "");
  ASSERT_TRUE(all.ok);
  const std::vector<PortSummary> expected = {
      {1, "/dev/ttyS0", -1, -1},
      {11, "/dev/ttyUSB0", 0x10C4, 0xEA60},
      {12, "/dev/ttyUSB1", 0x0403, 0x6001},
      {31, "/dev/ttyACM0", 0x10C4, 0xEA60},
  };
  EXPECT_EQ(Summary(all), expected);
  EXPECT_EQ(plat::PortsWithUsbId(all, plat::kBridgeVendorId, plat::kBridgeProductId),
            (std::vector<int>{11, 31}));
}

TEST(PortDiscovery, TheVariableAddsAndReplacesPorts) {
  FakeSysfs sysfs;
  MakeTree(sysfs);
  const auto all = plat::EnumerateSerialPorts(sysfs.Root().string(),
                                              "12=/dev/pts/9,10C4:EA60;40=/dev/pts/7;;bad");
  const std::vector<int> bridges = plat::PortsWithUsbId(all, 0x10C4, 0xEA60);
  EXPECT_EQ(bridges, (std::vector<int>{11, 12, 31}));
  ASSERT_EQ(all.ports.back().number, 40);
  EXPECT_EQ(all.ports.back().device, "/dev/pts/7");
  EXPECT_EQ(all.ports.back().vendorId, -1);
}

TEST(PortDiscovery, EnumerationFailsOnlyWithoutAnySource) {
  const std::string missing = "/nonexistent/sysfs-root";
  EXPECT_FALSE(plat::EnumerateSerialPorts(missing, "").ok);
  const auto withVariable = plat::EnumerateSerialPorts(missing, "3=/dev/pts/1,10c4:ea60");
  EXPECT_TRUE(withVariable.ok);
  EXPECT_EQ(plat::PortsWithUsbId(withVariable, 0x10C4, 0xEA60), std::vector<int>{3});
}

TEST(PortDiscovery, ParsesTheVariable) {
  struct Case {
    const char* text;
    std::vector<PortSummary> ports;
  };
  const Case cases[] = {
      {"7=/dev/pts/4,10C4:EA60", {{7, "/dev/pts/4", 0x10C4, 0xEA60}}},
      {"5=/dev/ttyX;6=/dev/ttyY,1:2", {{5, "/dev/ttyX", -1, -1}, {6, "/dev/ttyY", 1, 2}}},
      {"x=/dev/a;0=/dev/b;5=;5=/dev/c,zz;5=/dev/d,1:", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<PortSummary> got;
    for (const auto& p : plat::ParsePortVariable(c.text)) got.push_back({p.number, p.device, p.vendorId, p.productId});
    EXPECT_EQ(got, c.ports);
  }
}

TEST(PortDiscovery, NumbersOfTtyNames) {
  const std::pair<const char*, int> cases[] = {{"ttyS0", 1},   {"ttyS9", 10},    {"ttyS10", 0},
                                               {"ttyUSB0", 11}, {"ttyUSB19", 30}, {"ttyACM0", 31},
                                               {"ttyUSB", 0},  {"tty1", 0},      {"ttyUSBx", 0}};
  for (const auto& [name, number] : cases) EXPECT_EQ(plat::PortNumberOfTtyName(name), number) << name;
}

// A pseudo-terminal whose master the test holds; the port opens the slave.
class PtyPair {
 public:
  PtyPair() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    EXPECT_GE(master_, 0);
    grantpt(master_);
    unlockpt(master_);
    char name[128];
    ptsname_r(master_, name, sizeof name);
    slave_ = name;
  }
  ~PtyPair() { close(master_); }
  int Master() const { return master_; }
  const std::string& Slave() const { return slave_; }

 private:
  int master_ = -1;
  std::string slave_;
};

// Collects what a port delivers on its notifications, reading until empty.
class Reader : public plat::MessageThread {
 public:
  explicit Reader(plat::SerialStream& port) : port_(port) {
    On(plat::kSerialReceiveMessage, [this](const plat::ThreadMessage&) {
      unsigned char buf[64];
      for (;;) {
        const std::size_t n = port_.Read(buf, sizeof buf);
        if (n == 0) break;
        std::lock_guard lock(mutex_);
        bytes_.insert(bytes_.end(), buf, buf + n);
      }
      ++notifications_;
    });
  }
  ~Reader() override { Stop(); }
  std::vector<unsigned char> WaitBytes(std::size_t count) {
    PollUntil([&] {
      std::lock_guard lock(mutex_);
      return bytes_.size() >= count;
    });
    std::lock_guard lock(mutex_);
    return bytes_;
  }
  // Waits until the messages posted to the reader so far have been handled:
  // a notification posted before this call has been read by then.
  bool Settle() {
    auto turned = std::make_shared<std::atomic<bool>>(false);
    const unsigned kTurn = 0x7FFF;
    On(kTurn, [turned](const plat::ThreadMessage&) { *turned = true; });
    return Post(kTurn) && PollUntil([&] { return turned->load(); });
  }
  std::atomic<int> notifications_{0};

 private:
  plat::SerialStream& port_;
  std::mutex mutex_;
  std::vector<unsigned char> bytes_;
};

TEST(SerialPort, OpensByNumberAndTellsOfArrivingBytes) {
  PtyPair pty;
  setenv(plat::kSerialPortsVariable, ("9=" + pty.Slave() + ",10C4:EA60").c_str(), 1);
  plat::SerialPort port;
  ASSERT_TRUE(port.Open(9, "115200,n,8,1"));
  Reader reader(port);
  port.SetNotifyThread(&reader);
  reader.Start();

  // The terminal took the settings.
  termios t{};
  ASSERT_EQ(tcgetattr(pty.Master(), &t), 0);
  EXPECT_EQ(cfgetispeed(&t), static_cast<speed_t>(B115200));
  EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(t.c_cflag & PARENB, 0u);
  EXPECT_EQ(t.c_lflag & (ECHO | ICANON), 0u);

  // Bytes that arrive in two bursts, including CR, LF and 0xFF, come through
  // unchanged.
  const std::vector<unsigned char> first{0xDE, 0x3B, 0x0D, 0x0A, 0xFF, 0x00};
  const std::vector<unsigned char> second(300, 0x5A);
  ASSERT_EQ(write(pty.Master(), first.data(), first.size()), static_cast<ssize_t>(first.size()));
  reader.WaitBytes(first.size());
  ASSERT_EQ(write(pty.Master(), second.data(), second.size()), static_cast<ssize_t>(second.size()));
  std::vector<unsigned char> expected = first;
  expected.insert(expected.end(), second.begin(), second.end());
  EXPECT_EQ(reader.WaitBytes(expected.size()), expected);
  EXPECT_GE(reader.notifications_.load(), 2);

  // And the other way.
  const unsigned char out[] = {1, 2, 3, 0x0D};
  EXPECT_EQ(port.Write(out, sizeof out), sizeof out);
  unsigned char in[8] = {};
  ssize_t got = 0;
  for (int i = 0; i < 100 && got < 4; ++i) {
    const ssize_t n = read(pty.Master(), in + got, sizeof in - static_cast<std::size_t>(got));
    if (n > 0) got += n;
  }
  EXPECT_EQ(std::vector<unsigned char>(in, in + got), std::vector<unsigned char>(out, out + 4));

  port.Close();
  EXPECT_FALSE(port.IsOpen());
  EXPECT_EQ(port.Read(in, sizeof in), 0u);
  EXPECT_EQ(port.Write(out, sizeof out), 0u);
}

// What waited in the port's input before it was opened (the rest of a transfer
// sent while the port was closed) is dropped; what comes after the opening is
// read whole.
TEST(SerialPort, OpeningDropsWhatWaitsInTheInput) {
  PtyPair pty;
  // held open as a USB bridge's line is: bytes sent while the port is closed wait there
  const int keeper = open(pty.Slave().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(keeper, 0);
  termios raw{};
  ASSERT_EQ(tcgetattr(keeper, &raw), 0);
  cfmakeraw(&raw);
  ASSERT_EQ(tcsetattr(keeper, TCSANOW, &raw), 0);
  setenv(plat::kSerialPortsVariable, ("9=" + pty.Slave()).c_str(), 1);
  plat::SerialPort port;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "first opening" : "opened again");
    const std::vector<unsigned char> stale(700, static_cast<unsigned char>(0x30 + round));
    ASSERT_EQ(write(pty.Master(), stale.data(), stale.size()), static_cast<ssize_t>(stale.size()));
    pollfd waiting{keeper, POLLIN, 0};
    ASSERT_EQ(poll(&waiting, 1, 2000), 1);  // the bytes wait in the line's input
    ASSERT_TRUE(port.Open(9, "57600,n,8,1"));
    Reader reader(port);
    port.SetNotifyThread(&reader);
    reader.Start();
    const std::vector<unsigned char> fresh{0xDE, 0x3B, 0x00, 0x05, static_cast<unsigned char>(round)};
    ASSERT_EQ(write(pty.Master(), fresh.data(), fresh.size()), static_cast<ssize_t>(fresh.size()));
    // Bytes kept from before the opening would come first.
    EXPECT_EQ(reader.WaitBytes(fresh.size()), fresh);  // these alone
    port.SetNotifyThread(nullptr);
    reader.Stop();
    port.Close();
  }
  close(keeper);
  unsetenv(plat::kSerialPortsVariable);
}

// The port keeps other programs off its device while it is open, and lets
// go of that when it is let go in any way: the terminal keeps its exclusive
// mode while anyone holds it (here the line's own side, as a simulator or a
// bridge's driver does), and with it every open but root's is refused.
TEST(SerialPort, LettingGoOfThePortLetsOthersOpenIt) {
  PtyPair pty, other;
  const int keeper = open(pty.Slave().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(keeper, 0);
  const auto exclusive = [keeper] {
    int on = -1;
    EXPECT_EQ(ioctl(keeper, TIOCGEXCL, &on), 0);
    return on;
  };
  const struct {
    const char* how;
    std::function<void(std::unique_ptr<plat::SerialPort>&)> letGo;
  } cases[] = {
      {"closed", [](std::unique_ptr<plat::SerialPort>& p) { p->Close(); }},
      {"destroyed", [](std::unique_ptr<plat::SerialPort>& p) { p.reset(); }},
      {"opened on another device", [&](std::unique_ptr<plat::SerialPort>& p) { ASSERT_TRUE(p->OpenDevice(other.Slave(), "115200,n,8,1")); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    auto port = std::make_unique<plat::SerialPort>();
    ASSERT_TRUE(port->OpenDevice(pty.Slave(), "115200,n,8,1"));
    EXPECT_EQ(exclusive(), 1);
    c.letGo(port);
    EXPECT_EQ(exclusive(), 0);
  }
  close(keeper);
}

TEST(SerialPort, RefusesUnknownPortsAndBadSettings) {
  PtyPair pty;
  setenv(plat::kSerialPortsVariable, ("9=" + pty.Slave() + ";8=/nonexistent/tty").c_str(), 1);
  plat::SerialPort port;
  EXPECT_FALSE(port.Open(9, "115200,x,8,1"));
  EXPECT_FALSE(port.Open(9, "12345,n,8,1"));
  EXPECT_FALSE(port.Open(8, "9600,n,8,1"));
  EXPECT_FALSE(port.Open(77, "9600,n,8,1"));
  EXPECT_FALSE(port.IsOpen());
  ASSERT_TRUE(port.Open(9, "9600,e,7,2"));
  termios t{};
  ASSERT_EQ(tcgetattr(pty.Master(), &t), 0);
  EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B9600));
  // A pseudo-terminal always keeps 8 data bits without parity; the stop bits
  // and the speed show that the text was applied.
  EXPECT_EQ(t.c_cflag & CSTOPB, static_cast<tcflag_t>(CSTOPB));
}

TEST(MemoryPipe, CarriesBytesBothWaysWithNotifications) {
  auto [a, b] = plat::MakeMemoryPipe();
  Reader readerB(*b);
  b->SetNotifyThread(&readerB);
  readerB.Start();
  const std::vector<unsigned char> data{0xDE, 0x3B, 0, 0x0D};
  EXPECT_EQ(a->Write(data.data(), data.size()), data.size());
  EXPECT_EQ(readerB.WaitBytes(data.size()), data);

  unsigned char buf[4];
  EXPECT_EQ(b->Write("xyz", 3), 3u);
  EXPECT_EQ(a->Read(buf, 2), 2u);
  EXPECT_EQ(a->Read(buf, 4), 1u);
  EXPECT_EQ(buf[0], 'z');

  b->Close();
  EXPECT_EQ(a->Write("q", 1), 0u);
  EXPECT_TRUE(b->Open(3, "57600,n,8,1"));
  EXPECT_EQ(a->Write("q", 1), 1u);
}

// A line whose other side goes away (the instrument unplugged) is told to
// the reader once, and then no more: a hung-up terminal stays readable
// forever, and a listener that kept telling of it would spin.
TEST(SerialStreams, ALostLineIsToldOnce) {
  for (const bool pipe : {false, true}) {
    SCOPED_TRACE(pipe ? "memory pipe" : "pseudo-terminal");
    auto pty = std::make_unique<PtyPair>();
    std::unique_ptr<plat::SerialStream> mine, other;
    if (pipe) {
      std::tie(mine, other) = plat::MakeMemoryPipe();
    } else {
      auto port = std::make_unique<plat::SerialPort>();
      ASSERT_TRUE(port->OpenDevice(pty->Slave(), "57600,n,8,1"));
      mine = std::move(port);
    }
    Reader reader(*mine);
    mine->SetNotifyThread(&reader);
    reader.Start();
    EXPECT_FALSE(mine->LineLost());
    if (pipe) other->Write("ab", 2);
    else ASSERT_EQ(write(pty->Master(), "ab", 2), 2);
    EXPECT_EQ(reader.WaitBytes(2).size(), 2u);
    const int before = reader.notifications_;
    if (pipe) other.reset();
    else pty.reset();
    ASSERT_TRUE(PollUntil([&] { return reader.notifications_ != before; }));
    EXPECT_TRUE(mine->LineLost());
    // A port that told again would do so at once after each read: two more
    // turns of the reader find no notification after the first.
    ASSERT_TRUE(reader.Settle());
    ASSERT_TRUE(reader.Settle());
    EXPECT_EQ(reader.notifications_, before + 1);
    mine->Close();
    EXPECT_FALSE(mine->LineLost());
  }
}
// Drain() returns once the written bytes can have left the port: never
// sooner than their time on the line at the port's settings (a
// pseudo-terminal takes them at once, as a line never does), and a close
// from another thread ends the wait, which then says they did not leave.
TEST(SerialPort, DrainWaitsForTheBytesOnTheLineAndEndsOnClose) {
  PtyPair pty;
  plat::SerialPort port;
  const struct {
    const char* settings;
    std::size_t bytes;
    std::chrono::milliseconds line;
  } cases[] = {{"9600,n,8,1", 96, 100ms}, {"9600,e,7,2", 96, 110ms}, {"115200,n,8,1", 1029, 89ms}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.settings);
    ASSERT_TRUE(port.OpenDevice(pty.Slave(), c.settings));
    const std::vector<unsigned char> block(c.bytes, 0x55);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(port.Write(block.data(), block.size()), block.size());
    EXPECT_TRUE(port.Drain());
    EXPECT_GE(std::chrono::steady_clock::now() - start, c.line);
    // Two writes one after the other: the second waits for the first.
    const auto second = std::chrono::steady_clock::now();
    port.Write(block.data(), block.size());
    port.Write(block.data(), block.size());
    EXPECT_TRUE(port.Drain());
    EXPECT_GE(std::chrono::steady_clock::now() - second, 2 * c.line);
  }
  // Ten seconds of bytes at 9600 baud; the close comes first.
  ASSERT_TRUE(port.OpenDevice(pty.Slave(), "9600,n,8,1"));
  const std::vector<unsigned char> long_(9600, 0x55);
  ASSERT_EQ(port.Write(long_.data(), long_.size()), long_.size());
  auto closer = std::async(std::launch::async, [&] {
    std::this_thread::sleep_for(30ms);
    port.Close();
  });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(port.Drain());  // the bytes did not all leave
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  closer.get();
  EXPECT_FALSE(port.IsOpen());
  EXPECT_FALSE(port.Drain());  // closed: nothing to wait for
}

// A read that waits behaves the same on a port and on a pipe: it takes what
// is written while it waits, gives up at the time-out, and a close from
// another thread ends the wait at once.
TEST(SerialStreams, ReadWithTimeoutWaitsForBytesAndEndsOnClose) {
  struct Line {
    std::unique_ptr<plat::SerialStream> stream;
    std::function<void(const char*)> send;  // from the other end
  };
  PtyPair pty;
  auto port = std::make_unique<plat::SerialPort>();
  ASSERT_TRUE(port->OpenDevice(pty.Slave(), "57600,n,8,1"));
  const int master = pty.Master();
  auto [pipeMine, pipeOther] = plat::MakeMemoryPipe();
  plat::SerialStream* other = pipeOther.get();
  Line lines[2];
  lines[0] = {std::move(port), [master](const char* s) { ASSERT_GT(write(master, s, strlen(s)), 0); }};
  lines[1] = {std::move(pipeMine), [other](const char* s) { other->Write(s, strlen(s)); }};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i == 0 ? "pseudo-terminal" : "memory pipe");
    plat::SerialStream& stream = *lines[i].stream;
    char buf[16] = {};
    // Nothing comes: 0 once the time is up.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(stream.ReadWithTimeout(buf, sizeof buf, 50ms), 0u);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 50ms);
    // Bytes already waiting, and bytes written while the read waits.
    lines[i].send("ab");
    EXPECT_EQ(stream.ReadWithTimeout(buf, 1, 5s), 1u);
    EXPECT_EQ(stream.ReadWithTimeout(buf + 1, sizeof buf, 5s), 1u);
    EXPECT_EQ(std::string(buf, 2), "ab");
    auto late = std::async(std::launch::async, [&] {
      std::this_thread::sleep_for(30ms);
      lines[i].send("cde");
    });
    std::size_t got = 0;
    while (got < 3) {
      const std::size_t n = stream.ReadWithTimeout(buf + got, sizeof buf - got, 5s);
      ASSERT_GT(n, 0u);
      got += n;
    }
    EXPECT_EQ(std::string(buf, 3), "cde");
    late.get();
    // A close from another thread ends a long wait.
    auto closer = std::async(std::launch::async, [&] {
      std::this_thread::sleep_for(30ms);
      stream.Close();
    });
    const auto waitStart = std::chrono::steady_clock::now();
    EXPECT_EQ(stream.ReadWithTimeout(buf, sizeof buf, 60s), 0u);
    EXPECT_LT(std::chrono::steady_clock::now() - waitStart, 30s);
    closer.get();
    EXPECT_FALSE(stream.IsOpen());
  }
}

}  // namespace

namespace {

TEST(SerialPort, LineSettingsHandshakingAndALostLine) {
  auto pty = std::make_unique<PtyPair>();
  plat::SerialPort port;
  ASSERT_TRUE(port.OpenDevice(pty->Slave(), "9600,n,8,1"));
  // rates of the instruments' software without a termios constant
  EXPECT_TRUE(port.Configure("14400,n,8,1"));
  EXPECT_TRUE(port.Configure("256000,o,8,2"));
  EXPECT_FALSE(port.Configure("12345,n,8,1"));
  EXPECT_FALSE(port.Configure("9600,n,9,1"));
  ASSERT_TRUE(port.Configure("19200,n,8,1"));
  termios t{};
  ASSERT_EQ(tcgetattr(pty->Master(), &t), 0);
  EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B19200));

  ASSERT_TRUE(port.SetFlowControl(plat::SerialPort::FlowControl::XonXoff));
  ASSERT_EQ(tcgetattr(pty->Master(), &t), 0);
  EXPECT_EQ(t.c_iflag & (IXON | IXOFF), static_cast<tcflag_t>(IXON | IXOFF));
  ASSERT_TRUE(port.SetFlowControl(plat::SerialPort::FlowControl::Hardware));
  ASSERT_EQ(tcgetattr(pty->Master(), &t), 0);
  EXPECT_EQ(t.c_iflag & (IXON | IXOFF), 0u);
  ASSERT_TRUE(port.SetFlowControl(plat::SerialPort::FlowControl::None));
  ASSERT_EQ(tcgetattr(pty->Master(), &t), 0);
  EXPECT_EQ(t.c_cflag & CRTSCTS, 0u);

  EXPECT_FALSE(port.LineLost());
  pty.reset();  // the other side of the line goes away
  EXPECT_TRUE(port.LineLost());
  port.Close();
  EXPECT_FALSE(port.LineLost());
}

}  // namespace
