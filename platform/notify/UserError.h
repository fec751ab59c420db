// Failures the user is told about. A core (data/, the kinds, the links,
// report/core, convert/core, curve/core) shows no message and ends no
// process: it returns a result that carries the messages for the user, or
// throws a UserError (or one of the two kinds of it below) carrying the
// message text, to be shown as it stands. The program that called it shows
// the messages (ShowError, ShowMessages), a tool prints them. The error holds
// one message, or several that are shown one after the other.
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

// What a core was given cannot be used: nothing to work on, bytes or a file
// that cannot be read, a file of another kind.
class InputFailure : public UserError {
 public:
  using UserError::UserError;
};

// A file or folder cannot be opened or written; the text names it and why.
// The work may succeed at another place.
class FileFailure : public UserError {
 public:
  using UserError::UserError;
};

// A failure message that names the file and the cause: `message`, then on a
// line of its own the cause (prefixed by `path` where the cause does not
// name it).
std::string FailureText(const std::string& message, const std::string& path, const std::string& cause);

// Shows each message through the message service, with an OK button.
void ShowMessages(const std::vector<UserMessage>& messages);
void ShowError(const UserError& error);

}  // namespace plat
