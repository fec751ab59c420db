// The link to an H476 rebound hammer: a thread that owns the serial port of
// the USB-to-UART bridge (10C4:EA60), the rings of HammerRings.h and seven
// worker threads, and reports to its owner window by posted messages
// (LinkMessages.h). Dunmere and Pellisor build the same link; their
// differences are its LinkProfile.
//
// Data path:
//   port --1642--> link thread: reads until the port is empty, each chunk
//        (at most 1063 bytes) into the raw ring --1749--> raw-byte worker:
//        frame parser, frames into the frame ring --1774--> frame worker:
//        reply dispatch, window messages to the owner.
//   Requests (SendCommand and the senders) are built and written at once on
//   the calling thread, never queued or repeated.
//   Blocks of a firmware upload go through the send ring --1743--> send
//   worker (after every write a pause of 100 ms plus 0-49 ms, whether or not
//   the instrument has answered: the instrument may be writing its flash)
//   and, until acknowledged, the repeat table --1744--> resend worker (one
//   pass a second; ten writes, then 1730).
//   Firmware start (mode 0, thread message 1724): the device-information
//   request worker, the firmware-mode request worker and the worker that
//   waits 2000 ms for the receiver's first 'C' (1748 each). An instrument
//   already in firmware mode answers the requests with the receiver's 'C':
//   the start then turns raw at once and hands the 'C' on. The upload
//   itself is FirmwareUpload.h, on the raw bytes.
//
// Using it from Dunmere's window (all calls from the window's thread):
//
//   auto link = std::make_unique<CnCommThreadEx>(&messageWindow);
//   link->Start();                       // starts the link and its workers
//   link->SetMode(h476::kModeData); link->SetFramed(1); link->OpenPort();
//   link->SendCommand({h476::kCmdRead, h476::kReadObjectList, {0}});
//     -> kMsgObjectList with the list data
//
// Every received chunk, frame and reply is copied between the threads; the
// bytes a window message hands over belong to the owner. Shared fields are
// atomics or guarded by a lock; the rings lock each slot copy.
//
// Each opening and closing of the port starts a new line: chunks and frames
// carry the line they were read on, and those of an earlier line are
// dropped. The frame parser and the object-list assembly start afresh with
// the first chunk and frame of a new line, so half a frame left by a lost
// port never swallows the replies that come after it.
//
// Stop the link (Shutdown(), or destroy it) before the owner window goes.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "HammerParser.h"
#include "HammerProtocol.h"
#include "HammerRings.h"
#include "LinkMessages.h"
#include "message/MessageThread.h"
#include "serial/PortDiscovery.h"
#include "serial/SerialStream.h"

class CnCommThreadEx;

// The worker threads; each handles its one wake-up message, whose wParam is
// the link.
class CReceiveOrgDataThread : public plat::MessageThread {
 public:
  CReceiveOrgDataThread();
  ~CReceiveOrgDataThread() override { Stop(); }
};
class CReceiveDataThread : public plat::MessageThread {
 public:
  CReceiveDataThread();
  ~CReceiveDataThread() override { Stop(); }
};
class CSendDataThread : public plat::MessageThread {
 public:
  CSendDataThread();
  ~CSendDataThread() override { Stop(); }
};
class CRepeatSendDataThread : public plat::MessageThread {
 public:
  CRepeatSendDataThread();
  ~CRepeatSendDataThread() override { Stop(); }
};
class CSendRequestGetDeviceInfoThread : public plat::MessageThread {
 public:
  CSendRequestGetDeviceInfoThread();
  ~CSendRequestGetDeviceInfoThread() override { Stop(); }
};
class CSendRequestUploadFirmwareThread : public plat::MessageThread {
 public:
  CSendRequestUploadFirmwareThread();
  ~CSendRequestUploadFirmwareThread() override { Stop(); }
};
class CWaitReceiveCThread : public plat::MessageThread {
 public:
  CWaitReceiveCThread();
  ~CWaitReceiveCThread() override { Stop(); }
};

class CnCommThreadEx : public plat::MessageThread {
 public:
  struct Options {
    h476::LinkProfile profile = h476::kDunmereProfile;
    // Makes the port object (default: a termios serial port).
    std::function<std::unique_ptr<plat::SerialStream>()> makePort;
    // Lists the ports (default: sysfs and SUITE_SERIAL_PORTS).
    std::function<plat::PortEnumeration()> enumeratePorts;
    // The time stamp of a frame being built (default: the local time now).
    std::function<h476::TimeStamp()> clock;
    // Pacing of the send worker, tick of the resend worker, pause of the
    // firmware-start requests and the wait for the receiver's 'C' (ms).
    int pacingMs = 100;
    int pacingJitterMs = 50;
    int resendTickMs = 1000;
    int requestPauseMs = 100;
    int receiverWaitMs = 2000;
  };

  // Shown when a block longer than a slot is to be queued.
  static const char kBlockTooLong[];
  // The settings of the instrument's line.
  static const char kLineSettings[];

  explicit CnCommThreadEx(plat::MessageWindow* owner);
  CnCommThreadEx(plat::MessageWindow* owner, Options options);
  ~CnCommThreadEx() override;

  // Start() (inherited) starts the link thread; the workers start with it.
  // Shutdown closes the port, stops the workers and the link thread.
  void Shutdown();
  const h476::LinkProfile& Profile() const { return options_.profile; }

  // ---- Fields the owner reads and sets.
  void SetMode(int mode) { mode_ = mode; }
  int Mode() const { return mode_; }
  // 1: received bytes go to the frame parser; 0 (raw): to the raw receiver.
  void SetFramed(int flag) { framed_ = flag; }
  int Framed() const { return framed_; }
  void SetLinkState(int state) { linkState_ = state; }
  int LinkState() const { return linkState_; }
  // The device-information copy the authentication block is built from.
  void SetDeviceInfo(const h476::DeviceInfo& info);
  h476::DeviceInfo DeviceInfo() const;
  // Keeps the fields of a device-information reply (sub-command first);
  // data of another reply or too short changes nothing.
  void KeepInstrumentNumber(std::span<const std::uint8_t> reply);

  // ---- Port.
  // Finds the bridge's ports and opens the first that opens at 115200,n,8,1
  // (the last is tried twice). Failure posts 1732 with 88 (after 1732 with
  // 89 when the port list cannot be read). True when a port is open.
  bool OpenPort();
  // Closes the port and clears the port-open flag.
  void ClosePort();
  bool IsPortOpen() const { return portOpen_; }
  // Clears the port-open flag without closing the port (the instrument's
  // port went away: nothing is read or written until OpenPort()).
  void MarkPortClosed();
  // "COM<n>" of the port opened last.
  std::string PortName() const;
  // Fills the list of the bridge's ports (COM1 to COM99, at most 50).
  void EnumBridgePorts();
  std::vector<int> BridgePorts() const;

  // ---- Requests (any thread): built and written at once.
  void SendCommand(const h476::LinkCommand& command);
  void SendInstrumentNumber(std::span<const std::uint8_t, 9> number);
  void SendScanParams(std::span<const std::uint8_t, 16> bytes, std::uint16_t word);
  void SendTotalImpacts(std::span<const std::uint8_t, 4> bytes);
  // A count byte followed by the text (at most 255 bytes).
  void SendBluetoothName(std::span<const std::uint8_t> text);
  void SendBluetoothPin(std::span<const std::uint8_t> text);
  // Builds the wire frame of a filled header and writes it; dropped when no
  // port can be opened.
  void WriteFrame(h476::FrameHeader& header);

  // ---- Blocks of a firmware upload.
  // Queues a block in the send ring and wakes the send worker; a block over
  // 1063 bytes is refused with kBlockTooLong. Retries -1: never resent.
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

  // ---- The link's own work (public for its workers and for tests).
  void StartWorkerThreads();
  void OnComReceive();
  void OnStartFirmwareMode(int mode);
  // Parses a chunk read on port line `line`; its frames go to the frame ring.
  void ParseFrameBytes(std::span<const std::uint8_t> chunk, std::uint32_t line);
  void DispatchReply(const h476::FrameHeader& frame);
  void SendQueuedBlock(const h476::SendSlot& slot);
  void DrainRawRing();
  void DrainFrameRing();
  void DrainSendRing(plat::MessageThread& worker);
  void RunResendPasses(plat::MessageThread& worker);
  // The firmware-start workers; `run` is the start they were woken for.
  void RequestDeviceInfoForFirmware(plat::MessageThread& worker, unsigned run);
  void RequestFirmwareMode(plat::MessageThread& worker, unsigned run);
  void WaitForReceiver(plat::MessageThread& worker, unsigned run);

  // Frames through the reply dispatch so far: an instrument that is still
  // sending a long reply keeps this growing.
  std::uint64_t ReceivedFrames() const { return receivedFrames_; }
  // Bytes taken by the frame parser so far (each chunk counts once parsed).
  std::uint64_t ParsedBytesForTest() const { return parsedBytes_; }

  const h476::SendRing& SendRingForTest() const { return *sendRing_; }
  const h476::RepeatTable& RepeatTableForTest() const { return *repeatTable_; }
  const h476::RawRing& RawRingForTest() const { return *rawRing_; }

 protected:
  bool InitInstance() override;

 private:
  void PostToOwner(h476::LinkPost post);
  void Wake(plat::MessageThread* worker, unsigned message, std::intptr_t lParam = 0);
  bool CurrentRun(unsigned run) const { return run == firmwareRun_; }
  // The pause after a write of the send worker; false when the worker stops.
  bool PauseAfterBlock(plat::MessageThread& worker);
  // During a firmware start: a chunk of the receiver's 'C's means the
  // instrument is in firmware mode already; turns the link raw (true).
  bool TakeReceiverReady(std::span<const std::uint8_t> chunk);
  h476::TimeStamp Now() const;
  // The port is opened or closed (portMutex_ held): a new line begins and
  // whatever waits in the receive rings is dropped.
  void BeginNewLineLocked();

  plat::MessageWindow* owner_;
  Options options_;

  std::atomic<int> mode_{h476::kModeData};
  std::atomic<int> framed_{1};
  std::atomic<int> linkState_{h476::kStateIdle};
  std::atomic<bool> portOpen_{false};
  // The port's line: changes (under portMutex_) whenever the port is opened
  // or closed.
  std::atomic<std::uint32_t> line_{0};
  std::atomic<std::uint64_t> receivedFrames_{0};
  std::atomic<std::uint64_t> parsedBytes_{0};

  mutable std::mutex infoMutex_;
  h476::DeviceInfo deviceInfo_;

  // Port and bridge list.
  mutable std::mutex portMutex_;
  std::unique_ptr<plat::SerialStream> port_;
  std::string portName_;
  mutable std::mutex listMutex_;
  std::vector<int> bridgePorts_;

  // Frame building: the transmit header and the sequence counter, one
  // sender at a time; a block's write waits for a frame being written.
  std::mutex txMutex_;
  h476::FrameHeader tx_;
  std::uint8_t sequence_ = 0;

  std::mutex rawMutex_;
  RawReceiver rawReceiver_;
  BlockObserver blockObserver_;

  // From the firmware start until it is given up.
  std::atomic<bool> firmwareStarting_{false};
  // Counts firmware starts and stops; a start's workers act only while it
  // is still the current one.
  std::atomic<unsigned> firmwareRun_{0};

  h476::FrameParser parser_;          // raw-byte worker only
  std::uint32_t parserLine_ = 0;      // raw-byte worker only: the line parser_ is on
  h476::ReplyDispatcher dispatcher_;  // frame worker only
  std::uint32_t dispatcherLine_ = 0;  // frame worker only: the line dispatcher_ is on
  std::int32_t resendTick_ = 0;       // resend worker only

  const std::unique_ptr<h476::RawRing> rawRing_;
  const std::unique_ptr<h476::FrameRing> frameRing_;
  const std::unique_ptr<h476::SendRing> sendRing_;
  const std::unique_ptr<h476::RepeatTable> repeatTable_;

  std::mutex workerMutex_;
  const std::unique_ptr<CReceiveOrgDataThread> rawWorker_;
  const std::unique_ptr<CReceiveDataThread> frameWorker_;
  const std::unique_ptr<CSendDataThread> sendWorker_;
  const std::unique_ptr<CRepeatSendDataThread> resendWorker_;
  const std::unique_ptr<CSendRequestGetDeviceInfoThread> infoWorker_;
  const std::unique_ptr<CSendRequestUploadFirmwareThread> firmwareWorker_;
  const std::unique_ptr<CWaitReceiveCThread> waitWorker_;
  std::atomic<bool> workersStarted_{false};
  std::atomic<bool> shuttingDown_{false};
};
