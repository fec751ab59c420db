/*
 * Supplies Dunmere's own file names and resource numbers to the shared language set-up, and reads
 * the reply wait from the environment.
 */
#include "DunmereApp.h"

#include <cerrno>
#include <cstdlib>

#include "DunmereResources.h"
#include "LanguageFiles.h"

std::string SetUpDunmereLanguage(const std::string& folder, const std::string& commandLine) {
  return SetUpLanguageFiles(
      folder, {kDunmereChineseFile, kDunmereChineseResource, kDunmereEnglishFile, kDunmereEnglishResource},
      commandLine);
}

std::chrono::milliseconds DunmereReplyWait() {
  const char* text = std::getenv(kReplyWaitVariable);
  if (!text || !*text) return kDefaultReplyWait;
  char* end = nullptr;
  errno = 0;
  const long long ms = std::strtoll(text, &end, 10);
  // Overflow, trailing text such as 5s, values below 1 and waits over a day all fall back to the
  // default.
  if (errno != 0 || *end != '\0' || ms < 1 || ms > 24LL * 3600 * 1000) return kDefaultReplyWait;
  return std::chrono::milliseconds(ms);
}
