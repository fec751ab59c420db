// Numbers shared by Tolvane's window and its link: the window messages the
// link posts (the thread messages of the link and its workers are the
// skeleton's, SerialLink.h). The data kinds are those of the kind table
// (KindTable.h).
#pragma once
#include <cstdint>

namespace tolv {

// Window messages posted by the link (wParam, lParam; "data" is the buffer
// handed over with the message, owned by the window from then on).
inline constexpr unsigned kMsgSendFailed = 1730;       // command byte, 0
inline constexpr unsigned kMsgShowText = 1731;         // 0, length; data: a text (UTF-8) to show
inline constexpr unsigned kMsgLangMessage = 1732;      // language message number, 0
inline constexpr unsigned kMsgComponentList = 1733;    // 0, length; data: 16 bytes per entry
inline constexpr unsigned kMsgComponentData = 1734;    // 0, length; data: component blocks
inline constexpr unsigned kMsgTransferDone = 1735;     // 0, 1 after all / 0 after chosen
inline constexpr unsigned kMsgProgress = 1736;         // new range end or 0, position
inline constexpr unsigned kMsgRawData = 1737;          // 0, length 1..100; data: the chunk
inline constexpr unsigned kMsgSetTimer = 1738;         // timer id 2, period (the kind's end timer)
inline constexpr unsigned kMsgKillTimer = 1739;        // timer id 2, 0
inline constexpr unsigned kMsgMeasuringScreen = 1740;  // 0, 0
inline constexpr unsigned kMsgLinkLost = 1741;         // 0, 0: the port's line is gone
inline constexpr unsigned kMsgDeleteProgress = 1742;   // 0, progress 0..100

// The language messages that say no instrument port could be opened, and
// that the instrument was disconnected.
inline constexpr int kMsgNoDevice = 25;
inline constexpr int kMsgDisconnected = 24;
// The window timer that ends a stream without an end mark (its period is the
// kind's end timer).
inline constexpr int kEndTimerId = 2;

}  // namespace tolv
