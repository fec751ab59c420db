// Failures the user is told about. Code without windows (the data cores)
// throws a UserError carrying the message text; the program that called it
// shows the message (ShowError), a tool prints it. The error holds one message,
// or several that are shown one after the other.
#pragma once
#include <stdexcept>
#include <string>
#include <vector>

#include "notify/Messages.h"

namespace plat {

// One message as the user sees it: its text (UTF-8) and the icon of its box.
struct UserMessage {
  std::string text;
  Icon icon = Icon::None;
  bool operator==(const UserMessage&) const = default;
};

class UserError : public std::runtime_error {
 public:
  explicit UserError(const std::string& text, Icon icon = Icon::None);
  // Several messages in the order they are shown (at least one); what() is the last.
  explicit UserError(std::vector<UserMessage> messages);

  const std::vector<UserMessage>& Messages() const { return messages_; }
  Icon MessageIcon() const { return messages_.back().icon; }

 private:
  std::vector<UserMessage> messages_;
};

// Shows each message through the message service, with an OK button.
void ShowMessages(const std::vector<UserMessage>& messages);
void ShowError(const UserError& error);

}  // namespace plat
