// The numbered messages of the H476 programs' language files, one table for
// Dunmere and Pellisor: the combo-box items of the settings pages (1-43), the
// transfer dialog's messages (44-48, 67, 88-94, 99-102, 105) and the results
// and questions of the settings dialog (49-66, 68-87, 95-98, 103, 104). Texts
// are UTF-8; a program writes them into its GBK language files as
// "MSG_<n>=<text>" lines of section MSG. Every message has an English text.
#pragma once
#include <string>
#include <vector>

// Numbers of the messages added for the transfer window and the settings dialog.
inline constexpr int kHammerMsgNoAnswer = 99;       // a request's reply wait is over
inline constexpr int kHammerMsgColumnName = 100;    // list column 0
inline constexpr int kHammerMsgColumnTime = 101;    // list column 1
inline constexpr int kHammerMsgAskDelete = 102;     // "%d": the number of components
inline constexpr int kHammerMsgAskDefaults = 103;   // before the defaults are restored
inline constexpr int kHammerMsgAskUnread = 104;     // a write from a page not read yet
inline constexpr int kHammerMsgAboutEntry = 105;    // the window menu's About entry
inline constexpr int kHammerLastMessage = 105;

struct HammerMessage {
  int number;
  const char* chinese;
  const char* english;
};

// MSG_1 to MSG_105, in order.
const std::vector<HammerMessage>& HammerMessages();
// The Chinese text of MSG_<n>; empty for a number the table lacks.
std::string HammerMessageText(int n);

// The lines "MSG_<n>=<text>" for n = first..last, each ended by "\n", in the
// Chinese or the English wording.
std::string HammerMessageLines(int first, int last, bool english);
