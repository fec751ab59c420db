#include "notify/UserError.h"

namespace plat {

namespace {
std::vector<UserMessage> AtLeastOne(std::vector<UserMessage> messages) {
  if (messages.empty()) messages.push_back({});
  return messages;
}
}  // namespace

UserError::UserError(const std::string& text, Icon icon) : UserError(std::vector<UserMessage>{{text, icon}}) {}

UserError::UserError(std::vector<UserMessage> messages)
    : std::runtime_error(AtLeastOne(messages).back().text), messages_(AtLeastOne(std::move(messages))) {}

std::string FailureText(const std::string& message, const std::string& path, const std::string& cause) {
  if (cause.find(path) != std::string::npos) return message + "\n" + cause;
  return message + "\n" + path + ": " + cause;
}

void ShowMessages(const std::vector<UserMessage>& messages) {
  for (const UserMessage& m : messages) ShowMessage(m.text, Buttons::Ok, m.icon);
}

void ShowError(const UserError& error) { ShowMessages(error.Messages()); }

}  // namespace plat
