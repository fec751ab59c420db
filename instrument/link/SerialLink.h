// The one skeleton of the suite's serial links; the H476 link
// (hammerlink/link), the G386 link (transfer/link) and Rebound's port link
// (rebound/PortLink.h) are built on it. It is a thread that owns a serial
// port (the USB-to-UART bridge's, 10C4:EA60, or one the user chose), three
// worker threads with the rings between them (SlotRing.h), and the
// owner window it reports to by posted messages. What a link makes of its
// bytes is its own (the hooks below); the numbers in which the links differ
// are its Profile.
//
// Data path:
//   port --1642--> link thread: reads until the port is empty (chunks of at
//        most ReadBytes()), each chunk to TakeChunk(), which puts it into the
//        chunk ring with its port line --1774--> receive worker:
//        ParseReceived() on each chunk of the port's current line.
//   Queue(): a frame or block waits in the send ring --1743--> send worker:
//        writes it, waits until its bytes have left the port, then pauses
//        100 ms plus 0-49 ms (Options), answered or not. A write that waits for its answer goes into the repeat table
//        first --1744--> resend worker: a pass a second puts a write that has
//        waited one to two passes back into the send ring. A write that has
//        gone out Profile::maxWrites times is given up (GiveUp()) instead.
//   WriteNow(): written at once on the calling thread, never before or
//        inside a queued write going out.
//
// The port is the bridge's (OpenPort(), the instrument programs) or one the
// user chose by number (OpenChosenPort(), Rebound).
//
// Each opening and closing of the port starts a new line: a chunk read on an
// earlier line is dropped, and the first chunk of a new line is parsed only
// after ResetReceiving(), so half a frame left by a lost port never swallows
// what comes after it.
//
// With Profile::watchLine a lost line (an unplugged bridge, an instrument
// switched off: a read that finds the line hung up or failing) closes the
// port, drops every write waiting or to be written again, and is told once
// by OnLineLost() on the receive worker, after the chunks read before it.
// Nothing is written from then on until the port is opened again.
//
// Every chunk, frame and text is copied between the threads; what a window
// message hands over belongs to the owner. Shared fields are atomics or
// guarded by a lock; the rings lock each slot copy. Lock order: a link's own
// request lock, then writeMutex_, then portMutex_.
//
// Stop the link (Shutdown(), or destroy it) before the owner window goes. A
// derived link calls Shutdown() in its own destructor: its hooks run on the
// link's threads.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "SlotRing.h"
#include "message/MessageThread.h"
#include "message/WindowMessage.h"
#include "serial/PortDiscovery.h"
#include "serial/SerialStream.h"

namespace instrument {

// Thread messages: bytes arrived (to the link thread, posted by the port), and
// the wake-ups of the workers.
inline constexpr unsigned kThreadComReceive = plat::kSerialReceiveMessage;
inline constexpr unsigned kThreadWakeSend = 1743;
inline constexpr unsigned kThreadWakeResend = 1744;
inline constexpr unsigned kThreadWakeReceive = 1774;
inline constexpr unsigned kThreadLineLost = 1775;

class SerialLink : public plat::MessageThread {
 public:
  struct Options {
    // Makes the port object (default: a termios serial port).
    std::function<std::unique_ptr<plat::SerialStream>()> makePort;
    // Lists the ports (default: sysfs and SUITE_SERIAL_PORTS).
    std::function<plat::PortEnumeration()> enumeratePorts;
    // The pause after each queued write (pacingMs plus 0 to jitter - 1 ms),
    // and the tick of the resend worker.
    int pacingMs = 100;
    int pacingJitterMs = 50;
    int resendTickMs = 1000;
  };

  // Where the links differ in numbers.
  struct Profile {
    int receiveSlots = 159;              // chunk-ring slots used in turn
    int maxWriteBytes = kMaxSlotBytes;   // the longest write Queue() takes
    int maxWrites = 10;                  // writes of one queued write before it is given up
    bool giveUpWithoutPort = false;      // a queued write that finds no port to open is given up at once
    bool watchLine = false;              // see above
    unsigned textMessage = 1731;         // the window message of PostText()
  };

  // Posted (PostText) when a write longer than Profile::maxWriteBytes is queued.
  static const char kTooLong[];

  SerialLink(plat::MessageWindow* owner, Profile profile, Options options);
  ~SerialLink() override;

  // Start() (inherited) starts the link thread; the workers start with it.
  // Shutdown closes the port, stops the workers and the link thread.
  void Shutdown();

  // ---- Port.
  // Finds the bridge's ports and opens the first that opens with
  // LineSettings() (the last is tried twice). Failure is told by TellNoPort(),
  // after TellPortListUnreadable() when the port list cannot be read. True
  // when a port is open.
  bool OpenPort();
  // Opens port `number` as the user chose it (no bridge is looked for) with
  // LineSettings(); false when it does not open. Nothing is told: the
  // caller tells the user.
  bool OpenChosenPort(int number);
  // Applies a settings text and handshaking to the open port; false when
  // none is open or it refuses them (the port stays open).
  bool SetUpLine(const std::string& settings, plat::SerialStream::FlowControl flow);
  // Closes the port and clears the port-open flag.
  void ClosePort();
  bool IsPortOpen() const { return portOpen_; }
  // True from a lost line until the next OpenPort() that succeeds.
  bool LineLost() const { return lineLost_; }
  // "COM<n>" of the port opened last.
  std::string PortName() const;
  // The port's line now: TakeChunk() gets the line each chunk was read on.
  std::uint32_t Line() const { return line_; }
  // Bytes read from the port so far (every opening counted).
  std::uint64_t BytesRead() const { return bytesRead_; }
  // Fills the list of the bridge's ports (COM1 to COM99, at most 50); false,
  // after TellPortListUnreadable(), when the port list cannot be read.
  bool EnumBridgePorts();
  std::vector<int> BridgePorts() const;

  // ---- Queued writes.
  // Queues a write in the send ring and wakes the send worker; `retries` -1:
  // never written again, else the writes so far. Empty, over-long (told with
  // kTooLong) or refused by a full ring: false.
  bool Queue(std::span<const std::uint8_t> bytes, int retries);
  // Drops the writes waiting in the send ring.
  void DropQueued() { sendRing_.Clear(); }
  // Drops the writes waiting for their answer.
  void ForgetWaiting() { repeatTable_.Clear(); }
  // Nothing to do until something new is queued or arrives: no chunk waits
  // or is being parsed, and no write waits, goes out or waits for its answer.
  bool Idle() const;

  // ---- The skeleton's own work (public for its threads and for tests).
  void StartWorkerThreads();
  // Thread message 1642: reads what arrived, until the port is empty, then
  // looks at the line.
  void OnComReceive();
  // Writes one queued write as the send worker does (without the pause).
  void WriteQueued(const SendSlot& slot);

  const ChunkRing& ChunkRingForTest() const { return chunkRing_; }
  const SendRing& SendRingForTest() const { return sendRing_; }
  const RepeatTable& RepeatTableForTest() const { return repeatTable_; }

 protected:
  bool InitInstance() override;

  // ---- Hooks of the derived link.
  // The settings text of the port ("115200,n,8,1").
  virtual std::string LineSettings() const = 0;
  // The largest chunk read at once (at most kMaxSlotBytes).
  virtual std::size_t ReadBytes() const { return static_cast<std::size_t>(kMaxSlotBytes); }
  // A chunk read on port line `line` (link thread). By default it goes to the
  // receive worker (QueueReceived).
  virtual void TakeChunk(std::span<const std::uint8_t> chunk, std::uint32_t line) { QueueReceived(chunk, line); }
  // After the reads of one arrival; `any`: something was read (link thread).
  virtual void AfterReading(bool any) { (void)any; }
  // The first chunk of a new line follows (receive worker).
  virtual void ResetReceiving() = 0;
  // A chunk of the current line (receive worker).
  virtual void ParseReceived(std::span<const std::uint8_t> chunk) = 0;
  // The line was lost; told after the chunks before it (receive worker).
  virtual void OnLineLost() {}
  // A queued write about to go out (send worker).
  virtual void BeforeWrite(std::span<const std::uint8_t> bytes) { (void)bytes; }
  // A queued write went out Profile::maxWrites times unanswered, or found no
  // port (Profile::giveUpWithoutPort): it is not written again.
  virtual void GiveUp(const SendSlot& slot) = 0;
  // No port could be opened; the port list could not be read.
  virtual void TellNoPort() = 0;
  virtual void TellPortListUnreadable() = 0;

  // ---- For the derived link.
  void PostToOwner(unsigned message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0, std::vector<std::uint8_t> data = {});
  void PostToOwner(plat::WindowMessage post);
  // A text (UTF-8) for the owner to show, as Profile::textMessage.
  void PostText(const char* utf8);
  // Hands a chunk to the receive worker.
  void QueueReceived(std::span<const std::uint8_t> chunk, std::uint32_t line);
  // Writes at once (opening the port if needed); false when no port opens.
  bool WriteNow(std::span<const std::uint8_t> bytes);
  // Writes at once to the port open now, never opening one: false when none
  // is open or the port did not take every byte (what waits in it is then
  // dropped). Waits while a queued write goes out.
  bool WriteToOpenPort(std::span<const std::uint8_t> bytes);
  // Waits until the bytes written so far have left the port; false when the
  // port was closed meanwhile or its line took none of them for the time a
  // write waits (SerialStream::Drain).
  bool DrainPort() { return port_->Drain(); }
  // A further worker of the derived link, started and stopped with the
  // skeleton's own (call in the constructor).
  void AddWorker(plat::MessageThread& worker);
  void Wake(plat::MessageThread& worker, unsigned message, std::intptr_t lParam = 0);

 private:
  // The port is opened or closed (portMutex_ held): a new line begins and
  // the chunks waiting are dropped.
  void BeginNewLineLocked();
  // Opens port `n` with `settings` (portMutex_ held); false when it does not open.
  bool OpenNumberLocked(int n, const std::string& settings);
  void ReadUntilEmpty();
  void CheckLine();
  void WriteQueuedLocked(const SendSlot& slot);  // writeMutex_ held
  bool WriteLocked(std::span<const std::uint8_t> bytes);
  // The pause after a queued write; false when the worker stops.
  bool PauseAfterWrite();
  void DrainReceived();
  void DrainSendRing();
  void RunResendPasses();
  std::vector<plat::MessageThread*> Workers();

  plat::MessageWindow* owner_;
  const Profile profile_;
  Options options_;

  std::atomic<bool> portOpen_{false};
  std::atomic<bool> lineLost_{false};
  // The port's line: changes (under portMutex_) whenever the port is opened
  // or closed.
  std::atomic<std::uint32_t> line_{0};
  std::atomic<std::uint64_t> bytesRead_{0};

  mutable std::mutex portMutex_;
  std::unique_ptr<plat::SerialStream> port_;
  std::string portName_;
  mutable std::mutex listMutex_;
  std::vector<int> bridgePorts_;
  // Held while a write goes out, and while a lost line is handled: no write
  // waiting before the loss goes out after it.
  mutable std::mutex writeMutex_;

  ChunkRing chunkRing_;
  SendRing sendRing_;
  RepeatTable repeatTable_;

  std::atomic<bool> receiving_{false};  // the receive worker is parsing
  std::uint32_t receiveLine_ = 0;  // receive worker only: the line being parsed
  std::int32_t resendTick_ = 0;    // resend worker only

  // Made with the link, started by StartWorkerThreads(); messages posted to
  // them before that wait in their queues.
  plat::MessageThread receiveWorker_;
  plat::MessageThread sendWorker_;
  plat::MessageThread resendWorker_;
  std::mutex workerMutex_;
  std::vector<plat::MessageThread*> extraWorkers_;
  std::atomic<bool> workersStarted_{false};
  std::atomic<bool> shuttingDown_{false};
};

}  // namespace instrument
