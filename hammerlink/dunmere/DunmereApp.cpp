#include "DunmereApp.h"

#include "DunmereResources.h"
#include "LangFile.h"
#include "TransferUtil.h"
#include "fs/Paths.h"

std::string SetUpDunmereLanguage(const std::string& folder, const std::string& commandLine) {
  const std::string chinese = plat::JoinPath(folder, kDunmereChineseFile);
  const std::string english = plat::JoinPath(folder, kDunmereEnglishFile);
  // A file that cannot be written is skipped: the window keeps its own texts.
  if (!PathExists(chinese)) ExtractBinResource(kDunmereChineseResource, chinese);
  if (!PathExists(english)) ExtractBinResource(kDunmereEnglishResource, english);
  const std::string word = commandLine.substr(0, commandLine.find(' '));
  return word == "ENGLISH" ? english : chinese;
}
