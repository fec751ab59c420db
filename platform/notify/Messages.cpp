/*
 * Routes messages to a replaceable sink, held as an atomic pointer in which null stands for the
 * built-in stderr sink. ShowMessage builds a request and hands it to the current sink, whose Show
 * gives the answer. The two sinks here ask nobody: they answer with DefaultAnswer, the recording
 * one after its queued answers are used up. An installed sink is not owned and must outlive its
 * installation.
 */
#include "notify/Messages.h"

#include <atomic>
#include <cstdio>

namespace plat {
namespace {
StderrMessageSink g_stderrSink;
std::atomic<MessageSink*> g_sink{nullptr};
}  // namespace

Answer DefaultAnswer(Buttons buttons) {
  switch (buttons) {
    case Buttons::YesNo:
    case Buttons::YesNoCancel: return Answer::Yes;
    case Buttons::RetryCancel: return Answer::Retry;
    default: return Answer::Ok;
  }
}

Answer DefaultAnswer(const MessageRequest& request) {
  // YesNo with a default of No gives No; without a default it gives Yes.
  return request.defaultAnswer.value_or(DefaultAnswer(request.buttons));
}

MessageSink& CurrentMessageSink() {
  MessageSink* s = g_sink.load();
  return s ? *s : g_stderrSink;
}

// Returns null when stderr was in use; storing that null again restores stderr.
MessageSink* ExchangeMessageSink(MessageSink* sink) { return g_sink.exchange(sink); }

void SetMessageSink(MessageSink* sink) { g_sink.store(sink); }

Answer ShowMessage(const std::string& text, Buttons buttons, Icon icon, const std::string& caption) {
  return CurrentMessageSink().Show(MessageRequest{text, caption, buttons, icon});
}

Answer StderrMessageSink::Show(const MessageRequest& request) {
  std::fprintf(stderr, "%s\n", request.text.c_str());
  std::fflush(stderr);
  return DefaultAnswer(request);
}

Answer RecordingMessageSink::Show(const MessageRequest& request) {
  std::lock_guard<std::mutex> lock(mutex_);
  shown_.push_back(request);
  if (!answers_.empty()) {
    // Taken as queued, without a check that the request's buttons offer it.
    Answer a = answers_.front();
    answers_.pop_front();
    return a;
  }
  return DefaultAnswer(request);
}

void RecordingMessageSink::QueueAnswer(Answer a) {
  std::lock_guard<std::mutex> lock(mutex_);
  answers_.push_back(a);
}

std::vector<MessageRequest> RecordingMessageSink::Shown() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return shown_;
}

std::vector<std::string> RecordingMessageSink::Texts() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::string> t;
  for (auto& r : shown_) t.push_back(r.text);
  return t;
}

void RecordingMessageSink::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  shown_.clear();
  answers_.clear();
}

// Nested scopes must end in reverse order, or an outer sink is put back too early.
ScopedMessageSink::ScopedMessageSink(MessageSink* sink) : previous_(ExchangeMessageSink(sink)) {}
ScopedMessageSink::~ScopedMessageSink() { SetMessageSink(previous_); }

}  // namespace plat
