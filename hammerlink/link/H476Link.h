// The link to an H476 rebound hammer, on the one link skeleton
// (instrument/link/SerialLink.h): the skeleton owns the port of the USB-to-UART
// bridge, its threads and rings; this link speaks the H476's frames and
// reports to its owner window by posted messages (LinkMessages.h). Dunmere and
// Pellisor build the same link; their differences are its LinkProfile.
//
// What the H476 makes of the skeleton:
//   - the line: 115200,n,8,1; chunks of at most 1063 bytes;
//   - received chunks: the frame parser (HammerProtocol.h), then the reply
//     dispatch (HammerReplies.h), both on the receive worker; while the
//     framed flag is 0 (a firmware upload) the chunks go to the raw receiver
//     instead, on the link thread;
//   - requests (SendCommand and the senders) are built and written at once
//     on the calling thread, never queued or repeated;
//   - the blocks of a firmware upload are queued (QueueBlock): after every
//     write, once its bytes have left the port, a pause of 100 ms plus
//     0-49 ms, whether or not the instrument has answered (it may be writing
//     its flash), and until acknowledged they
//     are written again (one pass a second; ten writes, then 1730);
//   - the firmware start (mode 0, thread message 1724): the device-information
//     request worker, the firmware-mode request worker and the worker that
//     waits 2000 ms for the receiver's first 'C' (1748 each). An instrument
//     already in firmware mode answers the requests with the receiver's 'C':
//     the start then turns raw at once and hands the 'C' on. The upload
//     itself is FirmwareUpload.h, on the raw bytes.
//   - no port: 1732 with 88 (after 1732 with 89 when the port list cannot be
//     read); a block too long for a slot: 1731 with the text.
//
// Using it from Dunmere's window (all calls from the window's thread):
//
//   auto link = std::make_unique<h476::H476Link>(&messageWindow);
//   link->Start();                       // starts the link and its workers
//   link->SetMode(h476::kModeData); link->SetFramed(1); link->OpenPort();
//   link->SendCommand({h476::kCmdRead, h476::kReadObjectList, {0}});
//     -> kMsgObjectList with the list data
//
// The frame parser and the object-list assembly start afresh with the first
// chunk of a new port line (the skeleton's), so half a frame left by a lost
// port never swallows the replies that come after it.
//
// Stop the link (Shutdown(), or destroy it) before the owner window goes.
#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <string>

#include "HammerProtocol.h"
#include "HammerReplies.h"
#include "LinkMessages.h"
#include "SerialLink.h"

namespace h476 {

class H476Link : public instrument::SerialLink {
 public:
  struct Options : instrument::SerialLink::Options {
    LinkProfile profile = kDunmereProfile;
    // The time stamp of a frame being built (default: the local time now).
    std::function<TimeStamp()> clock;
    // The pause of the firmware-start requests and the wait for the
    // receiver's 'C' (ms).
    int requestPauseMs = 100;
    int receiverWaitMs = 2000;
  };

  // The settings of the instrument's line.
  static const char kLineSettings[];

  explicit H476Link(plat::MessageWindow* owner);
  H476Link(plat::MessageWindow* owner, Options options);
  ~H476Link() override;

  const LinkProfile& Profile() const { return options_.profile; }

  // ---- Fields the owner reads and sets.
  void SetMode(int mode) { mode_ = mode; }
  int Mode() const { return mode_; }
  // 1: received bytes go to the frame parser; 0 (raw): to the raw receiver.
  void SetFramed(int flag) { framed_ = flag; }
  int Framed() const { return framed_; }
  void SetLinkState(int state) { linkState_ = state; }
  int LinkState() const { return linkState_; }
  // The device-information copy the authentication block is built from.
  void SetDeviceInfo(const DeviceInfo& info);
  h476::DeviceInfo DeviceInfo() const;
  // Keeps the fields of a device-information reply (sub-command first);
  // data of another reply or too short changes nothing.
  void KeepInstrumentNumber(std::span<const std::uint8_t> reply);

  // ---- Requests (any thread): built and written at once; dropped when no
  // port can be opened (told by OpenPort).
  void SendCommand(const LinkCommand& command);
  void SendInstrumentNumber(std::span<const std::uint8_t, 9> number);
  void SendScanParams(std::span<const std::uint8_t, 16> bytes, std::uint16_t word);
  void SendTotalImpacts(std::span<const std::uint8_t, 4> bytes);
  // A count byte followed by the text (at most 255 bytes).
  void SendBluetoothName(std::span<const std::uint8_t> text);
  void SendBluetoothPin(std::span<const std::uint8_t> text);

  // ---- Blocks of a firmware upload.
  // Queues a block and wakes the send worker; a block over 1063 bytes is
  // refused (1731 with the skeleton's kTooLong). Retries -1: never resent.
  bool QueueBlock(std::span<const std::uint8_t> block, int retries);
  // Drops the blocks waiting to be written and those waiting for their
  // acknowledgement.
  void ClearSendTables();
  // What arrives while the framed flag is 0 (on the link thread).
  using RawReceiver = std::function<void(std::span<const std::uint8_t>)>;
  void SetRawReceiver(RawReceiver receiver);
  // Sees every queued block just before it is written (on the send worker).
  using BlockObserver = std::function<void(std::span<const std::uint8_t>)>;
  void SetBlockObserver(BlockObserver observer);
  // The firmware start: posts 1724 to the link thread with the mode.
  bool PostStartFirmwareMode(int mode);
  // Gives up a firmware start or upload: the start's workers change nothing
  // more, nothing waits to be written or repeated, and the link is framed
  // and in state 0 again.
  void StopFirmwarePath();

  // Frames through the reply dispatch so far: an instrument that is still
  // sending a long reply keeps this growing.
  std::uint64_t ReceivedFrames() const { return receivedFrames_; }
  // When the last of them was dispatched (the clock's start before the first).
  std::chrono::steady_clock::time_point LastFrameTime() const {
    return std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(lastFrameTicks_.load()));
  }
  // Bytes taken by the frame parser so far (each chunk counts once parsed).
  std::uint64_t ParsedBytesForTest() const { return parsedBytes_; }

 protected:
  std::string LineSettings() const override { return kLineSettings; }
  void TakeChunk(std::span<const std::uint8_t> chunk, std::uint32_t line) override;
  void ResetReceiving() override;
  void ParseReceived(std::span<const std::uint8_t> chunk) override;
  void BeforeWrite(std::span<const std::uint8_t> block) override;
  void GiveUp(const instrument::SendSlot& slot) override;
  void TellNoPort() override;
  void TellPortListUnreadable() override;

 private:
  void DispatchReply(const FrameHeader& frame);
  void OnStartFirmwareMode(int mode);
  // The firmware-start workers; `run` is the start they were woken for.
  void RequestDeviceInfoForFirmware(unsigned run);
  void RequestFirmwareMode(unsigned run);
  void WaitForReceiver(unsigned run);
  bool CurrentRun(unsigned run) const { return run == firmwareRun_; }
  // During a firmware start: a chunk of the receiver's 'C's means the
  // instrument is in firmware mode already; turns the link raw (true).
  bool TakeReceiverReady(std::span<const std::uint8_t> chunk);
  TimeStamp Now() const;

  Options options_;

  std::atomic<int> mode_{kModeData};
  std::atomic<int> framed_{1};
  std::atomic<int> linkState_{kStateIdle};
  std::atomic<std::uint64_t> receivedFrames_{0};
  std::atomic<std::chrono::steady_clock::rep> lastFrameTicks_{0};
  std::atomic<std::uint64_t> parsedBytes_{0};

  mutable std::mutex infoMutex_;
  h476::DeviceInfo deviceInfo_;

  // Frame building: the sequence counter, one request at a time, in the
  // order of its sequence numbers on the line.
  std::mutex txMutex_;
  std::uint8_t sequence_ = 0;

  std::mutex rawMutex_;
  RawReceiver rawReceiver_;
  BlockObserver blockObserver_;

  // From the firmware start until it is given up.
  std::atomic<bool> firmwareStarting_{false};
  // Counts firmware starts and stops; a start's workers act only while it
  // is still the current one.
  std::atomic<unsigned> firmwareRun_{0};

  FrameParser parser_;           // receive worker only
  ReplyDispatcher dispatcher_;   // receive worker only

  plat::MessageThread infoWorker_;
  plat::MessageThread firmwareWorker_;
  plat::MessageThread waitWorker_;
};

}  // namespace h476
