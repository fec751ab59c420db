// The simulated G386: takes request bytes, answers with reply frames. No I/O;
// PtySimulator puts it on a pseudo-terminal. It answers requests only, so it
// needs no Tick().
//
// Requests and replies (numbers big-endian):
//   request  DE 3B LEN(2) command payload SUM 0D       LEN = 1 + payload
//   reply    DE 3B LEN(2) 00 code payload SUM 0D       LEN = 2 + payload
// Answers: 1 -> device information (38 bytes), 4 -> count and list size,
// 2 -> a 1024-byte block of the list, of all components or of one,
// 5 / 6 -> the size of all components / of one, 7 -> delete (progress
// 0..100 on newer firmware, a bare acknowledgement on old firmware),
// 8 -> end of transfer.
#pragma once
#include <array>
#include <cstdint>
#include <mutex>
#include <set>
#include <vector>

#include "SimDevice.h"
#include "g386/G386Components.h"

namespace sim {

// Faults to switch on, e.g. to exercise resends and the parser.
struct G386Faults {
  bool silent = false;                // answers nothing at all
  std::set<int> silentCommands;       // these commands get no answer
  int dropReplies = 0;                // the next n answers are lost
  int passReplies = 0;                // ...after this many have gone through
  int badSums = 0;                    // the next n answers carry a wrong sum
  int faultCommand = -1;              // drops, bad sums and the measuring screen
                                      // hit only answers to this command (-1: any)
  int spare = 0;                      // the first n requests of faultCommand are
                                      // answered as if no fault were on (a fault
                                      // in the middle of a transfer)
  bool garbage = false;               // junk bytes before every answer
  bool split = false;                 // every answer written in two pieces
  bool measuringScreen = false;       // every request answered with reply 0
  int statusReplies = 0;              // the next n connects get status...
  std::uint8_t statusValue = 1;       // ...with this value
};

// A request as received.
struct SimRequest {
  std::uint8_t command = 0;
  std::vector<std::uint8_t> payload;
};

class G386Device : public SimDevice {
 public:
  explicit G386Device(std::vector<SimComponent> components = {}, bool oldFirmware = false);

  std::vector<SimOutput> Feed(const std::uint8_t* bytes, std::size_t count) override;

  void SetFaults(const G386Faults& faults);
  void SetComponents(std::vector<SimComponent> components);
  // Delete progress of newer firmware: this many steps to 100, this far apart.
  void SetDeleteSteps(int steps, int stepMs);

  std::vector<SimRequest> Requests() const;
  std::vector<std::uint8_t> Commands() const;  // the command bytes of Requests()
  void ClearLog();
  std::size_t ComponentCount() const;
  std::vector<std::uint8_t> ListData() const;
  std::vector<std::uint8_t> AllData() const;
  std::vector<std::uint8_t> ComponentData(std::size_t index) const;
  std::array<std::uint8_t, 38> DeviceInfo() const;

  // The junk written before an answer under the garbage fault: it holds
  // broken frame starts and ends with a start byte.
  static const std::vector<std::uint8_t>& GarbageBytes();

 private:
  void Answer(const SimRequest& r, std::vector<SimOutput>& out);
  void Reply(std::uint8_t code, const std::vector<std::uint8_t>& payload,
             std::vector<SimOutput>& out, int delayMs = 0);
  std::vector<std::uint8_t> ListDataLocked() const;
  std::vector<std::uint8_t> AllDataLocked() const;

  mutable std::mutex mutex_;
  std::vector<SimComponent> components_;
  bool oldFirmware_;
  G386Faults faults_;
  int deleteSteps_ = 5;
  int deleteStepMs_ = 60;
  std::vector<SimRequest> log_;
  int command_ = 0;  // the request being answered
  bool spared_ = false;  // ...is answered without faults
  // request parser
  std::vector<std::uint8_t> frame_;
  int len_ = 0;
};

}  // namespace sim
