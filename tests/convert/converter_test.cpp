// The conversion of one file and of a list: the files written beside each
// source, byte for byte, the record dates of .qvz files, and failures counted
// while the others convert; htdtool convert.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

#include "ConvertFixtures.h"
#include "DataConverter.h"
#include "RebUtil.h"
#include "archive/SafeFile.h"
#include "notify/Messages.h"
#include "text/TextFile.h"

namespace {

using plat::G;

// The text the converter must write for a data file: the data library's export.
std::string TextOf(const std::string& dataPath, int mode) {
  CHTFile f;
  f.Load(dataPath);
  plat::TextFileWriter out;
  f.ExportText(out, mode);
  return out.Bytes();
}

bool Exists(const std::string& p) { return std::filesystem::exists(p); }

// Gives a test its own folder, named after the test, and records the messages shown while it runs,
// so that a test can check that the converter itself stays silent.
class ConverterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = TempFolder() + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::create_directories(dir_);
  }
  // Creates the parent folders too, so a name may hold a path such as "dotted.dir/plain". Returns
  // the full path, which is the form the converter's messages quote.
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string p = dir_ + "/" + name;
    std::filesystem::create_directories(std::filesystem::path(p).parent_path());
    plat::WriteFileSafely(p, bytes);
    return p;
  }
  std::string dir_;
  // Must stay declared before useSink_, which is given its address: members are built in this
  // order and destroyed in reverse, so the sink outlives its use.
  plat::RecordingMessageSink sink_;
  plat::ScopedMessageSink useSink_{&sink_};
};

TEST_F(ConverterTest, DataFilesToBothLayouts) {
  const std::string v3 = Write("b.HTD", RawFile(3, 2, 3));
  const std::string v2 = Write("c.htd", RawFile(2, 1, 4));
  // The second round converts the same sources again, so it also checks that a text left by the
  // first round is replaced.
  for (int target : {0, 1}) {
    SCOPED_TRACE(target);
    // One converter takes both files in turn, so SetSourceFile has to replace the path of the file
    // before.
    CDataConverter conv(CDataConverter::kSourceHtd, target);
    for (const std::string& src : {v3, v2}) {
      conv.SetSourceFile(src);
      EXPECT_EQ(conv.Convert(), CDataConverter::kConverted);
      EXPECT_TRUE(conv.m_Messages.empty());
      // Cutting four characters fits both ".HTD" and ".htd"; the extension is replaced, not added
      // to. Target 0 corresponds to export mode 2 and target 1 to mode 3.
      const std::string txt = src.substr(0, src.size() - 4) + ".txt";
      EXPECT_EQ(plat::ReadFileBytes(txt), TextOf(src, target == 0 ? 2 : 3));
    }
  }
  // Two empty texts would compare equal above, so one output is also checked to have content.
  EXPECT_FALSE(plat::ReadFileBytes(dir_ + "/b.txt").empty());
  EXPECT_FALSE(Exists(dir_ + "/b.HTD.HTD"));
  EXPECT_TRUE(sink_.Texts().empty());
}

TEST_F(ConverterTest, QvzBecomesAVersion2DataFileAndText) {
  // The bytes are BCD: 0x31, 0x12, 0x14 read as day 31, month 12, year 14, hence 2014年12月31日
  // below. The second record has the fixture's fixed date, 5 June 2010.
  const std::string src = Write("a.qvz", convertfx::QvzWithBcdDates(0x31, 0x12, 0x14));
  CDataConverter conv(CDataConverter::kSourceQvz, 1);
  conv.SetSourceFile(src);
  ASSERT_EQ(conv.Convert(), CDataConverter::kConverted) << ::testing::PrintToString(conv.m_Messages);
  CHTFile data;
  data.Load(dir_ + "/a.HTD");
  EXPECT_EQ(data.m_Header.VersionCode(), 2);
  ASSERT_EQ(data.m_Components.size(), 2u);
  EXPECT_EQ(plat::GetField(data.m_Components[0].m_TestDate), G("2014年12月31日"));
  EXPECT_EQ(plat::GetField(data.m_Components[1].m_CastDate), G("2010年06月05日"));
  // The expected text is exported from the .HTD just written, so this checks that the two outputs
  // of one conversion agree.
  EXPECT_EQ(plat::ReadFileBytes(dir_ + "/a.txt"), TextOf(dir_ + "/a.HTD", 3));

  // A day of 0x32 is none: the reader's default date.
  Write("d.qvz", convertfx::QvzWithBcdDates(0x32, 0x12, 0x14));
  conv.SetSourceFile(dir_ + "/d.qvz");
  ASSERT_EQ(conv.Convert(), CDataConverter::kConverted);
  data.Load(dir_ + "/d.HTD");
  std::string today;
  FormatDateText(today);
  EXPECT_EQ(plat::GetField(data.m_Components[0].m_TestDate), today);
}

TEST_F(ConverterTest, BasePathOfTheFileName) {
  // The only dot in this path below the test's folder is in a folder name. A search for the last
  // dot of the whole path would cut there and write dotted.txt beside the folder.
  const std::string noDot = Write("dotted.dir/plain", RawFile(3, 1, 2));
  CDataConverter htd(CDataConverter::kSourceHtd, 0);
  htd.SetSourceFile(noDot);
  EXPECT_EQ(htd.m_BasePath, noDot);
  EXPECT_EQ(htd.Convert(), CDataConverter::kConverted);
  EXPECT_TRUE(Exists(noDot + ".txt"));
  EXPECT_FALSE(Exists(dir_ + "/dotted.txt"));  // a dot in a folder is no extension

  // With no extension to replace, both outputs get theirs added to the full name: q.HTD and q.txt.
  const std::string qvz = Write("q", convertfx::QvzWithBcdDates(1, 2, 3));
  CDataConverter fromQvz(CDataConverter::kSourceQvz, 0);
  fromQvz.SetSourceFile(qvz);
  EXPECT_EQ(fromQvz.Convert(), CDataConverter::kConverted);
  EXPECT_TRUE(Exists(qvz + ".HTD"));
  EXPECT_TRUE(Exists(qvz + ".txt"));
}

TEST_F(ConverterTest, EachFailureHasItsStatusAndMessage) {
  // The damaged sources are sized to fail at a chosen check. 1500 bytes of the data file leave 64
  // after its header, where two records need at least 1306. 100 bytes are less than the .qvz
  // header of 256, while 300 zero bytes pass that check and announce no record.
  struct Case {
    const char* name;
    std::int32_t kind;
    std::string source;
    std::int32_t status;
    std::string message;
  } cases[] = {
      // each message names the file and the cause
      {"missing data file", CDataConverter::kSourceHtd, dir_ + "/none.HTD", CDataConverter::kFileNotOpened,
       "打开待转换文件" + dir_ + "/none.HTD失败!\ncannot open " + dir_ + "/none.HTD: " + std::strerror(ENOENT)},
      {"damaged data file", CDataConverter::kSourceHtd, Write("cut.HTD", RawFile(3, 2, 3).substr(0, 1500)),
       CDataConverter::kNotDataFile,
       "文件格式不正确！\n" + dir_ + "/cut.HTD: 2 records of at least 653 bytes announced, 64 bytes follow"},
      {"unreadable qvz", CDataConverter::kSourceQvz, Write("bad.qvz", std::string(100, '\x01')),
       CDataConverter::kQvzUnreadable, "文件格式不正确！\n" + dir_ + "/bad.qvz: the 256-byte file header is cut short"},
      {"missing qvz", CDataConverter::kSourceQvz, dir_ + "/none.qvz", CDataConverter::kQvzUnreadable,
       "打开文件失败！\ncannot open " + dir_ + "/none.qvz: " + std::strerror(ENOENT)},
      {"qvz without a record", CDataConverter::kSourceQvz, Write("empty.qvz", std::string(300, '\0')),
       CDataConverter::kQvzUnreadable, "该文件中没有有效数据！\n" + dir_ + "/empty.qvz: no component record in it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sink_.Clear();
    CDataConverter conv(c.kind, 0);
    conv.SetSourceFile(c.source);
    EXPECT_EQ(conv.Convert(), c.status);
    ASSERT_FALSE(conv.m_Messages.empty());
    EXPECT_EQ(conv.m_Messages.front(), c.message);
    EXPECT_TRUE(sink_.Texts().empty());  // the converter shows nothing itself
  }
  // A source that fails to load must leave no output behind, neither a text nor a data file.
  EXPECT_FALSE(Exists(dir_ + "/cut.txt"));
  EXPECT_FALSE(Exists(dir_ + "/bad.HTD"));

  // The text cannot be written (a folder holds its name): status 3.
  const std::string src = Write("t.HTD", RawFile(3, 1, 2));
  // A folder in the file's place makes the write fail with EISDIR even when the tests run as root,
  // whom read-only permissions would not stop.
  std::filesystem::create_directory(dir_ + "/t.txt");
  sink_.Clear();
  CDataConverter conv(CDataConverter::kSourceHtd, 0);
  conv.SetSourceFile(src);
  EXPECT_EQ(conv.Convert(), CDataConverter::kTextNotWritten);
  EXPECT_EQ(conv.m_Messages, std::vector<std::string>{"写文本文件失败！\ncannot replace " + dir_ + "/t.txt: " +
                                                    std::strerror(EISDIR)});

  // The .HTD of a qvz cannot be written: status 2, no text either.
  const std::string q = Write("r.qvz", convertfx::QvzWithBcdDates(1, 2, 3));
  std::filesystem::create_directory(dir_ + "/r.HTD");
  sink_.Clear();
  CDataConverter fromQvz(CDataConverter::kSourceQvz, 0);
  fromQvz.SetSourceFile(q);
  // The status is the one a missing data file gets, so the message is what tells the two causes
  // apart.
  EXPECT_EQ(fromQvz.Convert(), CDataConverter::kFileNotOpened);
  EXPECT_EQ(fromQvz.m_Messages, std::vector<std::string>{"打开保存文件失败!\ncannot replace " + dir_ + "/r.HTD: " +
                                                    std::strerror(EISDIR)});
  // The text depends on the data file, so it is not attempted once that one fails.
  EXPECT_FALSE(Exists(dir_ + "/r.txt"));

  // A .qvz source named .HTD is not written over by the data file made from it.
  const std::string qvzBytes = convertfx::QvzWithBcdDates(1, 2, 3);
  const std::string named = Write("s.HTD", qvzBytes);
  sink_.Clear();
  // The same converter is used again after a failure; the exact comparison of its messages below
  // shows that the earlier one was dropped.
  fromQvz.SetSourceFile(named);
  // The base path plus ".HTD" is the source's own path here, and writing it would destroy the only
  // copy of the input.
  EXPECT_EQ(fromQvz.Convert(), CDataConverter::kFileNotOpened);
  EXPECT_EQ(fromQvz.m_Messages, std::vector<std::string>{"打开保存文件失败!\n" + named + ": the source itself"});
  EXPECT_EQ(plat::ReadFileBytes(named), qvzBytes);
}

TEST_F(ConverterTest, AListWithABadFileCountsItAndConvertsTheOthers) {
  // Bad and good files alternate, so a conversion that succeeds follows each failure. "HT" is too
  // short to be read as a header.
  const std::vector<std::string> files = {dir_ + "/missing.HTD", Write("ok1.HTD", RawFile(3, 1, 2)),
                                          Write("damaged.HTD", "HT"), Write("ok2.HTD", RawFile(1, 2, 2))};
  std::vector<int> heard;
  const ConversionRun run =
      ConvertFiles(files, CDataConverter::kSourceHtd, 0, [&](int index, int count) {
        // Packs both arguments into one number: index 2 of 4 files gives 24. The expected 4, 14,
        // 24, 34 show one call per file, in order and counted from 0, with the bad files included.
        heard.push_back(index * 10 + count);
        return true;
      });
  EXPECT_EQ(run.files, 4);
  EXPECT_EQ(run.failed, 2);
  EXPECT_EQ(heard, (std::vector<int>{4, 14, 24, 34}));
  EXPECT_TRUE(Exists(dir_ + "/ok1.txt"));
  EXPECT_TRUE(Exists(dir_ + "/ok2.txt"));
  EXPECT_EQ(ConversionSummary(run), "共选择4个文件，有2个文件转换失败!");
  EXPECT_EQ(ConversionSummary({3, 0, {}}), "成功转换3个文件!");
  // what each failed file said is held back for after the run, naming the file
  EXPECT_TRUE(sink_.Texts().empty());
  const std::string missing = dir_ + "/missing.HTD", damaged = dir_ + "/damaged.HTD";
  // The messages come in list order, from the failed files alone.
  EXPECT_EQ(run.messages,
            (std::vector<std::string>{"打开待转换文件" + missing + "失败!\ncannot open " + missing + ": " + std::strerror(ENOENT),
                                      "文件格式不正确！\n" + damaged + ": unexpected end of file"}));
  // a FIFO is refused at once, with the file and the cause
  const std::string fifo = dir_ + "/fifo.HTD";
  // Opening a FIFO for reading normally blocks until a writer appears, and there is none here, so
  // a plain open would hang the test.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(ConvertFiles({fifo}, CDataConverter::kSourceHtd, 0).messages,
            std::vector<std::string>{"打开待转换文件" + fifo + "失败!\ncannot open " + fifo + ": not a regular file"});
  const ConversionRun qvz = ConvertFiles({dir_ + "/none.qvz"}, CDataConverter::kSourceQvz, 0);
  EXPECT_EQ(qvz.messages,
            std::vector<std::string>{"打开文件失败！\ncannot open " + dir_ + "/none.qvz: " + std::strerror(ENOENT)});
  EXPECT_TRUE(sink_.Texts().empty());
}

TEST_F(ConverterTest, AStoppedRunKeepsWhatWasConvertedAndCountsWhatWasLeft) {
  const std::vector<std::string> files = {Write("a.HTD", RawFile(3, 1, 2)), dir_ + "/missing.HTD",
                                          Write("b.HTD", RawFile(1, 2, 2)), Write("c.HTD", RawFile(2, 1, 2)),
                                          Write("d.HTD", RawFile(2, 2, 2))};
  // stopped when the fourth file is next
  const ConversionRun run = ConvertFiles(files, CDataConverter::kSourceHtd, 0, [](int index, int) { return index < 3; });
  // files counts the whole list, whatever was reached: 2 converted + 1 failed + 2 left = 5.
  EXPECT_EQ(run.files, 5);
  EXPECT_EQ(run.failed, 1);
  EXPECT_EQ(run.left, 2);
  EXPECT_TRUE(Exists(dir_ + "/a.txt"));
  EXPECT_TRUE(Exists(dir_ + "/b.txt"));
  EXPECT_FALSE(Exists(dir_ + "/c.txt"));
  EXPECT_FALSE(Exists(dir_ + "/d.txt"));
  EXPECT_EQ(ConversionSummary(run), "转换已停止：共选择5个文件，成功转换2个文件，有1个文件转换失败，有2个文件未转换!");
  EXPECT_EQ(run.messages, std::vector<std::string>{"打开待转换文件" + dir_ + "/missing.HTD失败!\ncannot open " + dir_ +
                                                   "/missing.HTD: No such file or directory"});
  // stopped before the first: nothing converted; without failures the summary names none
  const ConversionRun none = ConvertFiles(files, CDataConverter::kSourceHtd, 0, [](int, int) { return false; });
  // The count is checked here, not the files on disk, because a.txt and b.txt still exist from the
  // run before.
  EXPECT_EQ(none.left, 5);
  EXPECT_EQ(ConversionSummary(none), "转换已停止：共选择5个文件，成功转换0个文件，有5个文件未转换!");
  // The fields are files, failed, messages and left. The converted number is derived from them: 4
  // - 0 - 1 = 3.
  EXPECT_EQ(ConversionSummary({4, 0, {}, 1}), "转换已停止：共选择4个文件，成功转换3个文件，有1个文件未转换!");
}

TEST_F(ConverterTest, HtdtoolConvert) {
  // The folder name holds Chinese characters and a space, so the paths are quoted in the commands
  // below and must come through the command line unchanged.
  const std::string good = Write("目录 一/good.qvz", convertfx::QvzWithBcdDates(0x31, 0x12, 0x14));
  const std::string bad = Write("目录 一/bad.qvz", "no file");
  // The bad file stands first, to show that the good one is still converted although the command
  // ends with 1.
  HtdtoolRun r = RunHtdtoolCommand("convert qvz text2 '" + bad + "' '" + good + "'");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.out.find("共选择2个文件，有1个文件转换失败!"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("文件格式不正确！\n" + bad + ": the 256-byte file header is cut short"), std::string::npos) << r.out;
  EXPECT_EQ(plat::ReadFileBytes(dir_ + "/目录 一/good.txt"), TextOf(dir_ + "/目录 一/good.HTD", 3));
  // Converts the same source a second time, over the outputs of the first run. text1 matches
  // export mode 2, as text2 matched mode 3.
  r = RunHtdtoolCommand("convert qvz text1 '" + good + "'");
  EXPECT_EQ(r.code, 0);
  EXPECT_NE(r.out.find("成功转换1个文件!"), std::string::npos) << r.out;
  EXPECT_EQ(plat::ReadFileBytes(dir_ + "/目录 一/good.txt"), TextOf(dir_ + "/目录 一/good.HTD", 2));
  // An unknown source kind ends with the same code as a failed file.
  EXPECT_EQ(RunHtdtoolCommand("convert xyz text1 a").code, 1);
}

}  // namespace
