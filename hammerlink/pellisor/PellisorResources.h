// Pellisor's built-in files: the two language files, "bin" resources 132
// (Chinese) and 131 (English), written beside the program when missing.
// Pellisor reads neither: every text it shows is its own, in Chinese. The
// Chinese file holds the About box's texts and MSG_1 to MSG_47 as Dunmere's
// Chinese file has them; the English file the About box's texts in English
// and an empty MSG section.
#pragma once
#include <string>

#include "ui/DialogTemplate.h"

inline constexpr int kPellisorEnglishResource = 131;
inline constexpr int kPellisorChineseResource = 132;
inline constexpr char kPellisorChineseFile[] = "Pell_Language_Ch.ini";
inline constexpr char kPellisorEnglishFile[] = "Pell_Language_Eng.ini";

// The About box (dialog 100): the icon, the two lines that the language files
// address as controls 1010 and 1011, and OK.
inline constexpr int kIddPellisorAbout = 100;
namespace pellisor_about {
inline constexpr int Title = 1010;
inline constexpr int Version = 1011;
}  // namespace pellisor_about
const plat::DialogTemplate& PellisorAboutTemplate();

// The files' texts (UTF-8, "\n" line ends).
std::string PellisorLanguageText(bool english);
// Registers both language files (GBK, CR LF).
void RegisterPellisorResources();
// Writes the missing language files beside the program and returns the one
// the command line names (the application notes it; nothing reads it).
std::string SetUpPellisorLanguage(const std::string& programFolder, const std::string& commandLine);
