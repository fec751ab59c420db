// Tolvane's link thread: owns the serial port of the USB-to-UART bridge and
// reports everything it learns to the main window by posted messages.
//
// The kind table (KindTable.h) gives each kind's line settings and framing.
// For the framed kind, the G386, it speaks the protocol of G386Protocol.h:
// requests are queued in the send ring and written by the send worker with a
// pause of 100-149 ms after each; a request that expects a reply waits in the
// resend ring and is written again one to two seconds later, at most five
// times in all; replies are cut from the byte stream on the link thread and
// acted on by the receive worker. For the raw kinds it forwards the received
// bytes unchanged to the window in chunks of at most 100 bytes.
//
// Using it from the window (all calls from the window's thread):
//
//   auto link = std::make_unique<CCnCommUartThread>(&messageWindow);
//   link->Start();                      // starts the link and its workers
//   link->SetLanguage(flag); link->SetMode(tolv::kLinkModeTransfer);
//
//   Component list:  SetKind(kinds::kG386); ResetInfoReplyCount(); SetFramed(1);
//                    RequestConnect();
//     -> the link sends 1, gets the device information, sends 4 and the
//        block requests; the window gets kMsgComponentList. The window's
//        keep-alive timer sends RequestConnect() every 500 ms; those replies
//        only refresh the device information.
//   All components:  SetChosen(indexes); RequestAll();
//     -> kMsgProgress(blocks, 0), kMsgProgress(0, k) per block,
//        kMsgComponentData(all blocks), kMsgTransferDone(0, 1).
//   Chosen ones:     SetChosen(indexes); RequestComponent(indexes[0]);
//     -> per component kMsgProgress(0, position) and kMsgComponentData;
//        after the last kMsgTransferDone(0, 0), then the link sends 8 and
//        closes the port when the instrument answers.
//   Delete all:      ResetDeleteAcknowledged(); RequestDeleteAll();
//     -> newer firmware: kMsgDeleteProgress(0, 0..100); old firmware
//        (IsOldFirmware()): DeleteAcknowledged() turns true. Unanswered,
//        the delete is written five times and fails as any request does.
//   Exit:            RequestEnd() when IsPortOpen().
//   Raw kinds:       SetKind(k); OpenPort(); then kMsgRawData chunks; a kind
//                    with an end timer (the rebound hammer's stream) also
//                    gets kMsgSetTimer(2, its period) at the first chunk.
//
// Window messages (see LinkMessages.h). A message that carries data has it in
// WindowMessage::data with lParam = data.size(); the data is the window's.
//   1730 kMsgSendFailed       wParam command byte: five sends went unanswered
//   1731 kMsgShowText         lParam length; data a text to show (UTF-8)
//   1732 kMsgShowMessage      wParam language message number (25: no port)
//   1733 kMsgComponentList    lParam length (0: the instrument holds no
//                             component); data 16 bytes per entry
//   1734 kMsgComponentData    lParam length; data the component blocks
//   1735 kMsgTransferDone     lParam 1 after all components, 0 after chosen
//   1736 kMsgProgress         wParam new range end (0 keeps it), lParam position
//   1737 kMsgRawData          lParam chunk length; data the chunk
//   1738 kMsgSetTimer         wParam 2, lParam the kind's end timer (15000 ms)
//   1739 kMsgKillTimer        wParam 2
//   1740 kMsgMeasuringScreen  the instrument shows its measuring screen (a
//                             fetch running ends with it)
//   1741 kMsgLinkLost         the open port's line is gone (see below)
//   1742 kMsgDeleteProgress   lParam progress 0..100
//
// A lost line (an unplugged bridge, an instrument switched off: a read that
// finds the line hung up or failing) is told once, after whatever was
// received before it: the link has closed the port, ended the fetch and
// dropped every request waiting or to be resent, and it writes nothing more
// (requests queued meanwhile are dropped) until the port is opened again with
// OpenPort(). Every kind's line is watched alike.
//
// Texts that are not language messages ("打开注册表失败..." when the port list
// cannot be read, "发送数据长度越界！" for an oversized request) are posted as
// kMsgShowText too. The link never waits on the window: every report is a
// posted message, so the window may close, and stop the link, while reports
// are still on their way (they are dropped with the window).
//
// Stop the link (Shutdown(), or destroy it) before the message window goes.
#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "KindTable.h"
#include "LinkMessages.h"
#include "LinkRings.h"
#include "g386/G386Protocol.h"
#include "message/MessageThread.h"
#include "serial/PortDiscovery.h"
#include "serial/SerialStream.h"

class CCnCommUartThread;

// The worker threads; each handles its one wake-up message, whose wParam is
// the link object.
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

class CCnCommUartThread : public plat::MessageThread {
 public:
  struct Options {
    // Makes the port object (default: a termios serial port).
    std::function<std::unique_ptr<plat::SerialStream>()> makePort;
    // Lists the ports (default: sysfs and SUITE_SERIAL_PORTS).
    std::function<plat::PortEnumeration()> enumeratePorts;
  };

  // The registry texts posted when the port list cannot be read.
  static const char kPortListFailedZh[];
  static const char kPortListFailedEn[];
  // Posted when a request longer than a slot is to be queued.
  static const char kFrameTooLong[];

  explicit CCnCommUartThread(plat::MessageWindow* window);
  CCnCommUartThread(plat::MessageWindow* window, Options options);
  ~CCnCommUartThread() override;

  // Start() (inherited) starts the link thread; the workers start with it.
  // Shutdown closes the port if open, stops the workers and the link thread.
  void Shutdown();

  // ---- Setup, written by the window before the request that starts an
  // exchange.
  void SetKind(kinds::Kind kind) { kind_ = kind; }
  kinds::Kind Kind() const { return kind_; }
  void SetLanguage(int flag) { language_ = flag; }
  void SetMode(int mode) { mode_ = mode; }
  int Mode() const { return mode_; }
  // 1: received G386 bytes are parsed as frames (also ends link state 2).
  void SetFramed(int flag);
  int Framed() const { return framed_; }
  // 0 normally; 2 after the instrument announced its firmware-receive mode.
  int LinkState() const { return linkState_; }
  // Device-information replies since the component-list request.
  void ResetInfoReplyCount() { infoReplies_ = 0; }
  // The chosen component indexes (ascending); sets their count and the
  // current position 0.
  void SetChosen(std::vector<std::uint16_t> indexes);
  void SetCurrentPosition(int position);
  int CurrentPosition() const;
  // The end-timer flag: 2 while the window runs the end timer of a stream.
  void SetEndTimerFlag(int flag) { endTimer_ = flag; }
  int EndTimerFlag() const { return endTimer_; }
  // Set when the instrument acknowledged a delete without progress.
  void ResetDeleteAcknowledged() { deleteAcknowledged_ = false; }
  bool DeleteAcknowledged() const { return deleteAcknowledged_; }
  // The 38 bytes of the last device-information reply (zero before one).
  std::array<std::uint8_t, g386::kDeviceInfoBytes> DeviceInfo() const;
  bool IsOldFirmware() const;
  // Component count of the last list header.
  int ListCount() const;

  // ---- Port.
  // Finds the bridge's ports and opens the first that accepts the kind's
  // settings. Failure posts kMsgShowMessage(25). True when the port is open.
  bool OpenPort();
  bool IsPortOpen() const { return portOpen_; }
  // True from a lost line until the next OpenPort() that succeeds.
  bool LineLost() const { return lineLost_; }
  void ClosePort();
  // "COM<n>" of the open port.
  std::string PortName() const;
  // Fills the bridge port list; false (after posting the registry text)
  // when the port list cannot be read.
  bool EnumBridgePorts();
  std::vector<int> BridgePorts() const;

  // ---- Requests (any thread). False when nothing was queued.
  bool SendFrame(int payloadLength, std::uint8_t command, const std::uint8_t* payload);
  bool RequestConnect() { return SendFrame(0, g386::kCmdConnect, nullptr); }
  bool RequestListHeader() { return SendFrame(0, g386::kCmdListHeader, nullptr); }
  bool RequestAll() { return SendFrame(0, g386::kCmdAnnounceAll, nullptr); }
  bool RequestComponent(std::uint16_t index);
  bool RequestBlock(int mode, std::uint16_t index, std::uint16_t block);
  bool RequestDeleteAll() { return SendFrame(0, g386::kCmdDeleteAll, nullptr); }
  bool RequestEnd() { return SendFrame(0, g386::kCmdEndTransfer, nullptr); }

  // ---- The link's own work (public for its workers and for tests).
  void StartWorkerThreads();
  // Thread message 1642: reads what arrived, until the port is empty.
  void OnComReceive();
  // After a read: a line found lost closes the port and is reported by the
  // receive worker (ReportLineLost), after the frames received before.
  void CheckLine();
  void ReportLineLost();
  // The receive state machine over received bytes; complete frames go to
  // the frame ring and wake the receive worker.
  void ParseFrameBytes(const std::uint8_t* bytes, std::size_t count);
  // Acts on one reply frame (LEN + 6 bytes, as the state machine gives it).
  void DispatchReply(const std::uint8_t* frame, int length);
  // Writes one request of the send ring (send worker).
  void SendQueuedFrame(const g386::SendSlot& slot);
  // Empties the resend ring.
  void ClearSendTables() { resendRing_->Clear(); }

  // Worker loops.
  void DrainFrameRing();
  void DrainSendRing(plat::MessageThread& worker);
  void RunResendPasses(plat::MessageThread& worker);

  const g386::FrameRing& FrameRingForTest() const { return *frameRing_; }
  const g386::SendRing& SendRingForTest() const { return *sendRing_; }
  const g386::ResendRing& ResendRingForTest() const { return *resendRing_; }

 protected:
  bool InitInstance() override;

 private:
  void PostToWindow(unsigned message, std::uintptr_t wParam, std::intptr_t lParam,
                    std::vector<std::uint8_t> data = {});
  void PostText(const char* utf8);
  // Starts a fetch of `total` bytes in `mode`; false for a size the block
  // numbers cannot reach.
  bool BeginFetchLocked(std::uint32_t total, int mode);
  void EndFetchLocked();
  void OnBlockLocked(const std::uint8_t* data, int count);
  void CompleteComponentLocked();

  plat::MessageWindow* window_;
  Options options_;

  std::atomic<int> endTimer_{0};
  std::atomic<kinds::Kind> kind_{kinds::kG386};
  std::atomic<int> language_{0};
  std::atomic<int> framed_{1};
  std::atomic<int> linkState_{0};
  std::atomic<int> mode_{tolv::kLinkModeTransfer};
  std::atomic<int> infoReplies_{0};
  std::atomic<bool> deleteAcknowledged_{false};

  // Fetch state, guarded by stateMutex_ (receive worker and window).
  mutable std::mutex stateMutex_;
  std::vector<std::uint16_t> chosen_;
  int position_ = 0;
  int listCount_ = 0;
  std::uint32_t total_ = 0;
  int dataMode_ = g386::kModeList;
  std::uint32_t blocks_ = 0;
  std::uint32_t nextBlock_ = 0;
  std::uint32_t received_ = 0;
  std::vector<std::uint8_t> buffer_;
  std::array<std::uint8_t, g386::kDeviceInfoBytes> deviceInfo_{};

  // Port, guarded by portMutex_ for open and close.
  mutable std::mutex portMutex_;
  std::unique_ptr<plat::SerialStream> port_;
  mutable std::mutex listMutex_;  // the bridge port list
  std::vector<int> bridgePorts_;
  std::string portName_;
  std::atomic<bool> portOpen_{false};
  std::atomic<bool> lineLost_{false};
  // Held by the send worker while it takes and writes a request, and while a
  // lost line is handled: no request queued before the loss is written after.
  std::mutex sendMutex_;

  // Receive state machine (link thread only).
  g386::ReplyFrameParser parser_;

  std::unique_ptr<g386::FrameRing> frameRing_;
  std::unique_ptr<g386::SendRing> sendRing_;
  std::unique_ptr<g386::ResendRing> resendRing_;

  // Made with the link, started by StartWorkerThreads(); messages posted to
  // them before that wait in their queues.
  std::mutex workerMutex_;
  const std::unique_ptr<CReceiveDataThread> receiveWorker_;
  const std::unique_ptr<CSendDataThread> sendWorker_;
  const std::unique_ptr<CRepeatSendDataThread> resendWorker_;
  std::atomic<bool> workersStarted_{false};
  std::atomic<bool> shuttingDown_{false};
  std::int32_t resendTick_ = 0;  // the resend worker's own
};
