#include "PtySimulator.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace sim {

PtySimulator::PtySimulator(SimDevice& device, int baud) : device_(device), baud_(baud) {}

PtySimulator::~PtySimulator() { Stop(); }

bool PtySimulator::Start() {
  if (master_ >= 0) return true;
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (master_ < 0) return false;
  char name[128];
  if (grantpt(master_) != 0 || unlockpt(master_) != 0 || ptsname_r(master_, name, sizeof name) != 0) {
    Stop();
    return false;
  }
  path_ = name;
  slaveKeep_ = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slaveKeep_ < 0) {
    Stop();
    return false;
  }
  // Raw from the start: no echo, no line editing, no CR/LF translation.
  termios t{};
  if (tcgetattr(slaveKeep_, &t) == 0) {
    cfmakeraw(&t);
    tcsetattr(slaveKeep_, TCSANOW, &t);
  }
  if (pipe2(stopPipe_, O_CLOEXEC) != 0 || pipe2(wakePipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
    Stop();
    return false;
  }
  stop_ = false;
  thread_ = std::thread([this] { Run(); });
  return true;
}

void PtySimulator::Stop() {
  stop_ = true;
  if (stopPipe_[1] >= 0) {
    const char b = 0;
    [[maybe_unused]] ssize_t w = write(stopPipe_[1], &b, 1);
  }
  if (thread_.joinable()) thread_.join();
  for (int* fd : {&master_, &slaveKeep_, &stopPipe_[0], &stopPipe_[1], &wakePipe_[0], &wakePipe_[1]}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
}

void PtySimulator::Wake() {
  if (wakePipe_[1] < 0) return;
  const char b = 0;
  [[maybe_unused]] ssize_t w = write(wakePipe_[1], &b, 1);  // a full pipe is awake already
}

std::string PtySimulator::PortEntry(int number) const {
  return std::to_string(number) + "=" + path_ + ",10C4:EA60";
}

std::chrono::nanoseconds PtySimulator::LineTime(std::size_t bytes) const {
  // 10 bits a byte, rounded up to the next nanosecond.
  const long long bits = static_cast<long long>(bytes) * 10;
  return std::chrono::nanoseconds((bits * 1'000'000'000LL + baud_ - 1) / baud_);
}

bool PtySimulator::PauseUntil(std::chrono::steady_clock::time_point due) {
  // steady_clock is the monotonic clock ppoll measures its timeout with, and
  // the kernel never ends a timeout early; a signal only makes it wait again.
  for (auto now = std::chrono::steady_clock::now(); now < due && !stop_; now = std::chrono::steady_clock::now()) {
    const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(due - now);
    timespec t{static_cast<time_t>(left.count() / 1'000'000'000), static_cast<long>(left.count() % 1'000'000'000)};
    pollfd p{stopPipe_[0], POLLIN, 0};
    ppoll(&p, 1, &t, nullptr);
  }
  return !stop_;
}

bool PtySimulator::Pause(std::chrono::nanoseconds time) {
  return PauseUntil(std::chrono::steady_clock::now() + time);
}

bool PtySimulator::WriteAll(const std::uint8_t* data, std::size_t count) {
  // At a line rate, the bytes go out in pieces of a USB bridge's packet, each
  // when its last byte would have come in on a real line: never early.
  const std::size_t piece = baud_ > 0 ? 64 : count;
  const auto start = std::chrono::steady_clock::now();
  std::size_t done = 0;
  while (done < count && !stop_) {
    const std::size_t n = std::min(piece, count - done);
    if (baud_ > 0 && !PauseUntil(start + LineTime(done + n))) return false;
    std::size_t sent = 0;
    while (sent < n && !stop_) {
      const ssize_t w = write(master_, data + done + sent, n - sent);
      if (w > 0) {
        sent += static_cast<std::size_t>(w);
      } else if (w < 0 && (errno == EAGAIN || errno == EINTR)) {
        pollfd p{master_, POLLOUT, 0};
        if (poll(&p, 1, 1000) <= 0) return false;  // nobody reads the line
      } else {
        return false;
      }
    }
    done += n;
    written_ += n;
  }
  return done == count;
}

bool PtySimulator::Send(const std::vector<SimOutput>& outputs) {
  for (const SimOutput& o : outputs) {
    if (!Pause(std::chrono::milliseconds(o.delayMs))) return false;
    WriteAll(o.bytes.data(), o.bytes.size());
  }
  return !stop_;
}

void PtySimulator::Run() {
  const auto started = std::chrono::steady_clock::now();
  auto elapsed = [started] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
  };
  std::uint8_t buf[2048];
  while (!stop_) {
    pollfd fds[3] = {{master_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
    const int r = poll(fds, 3, static_cast<int>(SimDevice::kTickInterval.count()));
    if (r < 0 && errno != EINTR) return;
    if (fds[1].revents || stop_) return;
    if (fds[2].revents) {
      char drain[64];
      while (read(wakePipe_[0], drain, sizeof drain) > 0) {
      }
    }
    // Busy before the read takes the bytes off the line: Idle() never sees
    // them in neither place.
    busy_ = true;
    if (fds[0].revents & POLLIN) {
      const ssize_t n = read(master_, buf, sizeof buf);
      if (n > 0) {
        // The request took its time on the line too.
        if (baud_ > 0) Pause(LineTime(static_cast<std::size_t>(n)));
        if (!Send(device_.Feed(buf, static_cast<std::size_t>(n)))) return;
      } else {
        Pause(std::chrono::milliseconds(20));
      }
    } else if (fds[0].revents) {
      Pause(std::chrono::milliseconds(20));  // nobody on the other end: look again later instead of spinning
    }
    if (!Send(device_.Tick(elapsed()))) return;
    busy_ = false;
  }
}

bool PtySimulator::Idle() const {
  if (master_ < 0) return true;
  int waiting = 0;
  // The line first: bytes taken off it leave it only once busy_ is set.
  if (ioctl(master_, FIONREAD, &waiting) != 0) return false;
  return waiting == 0 && !busy_;
}

}  // namespace sim
