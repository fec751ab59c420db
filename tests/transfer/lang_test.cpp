#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <gtest/gtest.h>
#include <unistd.h>

#include "LangFile.h"
#include "TolvaneResources.h"
#include "archive/SafeFile.h"
#include "text/GbkText.h"
#include "text/TextFile.h"

namespace fs = std::filesystem;

namespace {

struct FakeDialog : LangDialogTarget {
  std::string caption = "template caption";
  std::vector<int> ids;
  std::map<int, std::string> texts;
  void SetCaption(const std::string& utf8) override { caption = utf8; }
  std::vector<int> ChildIds() const override { return ids; }
  void SetChildText(int id, const std::string& utf8) override { texts[id] = utf8; }
};

class LangFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("lang_test_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    RegisterTolvaneResources();
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  fs::path dir_;
};

}  // namespace

TEST_F(LangFiles, TolvaneFilesAreGbkWithCrLfAndTheirBlankLines) {
  const std::string ch = Path(kTolvaneChineseFile), en = Path(kTolvaneEnglishFile);
  ASSERT_TRUE(ExtractBinResource(kTolvaneChineseResource, ch));
  ASSERT_TRUE(ExtractBinResource(kTolvaneEnglishResource, en));
  const std::string chBytes = plat::ReadFileBytes(ch), enBytes = plat::ReadFileBytes(en);
  for (const std::string* b : {&chBytes, &enBytes}) {
    EXPECT_EQ(b->find("\xEF\xBB\xBF"), std::string::npos);  // no byte-order mark
    for (std::size_t i = 0; i < b->size(); ++i)
      if ((*b)[i] == '\n') ASSERT_TRUE(i > 0 && (*b)[i - 1] == '\r') << "bare LF at " << i;
    EXPECT_EQ(b->substr(b->size() - 4), "\r\n\r\n");  // ends with a blank line
  }
  const std::string chHead = "[String]\r\nIDD102_Title=" + plat::G("数据传输") + "\r\nIDD102_2=";
  EXPECT_EQ(chBytes.substr(0, chHead.size()), chHead);
  EXPECT_NE(chBytes.find("[MSG]\r\nMSG_1=" + plat::G("仪器内无检测数据") + "\r\n"), std::string::npos);
  EXPECT_NE(chBytes.find("IDD144_1010=" + plat::G("数据删除中，请勿关闭仪器……") + "\r\n"), std::string::npos);
  EXPECT_EQ(enBytes.substr(0, 12), "[String]\r\n\r\n");
  EXPECT_NE(enBytes.find("[MSG]\r\n\r\nMSG_1=There's no data in the tester!\r\n"), std::string::npos);

  struct Case {
    int n;
    const std::string* path;
    const char* text;
  } cases[] = {
      {18, &ch, "转换完毕,按退出键返回！\n"},  // the line-break token at the end
      {18, &en, "Transfer completely,press the ESC key to return!\n"},
      {11, &ch, "回弹测强数据文件(*.HTD)|*.HTD||"},
      {2, &en, "%04d年%02d月%02d日"},
      {27, &ch, "与设备通信失败！"},
      {28, &en, "Data deletion!"},
      {29, &ch, ""},   // missing key
      {100, &en, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(LoadLangMessage(c.n, *c.path), c.text) << c.n;
  EXPECT_EQ(LoadLangMessage(1, Path("missing.ini")), "");
}

TEST_F(LangFiles, DialogTextsByControlId) {
  const std::string ch = Path("ch.ini"), en = Path("en.ini");
  ExtractBinResource(kTolvaneChineseResource, ch);
  ExtractBinResource(kTolvaneEnglishResource, en);

  FakeDialog chinese;
  chinese.ids = {1001, 1009, 1012, 2, 4711};
  ApplyLangToDialog(chinese, 102, ch);
  EXPECT_EQ(chinese.caption, "数据传输");
  // the Chinese file names its group box 1099, so 1009 keeps the template's text
  EXPECT_EQ(chinese.texts, (std::map<int, std::string>{{1001, "回弹数据"}, {1012, "传输"}, {2, "退出"}}));

  FakeDialog english;
  english.ids = {1009, 1023};
  ApplyLangToDialog(en, english);  // the variant for dialog 102
  EXPECT_EQ(english.caption, "Data Transmission");
  EXPECT_EQ(english.texts, (std::map<int, std::string>{{1009, "Data type"}, {1023, "Check all"}}));

  // control texts get their line breaks, the caption is taken as it is; empty values change nothing
  plat::WriteFileSafely(Path("own.ini"), plat::G("[String]\r\nIDD7_Title=A#换行符#B\r\nIDD7_5=x#换行符#y#换行符#\r\n"
                                                 "IDD7_6=\r\n[MSG]\r\nMSG_1=") +
                                             std::string(1200, 'm') + "\r\n");
  FakeDialog own;
  own.ids = {5, 6};
  ApplyLangToDialog(own, 7, Path("own.ini"));
  EXPECT_EQ(own.caption, "A#换行符#B");
  EXPECT_EQ(own.texts, (std::map<int, std::string>{{5, "x\ny\n"}}));
  EXPECT_EQ(LoadLangMessage(1, Path("own.ini")), std::string(999, 'm'));  // values are cut at 999 characters
}

TEST_F(LangFiles, ResourcesAreWrittenUnchanged) {
  RegisterBinResource(900, std::string("a\0b\r\n", 5));
  const std::string path = Path("res.bin");
  plat::WriteFileSafely(path, "old and longer content");
  EXPECT_TRUE(ExtractBinResource(900, path));
  EXPECT_EQ(plat::ReadFileBytes(path), std::string("a\0b\r\n", 5));
  EXPECT_FALSE(ExtractBinResource(901, Path("none.bin")));
  EXPECT_FALSE(fs::exists(Path("none.bin")));
  // a file that cannot be created still reports the resource as found
  EXPECT_TRUE(ExtractBinResource(900, Path("no/such/folder/res.bin")));
}

// A language file that is missing or unreadable beside the program (a folder
// that cannot be written) is read from the built-in copy of that name; a
// readable file on disk wins for every key it holds.
TEST_F(LangFiles, BuiltInCopyStandsInForAMissingOrUnreadableFile) {
  const std::string en = Path(kTolvaneEnglishFile), ch = Path(kTolvaneChineseFile);
  EXPECT_EQ(LoadLangMessage(25, en), "Device is not connected!");  // missing
  fs::create_directories(ch);                                      // unreadable: a folder of that name
  EXPECT_EQ(LoadLangMessage(27, ch), "与设备通信失败！");
  FakeDialog dialog;
  dialog.ids = {1012};
  ApplyLangToDialog(dialog, 102, ch);
  EXPECT_EQ(dialog.caption, "数据传输");
  EXPECT_EQ(dialog.texts, (std::map<int, std::string>{{1012, "传输"}}));

  // A file of an earlier version lacks the keys added since: those come from
  // the built-in copy of its name, in its language; a key it holds is its
  // own, even empty.
  plat::WriteFileSafely(en, "[String]\r\nIDD102_1012=Fetch\r\nIDD102_2=\r\n[MSG]\r\nMSG_25=Mine\r\nMSG_23=\r\n");
  EXPECT_EQ(LoadLangMessage(25, en), "Mine");
  EXPECT_EQ(LoadLangMessage(24, en), "Device disconnected!");
  EXPECT_EQ(LoadLangMessage(23, en), "");
  FakeDialog old;
  old.ids = {1012, 2, 1023};
  ApplyLangToDialog(old, 102, en);
  EXPECT_EQ(old.caption, "Data Transmission");
  EXPECT_EQ(old.texts, (std::map<int, std::string>{{1012, "Fetch"}, {1023, "Check all"}}));
  EXPECT_EQ(LoadLangMessage(25, Path("Other_Language.ini")), "");  // no built-in copy of that name

  // The reason a file could not be written is given to whoever asks.
  std::string whyNot;
  const std::string blocked = (dir_ / "plain.txt" / kTolvaneEnglishFile).string();
  plat::WriteFileSafely(Path("plain.txt"), "x");
  EXPECT_TRUE(ExtractBinResource(kTolvaneEnglishResource, blocked, &whyNot));
  EXPECT_NE(whyNot.find("plain.txt"), std::string::npos) << whyNot;
  // the cause once, as the save names it
  EXPECT_EQ(whyNot, "cannot create a file in " + (dir_ / "plain.txt").string() + ": " + std::strerror(ENOTDIR));
}

// A language file larger than a language file can be is not read (a
// gigabyte took seconds and twice its size in memory): the built-in copy
// stands in for it. The largest file is read.
TEST_F(LangFiles, AFileLargerThanALanguageFileIsNotRead) {
  const std::string en = Path(kTolvaneEnglishFile);
  plat::WriteFileSafely(en, "[MSG]\r\nMSG_25=Mine\r\n");
  ASSERT_EQ(::truncate(en.c_str(), static_cast<off_t>(kLangFileMaxBytes)), 0);  // the rest NUL bytes, sparse
  EXPECT_EQ(LoadLangMessage(25, en), "Mine");
  for (const std::uint64_t size : {kLangFileMaxBytes + 1, std::uint64_t{1} << 30}) {
    ASSERT_EQ(::truncate(en.c_str(), static_cast<off_t>(size)), 0);
    EXPECT_EQ(LoadLangMessage(25, en), "Device is not connected!") << size;
    FakeDialog dialog;
    dialog.ids = {1012};
    ApplyLangToDialog(dialog, 102, en);
    EXPECT_EQ(dialog.texts, (std::map<int, std::string>{{1012, "Transfer"}})) << size;
  }
}

// The built-in copy alone, read by the name of its file (as htdtool reads
// Tolvane's texts): a file of that name on disk is never read, and a name
// without a built-in copy gives nothing.
TEST_F(LangFiles, MessagesOfTheBuiltInCopyAlone) {
  const std::string ch = Path(kTolvaneChineseFile);
  plat::WriteFileSafely(ch, "[MSG]\r\nMSG_27=Mine\r\n");
  const fs::path before = fs::current_path();
  fs::current_path(dir_);  // a file of the bare name lies in the working folder too
  EXPECT_EQ(LangTexts(ch).Message(27), "Mine");
  EXPECT_EQ(LangTexts::BuiltIn(kTolvaneChineseFile).Message(27), "与设备通信失败！");
  EXPECT_EQ(LoadBuiltInLangMessage(25, kTolvaneEnglishFile), "Device is not connected!");
  EXPECT_EQ(LoadBuiltInLangMessage(25, "Other_Language.ini"), "");
  EXPECT_EQ(LangTexts::BuiltIn(ch).Message(27), "");  // a path names no built-in copy
  fs::current_path(before);
}
