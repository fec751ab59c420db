// The simulated H476 rebound hammer: takes request frames and answers with
// reply frames. No I/O; PtySimulator puts it on a pseudo-terminal. It checks
// each request as the instrument does (marks, length, sum, end byte, header
// bytes, the time stamp the sequence byte announces) and answers only whole,
// well-formed frames. Deletes, writes and the firmware-mode request must carry
// the authentication block made from the instrument's current device
// information (hammerlink/link/HammerAuth.h); otherwise they are refused.
//
// Frame: 'H' len(2, LE) 'H' 01 control 10|03 01 00 00 00 02 cmd seq
//        data [authentication (16)] [time stamp (7)] sum 'T'
// Answers:
//   0x04/0x00 device information (28 bytes)   0x04/0x01..03 the system, scan
//   and service records (17, 18, 19 bytes)    0x04/0x06 the object list (a
//   count, then 17 bytes per object, in several frames when long)
//   0x04/0x07 one object record               0x02/0x01 delete an object
//   0x02/0x02 restore the defaults            0x03/xx writes
//   0x20/0x00 firmware mode (a reply 0x20; then the firmware receiver of
//   H476Firmware.h takes the line until an upload is complete)
// Deletes and writes are acknowledged with command 0x00 and result 1
// (accepted) or 2 (refused). A write is refused when its value lies outside
// what the instrument offers (a language, list position or naming code it
// does not have, a backlight above 100). The scan record's test method is
// written as a list position (0 rebound, 1 combined) and read back as the
// instrument's code (16, 8).
#pragma once
#include <array>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "SimDevice.h"
#include "h476/H476Firmware.h"
#include "h476/H476Objects.h"

namespace sim {

struct H476Faults {
  bool silent = false;              // answers nothing at all
  std::set<int> silentRequests;     // command * 256 + sub-command: no answer
  bool garbage = false;             // junk bytes before every answer
  bool split = false;               // every frame written in two pieces
  int badSums = 0;                  // the next n frames carry a wrong sum
  bool refuseAll = false;           // every delete and write is refused
  int refusals = 0;                 // the next n deletes or writes are refused
  int refuseAfter = -1;             // deletes and writes after this many accepted ones are refused
  int dropListFrame = 0;            // frame k (1 = first) of every list is lost
  bool swapListFrames = false;      // frames 2 and 3 of every list change places
  int trimRecords = 0;              // the device information and the settings records lose their last n bytes
  int cutObject = 0;                // the answer to object request k (1 = first) stops halfway, then silence
  std::set<int> heldRequests;       // command * 256 + sub-command: the answer waits until ReleaseHeldReplies()
  H476FirmwareFaults firmware;      // the firmware receiver's timing and faults
};

// A request as received.
struct H476Request {
  std::uint8_t command = 0;
  std::uint8_t sub = 0;
  std::vector<std::uint8_t> payload;  // the data after the sub-command
  std::uint8_t sequence = 0;
  std::uint8_t headerByte6 = 0;
  bool hasAuth = false;
  bool authOk = false;
  bool hasTimeStamp = false;
  std::array<std::uint8_t, 7> timeStamp{};
  std::size_t wireBytes = 0;
};

class H476Device : public SimDevice {
 public:
  explicit H476Device(std::vector<H476Object> objects = {});

  std::vector<SimOutput> Feed(const std::uint8_t* bytes, std::size_t count) override;
  std::vector<SimOutput> Tick(std::chrono::milliseconds elapsed) override;

  void SetFaults(const H476Faults& faults);
  void SetObjects(std::vector<H476Object> objects);
  std::vector<H476Object> Objects() const;
  std::size_t ObjectCount() const;
  // Objects per list frame (the first frame also holds the count).
  void SetListEntriesPerFrame(int n);
  // The instrument number (up to 9 characters) and the versions of the
  // device information.
  void SetInstrumentNumber(const std::string& number);
  // The 28 bytes of the device-information reply after its sub-command.
  std::array<std::uint8_t, 28> DeviceInfo() const;
  // The list data (count and entries) of the objects held now.
  std::vector<std::uint8_t> ListData() const;
  bool InFirmwareMode() const;
  // What the firmware receiver took in the last upload, and every byte it sent.
  H476ReceivedFirmware ReceivedFirmware() const;
  std::vector<std::uint8_t> FirmwareReceiverSent() const;
  // The settings as the instrument keeps them: the system, scan and service
  // records (17, 18, 19 bytes), the backlight and the Bluetooth texts.
  std::vector<std::uint8_t> SystemRecord() const;
  std::vector<std::uint8_t> ScanRecord() const;
  std::vector<std::uint8_t> ServiceRecord() const;
  int Backlight() const;
  std::string BluetoothName() const;
  std::string BluetoothPin() const;

  // Sends the answers held back under the heldRequests fault, in order, at
  // the next tick (PtySimulator::Wake() makes that at once), and holds no
  // more answers back.
  void ReleaseHeldReplies();
  std::size_t HeldReplies() const;

  std::vector<H476Request> Requests() const;
  void ClearLog();
  // Frames dropped for a bad sum, mark or length.
  int BadFrames() const;

  // The junk written before an answer under the garbage fault: broken frame
  // starts that leave a receiver waiting for a frame mark.
  static const std::vector<std::uint8_t>& GarbageBytes();

 private:
  void Answer(const H476Request& r, std::vector<SimOutput>& out);
  void Reply(std::uint8_t command, std::uint8_t sequence, const std::vector<std::uint8_t>& data,
             std::vector<SimOutput>& out);
  void Ack(bool accepted, std::vector<SimOutput>& out);
  bool Refuse();
  void ApplyWrite(const H476Request& r, std::vector<SimOutput>& out);
  void ResetSettings();
  std::vector<std::uint8_t> ListDataLocked() const;
  std::array<std::uint8_t, 28> DeviceInfoLocked() const;

  mutable std::mutex mutex_;
  std::vector<H476Object> objects_;
  H476Faults faults_;
  int entriesPerFrame_ = 40;
  std::array<std::uint8_t, 9> number_{};
  std::array<std::uint8_t, 4> hardware_{2, 1, 0, 3};
  std::array<std::uint8_t, 4> software_{3, 2, 1, 5};
  std::vector<std::uint8_t> system_, scan_, service_;
  std::string bluetoothName_, bluetoothPin_;
  int backlight_ = 80;
  bool firmwareMode_ = false;
  H476FirmwareReceiver firmware_;
  long long nowMs_ = 0;  // the line's time at the last tick
  int accepted_ = 0;
  int objectRequests_ = 0;  // object requests since the faults were set
  bool cut_ = false;        // an answer was cut: nothing more is answered
  std::uint8_t replyNumber_ = 0;
  std::vector<H476Request> log_;
  int badFrames_ = 0;
  std::vector<std::uint8_t> frame_;  // request bytes being collected
  std::vector<std::vector<SimOutput>> held_;  // answers held back, one entry a request
  bool releaseHeld_ = false;
};

}  // namespace sim
