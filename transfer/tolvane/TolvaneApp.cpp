#include "TolvaneApp.h"

#include "LangFile.h"
#include "TolvaneResources.h"
#include "TransferUtil.h"
#include "fs/Paths.h"

TolvaneLanguage SetUpLanguage(const std::string& folder, const std::string& commandLine) {
  const std::string chinese = plat::JoinPath(folder, kTolvaneChineseFile);
  const std::string english = plat::JoinPath(folder, kTolvaneEnglishFile);
  if (!PathExists(chinese)) ExtractBinResource(kTolvaneChineseResource, chinese);
  if (!PathExists(english)) ExtractBinResource(kTolvaneEnglishResource, english);

  TolvaneLanguage lang;
  std::string word = commandLine;
  const std::size_t blank = commandLine.find(' ');
  if (blank != std::string::npos) {
    word = commandLine.substr(0, blank);
    lang.rest = commandLine.substr(blank + 1);
  }
  lang.langPath = chinese;
  if (word == "ENGLISH") {
    lang.langPath = english;
    lang.flag = 1;
  }
  return lang;
}
