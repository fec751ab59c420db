#include <cstdio>
#include <cstring>
#include <exception>

#include "Command.h"
#include "fs/FileSizeSignal.h"
#include "notify/UserError.h"

namespace {
std::vector<Command>& Registry() {
  static std::vector<Command> commands;
  return commands;
}

int Usage() {
  std::fprintf(stderr, "usage:\n");
  for (const auto& c : Commands()) std::fprintf(stderr, "  htdtool %s\n", c.usage);
  return 2;
}
}  // namespace

RegisterCommand::RegisterCommand(const Command& c) { Registry().push_back(c); }
const std::vector<Command>& Commands() { return Registry(); }

int main(int argc, char** argv) {
  plat::IgnoreFileSizeSignal();  // a write past the file-size limit fails instead of ending the program
  if (argc < 2) return Usage();
  Args args(argv + 2, argv + argc);
  for (const auto& c : Commands()) {
    if (std::strcmp(c.name, argv[1]) == 0) {
      try {
        return c.run(args);
      } catch (const plat::UserError& e) {
        plat::ShowError(e);  // each of its messages, one a line on stderr
        return 1;
      } catch (const std::exception& e) {
        for (const std::string& text : plat::UncaughtMessages(&e)) Fail(text);
        return 1;
      }
    }
  }
  return Usage();
}
