/*
 * Checks the text helpers: conversion between UTF-8 and GBK, text cut to fit fixed fields, numbers
 * written and parsed, line ends, and whole files read within a limit. Most checks work in memory;
 * the last test writes a temporary file and removes it.
 */
#include <unistd.h>

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>

#include "text/CFormat.h"
#include "text/GbkText.h"
#include "archive/SafeFile.h"
#include "text/TextFile.h"

using namespace plat;

TEST(GbkText, ConvertsBothWays) {
  const std::string gbk = "\xC8\xAB\xB9\xFA\xB9\xE6\xB3\xCC";  // 全国规程
  EXPECT_EQ(Utf8ToGbk("全国规程"), gbk);
  EXPECT_EQ(GbkToUtf8(gbk), "全国规程");
  EXPECT_EQ(Utf8ToGbk("abc"), "abc");
  // a character GBK cannot hold becomes '?'; a broken GBK byte the replacement character
  EXPECT_EQ(Utf8ToGbk("a😀b"), "a?b");
  EXPECT_EQ(GbkToUtf8(std::string("a\xC8", 2)), "a\xEF\xBF\xBD");
}

TEST(GbkText, FieldsCutAtCharacterBoundaries) {
  char field[6];
  // The fill shows that SetField clears the rest of the field: four bytes of text are followed by
  // two NULs, with no 'x' left.
  std::memset(field, 'x', sizeof field);
  SetField(field, G("新构件"));  // 6 bytes of text do not fit with the NUL: two characters remain
  EXPECT_EQ(std::string(field, 6), G("新构") + std::string(2, '\0'));
  // Five bytes are free beside the NUL. "ab" and one character take four, and a second character
  // would need six.
  SetField(field, "ab" + G("新构件"));  // "ab" + one character
  EXPECT_EQ(GetField(field), "ab" + G("新"));

  // Without a NUL the last byte is still not taken as text, so four bytes give three.
  const char noNul[4] = {'a', 'b', 'c', 'd'};
  EXPECT_EQ(GetField(noNul), "abc");
  EXPECT_EQ(GbkCutLength(G("一二三"), 5), 4u);
}

TEST(CFormat, IgnoresTheProcessLocale) {
  const char* candidates[] = {"de_DE.UTF-8", "fr_FR.UTF-8", "ru_RU.UTF-8"};
  // Copied into a string, because a later setlocale call may overwrite the text its pointer leads
  // to.
  std::string old = std::setlocale(LC_ALL, nullptr);
  // The first locale installed is used; these write a decimal comma, which must not show in the
  // results. With none installed the checks still run, under the old locale.
  for (const char* c : candidates)
    if (std::setlocale(LC_ALL, c)) break;
  EXPECT_EQ(Format("%.2f|%5.1f|%-4d|", 3.14159, 2.5, 7), "3.14|  2.5|7   |");
  EXPECT_DOUBLE_EQ(ParseDouble(" 12.75abc"), 12.75);
  EXPECT_EQ(ParseInt("  -42x"), -42);
  EXPECT_EQ(ParseInt("x"), 0);
  std::setlocale(LC_ALL, old.c_str());
}

TEST(CFormat, WholeNumbersTakeTheWholeText) {
  struct Case {
    const char* text;
    bool taken;
    long long value;
  };
  const Case cases[] = {
      {" -5 ", true, -5},
      {"+70000", true, 70000},
      {"\t12\n", true, 12},
      {"-9223372036854775808", true, INT64_MIN},
      {"", false, 0},
      {" ", false, 0},
      {"+", false, 0},
      {"1e5", false, 0},
      {"+-5", false, 0},
      {"--5", false, 0},
      {"5x", false, 0},
      {"1 2", false, 0},
      {"99999999999999999999", false, 0},
  };
  for (const Case& c : cases) {
    // The 7 shows that a refused text leaves the caller's number untouched.
    long long n = 7;
    EXPECT_EQ(ParseWholeNumber(c.text, n), c.taken) << c.text;
    EXPECT_EQ(n, c.taken ? c.value : 7) << c.text;
  }
}

TEST(TextFile, WritesCrLfAndSplitsAnyLineEnd) {
  EXPECT_EQ(ToCrLf("a\nb\r\nc\n"), "a\r\nb\r\nc\r\n");
  TextFileWriter w;
  w.WriteLine("one");
  w.Write("two\n");
  EXPECT_EQ(w.Bytes(), "one\r\ntwo\r\n");
  // A lone CR ends a line too, and the last line counts without any line end.
  auto lines = SplitLines("a\r\nb\nc\rd");
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST(TextFile, ReadsOnlyRegularFilesUpToTheirLimit) {
  const std::string path = std::filesystem::temp_directory_path() / ("text_test_" + std::to_string(::getpid()));
  WriteFileSafely(path, "0123456789");
  EXPECT_EQ(ReadFileBytes(path), "0123456789");
  EXPECT_EQ(ReadFileBytes(path, 10), "0123456789");
  EXPECT_THROW(ReadFileBytes(path, 9), std::runtime_error);
  std::remove(path.c_str());
  // a device that never ends, a folder, a missing file
  for (const char* other : {"/dev/zero", "/tmp", "/no/such/file"}) EXPECT_THROW(ReadFileBytes(other), std::runtime_error) << other;
}
