// The numbered messages of the H476 programs' language files, one table for
// Dunmere and Pellisor: the combo-box items of the settings pages (1-43), the
// transfer dialog's messages (44-48, 67, 88-94) and the results of the
// settings dialog (49-66, 68-87, 95-98). Texts are UTF-8; a program writes
// them into its GBK language files as "MSG_<n>=<text>" lines of section MSG.
#pragma once
#include <string>
#include <vector>

struct HammerMessage {
  int number;
  const char* chinese;
  // The English file's text; nullptr: it holds the Chinese text as well.
  const char* english;
};

// MSG_1 to MSG_98, in order.
const std::vector<HammerMessage>& HammerMessages();
// The Chinese text of MSG_<n>; empty for a number the table lacks.
std::string HammerMessageText(int n);

// The lines "MSG_<n>=<text>" for n = first..last, each ended by "\n", in the
// Chinese or the English wording.
std::string HammerMessageLines(int first, int last, bool english);
