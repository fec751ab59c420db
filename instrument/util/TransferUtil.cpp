/*
 * Converts texts between GBK and UTF-8, tests paths, rewrites date texts and forms file names.
 * MakeSafeFileName runs its text through both conversions, so its length limit counts GBK bytes
 * and not UTF-8 bytes.
 */
#include "TransferUtil.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <sys/stat.h>

#include "text/CFormat.h"
#include "text/GbkText.h"

void AnsiToCString(const char* gbk, std::string& out) { out = AnsiToUtf8(gbk ? std::string_view(gbk) : ""); }

void CStringToAnsi(char* buffer, std::string& text, std::size_t n) {
  if (text.empty()) text = " ";
  // Tested before n - 1 is formed, which would wrap to a huge size for 0.
  if (n == 0) return;
  const std::string gbk = Utf8ToAnsi(text);
  const std::size_t len = plat::GbkCutLength(gbk, n - 1);
  std::memcpy(buffer, gbk.data(), len);
  buffer[len] = '\0';
}

std::string GetFileTitleOfPath(std::string_view path) {
  const std::string name = GetFileName(path);
  return name.find('.') == std::string::npos ? std::string() : GetPathWithoutExt(name);
}

bool PathExists(const std::string& path) {
  // These roots count as existing without a look at the file system. The comparison is exact, so
  // "c:\" in lower case goes on to stat.
  for (char letter = 'B'; letter <= 'Y'; ++letter) {
    const char root[] = {letter, ':', '\\', '\0'};
    if (path == root) return true;
  }
  if (path.empty()) return false;
  struct stat st {};
  return ::stat(plat::ToNativePath(path).c_str(), &st) == 0;
}

void NormalizeDateText(std::string& text, int mode) {
  std::time_t now = std::time(nullptr);
  std::tm tm {};
  localtime_r(&now, &tm);
  const int thisYear = tm.tm_year + 1900, thisMonth = tm.tm_mon + 1, today = tm.tm_mday;

  int year = thisYear, month = thisMonth, day = today;
  if (mode > 0) {
    const DateParts read = ScanDateText(text);
    year = read.year;
    month = read.month;
    day = read.day;
  }
  const bool monthRead = month >= 1 && month <= 12;  // nothing to step back from otherwise
  if (mode == 1 && monthRead) {  // the day before
    if (day > 1) {
      --day;
    } else {
      // StepBackOneMonth cuts the 31 to the length of the earlier month: 1 March 2023 becomes 28
      // February 2023.
      day = 31;  // the last day of the month before
      StepBackOneMonth(year, month, day);
    }
  } else if (mode == 2 && monthRead) {
    StepBackOneMonth(year, month, day);
  }
  // Each part is replaced on its own, after the step back: year 1850, month 5, day 3 keeps its
  // month and day and takes only this year.
  if (year < 1900 || year > 2500) year = thisYear;
  if (month < 1 || month > 12) month = thisMonth;
  if (day < 1 || day > 31) day = today;
  text = DateText(year, month, day);
}

std::string MakeUniqueFilePath(const std::string& path) {
  std::string result = path;
  // The name is only tested, not reserved: until the file is created, another call gives the same
  // path.
  while (FileExists(result)) {
    const std::string ext = GetFileExt(result);
    result = GetPathWithoutExt(result) + (ext.empty() ? "-1" : "-1." + ext);
  }
  return result;
}

std::string MakeSafeFileName(const std::string& name) {
  // Returns before CStringToAnsi, which would turn the empty name into a space.
  if (name.empty()) return {};
  std::string s = name;
  // Done while the text is UTF-8, where no byte of a multi-byte character equals an ASCII sign. In
  // GBK a second byte can have the value of "\".
  for (char& c : s)
    if (c == '*' || c == '.' || c == '/' || c == '?' || c == '\\') c = '-';
  char buffer[100];
  CStringToAnsi(buffer, s, sizeof buffer);
  std::string out;
  AnsiToCString(buffer, out);
  return out;
}
