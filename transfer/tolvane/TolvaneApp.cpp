/*
 * Makes sure the language files exist, picks the active one from the command line and installs the
 * Qt texts that match the resulting flag.
 */
#include "TolvaneApp.h"

#include <cstdio>

#include "LangFile.h"
#include "TolvaneResources.h"
#include "TransferUtil.h"
#include "fs/Paths.h"
#include "ui/Translations.h"

TolvaneLanguage SetUpLanguage(const std::string& folder, const std::string& commandLine) {
  const std::string chinese = plat::JoinPath(folder, kTolvaneChineseFile);
  const std::string english = plat::JoinPath(folder, kTolvaneEnglishFile);
  // A file that cannot be written is read from the built-in copy; the user
  // is told once why it is not beside the program.
  std::string whyNot, whyNotEnglish;
  if (!PathExists(chinese)) ExtractBinResource(kTolvaneChineseResource, chinese, &whyNot);
  if (!PathExists(english)) ExtractBinResource(kTolvaneEnglishResource, english, &whyNotEnglish);
  // One notice covers both files: the reason for the English file is shown only when the Chinese
  // one gave none.
  if (whyNot.empty()) whyNot = whyNotEnglish;
  if (!whyNot.empty())
    std::fprintf(stderr, "Tolvane: the language files cannot be written beside the program (%s); the built-in texts are used\n",
                 whyNot.c_str());

  TolvaneLanguage lang;
  std::string word = commandLine;
  // "ENGLISH 2 3" gives the word "ENGLISH" and the rest "2 3"; without a blank the rest stays
  // "ALL".
  const std::size_t blank = commandLine.find(' ');
  if (blank != std::string::npos) {
    word = commandLine.substr(0, blank);
    lang.rest = commandLine.substr(blank + 1);
  }
  lang.langPath = chinese;
  // The comparison is exact, so "english" or an empty command line keeps the Chinese file and flag
  // 0.
  if (word == "ENGLISH") {
    lang.langPath = english;
    lang.flag = 1;
  }
  return lang;
}

void InstallTolvaneTranslations(const TolvaneLanguage& lang) {
  plat::InstallQtTranslations(lang.flag == 1 ? plat::UiLanguage::English : plat::UiLanguage::Chinese);
}
