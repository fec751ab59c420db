#include "DunmereApp.h"

#include "DunmereResources.h"
#include "LanguageFiles.h"

std::string SetUpDunmereLanguage(const std::string& folder, const std::string& commandLine) {
  return SetUpLanguageFiles(
      folder, {kDunmereChineseFile, kDunmereChineseResource, kDunmereEnglishFile, kDunmereEnglishResource},
      commandLine);
}
