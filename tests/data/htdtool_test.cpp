// htdtool on the command line: exit codes, messages and files.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Fixtures.h"
#include "HTJson.h"
#include "archive/SafeFile.h"
#include "text/TextFile.h"

namespace {
void WriteBytes(const std::string& path, const std::string& bytes) { plat::WriteFileSafely(path, bytes); }
}  // namespace

// Stores a version 0 file in versions 1 to 3, then stores each result again in its own version.
// Comparing the two results shows that reading and writing one version loses nothing; a comparison
// with the version 0 input would not work, as the layout changes.
TEST(Htdtool, StoresEveryVersion) {
  const std::string dir = TempFolder();
  WriteBytes(dir + "/v0.HTD", RawFile(0, 2, 3));
  for (int v = 1; v <= 3; ++v) {
    const std::string out = dir + "/out" + std::to_string(v) + ".HTD";
    HtdtoolRun r = RunHtdtoolCommand("store " + dir + "/v0.HTD " + out + " --version " + std::to_string(v));
    ASSERT_EQ(r.code, 0) << r.out;
    CHTFile f;
    f.Load(out);
    EXPECT_EQ(f.m_Header.VersionCode(), v);
    // and back: storing the result in its own version keeps every byte
    HtdtoolRun again = RunHtdtoolCommand("store " + out + " " + out + ".again --version " + std::to_string(v));
    ASSERT_EQ(again.code, 0);
    EXPECT_EQ(plat::ReadFileBytes(out), plat::ReadFileBytes(out + ".again"));
  }
}

TEST(Htdtool, BadInputFailsWithoutOutput) {
  const std::string dir = TempFolder();
  // Cutting the file to 1800 bytes leaves it shorter than its contents require.
  WriteBytes(dir + "/bad.HTD", RawFile(3, 2, 3).substr(0, 1800));
  HtdtoolRun r = RunHtdtoolCommand("store " + dir + "/bad.HTD " + dir + "/never.HTD --version 3");
  EXPECT_NE(r.code, 0);
  EXPECT_NE(r.out.find("文件格式不正确！"), std::string::npos);
  // A failed store must not leave a partial or empty file under the output name.
  EXPECT_FALSE(std::filesystem::exists(dir + "/never.HTD"));
  EXPECT_NE(RunHtdtoolCommand("store " + dir + "/bad.HTD " + dir + "/x --version 4").code, 0);
  EXPECT_NE(RunHtdtoolCommand("dump " + dir + "/missing.HTD").code, 0);
  EXPECT_NE(RunHtdtoolCommand("frobnicate").code, 0);
}

// Takes a file to its JSON description and back. Equal bytes at the end mean that dump leaves out
// nothing of this file that make would need.
TEST(Htdtool, DumpAndMakeDescribeTheSameFile) {
  const std::string dir = TempFolder();
  WriteBytes(dir + "/d.HTD", RawFile(3, 1, 2));
  HtdtoolRun dump = RunHtdtoolCommand("dump " + dir + "/d.HTD");
  ASSERT_EQ(dump.code, 0);
  // The file holds its texts in GBK; the description gives them in UTF-8.
  EXPECT_NE(dump.out.find("\"m_ProjectName\": \"测试工程\""), std::string::npos);
  // The coefficient is printed as a short decimal, and it must still read back to the same stored
  // value for the byte comparison below to hold.
  EXPECT_NE(dump.out.find("\"m_CoefA\": 0.0389"), std::string::npos);
  EXPECT_NE(dump.out.find("\"m_Readings\": [30, 31,"), std::string::npos);
  WriteBytes(dir + "/d.json", dump.out);
  ASSERT_EQ(RunHtdtoolCommand("make " + dir + "/d.json " + dir + "/remade.HTD").code, 0);
  EXPECT_EQ(plat::ReadFileBytes(dir + "/remade.HTD"), plat::ReadFileBytes(dir + "/d.HTD"));
}

namespace {
// "[{}, {}, ...]": n records that keep every default.
std::string Defaults(int n) {
  std::string s = "[";
  // The comma goes before each record but the first, so n = 0 gives an empty list.
  for (int i = 0; i < n; ++i) s += i ? ", {}" : "{}";
  return s + "]";
}
std::string Repeat(const std::string& text, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += text;
  return s;
}
}  // namespace

// The description is JSON that anyone can edit, so make has to check counts and texts against the
// fields of the data file before it writes. Each refused case expects the message that names the
// field, and the cases at the end take the largest values that are still accepted.
TEST(Htdtool, MakeRefusesCountsAndTextsTheFieldsCannotHoldAndDescriptionsWithoutAHeader) {
  const std::string dir = TempFolder();
  struct Case {
    const char* what;
    std::string json;
    const char* message;  // the start of the message
  };
  // Counts end at 32767, the largest signed 16-bit value. Cut to 16 bits, 70000 would become 4464
  // and look valid, so the check must come before any narrowing. Two lists of 20000 areas each
  // fit, but their sum of 40000 does not. Texts are measured in GBK: 30 times a pair of ideographs
  // is 60 * 2 = 120 bytes against a limit of 99. The last case lists 32767 + 1 = 32768 data
  // blocks.
  const Case refused[] = {
      {"40000 components", R"({"m_Header": {}, "m_Components": )" + Defaults(40000) + "}",
       "m_Components holds 40000 entries; a data file holds 32767"},
      {"70000 components", R"({"m_Header": {}, "m_Components": )" + Defaults(70000) + "}",
       "m_Components holds 70000 entries"},
      {"a negative component count", R"({"m_Header": {"m_CompCount": -1}})", "m_CompCount is -1; a data file holds 0 to 32767"},
      {"a component count past its field", R"({"m_Header": {"m_CompCount": 40000}})", "m_CompCount 40000 does not fit"},
      {"a negative area total", R"({"m_Header": {"m_AreaTotal": -5}})", "m_AreaTotal is -5"},
      {"a negative area count", R"({"m_Header": {}, "m_Components": [{"m_AreaCount": -2}]})", "m_AreaCount is -2"},
      {"32768 areas in one component", R"({"m_Header": {}, "m_Components": [{"m_Areas": )" + Defaults(32768) + "}]}",
       "a list of test areas holds 32768 entries"},
      {"40000 areas in all",
       R"({"m_Header": {}, "m_Components": [{"m_Areas": )" + Defaults(20000) + R"(}, {"m_Areas": )" + Defaults(20000) + "}]}",
       "m_AreaTotal is 40000"},
      {"a reading past its field",
       R"({"m_Header": {}, "m_Components": [{"m_Areas": [{"m_Readings": [70000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]}]}]})",
       "m_Readings 70000 does not fit"},
      {"components that are no list", R"({"m_Header": {}, "m_Components": {"a": {}}})", "m_Components is not a list"},
      // a text the field cannot hold whole is refused with the field and its limit, never cut
      {"a component name of 60 characters",
       R"({"m_Header": {}, "m_Components": [{"m_Name": ")" + std::string(60, 'C') + R"("}]})",
       "m_Name is 60 bytes of GBK text; the field holds at most 49"},
      {"a project name of 60 ideographs",
       R"({"m_Header": {"m_ProjectName": ")" + Repeat("工程", 30) + R"("}})",
       "m_ProjectName is 120 bytes of GBK text; the field holds at most 99"},
      {"no header", "{}", "not a description of a data file"},
      {"a header that is no object", R"({"m_Header": 3})", "not a description of a data file"},
      {"a curve description", plat::ReadFileBytes(std::string(SUITE_SOURCE_DIR) + "/resources/curves/national-2011.json"),
       "not a description of a data file"},
      {"nesting past the parser's limit", R"({"m_Header": )" + std::string(5000, '[') + std::string(5000, ']') + "}",
       "not a JSON description"},
      // counts of more records than the description lists cannot be written
      {"a component count past the components", R"({"m_Header": {"m_CompCount": 2}, "m_Components": [{}]})",
       "m_CompCount is 2; the description lists 1"},
      {"an area count past the areas", R"({"m_Header": {}, "m_Components": [{"m_AreaCount": 3, "m_Areas": [{}]}]})",
       "m_AreaCount is 3; the description lists 1"},
      {"an original area count past the originals",
       R"({"m_Header": {}, "m_Components": [{"m_HasOriginal": 1, "m_OrigAreaCount": 1}]})",
       "m_OrigAreaCount is 1; the description lists 0"},
      {"more data blocks than a data file counts", R"({"m_Header": {"m_DataBlocks": [)" + Repeat("\"00\", ", 32767) +
                                                   R"("00"]}})",
       "m_DataBlocks holds 32768 entries"},
  };
  // The cases share one output name that none of them may create, so a file left by one case would
  // be noticed at once.
  for (const Case& c : refused) {
    WriteBytes(dir + "/desc.json", c.json);
    HtdtoolRun r = RunHtdtoolCommand("make " + dir + "/desc.json " + dir + "/never.HTD");
    // Exactly 1, not merely nonzero: a tool that crashed would end with another code.
    EXPECT_EQ(r.code, 1) << c.what << ": " << r.out;
    // the format message, then the description and what is wrong with it
    EXPECT_EQ(r.out.rfind("文件格式不正确！\n" + dir + "/desc.json: " + c.message, 0), 0u) << c.what << ": " << r.out;
    EXPECT_FALSE(std::filesystem::exists(dir + "/never.HTD")) << c.what;
  }
  // the longest text a field holds is taken whole
  WriteBytes(dir + "/desc.json", R"({"m_Header": {}, "m_Components": [{"m_Name": ")" + std::string(49, 'C') + R"("}]})");
  ASSERT_EQ(RunHtdtoolCommand("make " + dir + "/desc.json " + dir + "/name.HTD").code, 0);
  CHTFile named;
  named.Load(dir + "/name.HTD");
  EXPECT_EQ(plat::GetField(named.m_Components.at(0).m_Name), std::string(49, 'C'));
  // the most that one component's count holds
  WriteBytes(dir + "/desc.json", R"({"m_Header": {}, "m_Components": [{"m_Areas": )" + Defaults(32767) + "}]}");
  ASSERT_EQ(RunHtdtoolCommand("make " + dir + "/desc.json " + dir + "/full.HTD").code, 0);
  CHTFile f;
  f.Load(dir + "/full.HTD");
  // The description gives neither count, so both are taken from the length of the list.
  EXPECT_EQ(f.m_Header.m_AreaTotal, 32767);
  EXPECT_EQ(f.m_Components.at(0).m_AreaCount, 32767);
}

// make and curve both read JSON descriptions and must refuse an input that is not a regular file
// or is too large, instead of reading on without end or filling the memory.
TEST(Htdtool, DescriptionsAreRegularFilesOfABoundedSize) {
  const std::string dir = TempFolder();
  const std::string big = dir + "/big.json";
  WriteBytes(big, "");
  // The cast comes before the addition, so the sum is formed in off_t. The file is one byte past
  // the limit.
  ASSERT_EQ(::truncate(big.c_str(), static_cast<off_t>(kMaxDescriptionBytes) + 1), 0);  // sparse: no disk space
  for (const std::string verb : {"make", "curve"}) {
    // A device that delivers zeros without end, a folder, and a regular file that is too large.
    for (const std::string& in : {std::string("/dev/zero"), dir, big}) {
      HtdtoolRun r = RunHtdtoolCommand(verb + " " + in + " " + dir + "/never");
      EXPECT_EQ(r.code, 1) << verb << " " << in;
      EXPECT_NE(r.out.find(in), std::string::npos) << r.out;
      EXPECT_FALSE(std::filesystem::exists(dir + "/never")) << verb << " " << in;
    }
  }
}

// Reads a sample kept under the suite's folder, where the other tests build their input from
// fixtures.
TEST(Htdtool, SampleProjectLoads) {
  CHTFile f;
  f.Load(std::string(SUITE_DIR) + "/Samples/sample.HTD");
  EXPECT_GT(f.m_Header.m_CompCount, 0);
  EXPECT_EQ(plat::GetFieldUtf8(f.m_Header.m_CurveName), "全国普通");
}

TEST(Htdtool, ImportsTextAndExportsTheDatabase) {
  const std::string dir = TempFolder();
  // The first line is the number of components. Then come the name, one test area, the face and
  // the angle, and a row of 16 readings from 30 to 45, so the last reading checked below is 45.
  // The text is converted first because the import reads GBK.
  WriteBytes(dir + "/t.txt", plat::Utf8ToGbk("1\n柱 1 侧面 0\n30 31 32 33 34 35 36 37 38 39 40 41 42 43 44 45\n"));
  ASSERT_EQ(RunHtdtoolCommand("import text " + dir + "/t_out.HTD " + dir + "/t.txt").code, 0);
  CHTFile f;
  f.Load(dir + "/t_out.HTD");
  ASSERT_EQ(f.m_Header.m_CompCount, 1);
  EXPECT_EQ(f.m_Components[0].m_Areas[0].m_Readings[15], 45);

  ASSERT_EQ(RunHtdtoolCommand("export db " + dir + "/t_out.HTD " + dir + "/t.db").code, 0);
  // The header of an SQLite file includes the closing zero byte. The explicit length 16 keeps it;
  // a string made from the literal alone would stop after 15 characters.
  EXPECT_EQ(plat::ReadFileBytes(dir + "/t.db").substr(0, 16), std::string("SQLite format 3\0", 16));

  // Promises one component with one area but ends after two of the 16 readings.
  WriteBytes(dir + "/bad.txt", "1\nA 1 侧面 0\n1 2");
  const HtdtoolRun bad = RunHtdtoolCommand("import text " + dir + "/bad_out.HTD " + dir + "/bad.txt");
  EXPECT_NE(bad.code, 0);
  EXPECT_NE(bad.out.find("文本文件格式不正确！"), std::string::npos) << bad.out;
  EXPECT_FALSE(std::filesystem::exists(dir + "/bad_out.HTD"));
}

TEST(Htdtool, ImportTextGivesTheMessagesOfTheWindowsImport) {
  const std::string dir = TempFolder() + "/import-text";
  std::filesystem::create_directories(dir);
  // The smallest valid text: no components. It also serves as the good input when the output is
  // what fails.
  WriteBytes(dir + "/t.txt", "0\n");
  // The first case fails on its input and the second on its output, whose folder does not exist.
  // Each has its own message.
  const struct {
    std::string in, out, message;
  } failures[] = {
      {dir + "/missing.txt", dir + "/m.HTD", "打开文本文件失败!\n"},
      {dir + "/t.txt", dir + "/no/such/folder/t.HTD", "打开保存文件失败!\n"},
  };
  for (const auto& f : failures) {
    const HtdtoolRun r = RunHtdtoolCommand("import text " + f.out + " " + f.in);
    EXPECT_EQ(r.code, 1) << r.out;
    // Position 0: the message must come first, and further text may follow it.
    EXPECT_EQ(r.out.find(f.message), 0u) << r.out;
    EXPECT_FALSE(std::filesystem::exists(f.out));
  }
  // The command line cannot ask: the OUT it is given is replaced.
  WriteBytes(dir + "/t.HTD", "old");
  const HtdtoolRun r = RunHtdtoolCommand("import text " + dir + "/t.HTD " + dir + "/t.txt");
  EXPECT_EQ(r.code, 0) << r.out;
  // Success prints nothing, not even a note about the file that was replaced.
  EXPECT_EQ(r.out, "");
  CHTFile f;
  f.Load(dir + "/t.HTD");
  // A count of 0 read back from the file shows that the old content, which is no data file, is
  // gone.
  EXPECT_EQ(f.m_Header.m_CompCount, 0);
}

// Opening a FIFO for reading normally blocks until someone opens it for writing, and nobody does
// here. The commands listed must look at the kind of file without waiting on it.
TEST(Htdtool, AFifoAsInputIsRefusedWithoutWaiting) {
  const std::string dir = TempFolder() + "/fifo";
  std::filesystem::create_directories(dir);
  const std::string fifo = dir + "/in", out = dir + "/out";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A good data file for the case where the FIFO is the template, so that the template is what
  // gets refused.
  WriteBytes(dir + "/s.HTD", RawFile(3, 2, 3));
  // A new command that reads a file belongs in this list, with the FIFO in the place of its input.
  const std::string verbs[] = {
      "store " + fifo + " " + out + " --version 3",
      "dump " + fifo,
      "make " + fifo + " " + out,
      "curve " + fifo + " " + out,
      "calc " + fifo + " " + out + " --curves " + std::string(SUITE_DIR) + "/Tools",
      "import ht " + out + " " + fifo,
      "import qvz " + out + " " + fifo,
      "import hta " + out + " " + fifo,
      "import text " + out + " " + fifo,
      "export report " + fifo + " " + out,
      "export db " + fifo + " " + out,
      "print " + fifo + " " + out,
      "h476 " + out + " " + fifo,
      "excel 1 " + fifo + " " + out,
      "excel 1 " + dir + "/s.HTD " + out + " --template " + fifo,
      "convert qvz text1 " + fifo,
      "convert htd text1 " + fifo,
      "curvetext import " + fifo + " " + out,
      "curvetext export " + fifo + " " + out,
      "report 0 " + fifo + " " + out,
      "stream rebound " + fifo + " " + out,
  };
  for (const std::string& verb : verbs) {
    // A tool that waits on the FIFO is ended by the time limit: exit code 137.
    const HtdtoolRun r =
        testing_shell::RunCommand("timeout -s KILL 120 " + std::string(SUITE_DIR) + "/Tools/htdtool " + verb);
    // The tool's own refusal gives 1; 137 is 128 + 9, the number of the KILL signal that ends a
    // waiting tool.
    EXPECT_EQ(r.code, 1) << verb << ": " << r.out;
    EXPECT_FALSE(r.out.empty()) << verb;
    EXPECT_FALSE(std::filesystem::exists(out)) << verb;
  }
}

// A file past the largest size of its format must be refused by its size. The limits are spelled
// out here from the parts of each layout, so a change of a limit in the readers has to be repeated
// in this table.
TEST(Htdtool, InputsLargerThanTheLargestOfTheirFormatAreNotRead) {
  const std::string dir = TempFolder() + "/large";
  std::filesystem::create_directories(dir);
  const std::string out = dir + "/out";
  const std::string format = "文件格式不正确！\n";
  struct Case {
    std::string verb;  // IN stands for the input
    // The size that is still allowed. For qvz and ht, for example, 256 + 32767 * 96 = 3145888
    // bytes.
    std::uint64_t largest;
    std::string message;  // before the file and the cause: the reader's format message
  } cases[] = {
      // four tables of 10000 rows of 20 tokens of 19 bytes, their blanks and line ends
      {"curvetext import IN " + out, 4 * (10000ull * (20 * 20 + 2) + 128) + 128, format},
      // the text import runs the window's routine: its message comes first
      {"import text " + out + " IN", std::uint64_t{64} << 20, "打开文本文件失败!\n"},
      {"h476 " + out + " IN", 1048, format},
      {"stream rebound IN " + out, std::uint64_t{4} << 20, format},
      {"stream j742 IN " + out, 65538, format},
      // a file header, then 32767 records of one test area, each after a 32-byte block
      {"import qvz " + out + " IN", 256 + 32767ull * (32 + 32 + 16 + 16), format},
      {"import ht " + out + " IN", 256 + 32767ull * (32 + 32 + 16 + 16), format},
      // the length, a JSON text of 64 KiB and 2 KiB a part, the blocks of 32767 test areas
      {"import hta " + out + " IN", 4 + (64ull << 10) + 32767ull * 2048 + 32767ull * 32, format},
  };
  for (const Case& c : cases) {
    // One byte over tests the exact boundary; 1 GiB lies far above each limit in the table.
    for (const std::uint64_t size : {c.largest + 1, std::uint64_t{1} << 30}) {
      const std::string in = dir + "/in";
      WriteBytes(in, "");
      ASSERT_EQ(::truncate(in.c_str(), static_cast<off_t>(size)), 0);  // sparse: no disk space
      std::string verb = c.verb;
      // Replaces the first IN found, so where the output comes first, neither the command words
      // nor the temporary path may contain these two capitals.
      verb.replace(verb.find("IN"), 2, in);
      const HtdtoolRun r = RunHtdtoolCommand(verb);
      EXPECT_EQ(r.code, 1) << verb;
      // The whole output is compared, so the limit quoted in the message must agree with the table
      // to the byte.
      EXPECT_EQ(r.out, c.message + "cannot read " + in + ": larger than " + std::to_string(c.largest) + " bytes\n")
          << verb;
      EXPECT_FALSE(std::filesystem::exists(out)) << verb;
      // Refused inputs must not leave an intermediate file beside the input either.
      EXPECT_FALSE(std::filesystem::exists(dir + "/temp.txt")) << verb;
    }
  }
}

// Runs the same store twice, first freely and then under a file size limit. The first run proves
// that the command itself works, so the second can fail only because of the limit.
TEST(Htdtool, AWritePastTheFileSizeLimitFailsWithItsMessage) {
  const std::string dir = TempFolder() + "/fsize";
  std::filesystem::create_directories(dir);
  const std::string in = dir + "/in.HTD", out = dir + "/out.HTD";
  WriteBytes(in, RawFile(3, 40, 10));
  // Guards the set-up: 32 blocks are at most 32 * 1024 = 32768 bytes, so a file above 64000 bytes
  // cannot fit under the limit in either block size.
  ASSERT_GT(std::filesystem::file_size(in), 64000u);
  WriteBytes(out, "old");
  // The limit (ulimit -f counts blocks of 512 or 1024 bytes) is far below the file written.
  const HtdtoolRun r = RunHtdtoolCommand("store " + in + " " + out + " --version 3");
  ASSERT_EQ(r.code, 0) << r.out;  // without a limit the file is written
  // The free run replaced the output, so the old content is put back for the limited run to
  // preserve.
  WriteBytes(out, "old");
  // exec replaces the shell with the tool, so the exit code seen is the tool's own and not one
  // translated by the shell.
  const HtdtoolRun limited = testing_shell::RunCommand("ulimit -f 32 && exec " + std::string(SUITE_DIR) +
                                                       "/Tools/htdtool store " + in + " " + out + " --version 3");
  // Passing the limit raises SIGXFSZ, which ends a process by default. The tool has to survive it
  // for the write to fail with EFBIG and the message to appear.
  ASSERT_NE(limited.code, -1) << "ended by a signal";
  EXPECT_EQ(limited.code, 1);
  EXPECT_EQ(limited.out, "保存文件失败！\ncannot write " + out + ": " + std::strerror(EFBIG) + "\n");
  // The failed save must leave the previous file whole, so the output may not be emptied before
  // the new content is complete.
  EXPECT_EQ(plat::ReadFileBytes(out), "old");
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(dir)) left.push_back(e.path().filename().string());
  // A directory is listed in no fixed order, so the names are sorted before the comparison. A
  // temporary file left by the failed write would appear as a third name.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"in.HTD", "out.HTD"}));
}
