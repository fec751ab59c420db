/*
 * Builds the errors shown to the user and turns exceptions back into text. A UserError holds a
 * list of messages and, apart from them, the bare cause, so that CauseOf can hand the cause to a
 * caller who sets it under another message. UncaughtMessages does the same job for exceptions that
 * reached the top.
 */
#include "notify/UserError.h"

#include <new>

namespace plat {

namespace {
// what() and MessageIcon() read the last message, so the list must not be empty; an empty one gets
// a blank message.
std::vector<UserMessage> AtLeastOne(std::vector<UserMessage> messages) {
  if (messages.empty()) messages.push_back({});
  return messages;
}
}  // namespace

UserError::UserError(const std::string& text, Icon icon) : UserError(std::vector<UserMessage>{{text, icon}}) {}

// The base is initialised before messages_, so it works on a copy and the list is moved
// afterwards.
UserError::UserError(std::vector<UserMessage> messages)
    : std::runtime_error(AtLeastOne(messages).back().text), messages_(AtLeastOne(std::move(messages))) {}

UserError::UserError(const std::string& message, const std::string& path, const std::string& cause, Icon icon)
    : UserError(cause.empty() ? message : FailureText(message, path, cause), icon) {
  // Assigned here because a delegating constructor cannot initialise members.
  cause_ = cause;
}

std::string FailureText(const std::string& message, const std::string& path, const std::string& cause) {
  // An empty path is found in any string, so the cause then stands alone.
  if (cause.find(path) != std::string::npos) return message + "\n" + cause;
  return message + "\n" + path + ": " + cause;
}

std::string FailureText(const std::string& message, const std::string& path, const std::exception& e) {
  return FailureText(message, path, CauseOf(e));
}

std::string CauseOf(const std::exception& e) {
  // A UserError without a cause falls through to what(), its last message.
  if (const auto* u = dynamic_cast<const UserError*>(&e); u && !u->Cause().empty()) return u->Cause();
  if (dynamic_cast<const std::bad_alloc*>(&e)) return "out of memory";
  return e.what();
}

std::vector<std::string> UncaughtMessages(const std::exception* e, const char* internal, const char* memory) {
  if (!e) return {internal};
  if (const auto* u = dynamic_cast<const UserError*>(e)) {
    std::vector<std::string> texts;
    for (const UserMessage& m : u->Messages()) texts.push_back(m.text);
    return texts;
  }
  if (dynamic_cast<const std::bad_alloc*>(e)) return {memory};
  const std::string what = e->what();
  return {what.empty() ? std::string(internal) : internal + ("\n" + what)};
}

void ShowMessages(const std::vector<UserMessage>& messages) {
  for (const UserMessage& m : messages) ShowMessage(m.text, Buttons::Ok, m.icon);
}

void ShowError(const UserError& error) { ShowMessages(error.Messages()); }

}  // namespace plat
