#include <filesystem>
#include <gtest/gtest.h>

#include <unistd.h>

#include "../platform/FifoWatchdog.h"
#include "archive/SafeFile.h"
#include "ini/IniFile.h"
#include "text/GbkText.h"
#include "text/TextFile.h"

using namespace plat;
namespace fs = std::filesystem;

namespace {

fs::path IniFolder() {
  static const fs::path dir = [] {
    const fs::path d = fs::temp_directory_path() / ("ini_test_" + std::to_string(::getpid()));
    fs::create_directories(d);
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(fs::temp_directory_path() / ("ini_test_" + std::to_string(::getpid())), ec);
    });
    return d;
  }();
  return dir;
}

std::string TempIni(const std::string& name, const std::string& bytes) {
  const fs::path dir = IniFolder();
  const std::string path = (dir / name).string();
  if (!bytes.empty()) WriteFileSafely(path, bytes);
  else fs::remove(path);
  return path;
}

}  // namespace

TEST(IniFile, ReadsWithTheProfileStringRules) {
  const std::string text =
      "; comment=not a key\r\n"
      "key=outside any section\r\n"
      "[String]\r\n"
      "  Title  =  \t Data Transmission \t\r\n"
      "Quoted=\"  kept blanks  \"\r\n"
      "Single='x'\r\n"
      "Half=\"open\r\n"
      "Empty=\r\n"
      "NoEquals\r\n"
      "Twice=first\r\n"
      "twice=second\r\n"
      "Eq=a=b\n"  // LF alone ends a line too
      "[ msg ]\r\n"
      "MSG_1=" + G("仪器内无检测数据") + "\r\n"
      "[STRING]\r\n"
      "Later=a second section of the same name is never read\r\n";
  const IniFile ini = IniFile::Parse(text);
  struct Case {
    const char* section;
    const char* key;
    std::optional<std::string> value;
  } cases[] = {
      {"String", "Title", "Data Transmission"},  // names and values trimmed
      {"string", "TITLE", "Data Transmission"},  // case-insensitive
      {"String", "Quoted", "  kept blanks  "},   // a quoted value loses its quotes only
      {"String", "Single", "x"},
      {"String", "Half", "\"open"},
      {"String", "Empty", ""},
      {"String", "NoEquals", std::nullopt},
      {"String", "Twice", "first"},  // the first key of a name counts
      {"String", "Eq", "a=b"},
      {"MSG", "MSG_1", G("仪器内无检测数据")},
      {"String", "Later", std::nullopt},
      {"String", "key", std::nullopt},
      {"String", "; comment", std::nullopt},
      {"Missing", "Title", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ini.Find(c.section, c.key), c.value) << c.section << "/" << c.key;
}

TEST(IniFile, ProfileStringDefaultsAndBufferCut) {
  const std::string path = TempIni("read.ini", "[MSG]\r\nLong=" + G("一二三") + "abc\r\nShort=ab\r\n");
  // a buffer of n characters keeps n - 1; a double-byte character counts once and is never split
  EXPECT_EQ(ReadProfileString(path, "MSG", "Long", "", 3), G("一二"));
  EXPECT_EQ(ReadProfileString(path, "MSG", "Long", "", 5), G("一二三") + "a");
  EXPECT_EQ(ReadProfileString(path, "MSG", "Short", "", 1000), "ab");
  EXPECT_EQ(ReadProfileString(path, "MSG", "Short", "", 0), "");
  // missing key, section or file: the default without its trailing blanks, cut the same way
  EXPECT_EQ(ReadProfileString(path, "MSG", "None", "dflt  ", 1000), "dflt");
  EXPECT_EQ(ReadProfileString(path, "None", "Short", "", 1000), "");
  EXPECT_EQ(ReadProfileString(path + ".missing", "MSG", "Short", "abcdef", 4), "abc");
}

TEST(IniFile, WritesKeysInPlaceAndKeepsTheRest) {
  const std::string path = TempIni("write.ini",
                                   "; settings\r\n[activexinn]\r\nm_Port=80\r\nm_IP=host\r\n\r\n[Other]\r\nA=1\r\n");
  EXPECT_TRUE(WriteProfileString(path, "ACTIVEXINN", "M_PORT", "8080"));      // replaced where it stands
  EXPECT_TRUE(WriteProfileString(path, "activexinn", "m_FID", G("编号")));    // added after the section's last key
  EXPECT_TRUE(WriteProfileString(path, "New", "K", "v"));                      // a new section at the end
  EXPECT_TRUE(WriteProfileString(path, "Other", "A", std::nullopt));           // key removed
  EXPECT_EQ(ReadFileBytes(path),
            "; settings\r\n[activexinn]\r\nm_Port=8080\r\nm_IP=host\r\nm_FID=" + G("编号") +
                "\r\n\r\n[Other]\r\n[New]\r\nK=v\r\n");
  EXPECT_TRUE(WriteProfileString(path, "activexinn", std::nullopt, std::nullopt));  // whole section removed
  EXPECT_EQ(ReadFileBytes(path), "; settings\r\n[Other]\r\n[New]\r\nK=v\r\n");
  EXPECT_EQ(ReadProfileString(path, "new", "k", "", 100), "v");

  // a file that did not exist is created; a folder that does not exist fails and creates nothing
  const std::string fresh = TempIni("fresh.ini", "");
  EXPECT_TRUE(WriteProfileString(fresh, "S", "K", "1"));
  EXPECT_EQ(ReadFileBytes(fresh), "[S]\r\nK=1\r\n");
  EXPECT_FALSE(WriteProfileString(fresh + ".d/none/x.ini", "S", "K", "1"));
}

TEST(IniFile, AFifoReadsAsAnEmptyFileWithoutWaiting) {
  const std::string fifo = (IniFolder() / "fifo.ini").string();
  ASSERT_TRUE(testing_fifo::MakeFifo(fifo));
  testing_fifo::FifoWatchdog watchdog(fifo);
  EXPECT_FALSE(IniFile::Load(fifo).HasSection("S"));
  EXPECT_EQ(ReadProfileString(fifo, "S", "K", "default", 64), "default");
  EXPECT_FALSE(watchdog.Stop()) << "the reader waited on the FIFO";
}

// A file larger than the reader's limit is not read; a file that is there but
// cannot be read is never replaced by a write of one of its keys.
TEST(IniFile, FilesPastTheLimitAreNotReadNorReplaced) {
  const std::string path = TempIni("limited.ini", "[S]\r\nK=1\r\n");
  EXPECT_EQ(IniFile::Load(path, 9).Find("S", "K"), std::nullopt);  // a file of 10 bytes
  EXPECT_EQ(IniFile::Load(path, 10).Find("S", "K"), std::optional<std::string>("1"));
  IniFile ini;
  std::string why;
  EXPECT_FALSE(IniFile::Load(path, ini, 9, &why));
  EXPECT_EQ(why, "cannot read " + path + ": larger than 9 bytes");
  EXPECT_TRUE(IniFile::Load((IniFolder() / "none.ini").string(), ini, 10, &why));  // not there yet: empty

  ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(kIniMaxBytes + 1)), 0);  // sparse: no disk space
  EXPECT_EQ(ReadProfileString(path, "S", "K", "default", 64), "default");
  EXPECT_FALSE(WriteProfileString(path, "S", "K", "2"));
  EXPECT_EQ(std::filesystem::file_size(path), kIniMaxBytes + 1);
  const std::string fifo = (IniFolder() / "write.fifo").string();
  ASSERT_TRUE(testing_fifo::MakeFifo(fifo));
  EXPECT_FALSE(WriteProfileString(fifo, "S", "K", "2"));
  EXPECT_EQ(std::filesystem::status(fifo).type(), std::filesystem::file_type::fifo);
}
