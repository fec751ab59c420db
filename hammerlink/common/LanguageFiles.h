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
// use: the English one when the command line's first word is "ENGLISH"
// (compared exactly), else the Chinese one. `commandLine`: the arguments
// joined by blanks.
std::string SetUpLanguageFiles(const std::string& programFolder, const LanguageFiles& files,
                               const std::string& commandLine);

// Registers a language file's text (UTF-8, "\n" line ends) as resource `id`
// in GBK with CR LF line ends.
void RegisterLanguageResource(int id, const std::string& utf8);
