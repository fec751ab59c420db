/*
 * Joins two serial streams through one shared PipeState, which holds an inbox for each side, a
 * mutex and a condition variable. Write appends to the partner's inbox and reads take from the
 * end's own. New bytes wake a blocked ReadWithTimeout through the condition variable and a
 * registered message thread through a posted message. The ends share ownership of the state, so
 * either can still use it after the other is destroyed.
 */
#include "serial/MemoryPipe.h"

#include <condition_variable>
#include <deque>
#include <mutex>

#include "message/MessageThread.h"

namespace plat {
namespace {

// What one end receives.
struct Inbox {
  std::deque<unsigned char> bytes;
  bool open = true;
  MessageThread* notifyThread = nullptr;
  unsigned notifyMessage = kSerialReceiveMessage;
  // Set while a posted message awaits a read, so a burst of writes posts one message, not one per
  // write.
  bool notifyPending = false;
};

struct PipeState {
  std::mutex mutex;
  std::condition_variable changed;  // bytes arrived, or an end was closed
  Inbox inbox[2];
};

class PipeEnd : public SerialStream {
 public:
  PipeEnd(std::shared_ptr<PipeState> state, int side) : state_(std::move(state)), side_(side) {}
  ~PipeEnd() override { Close(); }

  // The port number is ignored and the settings are only checked: text that does not parse leaves
  // the end as it was. A successful open drops unread bytes.
  bool Open(int, const std::string& settings) override {
    SerialSettings s;
    if (!ParseSerialSettings(settings, s)) return false;
    std::lock_guard lock(state_->mutex);
    Mine().open = true;
    Mine().bytes.clear();
    return true;
  }
  bool IsOpen() const override {
    std::lock_guard lock(state_->mutex);
    return state_->inbox[side_].open;
  }
  std::size_t Read(void* buffer, std::size_t max) override {
    std::lock_guard lock(state_->mutex);
    return ReadLocked(buffer, max);
  }
  std::size_t ReadWithTimeout(void* buffer, std::size_t max, std::chrono::milliseconds timeout) override {
    std::unique_lock lock(state_->mutex);
    // A closed partner hangs up the line: nothing more can come.
    state_->changed.wait_for(lock, timeout, [this] {
      // Closing this end from another thread also ends the wait, and ReadLocked then returns 0.
      // Bytes the partner wrote before closing can still be read.
      return !Mine().open || !Mine().bytes.empty() || !state_->inbox[1 - side_].open;
    });
    return ReadLocked(buffer, max);
  }
  std::size_t Write(const void* data, std::size_t count) override {
    std::lock_guard lock(state_->mutex);
    Inbox& peer = state_->inbox[1 - side_];
    if (!Mine().open || !peer.open) return 0;
    const auto* p = static_cast<const unsigned char*>(data);
    peer.bytes.insert(peer.bytes.end(), p, p + count);
    if (count > 0) {
      Notify(peer);
      state_->changed.notify_all();
    }
    return count;
  }
  void Purge() override {
    std::lock_guard lock(state_->mutex);
    Mine().bytes.clear();
    // Purging also discards what this end wrote and the partner has not yet read.
    state_->inbox[1 - side_].bytes.clear();
  }
  void Close() override {
    std::lock_guard lock(state_->mutex);
    // The destructor closes again, so the earlier state is kept to notify the partner only on the
    // first close.
    const bool was = Mine().open;
    Mine().open = false;
    Mine().bytes.clear();
    Inbox& peer = state_->inbox[1 - side_];
    if (was && peer.open) Notify(peer);  // the partner's line is lost
    state_->changed.notify_all();
  }
  bool LineLost() const override {
    std::lock_guard lock(state_->mutex);
    return state_->inbox[side_].open && !state_->inbox[1 - side_].open;
  }
  void SetNotifyThread(MessageThread* thread, unsigned message) override {
    std::lock_guard lock(state_->mutex);
    Inbox& in = Mine();
    in.notifyThread = thread;
    in.notifyMessage = message;
    in.notifyPending = false;
    // Bytes that arrived before the thread was registered are announced now.
    if (!in.bytes.empty()) Notify(in);
  }

 private:
  std::size_t ReadLocked(void* buffer, std::size_t max) {
    Inbox& in = Mine();
    if (!in.open) return 0;
    const std::size_t n = std::min(max, in.bytes.size());
    auto* out = static_cast<unsigned char*>(buffer);
    for (std::size_t i = 0; i < n; ++i) {
      out[i] = in.bytes.front();
      in.bytes.pop_front();
    }
    // Cleared before Notify, which would otherwise return early. With 10 bytes waiting and max 4,
    // 6 remain and a new message is posted for them.
    in.notifyPending = false;
    if (!in.bytes.empty()) Notify(in);
    return n;
  }

  Inbox& Mine() { return state_->inbox[side_]; }
  static void Notify(Inbox& in) {
    if (in.notifyPending || in.notifyThread == nullptr) return;
    // A post that fails leaves the flag clear, so the next write tries again.
    in.notifyPending = in.notifyThread->Post(in.notifyMessage);
  }

  std::shared_ptr<PipeState> state_;
  int side_;
};

}  // namespace

std::pair<std::unique_ptr<SerialStream>, std::unique_ptr<SerialStream>> MakeMemoryPipe() {
  auto state = std::make_shared<PipeState>();
  return {std::make_unique<PipeEnd>(state, 0), std::make_unique<PipeEnd>(state, 1)};
}

}  // namespace plat
