// print: Rebound's printed report of a data file as a PDF file. Drawing the
// pages needs Qt Gui, which no other command loads: the command is the
// program htdtool-print beside htdtool, run in htdtool's place with the same
// arguments (its output and exit code are the command's).
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Command.h"
#include "fs/Paths.h"

namespace {

int Print(const Args& given) {
  const std::string program = plat::JoinPath(plat::ProgramFolder(), "htdtool-print");
  std::vector<std::string> args = given;
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  ::execv(program.c_str(), argv.data());
  return Fail("cannot start " + program + ": " + std::strerror(errno));
}

RegisterCommand printReport({"print", "print IN OUT.pdf [--settings printset.ini] [--outliers]  the printed report of IN as PDF",
                             Print});

}  // namespace
