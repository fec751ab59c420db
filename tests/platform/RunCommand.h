// A command given to the shell, as the tests of the command-line tools run
// it: its exit code (-1 when it could not start or did not exit, e.g. ended
// by a signal) and what it wrote to stdout and stderr together, and (
// RunMeasured) its peak memory. Header only.
#pragma once
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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

// The same with the peak memory of the command's process: the shell that
// runs it, or the program it execs ("exec PROGRAM ..."), with the children
// it waited for. A memory bound of a tool is checked on this, never on time.
struct MeasuredRun : CommandRun {
  long peakRssKb = 0;  // the largest resident set, in KiB
};

inline MeasuredRun RunMeasured(const std::string& command) {
  MeasuredRun r;
  char outPath[] = "/tmp/measured-run-XXXXXX";
  const int outFd = ::mkstemp(outPath);
  if (outFd < 0) return r;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(outFd, 1);
    ::dup2(outFd, 2);
    ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  struct rusage usage {};
  const bool waited = pid > 0 && ::wait4(pid, &status, 0, &usage) == pid;
  char buf[4096];
  ::lseek(outFd, 0, SEEK_SET);
  for (ssize_t n; (n = ::read(outFd, buf, sizeof buf)) > 0;) r.out.append(buf, static_cast<std::size_t>(n));
  ::close(outFd);
  ::unlink(outPath);
  if (!waited) return r;
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.peakRssKb = usage.ru_maxrss;
  return r;
}

}  // namespace testing_shell
