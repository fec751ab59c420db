// Failures the user is told about. A core (data/, platform/, instrument/, the
// kinds, the links, transfer/common, report/core, convert/core, curve/core,
// rebound/excel) shows no message and ends no process: it returns a result
// that carries the messages for the user, or throws a UserError (or one of the
// two kinds of it below) carrying the message text, to be shown as it stands.
// These are the only errors a core throws, but for std::logic_error where the
// code's own invariant is broken (tests/platform/check_errors.py keeps the
// rule over every library without Qt too). The program that called it shows the messages (ShowError,
// ShowMessages), a tool prints them. The error holds one message, or several
// that are shown one after the other.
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

// The messages of the failures of files that the platform's own errors
// carry (UTF-8); a caller that knows more puts its own message in their place.
inline constexpr char kOpenFailedMessage[] = "打开文件失败！";
inline constexpr char kSaveFailedMessage[] = "保存文件失败！";
inline constexpr char kFormatFailedMessage[] = "文件格式不正确！";
// A failure that is no fault of the user's or of a file's: the system lacks what
// the program needs, or the program's own fault.
inline constexpr char kInternalFailureMessage[] = "程序内部错误。";
inline constexpr char kMemoryFailureMessage[] = "内存不足。";

class UserError : public std::runtime_error {
 public:
  explicit UserError(const std::string& text, Icon icon = Icon::None);
  // Several messages in the order they are shown (at least one); what() is the last.
  explicit UserError(std::vector<UserMessage> messages);
  // `message`, then on a line of its own the cause, after `path` where the
  // cause does not name it (FailureText; without a path the cause alone;
  // without a cause the message alone).
  UserError(const std::string& message, const std::string& path, const std::string& cause, Icon icon = Icon::None);

  const std::vector<UserMessage>& Messages() const { return messages_; }
  Icon MessageIcon() const { return messages_.back().icon; }
  // The cause below the message ("cannot write X: No space left on device"),
  // for a caller that says it under a message of its own; empty when the
  // error was made without one.
  const std::string& Cause() const { return cause_; }

 private:
  std::vector<UserMessage> messages_;
  std::string cause_;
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

// FailureText with the cause of `e` (CauseOf): what a caller shows of a
// failure on the file at `path` under a message of its own.
std::string FailureText(const std::string& message, const std::string& path, const std::exception& e);

// The cause of a failure, to put under a message of the caller's: a
// UserError's Cause() where it has one, "out of memory" for std::bad_alloc,
// else what().
std::string CauseOf(const std::exception& e);

// The messages of a failure that no handler took (null: not a std::exception):
// a UserError's own, `memory` for std::bad_alloc, else `internal` with what()
// on a line below it.
std::vector<std::string> UncaughtMessages(const std::exception* e, const char* internal = kInternalFailureMessage,
                                          const char* memory = kMemoryFailureMessage);

// Shows each message through the message service, with an OK button.
void ShowMessages(const std::vector<UserMessage>& messages);
void ShowError(const UserError& error);

}  // namespace plat
