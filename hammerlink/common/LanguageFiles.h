// The language files of Dunmere and Pellisor: two GBK INI files with CR LF
// line ends beside the program, written from the program's built-in "bin"
// resources whenever they are missing (an existing file, perhaps edited by
// a user, is never replaced), and the choice between them by the first word
// of the command line.
#pragma once
#include <string>

struct LanguageFiles {
  const char* chineseFile;
  int chineseResource;
  const char* englishFile;
  int englishResource;
};

// Writes each missing file from its resource, the Chinese one first (a file
// that cannot be written is skipped), and returns the path of the file to
// use: the English one when ChoosesEnglish(commandLine), else the Chinese
// one. `commandLine`: the arguments joined by blanks.
std::string SetUpLanguageFiles(const std::string& programFolder, const LanguageFiles& files,
                               const std::string& commandLine);
// The command line's first word is "ENGLISH" (compared exactly).
bool ChoosesEnglish(const std::string& commandLine);

// Registers a language file's text (UTF-8, "\n" line ends) as resource `id`
// in GBK with CR LF line ends, and as the built-in copy of the language file
// `fileName`: a program reads it when that file is missing beside it.
void RegisterLanguageResource(int id, const std::string& utf8, const std::string& fileName);
