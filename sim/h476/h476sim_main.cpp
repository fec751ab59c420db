// h476sim: a simulated H476 rebound hammer on a pseudo-terminal, so that
// Dunmere and Pellisor can be tried without an instrument. It prints the
// terminal's path and the SUITE_SERIAL_PORTS line to give them, then answers
// until Ctrl-C.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "PtySimulator.h"
#include "SimProgram.h"
#include "h476/H476Device.h"

namespace {

// main passes stdout for --help and stderr for a rejected command line. The defaults quoted in the
// text are typed by hand, so a new initial value in main has to be repeated here.
void Usage(std::FILE* to) {
  std::fputs(
      "usage: h476sim [options]\n"
      "  --objects N          components stored on the instrument (default 12)\n"
      "  --areas N            test areas of each component, 0 to 40 (default 10)\n"
      "  --seed N             varies the generated components (default 1)\n"
      "  --number TEXT        instrument number, up to 9 characters (default K71234567)\n"
      "  --list-frame N       components per list frame (default 40)\n"
      "  --port N             port number in the printed variable (default 7)\n"
      "  --baud N             line rate to imitate, 0 for none (default 115200)\n"
      "  --ready-interval MS  firmware mode: how often 'C' asks for the upload (default 500)\n"
      "  --firmware-out FILE  write each firmware image received to FILE\n"
      "faults:\n"
      "  --silent             answer nothing\n"
      "  --silent-request C/S give no answer to command C, sub-command S (repeatable)\n"
      "  --garbage            junk bytes before every answer\n"
      "  --split              every answer written in two pieces\n"
      "  --bad-sums N         the first N answer frames carry a wrong sum\n"
      "  --refuse             refuse every delete and write\n"
      "  --refuse-after N     refuse deletes and writes after N accepted ones\n"
      "  --drop-list-frame K  lose frame K (1 = first) of every list\n"
      "  --swap-list-frames   send frames 2 and 3 of every list in the wrong order\n"
      "  --cut-object K       the answer to object request K (1 = first) stops halfway, then silence\n"
      "  --lose-ack N         firmware upload: the first ACK of data block N is lost\n"
      "  --nak-block N        firmware upload: answer block N (0: the header block) with NAK\n"
      "  --nak-count K        ... K times (default 1)\n"
      "  --cancel-block N     firmware upload: answer data block N with CAN\n"
      "  --late-ready MS      firmware upload: the 'C' after the header block comes MS late\n"
      "  --silent-after-block N  firmware upload: answer nothing after data block N\n"
      "                       (0: after the header block)\n"
      "  --verbose            print every request\n",
      to);
}

}  // namespace

// Exit status is 0 after --help or a normal end, 1 when the pseudo-terminal cannot be opened and 2
// for a rejected option. The whole command line is read before the device is built, so a bad
// option never opens a terminal.
int main(int argc, char** argv) {
  int objects = 12, areas = 10, seed = 1, port = 7, baud = 115200, perFrame = 40;
  std::string number = "K71234567";
  std::string firmwareOut;
  bool verbose = false;
  sim::H476Faults faults;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Reads the argument after the current option as a decimal number from 0 to hi; i is captured
    // by reference, so the loop then skips that argument. On failure out keeps its value: for
    // --areas, "40" is stored, while "41" and "40x" are refused. The range is checked on the long,
    // before narrowing to int.
    auto value = [&](int& out, int hi) {
      if (i + 1 >= argc) return false;
      char* end = nullptr;
      const long v = std::strtol(argv[++i], &end, 10);
      if (*end != '\0' || v < 0 || v > hi) return false;
      out = static_cast<int>(v);
      return true;
    };
    bool ok = true;
    // Zero passes value(), so options that need at least 1 test for it themselves. Where text is
    // taken, i + 1 < argc is checked before i advances, and the comma expression ends in true to
    // turn the assignment into a bool.
    if (a == "--objects") ok = value(objects, 65535);
    else if (a == "--areas") ok = value(areas, 40);
    else if (a == "--seed") ok = value(seed, 1000000);
    else if (a == "--number") ok = i + 1 < argc && std::strlen(argv[i + 1]) <= 9 && (number = argv[++i], true);
    else if (a == "--list-frame") ok = value(perFrame, 60) && perFrame > 0;
    else if (a == "--port") ok = value(port, 1024) && port > 0;
    else if (a == "--baud") ok = value(baud, 4000000);
    else if (a == "--silent") faults.silent = true;
    else if (a == "--silent-request") {
      // %i reads decimal and 0x hex alike, so 4/7 and 0x04/0x07 both give the key 4 * 256 + 7 =
      // 1031. Keeping both halves below 256 stops two different pairs from sharing a key.
      int c = -1, s = -1;
      ok = i + 1 < argc && std::sscanf(argv[++i], "%i/%i", &c, &s) == 2 && c >= 0 && c < 256 && s >= 0 && s < 256;
      if (ok) faults.silentRequests.insert(c * 256 + s);
    } else if (a == "--garbage") faults.garbage = true;
    else if (a == "--split") faults.split = true;
    else if (a == "--bad-sums") ok = value(faults.badSums, 1000000);
    else if (a == "--refuse") faults.refuseAll = true;
    else if (a == "--refuse-after") ok = value(faults.refuseAfter, 1000000);
    else if (a == "--drop-list-frame") ok = value(faults.dropListFrame, 1000);
    else if (a == "--swap-list-frames") faults.swapListFrames = true;
    else if (a == "--cut-object") ok = value(faults.cutObject, 1000000);
    else if (a == "--ready-interval") ok = value(faults.firmware.readyIntervalMs, 60000) && faults.firmware.readyIntervalMs > 0;
    else if (a == "--firmware-out") ok = i + 1 < argc && (firmwareOut = argv[++i], true);
    else if (a == "--lose-ack") ok = value(faults.firmware.loseAckBlock, 1000000);
    else if (a == "--nak-block") ok = value(faults.firmware.nakBlock, 1000000);
    else if (a == "--nak-count") ok = value(faults.firmware.nakCount, 1000000);
    else if (a == "--cancel-block") ok = value(faults.firmware.cancelBlock, 1000000);
    else if (a == "--late-ready") ok = value(faults.firmware.lateReadyMs, 600000);
    else if (a == "--silent-after-block") ok = value(faults.firmware.silentAfterBlock, 1000000);
    else if (a == "--verbose") verbose = true;
    else if (a == "--help" || a == "-h") {
      Usage(stdout);
      return 0;
    } else ok = false;
    if (!ok) {
      Usage(stderr);
      return 2;
    }
  }

  // Number, frame size and faults are set before Start(), so they already apply to the first
  // request. The line is given the device and is declared after it, hence destroyed before it.
  sim::H476Device device(sim::MakeH476Store(objects, areas, static_cast<unsigned>(seed)));
  device.SetInstrumentNumber(number);
  device.SetListEntriesPerFrame(perFrame);
  device.SetFaults(faults);
  sim::PtySimulator line(device, baud);
  if (!line.Start()) {
    std::perror("h476sim: cannot open a pseudo-terminal");
    return 1;
  }
  std::printf("H476 simulator on %s with %d components of %d test areas, instrument %s\n",
              line.DevicePath().c_str(), objects, areas, number.c_str());
  std::printf("export SUITE_SERIAL_PORTS='%s'\n", line.PortEntry(port).c_str());
  // Stdout is buffered when it goes to a pipe or file; without the flush a script waiting for the
  // export line could wait as long as the simulator runs.
  std::fflush(stdout);

  // Index of the first request not yet printed. It lives outside the callback so that a call
  // carries on where the previous one ended.
  std::size_t seen = 0;
  bool wasInFirmwareMode = false;
  sim::RunUntilInterrupted([&] {
    const bool inFirmwareMode = device.InFirmwareMode();
    if (inFirmwareMode && !wasInFirmwareMode) std::printf("firmware mode: waiting for an upload\n");
    // The result is read on the change out of firmware mode, so it is reported once; an upload
    // that did not complete prints nothing.
    if (!inFirmwareMode && wasInFirmwareMode) {
      const sim::H476ReceivedFirmware f = device.ReceivedFirmware();
      if (f.complete) {
        std::printf("firmware received: \"%s\", %zu bytes in %d blocks (%d repeated)\n", f.name.c_str(), f.bytes.size(),
                    f.blocks, f.repeats);
        if (!firmwareOut.empty()) {
          std::FILE* out = std::fopen(firmwareOut.c_str(), "wb");
          // A failed fopen must not reach fwrite, hence the test of out. The result of fclose
          // counts too, because buffered bytes may be written only then and a full disk can show
          // up there.
          bool written = out && std::fwrite(f.bytes.data(), 1, f.bytes.size(), out) == f.bytes.size();
          if (out && std::fclose(out) != 0) written = false;
          std::printf(written ? "written to %s\n" : "h476sim: cannot write %s\n", firmwareOut.c_str());
        }
      }
    }
    // Must stay ahead of the return for quiet runs; without --verbose the same change of mode
    // would otherwise be reported again on the next call.
    wasInFirmwareMode = inFirmwareMode;
    std::fflush(stdout);
    if (!verbose) return;
    const auto requests = device.Requests();
    for (; seen < requests.size(); ++seen) {
      const sim::H476Request& r = requests[seen];
      std::printf("request %02X/%02X seq %02X%s%s", r.command, r.sub, r.sequence, r.hasAuth ? (r.authOk ? " auth" : " bad-auth") : "",
                  r.hasTimeStamp ? " stamped" : "");
      for (auto b : r.payload) std::printf(" %02X", b);
      std::printf("\n");
    }
    std::fflush(stdout);
  });
  line.Stop();
  return 0;
}
