// Registration of htdtool's commands.
#pragma once
#include <string>
#include <vector>

using Args = std::vector<std::string>;

struct Command {
  const char* name;
  const char* usage;       // shown by "htdtool help"
  int (*run)(const Args& args);  // args after the command name; returns the exit code
};

// Commands register themselves from a static object in their own file.
struct RegisterCommand {
  explicit RegisterCommand(const Command& c);
};
const std::vector<Command>& Commands();

// Reports a failure on stderr and returns the exit code 1.
int Fail(const std::string& message);
// Value of "--name VALUE" in args (removed from args); empty when absent.
std::string TakeOption(Args& args, const std::string& name);
bool TakeFlag(Args& args, const std::string& name);
