// A command given to the shell, as the tests of the command-line tools run
// it: its exit code (-1 when it could not start or did not exit, e.g. ended
// by a signal) and what it wrote to stdout and stderr together. Header only.
#pragma once
#include <stdio.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace testing_shell {

struct CommandRun {
  int code = -1;
  std::string out;  // stdout and stderr
};

inline CommandRun RunCommand(const std::string& command) {
  CommandRun r;
  FILE* p = ::popen((command + " 2>&1").c_str(), "r");
  if (!p) return r;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  const int status = ::pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

}  // namespace testing_shell
