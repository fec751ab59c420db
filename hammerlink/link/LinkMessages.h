// Numbers shared by the H476 link and the windows that own one: the window
// messages the link posts, the thread messages of the link and its workers,
// and the language messages the link names.
#pragma once
#include <cstdint>

namespace h476 {

// Mode word: 0 firmware start (Pellisor), 2 data and settings (Dunmere).
inline constexpr int kModeFirmwareStart = 0;
inline constexpr int kModeData = 2;

// Link states.
inline constexpr int kStateIdle = 0;            // also: firmware start
inline constexpr int kStateDeviceInfo = 1;      // device information received
inline constexpr int kStateWaitReceiver = 2;    // waiting for the receiver's first 'C'
// 3 to 8: the steps of a firmware upload (YmodemSender.h).

// Window messages posted to the owner. A message that hands over bytes has
// them in WindowMessage::data with lParam = their length; the bytes are the
// owner's from then on.
inline constexpr unsigned kMsgDeviceReply = 1197;     // data: reply 0x04/0x00..0x03, sub-command first;
                                                      // lParam: bytes after the sub-command
inline constexpr unsigned kMsgWriteResult = 1198;     // wParam 0 accepted, -1 refused
inline constexpr unsigned kMsgUploadProgress = 1729;  // wParam progress value
inline constexpr unsigned kMsgBlockUnanswered = 1730;
inline constexpr unsigned kMsgShowText = 1731;        // data: a text (UTF-8) to show; lParam: its length
inline constexpr unsigned kMsgLangMessage = 1732;     // wParam language message number
inline constexpr unsigned kMsgObjectList = 1733;      // data: the assembled list
inline constexpr unsigned kMsgListSequenceError = 1734;  // wParam kListSequenceError
inline constexpr unsigned kMsgNoReceiverStart = 1735;
inline constexpr unsigned kMsgObjectData = 1736;      // data: one object record
inline constexpr unsigned kMsgUploadFailed = 1737;    // wParam the reason (below); the upload is over

inline constexpr std::uintptr_t kResultAccepted = 0;
inline constexpr std::uintptr_t kResultRefused = static_cast<std::uintptr_t>(-1);
inline constexpr std::uintptr_t kListSequenceError = 6;

// Why a firmware upload ended without success (wParam of kMsgUploadFailed).
inline constexpr std::uintptr_t kUploadRefused = 1;    // the receiver refused (NAK) a block written ten times
inline constexpr std::uintptr_t kUploadCancelled = 2;  // the receiver sent CAN
inline constexpr std::uintptr_t kUploadNoAnswer = 3;   // the receiver fell silent

// Language messages named by the link.
inline constexpr int kLangCannotOpenFile = 44;
inline constexpr int kLangNoDevice = 88;
inline constexpr int kLangNoBridgeDriver = 89;

// Thread messages of the H476's own (the skeleton's are in SerialLink.h): the
// firmware start (to the link thread) and the wake-up of the firmware-start
// workers (lParam: the start they are woken for).
inline constexpr unsigned kThreadStartFirmware = 1724;
inline constexpr unsigned kThreadWakeRequest = 1748;

}  // namespace h476
