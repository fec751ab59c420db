// Text as the spreadsheet parts hold it: XML escaping, and the "_xHHHH_"
// escapes of string values for characters that XML cannot carry.
#pragma once
#include <string>
#include <string_view>

namespace office::xlsx {

// Appends an attribute value or element text with &, <, > and " escaped.
void AppendXmlEscaped(std::string& out, std::string_view text);

// Appends a cell string value (UTF-8) as element text: control characters and CR
// become "_xHHHH_", a literal "_xHHHH_" is kept by escaping its underscore, and
// bytes that are not UTF-8 become U+FFFD, so any text gives a well-formed part.
void AppendCellString(std::string& out, std::string_view utf8);

// Undoes the "_xHHHH_" escapes of a string value read from a part.
std::string DecodeCellString(std::string_view text);

// True when text needs xml:space="preserve" (blanks at either end, tabs or line breaks).
bool NeedsPreserve(std::string_view text);

}  // namespace office::xlsx
