// Dunmere's start-up: the language files beside the program (written from
// the built-in resources when missing, never replaced) and the language
// chosen by the first word of the command line ("CHINESE" or "ENGLISH",
// compared exactly; anything else keeps Chinese); the wait for the
// instrument's replies.
#pragma once
#include <chrono>
#include <string>

// The path of the language file to use (English when ChoosesEnglish(), see
// LanguageFiles.h). `commandLine`: the arguments joined by blanks.
std::string SetUpDunmereLanguage(const std::string& programFolder, const std::string& commandLine);

// How long the windows wait for each reply of the instrument: the
// environment variable SUITE_H476_REPLY_WAIT_MS (a whole number of
// milliseconds, 1 or more) when it is set, otherwise 5 seconds.
inline constexpr char kReplyWaitVariable[] = "SUITE_H476_REPLY_WAIT_MS";
inline constexpr std::chrono::milliseconds kDefaultReplyWait{5000};
std::chrono::milliseconds DunmereReplyWait();
