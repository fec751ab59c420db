/*
 * Runs a message loop on a std::thread and keeps a separate queue for messages posted to a window.
 * Post appends under the mutex and wakes the loop; Run takes the front message and a copy of its
 * handler under that mutex, then calls the handler with the mutex released. Stop sets stopping_,
 * which ends the loop and SleepFor alike. Nothing here clears started_ or stopping_, so an object
 * runs its thread at most once.
 */
#include "message/MessageThread.h"

namespace plat {

MessageThread::MessageThread() = default;

MessageThread::~MessageThread() { Stop(); }

void MessageThread::On(unsigned message, Handler handler) {
  std::lock_guard lock(mutex_);
  handlers_[message] = std::move(handler);
}

bool MessageThread::Start() {
  std::lock_guard lock(mutex_);
  if (started_) return false;
  started_ = true;
  running_ = true;
  thread_ = std::thread([this] { Run(); });
  return true;
}

bool MessageThread::Post(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return false;
    queue_.push_back(ThreadMessage{message, wParam, lParam});
  }
  wake_.notify_all();
  return true;
}

void MessageThread::Stop() {
  {
    std::lock_guard lock(mutex_);
    // Set under the mutex although it is atomic: a waiter that has just tested its predicate could
    // otherwise miss the notification and sleep on.
    stopping_ = true;
  }
  wake_.notify_all();
  // A thread cannot join itself, so a handler that calls Stop() just sets the flag and returns; a
  // later call from another thread does the join.
  if (thread_.joinable() && !IsCurrentThread()) thread_.join();
}

bool MessageThread::SleepFor(std::chrono::milliseconds duration) {
  const auto until = std::chrono::steady_clock::now() + duration;
  std::unique_lock lock(mutex_);
  // wait_until gives the predicate's last value, so a stop yields false and a full sleep yields
  // true.
  return !wake_.wait_until(lock, until, [this] { return stopping_.load(); });
}

bool MessageThread::IsCurrentThread() const { return std::this_thread::get_id() == thread_.get_id(); }

std::size_t MessageThread::Pending() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

void MessageThread::Run() {
  if (InitInstance()) {
    for (;;) {
      ThreadMessage msg;
      Handler handler;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stopping_.load() || !queue_.empty(); });
        // Tested before the queue is read, so a stop wins over messages still waiting.
        if (stopping_) break;
        msg = queue_.front();
        queue_.pop_front();
        auto it = handlers_.find(msg.message);
        if (it == handlers_.end()) continue;
        // Copied so that the handler runs unlocked and may itself call Post(), On() or Pending(),
        // which take the same mutex.
        handler = it->second;
      }
      handler(msg);
    }
  }
  // Runs also when InitInstance() returned false.
  ExitInstance();
  std::lock_guard lock(mutex_);
  queue_.clear();
  running_ = false;
}

bool PostThreadMessage(MessageThread* thread, unsigned message, std::uintptr_t wParam,
                       std::intptr_t lParam) {
  return thread != nullptr && thread->Post(message, wParam, lParam);
}

bool MessageQueueWindow::PostWindowMessage(WindowMessage message) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(message));
  }
  arrived_.notify_all();
  return true;
}

bool MessageQueueWindow::Wait(WindowMessage& out, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  if (!arrived_.wait_for(lock, timeout, [this] { return !queue_.empty(); })) return false;
  out = std::move(queue_.front());
  queue_.pop_front();
  return true;
}

bool MessageQueueWindow::WaitFor(unsigned message, WindowMessage& out,
                                 std::chrono::milliseconds timeout,
                                 std::vector<WindowMessage>* skipped) {
  // One deadline covers the whole search, so skipped messages do not prolong it.
  const auto until = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= until) return false;
    WindowMessage m;
    if (!Wait(m, std::chrono::duration_cast<std::chrono::milliseconds>(until - now))) return false;
    if (m.message == message) {
      out = std::move(m);
      return true;
    }
    if (skipped) skipped->push_back(std::move(m));
  }
}

std::vector<WindowMessage> MessageQueueWindow::TakeAll() {
  std::lock_guard lock(mutex_);
  std::vector<WindowMessage> all(std::make_move_iterator(queue_.begin()),
                                 std::make_move_iterator(queue_.end()));
  queue_.clear();
  return all;
}

}  // namespace plat
