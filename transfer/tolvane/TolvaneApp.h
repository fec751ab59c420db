// Tolvane's start-up: the language files beside the program (written from
// the built-in resources when missing) and the language chosen on the
// command line ("CHINESE" or "ENGLISH" as its first word, exactly).
#pragma once
#include <string>

struct TolvaneLanguage {
  std::string langPath;       // the active language file
  int flag = 0;               // 0 Chinese, 1 English
  std::string rest = "ALL";   // the command line after its first blank
};

// `commandLine`: the arguments joined by blanks.
TolvaneLanguage SetUpLanguage(const std::string& programFolder, const std::string& commandLine);

// Qt's own texts (the message boxes' buttons, the folder browser) in the
// language of the start: Qt's Chinese translations, or none for English.
void InstallTolvaneTranslations(const TolvaneLanguage& lang);
