// Numbers shared by Tolvane's window and its link: the data kinds, the
// window messages the link posts, and the thread messages of the link and its
// workers.
#pragma once

namespace tolv {

// Data kinds (the index of the kind radio buttons).
enum DataKind : int {
  kKindRebound = 0,  // raw stream, "9600,n,8,1"
  kKindG381 = 1,     // raw streams, "57600,n,8,1"
  kKindW591 = 2,
  kKindG383 = 3,
  kKindW592 = 4,
  kKindG385 = 5,
  kKindJ742 = 6,
  kKindG386 = 7,     // framed protocol, "115200,n,8,1"
};

// The link's mode for data transfer (the only one Tolvane uses).
inline constexpr int kLinkModeTransfer = 2;

// Window messages posted by the link (wParam, lParam; "data" is the buffer
// handed over with the message, owned by the window from then on).
inline constexpr unsigned kMsgSendFailed = 1730;       // command byte, 0
inline constexpr unsigned kMsgShowMessage = 1732;      // language message number, 0
inline constexpr unsigned kMsgComponentList = 1733;    // 0, length; data: 16 bytes per entry
inline constexpr unsigned kMsgComponentData = 1734;    // 0, length; data: component blocks
inline constexpr unsigned kMsgTransferDone = 1735;     // 0, 1 after all / 0 after chosen
inline constexpr unsigned kMsgProgress = 1736;         // new range end or 0, position
inline constexpr unsigned kMsgRawData = 1737;          // 0, length 1..100; data: the chunk
inline constexpr unsigned kMsgSetTimer = 1738;         // timer id 2, period 15000 ms
inline constexpr unsigned kMsgKillTimer = 1739;        // timer id 2, 0
inline constexpr unsigned kMsgMeasuringScreen = 1740;  // 0, 0
inline constexpr unsigned kMsgDeleteProgress = 1742;   // 0, progress 0..100

// The language message that says no instrument port could be opened.
inline constexpr int kMsgNoDevice = 25;
// The timer that ends a rebound stream, and its period.
inline constexpr int kEndTimerId = 2;
inline constexpr int kEndTimerPeriodMs = 15000;

// Thread messages: bytes arrived (to the link thread; posted by the serial
// port), and the wake-ups of the receive, send and resend workers (wParam:
// the link object).
inline constexpr unsigned kThreadComReceive = 1642;
inline constexpr unsigned kThreadWakeReceive = 1774;
inline constexpr unsigned kThreadWakeSend = 1743;
inline constexpr unsigned kThreadWakeResend = 1744;

}  // namespace tolv
