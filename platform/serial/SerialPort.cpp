#include "serial/SerialPort.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <vector>

#include "message/MessageThread.h"
#include "serial/PortDiscovery.h"

namespace plat {
namespace {

std::vector<std::string> SplitComma(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(',', start);
    std::string p = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    while (!p.empty() && std::isspace(static_cast<unsigned char>(p.front()))) p.erase(p.begin());
    while (!p.empty() && std::isspace(static_cast<unsigned char>(p.back()))) p.pop_back();
    parts.push_back(p);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return parts;
}

// Lets go of a device opened for the port: its exclusive mode is cleared
// first, since the terminal keeps the mode for as long as anyone holds it
// open (the other side of a pseudo-terminal, a second program), and with it
// every later open but root's would be refused.
void ReleaseDevice(int fd) {
  ioctl(fd, TIOCNXCL);
  ::close(fd);
}

bool ParseInt(const std::string& s, int& out) {
  if (s.empty() || s.size() > 9) return false;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  out = v;
  return true;
}

bool SpeedOf(int baud, speed_t& out) {
  struct Rate {
    int baud;
    speed_t speed;
  };
  static const Rate rates[] = {{300, B300},       {600, B600},       {1200, B1200},
                               {2400, B2400},     {4800, B4800},     {9600, B9600},
                               {19200, B19200},   {38400, B38400},   {57600, B57600},
                               {115200, B115200}, {230400, B230400}, {460800, B460800},
                               {921600, B921600}};
  for (const auto& r : rates)
    if (r.baud == baud) {
      out = r.speed;
      return true;
    }
  return false;
}

// Rates of the instruments' software that termios has no constant for.
bool IsCustomRate(int baud) {
  for (int r : {14400, 28800, 56000, 128000, 256000})
    if (r == baud) return true;
  return false;
}

// How long a write (and a drain) waits for a line that takes no byte, and how
// often a drain looks at what the driver still holds.
constexpr int kBusyLineMs = 3000;
constexpr int kQueueLookMs = 5;

// The time one byte takes on a line of these settings: a start bit, the
// data bits, the parity bit and the stop bits.
std::chrono::nanoseconds ByteTime(const std::string& settings) {
  SerialSettings s;
  if (!ParseSerialSettings(settings, s)) return std::chrono::nanoseconds(0);
  const long long bits = 1 + s.dataBits + (s.parity == 'n' ? 0 : 1) + s.stopBits;
  return std::chrono::nanoseconds((bits * 1'000'000'000LL + s.baud - 1) / s.baud);
}

}  // namespace

bool ParseSerialSettings(const std::string& text, SerialSettings& out) {
  const auto parts = SplitComma(text);
  if (parts.size() != 4) return false;
  SerialSettings s;
  if (!ParseInt(parts[0], s.baud) || s.baud <= 0) return false;
  if (parts[1].size() != 1) return false;
  s.parity = static_cast<char>(std::tolower(static_cast<unsigned char>(parts[1][0])));
  if (std::string("neoms").find(s.parity) == std::string::npos) return false;
  if (!ParseInt(parts[2], s.dataBits) || s.dataBits < 5 || s.dataBits > 8) return false;
  if (parts[3] == "1") s.stopBits = 1;
  else if (parts[3] == "1.5" || parts[3] == "2") s.stopBits = 2;
  else return false;
  out = s;
  return true;
}

bool ApplySerialSettings(int fd, const std::string& settings) {
  SerialSettings s;
  speed_t speed = B38400;
  if (!ParseSerialSettings(settings, s)) return false;
  const bool custom = !SpeedOf(s.baud, speed);
  if (custom && !IsCustomRate(s.baud)) return false;
  termios t{};
  if (tcgetattr(fd, &t) != 0) return false;
  cfmakeraw(&t);
  t.c_cflag |= CLOCAL | CREAD;
  t.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
  t.c_cflag |= s.dataBits == 5 ? CS5 : s.dataBits == 6 ? CS6 : s.dataBits == 7 ? CS7 : CS8;
  switch (s.parity) {
    case 'e': t.c_cflag |= PARENB; break;
    case 'o': t.c_cflag |= PARENB | PARODD; break;
    case 'm': t.c_cflag |= PARENB | PARODD | CMSPAR; break;
    case 's': t.c_cflag |= PARENB | CMSPAR; break;
    default: break;
  }
  if (s.stopBits == 2) t.c_cflag |= CSTOPB;
  t.c_iflag &= ~(IXON | IXOFF | IXANY);
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  if (cfsetispeed(&t, speed) != 0 || cfsetospeed(&t, speed) != 0) return false;
  if (tcsetattr(fd, TCSANOW, &t) != 0) return false;
  return !custom || SetCustomBaudRate(fd, s.baud);
}

SerialPort::SerialPort() = default;

SerialPort::~SerialPort() { Close(); }

bool SerialPort::Open(int number, const std::string& settings) {
  const std::string device = DeviceOfPort(number);
  if (device.empty()) {
    Close();
    return false;
  }
  return OpenDevice(device, settings);
}

bool SerialPort::OpenDevice(const std::string& device, const std::string& settings) {
  Close();
  std::unique_lock life(life_);
  const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  if (!isatty(fd) || !ApplySerialSettings(fd, settings)) {
    ::close(fd);
    return false;
  }
  ioctl(fd, TIOCEXCL);  // keep other programs off the port while it is ours
  // What waits in the port's input came before this opening (the rest of a
  // transfer the user left, a reply nobody waited for): it is dropped, so
  // that no byte of an earlier transfer reaches the next.
  tcflush(fd, TCIFLUSH);
  if (pipe2(wakePipe_, O_CLOEXEC) != 0) {
    ReleaseDevice(fd);
    return false;
  }
  fd_ = fd;
  device_ = device;
  {
    std::lock_guard lock(writeMutex_);
    byteTime_ = ByteTime(settings);
    lineFreeAt_ = {};
  }
  {
    std::lock_guard lock(notifyMutex_);
    listenerStop_ = false;
    notifyPending_ = false;
    hungUp_ = false;
  }
  readFailed_ = false;
  listener_ = std::thread([this, fd, wake = wakePipe_[0]] { Listen(fd, wake); });
  return true;
}

bool SerialPort::IsOpen() const {
  std::shared_lock life(life_);
  return fd_ >= 0;
}

std::string SerialPort::Device() const {
  std::shared_lock life(life_);
  return device_;
}

std::size_t SerialPort::Read(void* buffer, std::size_t max) {
  std::shared_lock life(life_);
  if (fd_ < 0 || max == 0) return 0;
  ssize_t n;
  {
    std::lock_guard lock(readMutex_);
    do {
      n = ::read(fd_, buffer, max);
    } while (n < 0 && errno == EINTR);
    // A read of a lost line fails (EIO) where an idle one finds nothing.
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) readFailed_ = true;
  }
  {
    // Bytes that arrive from now on are told of again.
    std::lock_guard lock(notifyMutex_);
    notifyPending_ = false;
  }
  notifyCv_.notify_all();
  return n > 0 ? static_cast<std::size_t>(n) : 0;
}

std::size_t SerialPort::ReadWithTimeout(void* buffer, std::size_t max, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    {
      std::shared_lock life(life_);
      if (fd_ < 0 || max == 0) return 0;
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      // The wake pipe turns readable when Close() begins, so that a waiting
      // read never holds up the close.
      pollfd fds[2] = {{fd_, POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
      const int r = poll(fds, 2, static_cast<int>(std::clamp<long long>(left.count(), 0, INT32_MAX)));
      if (r < 0 && errno == EINTR) continue;
      if (r < 0 || fds[1].revents) return 0;
      if (r == 0) {
        if (std::chrono::steady_clock::now() < deadline) continue;
        return 0;
      }
      if (!(fds[0].revents & POLLIN)) return 0;  // hung up, or an error on the line
    }
    if (const std::size_t n = Read(buffer, max)) return n;
    if (std::chrono::steady_clock::now() >= deadline) return 0;
  }
}

std::size_t SerialPort::Write(const void* data, std::size_t count) {
  std::shared_lock life(life_);
  if (fd_ < 0) return 0;
  std::lock_guard lock(writeMutex_);
  // The bytes go onto the line after those before them, or now.
  lineFreeAt_ = std::max(lineFreeAt_, std::chrono::steady_clock::now());
  const auto* p = static_cast<const unsigned char*>(data);
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = ::write(fd_, p + done, count - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd pfd{fd_, POLLOUT, 0};
      if (poll(&pfd, 1, kBusyLineMs) > 0 && (pfd.revents & POLLOUT)) continue;
    }
    break;  // the line stays busy, or the device is gone
  }
  lineFreeAt_ += byteTime_ * static_cast<long long>(done);
  return done;
}

bool SerialPort::Drain() {
  std::shared_lock life(life_);
  if (fd_ < 0) return false;
  std::chrono::steady_clock::time_point until;
  {
    std::lock_guard lock(writeMutex_);
    until = lineFreeAt_;
  }
  // The driver's output queue is looked at every few milliseconds rather than
  // waited on (tcdrain): a handshake may hold it full for good, and the wait
  // must end on a close and on a line that takes nothing.
  int queued = -1;  // what the driver held when last looked at
  auto moved = std::chrono::steady_clock::now();
  for (;;) {
    int held = 0;
    if (ioctl(fd_, TIOCOUTQ, &held) != 0) held = 0;
    const auto now = std::chrono::steady_clock::now();
    if (held != queued) {
      queued = held;
      moved = now;
    }
    if (queued <= 0 && now >= until) return true;
    if (queued > 0 && now - moved >= std::chrono::milliseconds(kBusyLineMs)) return false;
    const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(
        queued > 0 ? std::chrono::milliseconds(kQueueLookMs) : until - now);
    const timespec t{static_cast<time_t>(left.count() / 1'000'000'000), static_cast<long>(left.count() % 1'000'000'000)};
    // The wake pipe turns readable when Close() begins.
    pollfd wake{wakePipe_[0], POLLIN, 0};
    if (ppoll(&wake, 1, &t, nullptr) > 0) return false;
  }
}

bool SerialStream::Configure(const std::string& settings) {
  SerialSettings s;
  return IsOpen() && ParseSerialSettings(settings, s);
}

bool SerialPort::Configure(const std::string& settings) {
  std::shared_lock life(life_);
  if (fd_ < 0 || !ApplySerialSettings(fd_, settings)) return false;
  std::lock_guard lock(writeMutex_);
  byteTime_ = ByteTime(settings);
  return true;
}

bool SerialPort::SetFlowControl(FlowControl flow) {
  std::shared_lock life(life_);
  termios t{};
  if (fd_ < 0 || tcgetattr(fd_, &t) != 0) return false;
  t.c_cflag &= ~CRTSCTS;
  t.c_iflag &= ~(IXON | IXOFF | IXANY);
  if (flow == FlowControl::Hardware) t.c_cflag |= CRTSCTS;
  if (flow == FlowControl::XonXoff) t.c_iflag |= IXON | IXOFF;
  return tcsetattr(fd_, TCSANOW, &t) == 0;
}

bool SerialPort::LineLost() const {
  std::shared_lock life(life_);
  if (fd_ < 0) return false;
  if (readFailed_) return true;
  {
    std::lock_guard lock(notifyMutex_);
    if (hungUp_) return true;
  }
  pollfd p{fd_, POLLIN, 0};
  return poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL));
}

void SerialPort::Purge() {
  std::shared_lock life(life_);
  if (fd_ >= 0) tcflush(fd_, TCIOFLUSH);
}

void SerialPort::StopListener() {
  if (!listener_.joinable()) return;
  {
    std::lock_guard lock(notifyMutex_);
    listenerStop_ = true;
  }
  notifyCv_.notify_all();
  const char b = 0;
  [[maybe_unused]] ssize_t w = ::write(wakePipe_[1], &b, 1);
  listener_.join();
}

void SerialPort::Close() {
  {
    // Wakes a ReadWithTimeout that waits, before the close waits for it.
    std::shared_lock life(life_);
    if (wakePipe_[1] >= 0) {
      const char b = 0;
      [[maybe_unused]] ssize_t w = ::write(wakePipe_[1], &b, 1);
    }
  }
  std::unique_lock life(life_);
  StopListener();
  for (int& f : wakePipe_) {
    if (f >= 0) ::close(f);
    f = -1;
  }
  if (fd_ >= 0) ReleaseDevice(fd_);
  fd_ = -1;
  device_.clear();
}

void SerialPort::SetNotifyThread(MessageThread* thread, unsigned message) {
  {
    std::lock_guard lock(notifyMutex_);
    notifyThread_ = thread;
    notifyMessage_ = message;
    notifyPending_ = false;  // bytes already waiting are told of to the new target
    // The listener has gone with the line: tell the new target here.
    if (hungUp_ && thread) thread->Post(message);
  }
  notifyCv_.notify_all();
}

void SerialPort::Listen(int fd, int wakeFd) {
  for (;;) {
    {
      std::unique_lock lock(notifyMutex_);
      notifyCv_.wait(lock, [this] { return listenerStop_ || !notifyPending_; });
      if (listenerStop_) return;
    }
    pollfd fds[2] = {{fd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
    const int r = poll(fds, 2, -1);
    if (r < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents) return;  // Close() wants us gone
    if (fds[0].revents & POLLNVAL) return;
    // The line is gone for good (an unplugged adapter, a pseudo-terminal
    // without its master), and a hung-up line stays readable without end:
    // tell the reader once, so that it reads what is left and finds the line
    // lost, and stop listening.
    const bool gone = fds[0].revents & (POLLHUP | POLLERR);
    if (gone || (fds[0].revents & POLLIN)) {
      std::lock_guard lock(notifyMutex_);
      if (listenerStop_) return;
      notifyPending_ = true;
      hungUp_ = gone;
      if (notifyThread_) notifyThread_->Post(notifyMessage_);
      if (gone) return;
    }
  }
}

}  // namespace plat
