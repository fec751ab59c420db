// A FIFO for tests of readers that must refuse it at once, and a watchdog
// that keeps a reader which waits on it from hanging the test: if the code
// under test still runs after a generous time, the watchdog opens the FIFO's
// writing end (again and again), so that a reader blocked in open() or read()
// returns, and Fired() makes the test fail. Header only.
#pragma once
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace testing_fifo {

// Makes a FIFO at `path` (replacing what is there); false when it cannot.
inline bool MakeFifo(const std::string& path) {
  ::unlink(path.c_str());
  return ::mkfifo(path.c_str(), 0600) == 0;
}

class FifoWatchdog {
 public:
  explicit FifoWatchdog(std::string fifo, std::chrono::seconds limit = std::chrono::seconds(60))
      : fifo_(std::move(fifo)), limit_(limit), thread_([this] { Run(); }) {}
  ~FifoWatchdog() { Stop(); }
  FifoWatchdog(const FifoWatchdog&) = delete;
  FifoWatchdog& operator=(const FifoWatchdog&) = delete;

  // Ends the watch; true when the watchdog had to release a waiting reader.
  bool Stop() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
    return fired_;
  }

 private:
  void Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (wake_.wait_for(lock, limit_, [this] { return done_; })) return;
    fired_ = true;
    while (!done_) {
      const int fd = ::open(fifo_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) ::close(fd);
      wake_.wait_for(lock, std::chrono::milliseconds(20), [this] { return done_; });
    }
  }

  std::string fifo_;
  std::chrono::seconds limit_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  bool fired_ = false;
  std::thread thread_;
};

}  // namespace testing_fifo
