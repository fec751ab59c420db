// Tolvane's built-in files: the two language files, registered as "bin"
// resources 141 (Chinese) and 142 (English).
#pragma once

inline constexpr int kTolvaneChineseResource = 141;
inline constexpr int kTolvaneEnglishResource = 142;
inline constexpr char kTolvaneChineseFile[] = "Tolv_Language_Ch.ini";
inline constexpr char kTolvaneEnglishFile[] = "Tolv_Language_Eng.ini";

// Registers both language files (GBK, CR LF) with RegisterBinResource, as
// the built-in copies of the files of those names.
void RegisterTolvaneResources();
