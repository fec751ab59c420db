// hammersim: a simulated rebound hammer on a pseudo-terminal, for Rebound's
// 接收数据 and 发送数据 without an instrument.
//
//   hammersim push   sends component records each time Enter is pressed
//   hammersim sink   takes a data file that Rebound sends and writes it out
//
// It prints the terminal's path and the SUITE_SERIAL_PORTS line to give
// Rebound, then runs until Ctrl-C (push: also until the input ends).
#include <poll.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "PtySimulator.h"
#include "SimProgram.h"
#include "hammer/HammerDevices.h"

namespace {

// A signal handler may portably write only a flag of this kind; the loops in main test it and do
// the actual shutdown.
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

void Usage() {
  std::fputs(
      "usage: hammersim push [options]   send records to Rebound (接收数据), one burst per Enter\n"
      "       hammersim sink [options]   take a file from Rebound (发送数据)\n"
      "  --port N        port number in the printed variable (default 5)\n"
      "  --baud N        line rate to imitate, 0 for none (default 9600)\n"
      "push:\n"
      "  --records N     records sent per burst (default 3)\n"
      "  --seed N        varies the readings (default 1)\n"
      "  --too-long      first a frame longer than Rebound's buffer\n"
      "  --stall N       only N bytes of the first record, then silence\n"
      "  --hangup        close the line after the first burst (an unplugged cable)\n"
      "sink:\n"
      "  --out FILE      where each file received is written (default received.qvz)\n"
      "  --stall N       stop reading after N bytes\n",
      stderr);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    Usage();
    return 2;
  }
  const std::string mode = argv[1];
  if (mode == "--help" || mode == "-h") {
    Usage();
    return 0;
  }
  // The mode is settled before the options because some belong to one mode only: "sink --seed 3"
  // falls through to the usage text.
  if (mode != "push" && mode != "sink") {
    Usage();
    return 2;
  }
  int port = 5, baud = 9600, records = 3, seed = 1, stall = -1;
  bool tooLong = false, hangup = false;
  std::string out = "received.qvz";
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the next argument as a decimal number from 0 to 10000000 and moves i past it; v is
    // untouched on failure. Since negative input is refused, the -1 in stall can only mean that
    // --stall was not given.
    auto value = [&](int& v) {
      if (i + 1 >= argc) return false;
      char* end = nullptr;
      const long n = std::strtol(argv[++i], &end, 10);
      if (*end != '\0' || n < 0 || n > 10000000) return false;
      v = static_cast<int>(n);
      return true;
    };
    bool ok = true;
    if (a == "--port") ok = value(port) && port > 0;
    else if (a == "--baud") ok = value(baud);
    else if (a == "--records" && mode == "push") ok = value(records) && records > 0;
    else if (a == "--seed" && mode == "push") ok = value(seed);
    else if (a == "--too-long" && mode == "push") tooLong = true;
    else if (a == "--hangup" && mode == "push") hangup = true;
    else if (a == "--stall") ok = value(stall);
    else if (a == "--out" && mode == "sink" && i + 1 < argc) out = argv[++i];
    else ok = false;
    if (!ok) {
      Usage();
      return 2;
    }
  }
  // Installed before the line starts, so that Ctrl-C ends the loops below and Stop() still runs.
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);

  if (mode == "push") {
    sim::HammerPushDevice device(sim::MakeHammerRecords(records, static_cast<unsigned>(seed)));
    device.SetFaults({tooLong, stall});
    sim::PtySimulator line(device, baud);
    if (!line.Start()) {
      std::perror("hammersim: cannot open a pseudo-terminal");
      return 1;
    }
    std::printf("Hammer on %s: %d records a burst; press Enter to send, Ctrl-D to end\n", line.DevicePath().c_str(),
                records);
    std::printf("export SUITE_SERIAL_PORTS='%s'\n", line.PortEntry(port).c_str());
    std::fflush(stdout);
    char buf[256];
    while (!g_stop) {
      pollfd p{0, POLLIN, 0};
      // The 200 ms limit bounds the wait when a signal lands between the test of g_stop and the
      // poll. A timeout and an interrupted poll both go back to that test.
      if (poll(&p, 1, 200) <= 0) continue;
      // The text read is ignored: one successful read is one burst, so several piped lines
      // arriving together count once. Zero bytes means the input has ended, as after Ctrl-D.
      if (read(0, buf, sizeof buf) <= 0) break;
      // The flag has to be up before the line is woken, or the tick could find nothing to send.
      device.Push();
      line.Wake();
      std::printf("sending %d records\n", records);
      std::fflush(stdout);
      // At 9600 baud and ten bits a byte, 300 ms carries about 288 bytes, less than one 490-byte
      // frame, so the cut falls inside the first record.
      if (hangup) {
        // Gone while the line still carries the burst.
        usleep(300 * 1000);
        break;
      }
    }
    line.Stop();
    return 0;
  }

  sim::HammerSinkDevice device(stall);
  sim::PtySimulator line(device, baud);
  if (!line.Start()) {
    std::perror("hammersim: cannot open a pseudo-terminal");
    return 1;
  }
  std::printf("Hammer on %s: waiting for a file from Rebound; each one is written to %s\n",
              line.DevicePath().c_str(), out.c_str());
  std::printf("export SUITE_SERIAL_PORTS='%s'\n", line.PortEntry(port).c_str());
  std::fflush(stdout);
  while (!g_stop) {
    usleep(100 * 1000);
    if (!device.Complete()) continue;
    // File() must come before Clear(), which erases the bytes. The sink drops input while it is
    // complete, so clearing ahead of the disk write lets the next file start arriving meanwhile.
    const auto file = device.File();
    device.Clear();
    if (sim::WriteFile(out, file)) std::printf("received %zu bytes into %s\n", file.size(), out.c_str());
    else std::perror(("hammersim: cannot write " + out).c_str());
    std::fflush(stdout);
  }
  line.Stop();
  return 0;
}
