// The numbered messages of the H476 programs' language files, one table for
// Dunmere and Pellisor: the combo-box items of the settings pages (1-43), the
// transfer dialog's messages (44-48, 67, 88-94, 99-102, 105-109, 142, 143)
// and the results, questions and input checks of the settings dialog (49-66,
// 68-87, 95-98, 103, 104, 110-141, 144, 145). Texts are UTF-8; a program writes them into its
// GBK language files as "MSG_<n>=<text>" lines of section MSG. Every message
// has an English text. In a text, "%s" and "%d" stand for the values a
// program fills in (FillInMessage), in order.
#pragma once
#include <string>
#include <vector>

// The combo-box items of the settings pages: each list is a run of messages.
struct HammerMessageRun {
  int first, last;
};
namespace hammer_items {
inline constexpr HammerMessageRun kLanguage{1, 3};
inline constexpr HammerMessageRun kOffOn{4, 5};  // Bluetooth upload, power-off, manual rebound
inline constexpr HammerMessageRun kVoice{6, 9};
inline constexpr HammerMessageRun kExportFormat{10, 12};
inline constexpr HammerMessageRun kCurve{13, 27};
inline constexpr HammerMessageRun kFace{28, 30};
inline constexpr HammerMessageRun kAngle{31, 39};
inline constexpr HammerMessageRun kPumping{40, 41};
inline constexpr HammerMessageRun kMethod{42, 43};
}  // namespace hammer_items

// The results of the writes: operation code c (the settings dialog's, the
// delete of components counting as 0) done is kHammerMsgDoneBase + c, failed
// kHammerMsgFailedBase + c; three writes have results of their own after those runs.
inline constexpr int kHammerMsgDoneBase = 48;
inline constexpr int kHammerMsgFailedBase = 67;
inline constexpr int kHammerMsgManualReboundDone = 86;
inline constexpr int kHammerMsgManualReboundFailed = 87;
inline constexpr int kHammerMsgBluetoothNameDone = 95;
inline constexpr int kHammerMsgBluetoothNameFailed = 96;
inline constexpr int kHammerMsgBluetoothPinDone = 97;
inline constexpr int kHammerMsgBluetoothPinFailed = 98;

// Numbers of the messages added for the transfer window and the settings dialog.
inline constexpr int kHammerMsgNoAnswer = 99;       // a request's reply wait is over
inline constexpr int kHammerMsgColumnName = 100;    // list column 0
inline constexpr int kHammerMsgColumnTime = 101;    // list column 1
inline constexpr int kHammerMsgAskDelete = 102;     // "%d": the number of components
inline constexpr int kHammerMsgAskDefaults = 103;   // before the defaults are restored
inline constexpr int kHammerMsgAskUnread = 104;     // a write from a page not read yet
inline constexpr int kHammerMsgAboutEntry = 105;    // the window menu's About entry
inline constexpr int kHammerMsgSaveTitle = 106;     // the save dialog of a transfer
inline constexpr int kHammerMsgSaveFilter = 107;
inline constexpr int kHammerMsgDisconnected = 108;  // the instrument's port went away
inline constexpr int kHammerMsgBadRecord = 109;     // an object record that does not hold what it announces
// Input checks of the settings pages: "%s" the field (a name below), "%d" its limits.
inline constexpr int kHammerMsgWholeNumber = 110;   // field, min, max
inline constexpr int kHammerMsgChoose = 111;        // field
inline constexpr int kHammerMsgNumber = 112;        // field, min, max (a number of at most one decimal)
inline constexpr int kHammerMsgCharacters = 113;    // field, max (no longer used: fields count bytes)
inline constexpr int kHammerMsgNamingRule = 114;    // field, max
inline constexpr int kHammerMsgNotBelow = 115;      // field, the other field
inline constexpr int kHammerMsgBytes = 116;         // field, max (8-bit bytes)
inline constexpr int kHammerMsgDigits = 117;        // field, min, max
// The fields the checks name (in Chinese, the page's label of the field).
namespace hammer_field {
inline constexpr int kInstrumentNumber = 118;
inline constexpr int kMainVersion = 119;
inline constexpr int kSubVersion = 120;
inline constexpr int kRevision = 121;
inline constexpr int kLanguage = 122;
inline constexpr int kBacklight = 123;
inline constexpr int kBluetoothUpload = 124;
inline constexpr int kVoice = 125;
inline constexpr int kPowerOff = 126;
inline constexpr int kCalibration = 127;
inline constexpr int kExportFormat = 128;
inline constexpr int kManualRebound = 129;
inline constexpr int kCurve = 130;
inline constexpr int kNamingRule = 131;
inline constexpr int kAreas = 132;
inline constexpr int kFace = 133;
inline constexpr int kAngle = 134;
inline constexpr int kPumping = 135;
inline constexpr int kMethod = 136;
inline constexpr int kUpper = 137;
inline constexpr int kLower = 138;
inline constexpr int kTotalImpacts = 139;
inline constexpr int kBluetoothName = 140;
inline constexpr int kBluetoothPin = 141;
}  // namespace hammer_field
// The transfer window's list is no longer the instrument's.
inline constexpr int kHammerMsgListChanged = 142;
// A transfer that passes what a data file holds: "%d" the objects saved, then those left.
inline constexpr int kHammerMsgFileFull = 143;
// Texts for the instrument: "%s" the field, then the character its code page cannot hold.
inline constexpr int kHammerMsgCharacter = 144;
inline constexpr int kHammerMsgControlCharacter = 145;  // "%s" the field
inline constexpr int kHammerLastMessage = 145;

struct HammerMessage {
  int number;
  const char* chinese;
  const char* english;
};

// MSG_1 to MSG_<kHammerLastMessage>, in order.
const std::vector<HammerMessage>& HammerMessages();
// The Chinese text of MSG_<n>; empty for a number the table lacks.
std::string HammerMessageText(int n);

// The lines "MSG_<n>=<text>" for n = first..last, each ended by "\n", in the
// Chinese or the English wording.
std::string HammerMessageLines(int first, int last, bool english);

// `text` with its "%s" and "%d" replaced, in order, by `values` (a text from
// a language file is never used as a format); placeholders past the values
// stay as they are.
std::string FillInMessage(std::string text, const std::vector<std::string>& values);
