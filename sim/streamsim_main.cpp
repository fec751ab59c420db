// streamsim: a simulated instrument of one of Tolvane's raw kinds on a
// pseudo-terminal. It prints the terminal's path and the SUITE_SERIAL_PORTS
// line to give Tolvane, then sends its memory as one stream each time Enter
// is pressed (as the user starts the transfer on the instrument), until
// Ctrl-C.
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "PtySimulator.h"
#include "RawStreams.h"
#include "SimProgram.h"
#include "StreamDevice.h"

namespace {

void Usage() {
  std::fputs(
      "usage: streamsim KIND [options]   KIND: rebound g381 w591 g383 w592 g385 j742\n"
      "  --count N        components, units or projects in the memory (a sample by default)\n"
      "  --seed N         varies the memory (default 1)\n"
      "  --largest        the largest stream the kind can send\n"
      "  --port N         port number in the printed variable (default 6)\n"
      "  --baud N         line rate to imitate, 0 for none (default: the instrument's)\n"
      "  --garbage N      N junk bytes before the stream\n"
      "  --cut N          only the first N bytes of the stream, then silence\n"
      "  --pause-after N  a pause after N bytes of the stream...\n"
      "  --pause MS       ...this long (default 20000 ms)\n"
      "  --write FILE     write the stream to FILE and end (no terminal)\n",
      stderr);
}

}  // namespace

// Returns 0 on success, 2 when the arguments are wrong or the stream cannot be built, and 1 when
// the output file or the terminal fails. The stream is built before a terminal is opened, so bad
// input ends the program without one.
int main(int argc, char** argv) {
  // Asking for help ends with 0, but leaving the kind out is an error, so a script that forgot it
  // sees 2.
  if (argc < 2 || std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h") {
    Usage();
    return argc < 2 ? 2 : 0;
  }
  const sim::RawKindSim* kind = sim::FindRawKindSim(argv[1]);
  if (!kind) {
    Usage();
    return 2;
  }
  // -1 in cut and pauseAfter stands for an option not given: value() refuses negative numbers, so
  // --cut 0 stays distinct from no --cut. A count of 0, by contrast, is the same as leaving
  // --count out.
  int count = 0, seed = 1, port = 6, baud = kind->baud, garbage = 0, cut = -1, pauseAfter = -1, pauseMs = 20000;
  bool largest = false;
  std::string out;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the argument after the option and moves the loop's i past it, so the number is not
    // read as an option next. Trailing characters ("12x"), negatives and values above 100000000
    // are refused with v unchanged; the limit also keeps the cast to int exact.
    auto value = [&](int& v) {
      if (i + 1 >= argc) return false;
      char* end = nullptr;
      const long x = std::strtol(argv[++i], &end, 10);
      if (*end != '\0' || x < 0 || x > 100000000) return false;
      v = static_cast<int>(x);
      return true;
    };
    bool ok = true;
    if (a == "--count") ok = value(count);
    else if (a == "--seed") ok = value(seed);
    else if (a == "--largest") largest = true;
    else if (a == "--port") ok = value(port) && port > 0;
    else if (a == "--baud") ok = value(baud);
    else if (a == "--garbage") ok = value(garbage);
    else if (a == "--cut") ok = value(cut);
    else if (a == "--pause-after") ok = value(pauseAfter);
    else if (a == "--pause") ok = value(pauseMs);
    else if (a == "--write") ok = i + 1 < argc && !(out = argv[++i]).empty();
    else ok = false;
    if (!ok) {
      Usage();
      return 2;
    }
  }

  std::vector<std::uint8_t> stream;
  try {
    stream = largest ? sim::LargestStream(*kind) : sim::SampleStream(*kind, count, static_cast<unsigned>(seed));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "streamsim: %s\n", e.what());
    return 2;
  }
  sim::StreamDevice device(stream);
  sim::StreamFaults faults;
  faults.garbage = garbage;
  faults.cutAfter = cut;
  faults.pauseAfter = pauseAfter;
  faults.pauseMs = pauseMs;
  device.SetFaults(faults);
  if (!out.empty()) {
    if (!sim::WriteFile(out, device.Outgoing())) {
      std::perror(out.c_str());
      return 1;
    }
    return 0;
  }

  sim::PtySimulator line(device, baud);
  if (!line.Start()) {
    std::perror("streamsim: cannot open a pseudo-terminal");
    return 1;
  }
  std::printf("%s simulator on %s at %d baud, a stream of %zu bytes; press Enter to send it\n", kind->name,
              line.DevicePath().c_str(), baud, stream.size());
  std::printf("export SUITE_SERIAL_PORTS='%s'\n", line.PortEntry(port).c_str());
  // stdout is fully buffered when it is a pipe, and a script waiting for the export line would not
  // get it without the flush.
  std::fflush(stdout);
  bool input = true;  // until the input ends
  sim::RunUntilInterrupted([&] {
    pollfd p{0, POLLIN, 0};
    if (!input || poll(&p, 1, 0) <= 0) return;
    char buf[256];
    // A terminal hands over one line per read, so one Enter sends one stream; several lines
    // waiting in a pipe may be taken together and then send one.
    if (read(0, buf, sizeof buf) <= 0) {
      // After the end of input poll would keep reporting the descriptor as ready, so it is not
      // asked again; the simulator itself runs on until interrupted.
      input = false;
      return;
    }
    device.Push();
    line.Wake();
    std::printf("sending %zu bytes\n", device.Outgoing().size());
    std::fflush(stdout);
  });
  line.Stop();
  return 0;
}
