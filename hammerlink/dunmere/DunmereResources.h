// Dunmere's built-in files: the two language files, registered as "bin"
// resources 133 (Chinese) and 134 (English), written beside the program when
// they are missing.
#pragma once
#include <string>

#include "ui/DialogTemplate.h"

inline constexpr int kDunmereChineseResource = 133;
inline constexpr int kDunmereEnglishResource = 134;
inline constexpr char kDunmereChineseFile[] = "Language_Ch.ini";
inline constexpr char kDunmereEnglishFile[] = "Language_Eng.ini";

// The files' texts (UTF-8, "\n" line ends).
std::string DunmereLanguageText(bool english);

// The About box (dialog 100): the icon, the line that the language files
// address as control 1010, and OK.
inline constexpr int kIddDunmereAbout = 100;
namespace dunmere_about {
inline constexpr int Version = 1010;
}  // namespace dunmere_about
const plat::DialogTemplate& DunmereAboutTemplate();

// Registers both language files (GBK, CR LF) with RegisterBinResource,
// each as the built-in copy of its file name.
void RegisterDunmereResources();

// Message MSG_<n> of the language file at `langPath`; a file that lacks it
// (one written by an earlier version and kept) gives the text of the
// built-in copy of its file name (RegisterDunmereResources).
std::string DunmereMessage(int n, const std::string& langPath);
