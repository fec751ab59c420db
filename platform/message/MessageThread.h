// Threads that own a queue of numbered messages, and the windows that
// messages are posted to.
//
// A MessageThread runs its own loop on a std::thread: every posted message is
// handed, in posting order, to the handler registered for its number (its
// message map); messages without a handler are dropped. Posting never blocks.
//
// A MessageWindow is where a background thread posts its results for a
// window. Each message has a number and two parameters and may carry a byte
// buffer: once posted, the buffer belongs to the receiver. The core has no Qt;
// the Qt adaptor (qt/QtMessageWindow.h) delivers posted messages to a widget
// on the user-interface thread, and MessageQueueWindow collects them for code
// and tests without a user interface.
#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "message/WindowMessage.h"

namespace plat {

// A message posted to a thread.
struct ThreadMessage {
  unsigned message = 0;
  std::uintptr_t wParam = 0;
  std::intptr_t lParam = 0;
};

class MessageThread {
 public:
  using Handler = std::function<void(const ThreadMessage&)>;

  MessageThread();
  // Stops the thread. A derived class whose handlers use its own members
  // must call Stop() in its own destructor.
  virtual ~MessageThread();

  MessageThread(const MessageThread&) = delete;
  MessageThread& operator=(const MessageThread&) = delete;

  // Adds an entry to the message map. Call before Start().
  void On(unsigned message, Handler handler);

  // Starts the thread: InitInstance() runs on it first (false ends the
  // thread at once), then the message loop. False when already started.
  bool Start();

  // Posts a message to the thread's queue and returns at once. Messages
  // posted before Start() wait for the loop. False once Stop() was called.
  bool Post(unsigned message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);

  // Asks the loop to end after the message being handled, wakes any
  // SleepFor() of this thread, and waits for the thread to end (unless
  // called from the thread itself). Messages still queued are dropped.
  void Stop();

  // Sleeps on this thread for up to `duration`; returns false at once when
  // the thread is asked to stop (so long pauses never delay a Stop()).
  bool SleepFor(std::chrono::milliseconds duration);

  bool Stopping() const { return stopping_.load(); }
  bool Running() const { return running_.load(); }
  // True when called from this thread.
  bool IsCurrentThread() const;
  // Messages waiting in the queue.
  std::size_t Pending() const;

 protected:
  // Runs on the new thread before the loop; false ends the thread.
  virtual bool InitInstance() { return true; }
  // Runs on the thread after the loop.
  virtual void ExitInstance() {}

 private:
  void Run();

  std::unordered_map<unsigned, Handler> handlers_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<ThreadMessage> queue_;
  std::atomic<bool> running_{false};
  std::atomic<bool> stopping_{false};
  bool started_ = false;
  std::thread thread_;
};

// Posts to a thread (false for a null or stopped thread).
bool PostThreadMessage(MessageThread* thread, unsigned message, std::uintptr_t wParam = 0,
                       std::intptr_t lParam = 0);

// The receiving side of posted window messages. Posting is thread-safe and
// never blocks; messages arrive in posting order on the window's thread.
class MessageWindow {
 public:
  virtual ~MessageWindow() = default;
  // Queues the message for the window; false when the window is gone.
  virtual bool PostWindowMessage(WindowMessage message) = 0;

  bool PostMessage(unsigned message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0) {
    return PostWindowMessage(WindowMessage{message, wParam, lParam, {}});
  }
  bool PostData(unsigned message, std::uintptr_t wParam, std::intptr_t lParam,
                std::vector<std::uint8_t> data) {
    return PostWindowMessage(WindowMessage{message, wParam, lParam, std::move(data)});
  }
};

// A window without a user interface: keeps posted messages in a queue that a
// thread (a test, a command-line tool) takes them from.
class MessageQueueWindow : public MessageWindow {
 public:
  bool PostWindowMessage(WindowMessage message) override;
  // Takes the oldest message, waiting up to `timeout`; false when none came.
  bool Wait(WindowMessage& out, std::chrono::milliseconds timeout);
  // Takes messages until one with number `message` arrives (it is returned;
  // the ones before it go to `skipped` when given). False on timeout.
  bool WaitFor(unsigned message, WindowMessage& out, std::chrono::milliseconds timeout,
               std::vector<WindowMessage>* skipped = nullptr);
  // Takes every message queued now.
  std::vector<WindowMessage> TakeAll();

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<WindowMessage> queue_;
};

}  // namespace plat
