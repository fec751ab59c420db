// How a core (the kinds, the links, report/core, convert/core, ...) tells its
// program that something failed: it returns a result that carries the
// messages for the user, or it throws one of the few failures below. Either
// way the text is the whole message (UTF-8), to be shown as it stands; only
// a program shows it (through the message service or its message boxes). No
// core shows a message itself, and no library ends the process. Header only.
#pragma once
#include <stdexcept>
#include <string>
#include <vector>

#include "notify/Messages.h"

namespace plat {

// A failure with the message text to show and the icon to show it with.
class Failure : public std::runtime_error {
 public:
  explicit Failure(const std::string& text, Icon icon = Icon::None) : std::runtime_error(text), icon_(icon) {}
  Icon GetIcon() const { return icon_; }
  // The failure as a message for the message service.
  MessageRequest Message() const { return MessageRequest{what(), {}, Buttons::Ok, icon_}; }

 private:
  Icon icon_;
};

// What the core was given cannot be used: nothing to work on, bytes or a
// file that cannot be read, a file of another kind.
class InputFailure : public Failure {
 public:
  using Failure::Failure;
};

// A file or folder cannot be opened or written; the text names it and why.
// The work may succeed at another place.
class FileFailure : public Failure {
 public:
  using Failure::Failure;
};

// The messages a result carries, shown in order through the message service.
inline void ShowMessages(const std::vector<MessageRequest>& messages) {
  for (const MessageRequest& m : messages) CurrentMessageSink().Show(m);
}

}  // namespace plat
