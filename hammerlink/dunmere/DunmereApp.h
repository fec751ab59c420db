// Dunmere's start-up: the language files beside the program (written from
// the built-in resources when missing, never replaced) and the language
// chosen by the first word of the command line ("CHINESE" or "ENGLISH",
// compared exactly; anything else keeps Chinese).
#pragma once
#include <string>

// The path of the language file to use. `commandLine`: the arguments joined by blanks.
std::string SetUpDunmereLanguage(const std::string& programFolder, const std::string& commandLine);
