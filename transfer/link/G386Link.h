// Tolvane's link, on the one link skeleton (instrument/link/SerialLink.h):
// the skeleton owns the port of the USB-to-UART bridge, its threads and
// rings; this link reports everything it learns to the main window by posted
// messages.
//
// The kind table (KindTable.h) gives each kind's line settings and framing.
// For the framed kind, the G386, it speaks the protocol of G386Protocol.h:
// every request is queued and written by the send worker with a pause of
// 100-149 ms after each; a request that expects a reply (all but connect,
// delete and end) is written again one to two seconds later, at most five
// times in all. The connect of a component list is written once but waits
// for its reply as well: without one, one to two seconds later, it is told
// as unanswered. Replies are cut from the
// byte stream and acted on by the receive worker: the pure reply dispatch of
// G386Replies.h tells what to post and what to ask next. For the raw kinds
// the link forwards the received bytes unchanged to the window in chunks of
// at most 100 bytes.
//
// Using it from the window (all calls from the window's thread):
//
//   auto link = std::make_unique<g386::G386Link>(&messageWindow);
//   link->Start();                      // starts the link and its workers
//   link->SetLanguage(flag);
//
//   Component list:  SetKind(kinds::kG386); ResetInfoReplyCount(); SetFramed(1);
//                    RequestConnect();
//     -> the link sends 1, gets the device information, sends 4 and the
//        block requests; the window gets kMsgComponentList (or
//        kMsgSendFailed(1) when 1 gets no reply). The window's keep-alive
//        timer sends RequestConnect() every 500 ms; those replies only
//        refresh the device information.
//   All components:  SetChosen(indexes); RequestAll();
//     -> kMsgProgress(blocks, 0), kMsgProgress(0, k) per block,
//        kMsgComponentData(all blocks), kMsgTransferDone(0, 1).
//   Chosen ones:     SetChosen(indexes); RequestComponent(indexes[0]);
//     -> per component kMsgProgress(0, position) and kMsgComponentData;
//        after the last kMsgTransferDone(0, 0), then the link sends 8 and
//        closes the port when the instrument answers.
//   Delete all:      ResetDeleteAcknowledged(); RequestDeleteAll();
//     -> newer firmware: kMsgDeleteProgress(0, 0..100); old firmware
//        (IsOldFirmware()): DeleteAcknowledged() turns true. The delete is
//        written once, answered or not (connect and end too): the window's
//        delete timers tell an instrument that does not answer.
//   Exit:            RequestEnd() when IsPortOpen().
//   Raw kinds:       SetKind(k); OpenPort(); then kMsgRawData chunks; a kind
//                    with an end timer (the rebound hammer's stream) also
//                    gets kMsgSetTimer(2, its period) at the first chunk.
//
// Window messages (see LinkMessages.h). A message that carries data has it in
// WindowMessage::data with lParam = data.size(); the data is the window's.
//   1730 kMsgSendFailed       wParam command byte: five sends went unanswered
//   1731 kMsgShowText         lParam length; data a text to show (UTF-8)
//   1732 kMsgLangMessage      wParam language message number (25: no port)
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
// A lost line (an unplugged bridge, an instrument switched off) is told once,
// after whatever was received before it: the link has closed the port, ended
// the fetch and dropped every request waiting or to be resent, and it writes
// nothing more (requests queued meanwhile are dropped) until the port is
// opened again with OpenPort(). Every kind's line is watched alike.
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
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "G386Replies.h"
#include "KindTable.h"
#include "LinkMessages.h"
#include "SerialLink.h"
#include "g386/G386Protocol.h"

namespace g386 {

class G386Link : public instrument::SerialLink {
 public:
  using Options = instrument::SerialLink::Options;

  // The registry texts posted when the port list cannot be read.
  static const char kPortListFailedZh[];
  static const char kPortListFailedEn[];

  explicit G386Link(plat::MessageWindow* window);
  G386Link(plat::MessageWindow* window, Options options);
  ~G386Link() override;

  // ---- Setup, written by the window before the request that starts an
  // exchange.
  void SetKind(kinds::Kind kind) { kind_ = kind; }
  void SetLanguage(int flag) { language_ = flag; }
  // 1: received G386 bytes are parsed as frames (also ends link state 2).
  void SetFramed(int flag);
  int Framed() const { return framed_; }
  // 0 normally; 2 after the instrument announced its firmware-receive mode.
  int LinkState() const { return linkState_; }
  // Device-information replies since the component-list request.
  void ResetInfoReplyCount();
  // None has come since: a connect is written once, and told as unanswered
  // (kMsgSendFailed 1) when no reply comes within the reply wait.
  bool AwaitsDeviceInfo() const;
  // The chosen component indexes (ascending); sets their count and the
  // current position 0.
  void SetChosen(std::vector<std::uint16_t> indexes);
  // The end-timer flag: 2 while the window runs the end timer of a stream.
  void SetEndTimerFlag(int flag) { endTimer_ = flag; }
  // Set when the instrument acknowledged a delete without progress.
  void ResetDeleteAcknowledged() { deleteAcknowledged_ = false; }
  bool DeleteAcknowledged() const { return deleteAcknowledged_; }
  // The 38 bytes of the last device-information reply (zero before one).
  std::array<std::uint8_t, kDeviceInfoBytes> DeviceInfo() const;
  bool IsOldFirmware() const;
  // Component count of the last list header.
  int ListCount() const;

  // ---- Requests (any thread). False when nothing was queued.
  bool SendFrame(int payloadLength, std::uint8_t command, const std::uint8_t* payload);
  bool Send(const Request& request);
  bool RequestConnect() { return Send(ConnectRequest()); }
  bool RequestListHeader() { return Send(ListHeaderRequest()); }
  bool RequestAll() { return SendFrame(0, kCmdAnnounceAll, nullptr); }
  bool RequestComponent(std::uint16_t index) { return Send(ComponentRequest(index)); }
  bool RequestDeleteAll() { return SendFrame(0, kCmdDeleteAll, nullptr); }
  bool RequestEnd() { return Send(EndRequest()); }

  // Acts on one reply frame as the receive worker does (LEN + 6 bytes, as
  // the frame parser gives it); public for tests.
  void TakeReply(std::span<const std::uint8_t> frame);

 protected:
  std::string LineSettings() const override;
  std::size_t ReadBytes() const override;
  void TakeChunk(std::span<const std::uint8_t> chunk, std::uint32_t line) override;
  void AfterReading(bool any) override;
  void ResetReceiving() override { parser_.Reset(); }
  void ParseReceived(std::span<const std::uint8_t> chunk) override;
  void OnLineLost() override;
  void GiveUp(const instrument::SendSlot& slot) override;
  void TellNoPort() override;
  void TellPortListUnreadable() override;

 private:
  bool Framed386() const;

  std::atomic<int> endTimer_{0};
  std::atomic<kinds::Kind> kind_{kinds::kG386};
  std::atomic<int> language_{0};
  std::atomic<int> framed_{1};
  std::atomic<int> linkState_{0};
  std::atomic<bool> deleteAcknowledged_{false};

  // The reply dispatch and its fetch, guarded by stateMutex_ (receive worker
  // and window).
  mutable std::mutex stateMutex_;
  ReplyDispatcher dispatcher_;

  ReplyFrameParser parser_;  // receive worker only
};

}  // namespace g386
