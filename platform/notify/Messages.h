// The message service through which code without a window shows its messages.
// A program connects it to its message boxes; tools print to stderr; tests
// record the texts and answer from a script.
#pragma once
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace plat {

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class Icon { None, Information, Warning, Error, Question };
enum class Answer { Ok, Cancel, Yes, No, Retry };

struct MessageRequest {
  MessageRequest() = default;
  MessageRequest(std::string text_, std::string caption_ = {}, Buttons buttons_ = Buttons::Ok, Icon icon_ = Icon::None,
                 std::optional<Answer> defaultAnswer_ = std::nullopt)
      : text(std::move(text_)), caption(std::move(caption_)), buttons(buttons_), icon(icon_), defaultAnswer(defaultAnswer_) {}

  std::string text;     // UTF-8
  std::string caption;  // UTF-8; empty for the program's own title
  Buttons buttons = Buttons::Ok;
  Icon icon = Icon::None;
  // The button that Enter presses; none: the first choice (OK, Yes, Retry).
  // A question before a destructive step names No.
  std::optional<Answer> defaultAnswer;
};

class MessageSink {
 public:
  virtual ~MessageSink() = default;
  virtual Answer Show(const MessageRequest& request) = 0;
};

// The sink in use (stderr until a program sets another). Thread-safe.
MessageSink& CurrentMessageSink();
// Installs a sink (not owned); nullptr goes back to stderr.
void SetMessageSink(MessageSink* sink);

// Shows a message through the current sink.
Answer ShowMessage(const std::string& text, Buttons buttons = Buttons::Ok, Icon icon = Icon::None,
                   const std::string& caption = {});

// Prints "text" on a line of stderr and answers the first choice (Ok/Yes/Retry).
class StderrMessageSink : public MessageSink {
 public:
  Answer Show(const MessageRequest& request) override;
};

// Keeps every request; answers from a queue, then with the first choice.
class RecordingMessageSink : public MessageSink {
 public:
  Answer Show(const MessageRequest& request) override;
  void QueueAnswer(Answer a);
  std::vector<MessageRequest> Shown() const;
  std::vector<std::string> Texts() const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<MessageRequest> shown_;
  std::deque<Answer> answers_;
};

// Installs a sink for the lifetime of the object and restores the previous one.
class ScopedMessageSink {
 public:
  explicit ScopedMessageSink(MessageSink* sink);
  ~ScopedMessageSink();

 private:
  MessageSink* previous_;
};

// The first choice of a set of buttons: what "OK" or "Enter" gives.
Answer DefaultAnswer(Buttons buttons);
// What Enter gives on the box of a request: its default answer, else the first choice.
Answer DefaultAnswer(const MessageRequest& request);

}  // namespace plat
