// Utility helpers shared by Tolvane, Dunmere and Pellisor: text conversion
// between the 8-bit GBK texts of the data files and the program's texts
// (UTF-8 here), path splitting, a path test, date-text normalisation and two
// file-name helpers. Where the rebound data library already has the same
// helper (GetFolderOfPath, IsValidDateText, the path splitters), that one is
// used; the names below that merely forward to it keep the callers' names.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "RebUtil.h"   // IsValidDateText, FormatDateText, AnsiToUtf8
#include "fs/Paths.h"  // GetFolderOfPath, GetPathWithoutExt, GetFileName, GetFileExt

// out = the GBK text converted to the program's text (UTF-8).
void AnsiToCString(const char* gbk, std::string& out);
// buffer = `text` (UTF-8) in GBK, at most n - 1 bytes cut at a character
// boundary, then a zero byte. An empty text is first made " " (the caller's
// text too), so an empty text always yields " ". n 0 writes nothing.
void CStringToAnsi(char* buffer, std::string& text, std::size_t n);

// The part after the last separator (the whole path when there is none).
inline std::string GetFileNameOfPath(std::string_view path) { return GetFileName(path); }
// The file name cut before its last "."; empty when the name has no ".".
std::string GetFileTitleOfPath(std::string_view path);

// True for the drive roots "B:\" to "Y:\" exactly; otherwise true when a file
// or folder of that name exists.
bool PathExists(const std::string& path);

// Rewrites a GBK date text as "%04d年%02d月%02d日". Mode 0: today. Mode 1 or
// higher: the date read from the text ("年", "月", "日" marks); mode 1 then
// steps back one day, mode 2 one month (December of the year before for
// January; a day the earlier month lacks becomes its last day); a text
// without a month is not stepped. Parts out of range (year 1900..2500, month
// 1..12, day 1..31) come from today.
void NormalizeDateText(std::string& gbkText, int mode);

// `path`, or the path with "-1" appended to its base as often as needed until
// no readable file has that name (A.QTW, A-1.QTW, A-1-1.QTW, ...).
std::string MakeUniqueFilePath(const std::string& path);
// The name with every "*", ".", "/", "?" and "\" made "-", limited to 99 GBK
// bytes (cut at a character boundary). An empty name stays empty.
std::string MakeSafeFileName(const std::string& name);
