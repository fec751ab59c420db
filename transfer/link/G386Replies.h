// What the G386 sends, turned into what Tolvane's window is told and what the
// link asks for next: the reply dispatch of the G386 link with the fetch it
// runs (the component list, all components, or the chosen ones, block by
// block). No I/O and no threads: the link applies what Dispatch() returns.
//
// A fetch announces its size (list header, size of all, size of one) and is
// then asked for in blocks of 1024 bytes, numbered in two bytes; the data are
// assembled up to the announced size and never beyond it. A block nobody
// asked for is dropped.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "g386/G386Protocol.h"
#include "LinkMessages.h"
#include "message/WindowMessage.h"

namespace g386 {

// A request for the link to queue: its command and payload.
struct Request {
  std::uint8_t command = 0;
  std::vector<std::uint8_t> payload;
  bool operator==(const Request&) const = default;
};
Request ConnectRequest();
Request ListHeaderRequest();
Request EndRequest();
// Request 6: the size of component `index`.
Request ComponentRequest(std::uint16_t index);
// Request 2: block `block` in `mode` (of component `index` in mode kModeOne).
Request BlockRequest(int mode, std::uint16_t index, std::uint16_t block);

// What one reply asks of the link, in this order: forget the request waiting
// for its answer, post the messages, queue the requests, close the port.
struct Dispatched {
  bool answered = false;  // a reply came (every well-formed one)
  std::vector<plat::WindowMessage> posts;
  std::vector<Request> requests;
  // Status 4: the instrument announced its firmware-receive mode; the link
  // stops parsing frames (framed flag 0, link state 2).
  bool turnRaw = false;
  // The instrument acknowledged a delete without progress (old firmware).
  bool deleteAcknowledged = false;
  // The instrument acknowledged the end of the transfer.
  bool closePort = false;
};

class ReplyDispatcher {
 public:
  // One reply frame (LEN + 6 bytes, as ReplyFrameParser gives it); a frame
  // of another length or with a marker byte other than 0 asks nothing.
  Dispatched Dispatch(std::span<const std::uint8_t> frame);

  // The chosen component indexes (ascending); the position goes back to 0.
  void SetChosen(std::vector<std::uint16_t> indexes);
  int Position() const { return position_; }
  // Device-information replies since the component-list request: only the
  // first goes on to the list, later ones are the keep-alive answers.
  void ResetInfoReplies() { infoReplies_ = 0; }
  // No device information has come since: a connect waits for its reply.
  bool AwaitsDeviceInfo() const { return infoReplies_ == 0; }
  // Ends a fetch under way (its data are dropped).
  void EndFetch();

  // The 38 bytes of the last device-information reply (zero before one).
  const std::array<std::uint8_t, kDeviceInfoBytes>& DeviceInfo() const { return deviceInfo_; }
  // The component count of the last list header.
  int ListCount() const { return listCount_; }

 private:
  // Starts a fetch of `total` bytes in `mode`; false for a size the block
  // numbers cannot reach.
  bool BeginFetch(std::uint32_t total, int mode);
  void OnBlock(std::span<const std::uint8_t> data, Dispatched& out);
  void CompleteComponent(Dispatched& out);
  static void Tell(Dispatched& out, unsigned message, std::uintptr_t wParam, std::intptr_t lParam,
                   std::vector<std::uint8_t> data = {});

  std::vector<std::uint16_t> chosen_;
  int position_ = 0;
  int infoReplies_ = 0;
  int listCount_ = 0;
  std::uint32_t total_ = 0;
  int dataMode_ = kModeList;
  std::uint32_t blocks_ = 0;
  std::uint32_t nextBlock_ = 0;
  std::uint32_t received_ = 0;
  std::vector<std::uint8_t> buffer_;
  std::array<std::uint8_t, kDeviceInfoBytes> deviceInfo_{};
};

}  // namespace g386
