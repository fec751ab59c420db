// Tolvane's built-in files: the two language files, registered as "bin"
// resources 141 (Chinese) and 142 (English), with the texts of every window
// and dialog the program shows; and its About box.
#pragma once

#include "ui/DialogTemplate.h"

inline constexpr int kTolvaneChineseResource = 141;
inline constexpr int kTolvaneEnglishResource = 142;
inline constexpr char kTolvaneChineseFile[] = "Tolv_Language_Ch.ini";
inline constexpr char kTolvaneEnglishFile[] = "Tolv_Language_Eng.ini";

// The messages of the language files that the window and its dialogs show
// by number (the kinds name theirs in KindSave.h, the link its own in
// LinkMessages.h).
namespace tolv_msg {
inline constexpr int kColumnName = 4;        // the component list's columns
inline constexpr int kColumnTime = 5;
inline constexpr int kChooseComponents = 6;  // Transfer with no component ticked
inline constexpr int kAskDelete = 7;         // after a transfer of all: delete them on the instrument?
inline constexpr int kChooseProject = 20;    // the project choice's OK with none chosen
inline constexpr int kTransferDone = 22;
inline constexpr int kLeaveMeasuring = 26;   // the instrument shows its measuring screen
inline constexpr int kCommFailed = 27;       // "与设备通信失败！"
inline constexpr int kDeleted = 28;
inline constexpr int kAboutEntry = 101;      // the window menu's About entry
}  // namespace tolv_msg

// Registers both language files (GBK, CR LF) with RegisterBinResource, as
// the built-in copies of the files of those names.
void RegisterTolvaneResources();

// The About box (dialog 100): the icon, the program's name and version, and
// OK; its texts come from the language file.
inline constexpr int kIddTolvaneAbout = 100;
inline constexpr int kIdcTolvaneAboutVersion = 1010;
const plat::DialogTemplate& TolvaneAboutTemplate();
