// Tolvane's built-in files: the two language files, registered as "bin"
// resources 141 (Chinese) and 142 (English); and its About box.
#pragma once

#include "ui/DialogTemplate.h"

inline constexpr int kTolvaneChineseResource = 141;
inline constexpr int kTolvaneEnglishResource = 142;
inline constexpr char kTolvaneChineseFile[] = "Tolv_Language_Ch.ini";
inline constexpr char kTolvaneEnglishFile[] = "Tolv_Language_Eng.ini";

// Registers both language files (GBK, CR LF) with RegisterBinResource, as
// the built-in copies of the files of those names.
void RegisterTolvaneResources();

// The About box (dialog 100): the icon, the program's name and version, and OK.
inline constexpr int kIddTolvaneAbout = 100;
const plat::DialogTemplate& TolvaneAboutTemplate();
