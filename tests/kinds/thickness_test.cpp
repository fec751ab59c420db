// The thickness gauges' projects into thickness data files.
#include <cstring>
#include <gtest/gtest.h>

#include "KindTestSupport.h"
#include "archive/SafeFile.h"
#include "text/GbkText.h"
#include "text/TextFile.h"
#include "thickness/ThicknessKind.h"
#include "thickness/ThicknessParser.h"

using plat::G;
using Bytes = std::vector<std::uint8_t>;
using kindtest::PutBe16;

namespace {

// A W591 stream of `size` bytes (the end mark not included) with a project
// entry whose D9 98 stands at `mark`: name codes, unit count and offsets.
struct W591 {
  Bytes b = Bytes(2100, 0);
  // A project at `mark` with the units at the given positions; returns p.
  std::size_t Project(std::size_t mark, std::vector<std::uint8_t> name, const std::vector<std::size_t>& units) {
    b[mark] = 0xD9;
    b[mark + 1] = 0x98;
    name.resize(4, 99);
    std::copy(name.begin(), name.end(), b.begin() + static_cast<std::ptrdiff_t>(mark + 2));
    const std::size_t p = mark + 6;
    PutBe16(b, p, static_cast<unsigned>(units.size()));
    for (std::size_t u = 0; u < units.size(); ++u) PutBe16(b, p + 2 + 2 * u, static_cast<unsigned>(units[u] - 2));
    return p;
  }
  // A unit record at r: name, value, flag, date, readings.
  void Unit(std::size_t r, std::vector<std::uint8_t> name, unsigned value, bool flag,
            std::array<std::uint8_t, 3> dmy, const std::vector<unsigned>& readings) {
    name.resize(4, 99);
    if (b.size() < r + 16 + 2 * readings.size()) b.resize(r + 16 + 2 * readings.size(), 0);
    std::copy(name.begin(), name.end(), b.begin() + static_cast<std::ptrdiff_t>(r));
    const std::size_t e = r + 4;
    PutBe16(b, e, value);
    b[e + 2] = flag ? 1 : 0;
    b[e + 6] = dmy[0];
    b[e + 7] = dmy[1];
    b[e + 9] = dmy[2];
    PutBe16(b, e + 10, static_cast<unsigned>(readings.size()));
    for (std::size_t k = 0; k < readings.size(); ++k) PutBe16(b, e + 12 + 2 * k, readings[k]);
  }
  Bytes Stream() const {
    Bytes s = b;
    PutBe16(s, 0, static_cast<unsigned>(s.size()));
    s.push_back(0xD9);  // the capture keeps the D9 of the end mark
    return s;
  }
};

}  // namespace

TEST(ThicknessStream, ProjectsOfTheDirectory) {
  W591 w;
  w.Project(18, {10, 11, 1, 2}, {});
  w.Project(116, {36, 1, 37, 38}, {});
  w.Project(2016, {1, 1, 1, 1}, {});  // i = 2014: still in the directory
  w.b[2019] = 0xD9;  // i = 2017: past it
  w.b[2020] = 0x98;
  const std::vector<thickness::Project> projects = thickness::ScanProjects(w.Stream(), thickness::kW591);
  ASSERT_EQ(projects.size(), 3u);
  EXPECT_EQ(projects[0].name, "AB12");
  EXPECT_EQ(projects[0].position, 20u);
  EXPECT_EQ(projects[1].name, "+1-#");
  EXPECT_EQ(projects[1].position, 118u);
  EXPECT_EQ(projects[2].position, 2018u);
  // the W592 looks from 48 with names of eight codes
  const std::vector<thickness::Project> w592 = thickness::ScanProjects(w.Stream(), thickness::kW592);
  ASSERT_EQ(w592.size(), 3u);
  EXPECT_EQ(w592[0].name, "+1-#0000");
}

TEST(ThicknessStream, ProjectFile) {
  W591 w;
  w.Project(18, {10, 11, 1, 2}, {2200, 2300});
  w.Unit(2200, {30, 1, 2, 3}, 200, true, {0x15, 0x06, 0x24}, {180, 195, 61000});
  w.Unit(2300, {30, 1, 2, 4}, 250, false, {0x00, 0x13, 0x00}, {});
  const Bytes s = w.Stream();
  const auto projects = thickness::ScanProjects(s, thickness::kW591);
  ASSERT_EQ(projects.size(), 1u);
  const std::optional<CQtFile> file = thickness::BuildProjectFile(s, thickness::kW591, projects[0]);
  ASSERT_TRUE(file);
  EXPECT_EQ(plat::GetField(file->m_Header.m_Version), "QMTTHICK1.00");
  EXPECT_EQ(file->m_Header.m_UnitCount, 2);
  EXPECT_EQ(file->m_Header.m_UnitTotal, 2);
  EXPECT_EQ(plat::GetField(file->m_Header.m_Text1), "AB12");
  ASSERT_EQ(file->m_Units.size(), 2u);
  const CQtUnitInfo& a = file->m_Units[0];
  EXPECT_EQ(plat::GetField(a.m_Name), "U123");
  EXPECT_EQ(a.m_Type, 4);
  EXPECT_EQ(a.m_Value2, 200);
  EXPECT_EQ(a.m_Value3, 1);
  EXPECT_EQ(a.m_TestCount, 3);
  ASSERT_EQ(a.m_Tests.size(), 3u);
  EXPECT_EQ(a.m_Tests[2].m_Value, 61000.0f);
  EXPECT_EQ(plat::GetField(a.m_Date2), G("2024年06月15日"));
  const CQtUnitInfo& b = file->m_Units[1];
  EXPECT_EQ(b.m_Type, 0);
  EXPECT_EQ(b.m_TestCount, 0);  // a unit without readings
  EXPECT_EQ(plat::GetField(b.m_Date2), G("2005年01月01日"));  // day 0, month 0x13, year 0
  // a unit that lies past the stream's end
  W591 cut = w;
  cut.b.resize(2310);
  EXPECT_FALSE(thickness::BuildProjectFile(cut.Stream(), thickness::kW591, projects[0]));
}

TEST(ThicknessStream, DatesOfBcdBytes) {
  EXPECT_EQ(thickness::UnitDateText(0x31, 0x12, 0x99), G("2099年12月31日"));
  EXPECT_EQ(thickness::UnitDateText(0x20, 0x10, 0x01), G("2001年10月20日"));  // days from the 20th stay
  EXPECT_EQ(thickness::UnitDateText(0x32, 0x1A, 0xA0), G("2005年01月01日"));
  EXPECT_EQ(thickness::UnitDateText(0x0A, 0x00, 0x9A), G("2005年01月01日"));
}

TEST(ThicknessConverter, AStreamNotAsLongAsItsHeadSaysIsNotLookedInto) {
  // junk in front makes the stream's first bytes announce a length that is not the one that came,
  // and shifts every position: no project is offered and no file written, whatever the directory
  // seems to hold
  W591 w;
  w.Project(18, {10, 11, 1, 2}, {2200});
  w.Unit(2200, {30, 1, 2, 3}, 200, true, {0x15, 0x06, 0x24}, {180, 195});
  const Bytes whole = w.Stream();
  ASSERT_TRUE(thickness::HoldsAnnouncedLength(whole));
  Bytes junk = {0x11, 0x34, 0x07, 0x56, 0x22, 0x01, 0x48};
  junk.insert(junk.end(), whole.begin(), whole.end());
  Bytes longer = whole, shorter = whole, noMark = whole;
  longer.insert(longer.end() - 1, 0x00);  // a byte more than announced
  shorter.erase(shorter.end() - 2);       // a byte lost on the line
  noMark.back() = 0x00;                   // not the D9 of the end mark
  const std::pair<const char*, Bytes> cases[] = {
      {"junk in front", junk}, {"longer", longer}, {"shorter", shorter}, {"no end mark", noMark}, {"two bytes", {0x00, 0x01}}};
  for (const auto& [what, stream] : cases) {
    SCOPED_TRACE(what);
    kindtest::ConverterFolder dir("thickness_length");
    EXPECT_FALSE(thickness::HoldsAnnouncedLength(stream));
    auto converter = thickness::MakeW591Converter();
    bool offered = false;
    converter->SetPartChooser([&](const std::vector<std::string>&) {
      offered = true;
      return std::optional<std::vector<std::size_t>>(std::vector<std::size_t>{0});
    });
    converter->Take(stream.data(), stream.size());
    const kinds::SaveResult r = dir.Save(*converter, dir.Dir().string());
    EXPECT_FALSE(r);
    EXPECT_FALSE(r.writeFailed);
    EXPECT_FALSE(offered);
    EXPECT_EQ(dir.Messages(), std::vector<std::string>{"与设备通信失败！"});
    EXPECT_FALSE(std::filesystem::exists(dir.Path("AB12.QTW")));
  }
}

TEST(ThicknessConverter, OneFilePerChosenProjectNeverReplacingOne) {
  kindtest::ConverterFolder dir("thickness_kind");
  W591 w;
  w.Project(18, {10, 11, 1, 2}, {2200});
  w.Project(40, {10, 11, 1, 2}, {2200});   // the same name again
  w.Project(60, {10, 11, 9, 9}, {});       // no unit: no file
  w.Project(80, {10, 11, 8, 8}, {2200});
  w.Unit(2200, {30, 1, 2, 3}, 200, true, {0x15, 0x06, 0x24}, {180, 195});
  const Bytes s = w.Stream();
  plat::WriteFileSafely(dir.Path("AB12.QTW"), "an earlier transfer");

  auto converter = thickness::MakeW591Converter();
  std::vector<std::string> offered;
  converter->SetPartChooser([&](const std::vector<std::string>& names) {
    offered = names;
    return std::optional<std::vector<std::size_t>>(std::vector<std::size_t>{0, 1, 2});
  });
  converter->Take(s.data(), s.size());
  const kinds::SaveResult saved = dir.Save(*converter, dir.Dir().string());
  ASSERT_TRUE(saved);
  const std::string& first = saved.writtenPath;
  EXPECT_EQ(offered, (std::vector<std::string>{"AB12", "AB12", "AB99", "AB88"}));
  EXPECT_EQ(first, dir.Path("AB12-1.QTW"));
  EXPECT_EQ(plat::ReadFileBytes(dir.Path("AB12.QTW")), "an earlier transfer");
  CQtFile one, two;
  one.Load(dir.Path("AB12-1.QTW"));
  two.Load(dir.Path("AB12-1-1.QTW"));
  EXPECT_EQ(plat::GetField(two.m_Header.m_Text1), "AB12");
  EXPECT_EQ(plat::ReadFileBytes(dir.Path("AB12-1.QTW")).size(), 1408u + 122 + 2 * 6);
  EXPECT_FALSE(std::filesystem::exists(dir.Path("AB99.QTW")));
  EXPECT_FALSE(std::filesystem::exists(dir.Path("AB88.QTW")));  // not chosen
  EXPECT_TRUE(dir.Messages().empty());

  // cancelled: nothing, and nothing said
  auto cancelled = thickness::MakeW591Converter();
  cancelled->SetPartChooser([](const std::vector<std::string>&) { return std::optional<std::vector<std::size_t>>(); });
  cancelled->Take(s.data(), s.size());
  EXPECT_FALSE(dir.Save(*cancelled, dir.Path("x")));
  EXPECT_TRUE(dir.Messages().empty());

  // no project: MSG_19; only projects without units: MSG_16
  auto none = thickness::MakeW591Converter();
  const Bytes empty = W591().Stream();
  none->Take(empty.data(), empty.size());
  EXPECT_FALSE(dir.Save(*none, dir.Dir().string()));
  auto unitless = thickness::MakeW591Converter();
  W591 u;
  u.Project(18, {1, 2, 3, 4}, {});
  const Bytes us = u.Stream();
  unitless->Take(us.data(), us.size());
  EXPECT_FALSE(dir.Save(*unitless, dir.Dir().string()));
  EXPECT_EQ(dir.Messages(), (std::vector<std::string>{"仪器中没有可传输的工程！", "数据文件中没有数据！"}));

  // a project pointing past the stream: the stream is not read whole, so nothing is offered or
  // written, and MSG_27 says why
  W591 bad = w;
  PutBe16(bad.b, 18 + 6 + 2, 0xF000);
  const Bytes bs = bad.Stream();
  auto partly = thickness::MakeW591Converter();
  bool partlyOffered = false;
  partly->SetPartChooser([&](const std::vector<std::string>&) {
    partlyOffered = true;
    return std::optional<std::vector<std::size_t>>(std::vector<std::size_t>{0, 1, 2, 3});
  });
  partly->Take(bs.data(), bs.size());
  std::filesystem::create_directories(dir.Path("partly"));
  const kinds::SaveResult partlySaved = dir.Save(*partly, dir.Path("partly"));
  EXPECT_FALSE(partlySaved);
  EXPECT_FALSE(partlyOffered);
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path("partly")));
  EXPECT_EQ(dir.Messages().back(), "与设备通信失败！");
  EXPECT_FALSE(partlySaved.writeFailed);

  // a folder that cannot be written: MSG_9 with the file and the cause for each project with
  // units, and no success; another folder then takes the same projects, chosen once
  auto unwritable = thickness::MakeW591Converter();
  int asked = 0;
  unwritable->SetPartChooser([&](const std::vector<std::string>&) {
    ++asked;
    return std::optional<std::vector<std::size_t>>(std::vector<std::size_t>{0, 3});
  });
  unwritable->Take(s.data(), s.size());
  const std::size_t before = dir.Messages().size();
  const kinds::SaveResult notSaved = dir.Save(*unwritable, dir.Path("missing"));
  EXPECT_FALSE(notSaved);
  EXPECT_TRUE(notSaved.writeFailed);
  const std::vector<std::string> all = dir.Messages();
  const std::string cause = ": cannot create a file in " + dir.Path("missing") + ": " + std::strerror(ENOENT);
  EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()),
            (std::vector<std::string>{"打开保存文件失败！\n" + dir.Path("missing/AB12.QTW") + cause,
                                      "打开保存文件失败！\n" + dir.Path("missing/AB88.QTW") + cause}));
  EXPECT_FALSE(std::filesystem::exists(dir.Path("missing")));
  std::filesystem::create_directories(dir.Path("other"));
  const kinds::SaveResult elsewhere = dir.Save(*unwritable, dir.Path("other"));
  EXPECT_TRUE(elsewhere);
  EXPECT_FALSE(elsewhere.writeFailed);
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(std::filesystem::exists(dir.Path("other/AB12.QTW")));
  EXPECT_TRUE(std::filesystem::exists(dir.Path("other/AB88.QTW")));
}
