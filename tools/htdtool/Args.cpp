// The argument helpers of htdtool's commands, shared with htdtool-print.
#include <cstdio>

#include "Command.h"

// The two take helpers erase what they match, so a command that calls them first can count what
// remains as positional arguments.
int Fail(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  return 1;
}

std::string TakeOption(Args& args, const std::string& name) {
  // Stopping one short leaves a trailing name without a value in args, where it upsets the
  // caller's count.
  for (size_t i = 0; i + 1 < args.size(); ++i) {
    if (args[i] == name) {
      std::string v = args[i + 1];
      args.erase(args.begin() + i, args.begin() + i + 2);
      return v;
    }
  }
  return {};
}

bool TakeFlag(Args& args, const std::string& name) {
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == name) {
      args.erase(args.begin() + i);
      return true;
    }
  }
  return false;
}
