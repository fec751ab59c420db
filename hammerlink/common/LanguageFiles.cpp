/*
 * Writes whichever of the two language files is missing and picks one by the command line; the
 * built-in texts are registered here too, converted from UTF-8.
 */
#include "LanguageFiles.h"

#include "LangFile.h"
#include "TransferUtil.h"
#include "fs/Paths.h"
#include "text/GbkText.h"
#include "text/TextFile.h"

std::string SetUpLanguageFiles(const std::string& folder, const LanguageFiles& files, const std::string& commandLine) {
  const std::string chinese = plat::JoinPath(folder, files.chineseFile);
  const std::string english = plat::JoinPath(folder, files.englishFile);
  if (!PathExists(chinese)) ExtractBinResource(files.chineseResource, chinese);
  if (!PathExists(english)) ExtractBinResource(files.englishResource, english);
  return ChoosesEnglish(commandLine) ? english : chinese;
}

// Without a blank, find gives npos and the whole line is the word; a leading blank gives an empty
// word, hence Chinese.
bool ChoosesEnglish(const std::string& commandLine) { return commandLine.substr(0, commandLine.find(' ')) == "ENGLISH"; }

void RegisterLanguageResource(int id, const std::string& utf8, const std::string& fileName) {
  RegisterBinResource(id, plat::ToCrLf(plat::Utf8ToGbk(utf8)), fileName);
}
