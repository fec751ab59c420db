// The text import: the data file it writes, byte for byte at the offsets of
// the layout, and the texts it refuses with a message and no file.
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>

#include "Fixtures.h"
#include "TextImport.h"
#include "archive/SafeFile.h"
#include "text/TextFile.h"

namespace {

using plat::G;

// 16 readings from `first` upwards, separated by blanks.
std::string Readings(int first) {
  std::string s;
  for (int i = 0; i < 16; ++i) s += std::to_string(first + i % 8) + (i < 15 ? " " : "\r\n");
  return s;
}

std::string Write(const std::string& name, const std::string& utf8) {
  const std::string path = TempFolder() + "/" + name;
  plat::WriteFileSafely(path, G(utf8));
  return path;
}

std::string FieldAt(const std::string& bytes, size_t off, size_t width) {
  return std::string(bytes.data() + off, width);
}
std::string Padded(const std::string& gbk, size_t width) { return gbk + std::string(width - gbk.size(), '\0'); }

constexpr size_t kComp = 1116 + 320;  // first component: after the header and its extension
constexpr size_t kBody = kComp + 279;

// One import as a program runs it: the result (Failed when it threw), the
// messages of its error and the questions asked before a data file is replaced.
struct ImportTextRun {
  TextImportResult result = TextImportResult::Failed;
  std::vector<plat::UserMessage> messages;
  std::vector<std::string> questions;
};

// Into `out` (by default the data file beside the text); each question gets
// `answer`, and without an answer the file is replaced without a question.
ImportTextRun RunImport(const std::string& in, std::optional<bool> answer = true, const std::string& out = {}) {
  ImportTextRun run;
  ReplaceQuestion ask;
  if (answer) ask = [&run, answer](const std::string& question) {
    run.questions.push_back(question);
    return *answer;
  };
  const std::string target = out.empty() ? TextImportOutputPath(in) : out;
  run.messages = ErrorMessages([&] { run.result = ImportTextFile(in, target, ask); });
  return run;
}

TEST(TextImport, WritesTheDataFileOfTheLayout) {
  const std::string in = Write("two.txt", "2\r\n一层柱 2 侧面 -90\r\n" + Readings(30) + Readings(40) +
                                              "梁 1 底面 45\r\n" + Readings(20));
  const ImportTextRun run = RunImport(in);
  ASSERT_EQ(run.result, TextImportResult::Written);
  EXPECT_TRUE(run.messages.empty());
  const std::string b = plat::ReadFileBytes(TempFolder() + "/two.HTD");
  ASSERT_EQ(b.size(), kComp + 2 * (279 + 374) + 3 * 80);
  auto i16 = [&](size_t off) { return static_cast<std::int16_t>((std::uint8_t)b[off] | ((std::uint8_t)b[off + 1] << 8)); };
  auto f32 = [&](size_t off) {
    float f;
    std::memcpy(&f, b.data() + off, 4);
    return f;
  };
  // header
  EXPECT_EQ(FieldAt(b, 0, 11), std::string("H47607V1.0\0", 11));
  EXPECT_EQ(i16(20), 2);
  EXPECT_EQ(i16(22), 3);
  EXPECT_EQ(i16(24), 2);
  EXPECT_EQ(i16(26), 3);
  const struct {
    size_t off;
    size_t width;
    const char* utf8;
  } texts[] = {{28, 100, "工程名称"},  {128, 100, "工程地址"},  {228, 100, "设计单位"},  {328, 100, "单位名称"},
               {428, 100, "建设单位"}, {528, 100, "监理单位"}, {628, 100, "委托单位"},  {728, 100, "检测单位"},
               {828, 20, "CMA2002"},   {848, 16, "2007年11月08日"}, {864, 16, "2007年11月08日"}, {884, 20, "2002001"},
               {944, 10, "No use1"},   {958, 20, "全国"},     {996, 20, "全国规程"},  {1034, 12, "No use2"},
               {1106, 10, "No use3"}};
  for (const auto& t : texts) EXPECT_EQ(FieldAt(b, t.off, t.width), Padded(G(t.utf8), t.width)) << t.off;
  EXPECT_EQ(i16(880), 0);
  EXPECT_EQ(i16(882), 0);
  EXPECT_EQ(i16(954), 0);
  for (size_t off : {978, 982, 986}) EXPECT_EQ(f32(off), 0.0f);
  EXPECT_EQ(f32(990), 1.0f);
  EXPECT_EQ(i16(994), 30);
  // first component
  EXPECT_EQ(i16(kBody + 0), 0);
  EXPECT_EQ(FieldAt(b, kBody + 2, 50), Padded(G("一层柱"), 50));
  EXPECT_EQ(i16(kBody + 52), 30);
  const struct {
    size_t off;
    size_t width;
    const char* utf8;
  } fields[] = {{54, 16, "2007年11月08日"}, {70, 16, "2007年11月08日"}, {86, 20, "ZC3-A"},   {106, 20, "0909"},
                {126, 20, "20070101"},     {146, 20, ""},              {166, 20, "20070102"}, {216, 20, "No use1"},
                {262, 42, "No use2"},      {326, 48, "No use3"}};
  for (const auto& f : fields) EXPECT_EQ(FieldAt(b, kBody + f.off, f.width), Padded(G(f.utf8), f.width)) << f.off;
  EXPECT_EQ(i16(kBody + 236), 2);    // areas
  EXPECT_EQ(i16(kBody + 238), -90);  // angle
  EXPECT_EQ(i16(kBody + 240), 0);    // 侧面
  EXPECT_EQ(i16(kBody + 242), 0);    // not pumped
  EXPECT_EQ(i16(kBody + 250), 1);    // valid
  EXPECT_EQ(i16(kBody + 258), 0);    // no original test areas
  for (size_t off : {304, 308, 312, 316, 320}) EXPECT_EQ(f32(kBody + off), 0.0f);
  // its test areas: 16 readings, depth 0, "No use"
  const size_t area = kBody + 374;
  for (int k = 0; k < 16; ++k) EXPECT_EQ(i16(area + 2 * k), 30 + k % 8);
  EXPECT_EQ(i16(area + 80 + 2), 41);
  for (size_t off = 32; off < 68; off += 4) EXPECT_EQ(f32(area + off), 0.0f) << off;
  EXPECT_EQ(FieldAt(b, area + 68, 12), Padded("No use", 12));
  // second component: number 1, 底面, 45 degrees
  const size_t body2 = area + 2 * 80 + 279;
  EXPECT_EQ(i16(body2), 1);
  EXPECT_EQ(i16(body2 + 238), 45);
  EXPECT_EQ(i16(body2 + 240), 2);
}

TEST(TextImport, CountsOfZeroSurfacesAndNames) {
  CHTFile f;
  ConvertTextImport(G("0"), f);
  EXPECT_EQ(f.m_Header.m_CompCount, 0);
  EXPECT_TRUE(f.m_Components.empty());

  // a component without test areas is followed by the next component's line;
  // 顶面 leaves the surface at its default; a 60-byte name keeps 49 bytes,
  // cut before a double-byte character that would not fit
  const std::string longName(60, 'N');
  const std::string cut = std::string(48, 'x') + "柱柱";
  ConvertTextImport(G("3\nA 0 表面 0\n" + longName + " 1 顶面 30\n" + Readings(20) + cut + " 0 表面 0\n"), f);
  ASSERT_EQ(f.m_Components.size(), 3u);
  EXPECT_EQ(f.m_Components[0].m_AreaCount, 0);
  EXPECT_TRUE(f.m_Components[0].m_Areas.empty());
  EXPECT_EQ(f.m_Components[0].m_Face, 1);
  EXPECT_EQ(f.m_Components[1].m_Face, 0);
  EXPECT_EQ(plat::GetField(f.m_Components[1].m_Name), std::string(49, 'N'));
  EXPECT_EQ(plat::GetField(f.m_Components[2].m_Name), std::string(48, 'x'));
  EXPECT_EQ(f.m_Header.m_AreaTotal, 1);

  EXPECT_EQ(TextImportOutputPath("/d/a.b.txt"), "/d/a.b.HTD");
  EXPECT_EQ(TextImportOutputPath("/d.x/readings"), "/d.x/readings.HTD");
}

TEST(TextImport, RefusesWhatDoesNotFitAndWritesNothing) {
  const struct {
    const char* name;
    std::string text;
    const char* detail;
  } cases[] = {
      {"truncated", "2\nA 1 侧面 0\n" + Readings(30) + "B 1 侧面", "第4行：文件在测试角度之前结束"},
      {"short_readings", "1\nA 1 侧面 0\n1 2 3", "第3行：文件在回弹值之前结束"},
      {"word_for_number", "1\nA x 侧面 0\n", "第2行：测区数应为整数，却是“x”"},
      {"negative_count", "-1\n", "第1行：构件数“-1”超出范围（0～32767）"},
      {"too_many", "40000\n", "构件数“40000”超出范围"},
      {"reading", "1\nA 1 侧面 0\n" + std::string("30 30 30 30 30 30 30 30 30 30 30 30 30 30 30 101\n"),
       "回弹值“101”超出范围（0～100）"},
      {"angle", "1\nA 1 侧面 91\n" + Readings(30), "测试角度“91”超出范围（-90～90）"},
      {"areas_in_all", "2\nA 1 侧面 0\n" + Readings(30) + "B 32767 侧面 0\n", "第4行：测区总数超出范围"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string in = Write(std::string(c.name) + ".txt", c.text);
    const ImportTextRun run = RunImport(in);
    EXPECT_EQ(run.result, TextImportResult::Failed);
    ASSERT_EQ(run.messages.size(), 1u);
    const std::string& text = run.messages[0].text;
    EXPECT_EQ(text.rfind(std::string(c.name) + ".txt\n文本文件格式不正确！", 0), 0u) << text;
    EXPECT_NE(text.find(c.detail), std::string::npos) << text;
    EXPECT_EQ(run.messages[0].icon, plat::Icon::Warning);
    EXPECT_FALSE(std::filesystem::exists(TextImportOutputPath(in)));
  }
  // bytes that are not GBK: a lone 0x80, a lead byte without its second byte
  for (const std::string& bytes : {std::string("1\nA\x80 1 ") + "x", std::string("0\n\xC4")}) {
    CHTFile f;
    try {
      ConvertTextImport(bytes, f);
      ADD_FAILURE() << "accepted";
    } catch (const TextImportError& e) {
      EXPECT_NE(std::string(e.what()).find("不是GBK文字"), std::string::npos) << e.what();
    }
  }
}

TEST(TextImport, ATextLargerThanTheLargestOfItsLayoutIsNotRead) {
  const std::string in = Write("huge.txt", "0\n");
  std::filesystem::resize_file(in, kTextImportMaxBytes + 1);  // sparse: no disk space
  const ImportTextRun run = RunImport(in);
  EXPECT_EQ(run.result, TextImportResult::Failed);
  ASSERT_EQ(run.messages.size(), 1u);
  EXPECT_EQ(run.messages[0].text.rfind("打开文本文件失败!\n", 0), 0u) << run.messages[0].text;
  EXPECT_FALSE(std::filesystem::exists(TempFolder() + "/huge.HTD"));
}

TEST(TextImport, FilesThatCannotBeOpenedOrWritten) {
  const std::string missing = TempFolder() + "/missing.txt";
  const ImportTextRun unread = RunImport(missing);
  EXPECT_EQ(unread.result, TextImportResult::Failed);
  // the output name is taken by a folder: the old entry stays
  const std::string in = Write("blocked.txt", "0\n");
  std::filesystem::create_directories(TempFolder() + "/blocked.HTD");
  const ImportTextRun unwritten = RunImport(in);
  EXPECT_EQ(unwritten.result, TextImportResult::Failed);
  EXPECT_TRUE(std::filesystem::is_directory(TempFolder() + "/blocked.HTD"));
  // each message names the file, its cause follows
  ASSERT_EQ(unread.messages.size(), 1u);
  ASSERT_EQ(unwritten.messages.size(), 1u);
  const std::string& first = unread.messages[0].text;
  const std::string& second = unwritten.messages[0].text;
  EXPECT_EQ(first.rfind("打开文本文件失败!\n", 0), 0u);
  EXPECT_NE(first.find(missing), std::string::npos) << first;
  EXPECT_EQ(second.rfind("打开保存文件失败!\n", 0), 0u);
  EXPECT_NE(second.find(TempFolder()), std::string::npos) << second;
}

TEST(TextImport, AnExistingDataFileIsReplacedOnlyWhenTheUserSaysSo) {
  const std::string in = Write("again.txt", "0\n");
  const std::string out = TempFolder() + "/again.HTD";
  const struct {
    std::optional<bool> answer;  // none: replaced without a question
    TextImportResult result;
    bool asked, replaced;
  } cases[] = {
      {false, TextImportResult::Skipped, true, false},
      {true, TextImportResult::Written, true, true},
      {std::nullopt, TextImportResult::Written, false, true},
  };
  for (const auto& c : cases) {
    plat::WriteFileSafely(out, "old");
    const ImportTextRun run = RunImport(in, c.answer, out);
    EXPECT_EQ(run.result, c.result);
    EXPECT_TRUE(run.messages.empty());
    EXPECT_EQ(run.questions,
              c.asked ? std::vector<std::string>{"数据文件已存在，是否替换？\n" + out} : std::vector<std::string>{});
    EXPECT_EQ(plat::ReadFileBytes(out) != "old", c.replaced);
  }
  // nothing there: no question
  std::filesystem::remove(out);
  const ImportTextRun run = RunImport(in);
  EXPECT_EQ(run.result, TextImportResult::Written);
  EXPECT_TRUE(run.questions.empty());
  EXPECT_TRUE(run.messages.empty());
  CHTFile f;
  f.Load(out);
  EXPECT_EQ(f.m_Header.m_CompCount, 0);
}

}  // namespace
