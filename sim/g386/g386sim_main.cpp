// g386sim: a simulated G386 rebar detector on a pseudo-terminal, so that
// Tolvane can be tried without an instrument. It prints the terminal's path
// and the SUITE_SERIAL_PORTS line to give Tolvane, then answers until Ctrl-C.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "g386/G386Device.h"
#include "PtySimulator.h"
#include "SimProgram.h"

namespace {

void Usage() {
  std::fputs(
      "usage: g386sim [options]\n"
      "  --components N     components stored on the instrument (default 12)\n"
      "  --seed N           varies the generated components (default 1)\n"
      "  --port N           port number in the printed variable (default 7)\n"
      "  --old-firmware     delete is acknowledged without progress\n"
      "  --delete-steps N   steps of the delete's progress to 100 (default 5)\n"
      "  --delete-step-ms MS  the time before each step (default 60)\n"
      "  --baud N           line rate to imitate, 0 for none (default 115200)\n"
      "  --measuring        answer every request with \"measuring screen\"\n"
      "  --silent           answer nothing\n"
      "  --silent-command C give no answer to command C (repeatable)\n"
      "  --garbage          junk bytes before every answer\n"
      "  --split            every answer written in two pieces\n"
      "  --bad-sums N       the first N answers carry a wrong sum\n"
      "  --drop N           the first N answers are lost\n"
      "  --status V         answer the first connect with status V\n"
      "  --verbose          print every request\n",
      stderr);
}

}  // namespace

// Collects the options first, then builds the device and opens the terminal, so a bad option ends
// the program before anything is opened. Returns 2 for a bad option, 1 when the terminal cannot be
// opened, 0 otherwise.
int main(int argc, char** argv) {
  int components = 12, seed = 1, port = 7, baud = 115200, deleteSteps = 5, deleteStepMs = 60;
  bool oldFirmware = false, verbose = false;
  sim::G386Faults faults;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the argument after the option and moves i past it, so the main loop does not read it
    // as an option. Trailing characters, negative numbers and numbers above 1000000 are refused,
    // and out then keeps its value.
    auto value = [&](int& out) {
      if (i + 1 >= argc) return false;
      char* end = nullptr;
      const long v = std::strtol(argv[++i], &end, 10);
      if (*end != '\0' || v < 0 || v > 1000000) return false;
      out = static_cast<int>(v);
      return true;
    };
    int v = 0;
    bool ok = true;
    // 65535 is the most that the 16-bit count and index on the wire can hold. Narrower ranges are
    // tested after value() has stored the number. The comma expressions further down end in true,
    // so that setting a fault does not decide ok.
    if (a == "--components") ok = value(components) && components <= 65535;
    else if (a == "--seed") ok = value(seed);
    else if (a == "--port") ok = value(port) && port > 0;
    else if (a == "--baud") ok = value(baud);
    else if (a == "--old-firmware") oldFirmware = true;
    else if (a == "--delete-steps") ok = value(deleteSteps) && deleteSteps > 0 && deleteSteps <= 100;
    else if (a == "--delete-step-ms") ok = value(deleteStepMs);
    else if (a == "--measuring") faults.measuringScreen = true;
    else if (a == "--silent") faults.silent = true;
    else if (a == "--silent-command") ok = value(v) && (faults.silentCommands.insert(v), true);
    else if (a == "--garbage") faults.garbage = true;
    else if (a == "--split") faults.split = true;
    else if (a == "--bad-sums") ok = value(faults.badSums);
    else if (a == "--drop") ok = value(faults.dropReplies);
    else if (a == "--status") ok = value(v) && v < 256 && (faults.statusReplies = 1, faults.statusValue = static_cast<std::uint8_t>(v), true);
    else if (a == "--verbose") verbose = true;
    else if (a == "--help" || a == "-h") {
      Usage();
      return 0;
    } else ok = false;
    if (!ok) {
      Usage();
      return 2;
    }
  }

  // Declared before the line that uses it, so it is destroyed after it.
  sim::G386Device device(sim::MakeSampleStore(components, static_cast<unsigned>(seed)), oldFirmware);
  // Set before Start, so that the first request already meets the faults.
  device.SetFaults(faults);
  device.SetDeleteSteps(deleteSteps, deleteStepMs);
  sim::PtySimulator line(device, baud);
  if (!line.Start()) {
    std::perror("g386sim: cannot open a pseudo-terminal");
    return 1;
  }
  std::printf("G386 simulator on %s with %d components (%zu bytes)%s\n", line.DevicePath().c_str(),
              components, device.AllData().size(), oldFirmware ? ", old firmware" : "");
  std::printf("export SUITE_SERIAL_PORTS='%s'\n", line.PortEntry(port).c_str());
  // Without the flush the path could sit in the buffer when the output goes to a pipe or file.
  std::fflush(stdout);

  // Number of requests already printed. The program does not clear the log, so this stays a valid
  // place to go on from.
  std::size_t seen = 0;
  sim::RunUntilInterrupted([&] {
    if (!verbose) return;
    // A copy made under the device's lock, so printing does not hold up the answers.
    const auto requests = device.Requests();
    for (; seen < requests.size(); ++seen) {
      std::printf("request %d", requests[seen].command);
      for (auto b : requests[seen].payload) std::printf(" %02X", b);
      std::printf("\n");
    }
    std::fflush(stdout);
  });
  line.Stop();
  return 0;
}
