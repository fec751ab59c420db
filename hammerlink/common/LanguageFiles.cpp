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
  const std::string word = commandLine.substr(0, commandLine.find(' '));
  return word == "ENGLISH" ? english : chinese;
}

void RegisterLanguageResource(int id, const std::string& utf8) {
  RegisterBinResource(id, plat::ToCrLf(plat::Utf8ToGbk(utf8)));
}
