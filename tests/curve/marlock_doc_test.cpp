// The document: the parameter dialog for new curves and for the current one,
// curve files opened and saved, the text import and export, and a curve made
// here computing a project through htdtool.
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "CurveBytes.h"
#include "CurveParams.h"
#include "CurveText.h"
#include "Fixtures.h"
#include "MarlockFixture.h"
#include "TableEdit.h"
#include "archive/SafeFile.h"
#include "fs/Paths.h"
#include "text/TextFile.h"
#include "ui/Profile.h"

namespace {

using plat::G;

// No control of a template lies outside it or over another one (group boxes aside).
void ExpectLaidOut(const plat::DialogTemplate& t) {
  SCOPED_TRACE(t.caption);
  std::vector<const plat::ControlSpec*> shown;
  for (const plat::ControlSpec& c : t.controls) {
    const int cy = c.kind == plat::ControlKind::DropList ? 12 : c.cy;
    EXPECT_TRUE(c.x >= 0 && c.y >= 0 && c.x + c.cx <= t.cx && c.y + cy <= t.cy) << c.text << c.id;
    if (c.kind == plat::ControlKind::GroupBox) continue;
    for (const plat::ControlSpec* o : shown) {
      const int ocy = o->kind == plat::ControlKind::DropList ? 12 : o->cy;
      EXPECT_FALSE(c.x < o->x + o->cx && o->x < c.x + c.cx && c.y < o->y + ocy && o->y < c.y + cy)
          << c.text << c.id << " over " << o->text << o->id;
    }
    shown.push_back(&c);
  }
}

class MarlockDocTest : public MarlockTest {
 protected:
  void SetUp() override {
    MarlockTest::SetUp();
    ASSERT_TRUE(Start());
  }
};

TEST_F(MarlockDocTest, DialogLayouts) {
  ExpectLaidOut(CurveParamTemplate());
  ExpectLaidOut(MarlockAboutTemplate());
}

TEST_F(MarlockDocTest, NewCurveDialogDefaultsAndItsControls) {
  std::map<int, std::string> texts;
  std::map<int, bool> enabled;
  script_.QueueDialog(mdlg::CurveParams, [&](plat::Dialog& d) {
    for (int id : {1000, 1001, 1002, 1007, 1009, 1010, 1012, 1013, 1014, 1015, 1019, 1006, 1016}) {
      texts[id] = d.GetItemText(id);
      enabled[id] = d.IsItemEnabled(id);
    }
    texts[1005] = d.ComboText(1005, d.ComboGetSel(1005));
    EXPECT_EQ(d.ComboCount(1005), 5);
    EXPECT_EQ(d.GetCheck(1003), 1);
    // The formula: A, B, C on, the strength group off and at 0.
    d.Click(1004);
    EXPECT_EQ(d.GetItemText(1015), "0");
    EXPECT_FALSE(d.IsItemEnabled(1013));
    EXPECT_FALSE(d.IsItemEnabled(1019));
    EXPECT_TRUE(d.IsItemEnabled(1016));
    d.Click(1003);
    EXPECT_TRUE(d.IsItemEnabled(1019));
    EXPECT_FALSE(d.IsItemEnabled(1016));
    d.Click(plat::kIdCancel);
  });
  const std::string before = Stored();
  Run(mcmd::FileNew);
  EXPECT_EQ(Stored(), before);  // Cancel changes nothing
  EXPECT_EQ(Doc().m_nHasData, 0);
  const std::map<int, std::string> want = {{1000, "20"}, {1001, "50"}, {1002, "1"},   {1007, "20"}, {1009, "1"},
                                           {1010, "20"}, {1012, "5"},  {1013, "20"},  {1014, "50"}, {1015, "0.2"},
                                           {1019, "13"}, {1006, ""},   {1016, "0"},   {1005, "全国"}};
  EXPECT_EQ(texts, want);
  EXPECT_TRUE(enabled[1013]);
  EXPECT_FALSE(enabled[1016]);
}

TEST_F(MarlockDocTest, RefusedParametersKeepTheDialogOpen) {
  std::vector<std::string> seen;
  NewCurve([&](CCurveParamDlg& d) {
    d.TypeText(1019, "0");
    d.Click(plat::kIdOk);
    EXPECT_FALSE(d.IsEnded());
    d.TypeText(1019, "13");
    d.TypeText(1015, "0");  // a strength table without rows
    d.Click(plat::kIdOk);
    EXPECT_FALSE(d.IsEnded());
    d.TypeText(1015, "0.05");  // no whole number of tenths: keys the cells cannot show
    d.Click(plat::kIdOk);
    EXPECT_FALSE(d.IsEnded());
    d.TypeText(1015, "0.2");
    d.TypeText(1002, "0.04");  // no count of rows
    d.Click(plat::kIdOk);
    EXPECT_FALSE(d.IsEnded());
    d.TypeText(1002, "1");
    d.TypeText(1006, "专用曲线一二三四五六七八九十");  // cut to 19 bytes
  });
  EXPECT_EQ(script_.MessageTexts(), (std::vector<std::string>{"强度换算表的数据不合理！", "强度换算表的数据不合理！",
                                                               "强度换算表的数据不合理！", "角度修正表的数据不合理！"}));
  EXPECT_EQ(Doc().m_nHasData, 1);
  EXPECT_EQ(Doc().m_Curve.m_Strength.m_Rows, 151);
  EXPECT_EQ(plat::GetFieldUtf8(Doc().m_Curve.m_Name), "专用曲线一二三四五");
  EXPECT_EQ(Frame().windowTitle().toStdString(), "Marlock - 无标题");
}

TEST_F(MarlockDocTest, NewCurveSavedByteForByte) {
  NewCurve([](CCurveParamDlg& d) {
    d.TypeText(1006, "本单位专用");
    d.ChooseItem(1005, 1);
    d.TypeText(1019, "9");
    d.TypeText(1010, "10");
    d.TypeText(1011, "60");
    d.TypeText(1012, "10");
  });
  const std::string path = Path("专用/本单位.cve");
  script_.QueueFiles({path});
  EXPECT_TRUE(Run(mcmd::FileSaveAs));
  EXPECT_EQ(Doc().GetPathName(), path);
  EXPECT_FALSE(Doc().IsModified());

  using namespace curvebytes;
  Curve want;
  want.name = "本单位专用";
  want.region = "江苏";
  want.tables[0] = {10, 20, 50, Carbonation(10), BlankRows(10, 151, 20, 0.2f)};
  want.tables[1] = {10, 20, 50, Angles(), BlankRows(10, 31, 20, 1)};
  want.tables[2] = {4, 20, 50, Faces(), BlankRows(4, 31, 20, 1)};
  want.tables[3] = {10, 10, 60, Carbonation(10), BlankRows(10, 6, 10, 10)};
  EXPECT_EQ(plat::ReadFileBytes(path), FileBytes(want));
  // Save writes the same file again after an edit.
  Type(0, 2, 1, "17.5");
  EXPECT_TRUE(Run(mcmd::FileSave));
  want.tables[0].rows[1][1] = 17.5f;
  EXPECT_EQ(plat::ReadFileBytes(path), FileBytes(want));
}

// A new curve is saved where Rebound reads the suite's curves (Marlock's own
// Tools folder); a curve opened from a file, beside that file.
TEST_F(MarlockDocTest, SaveAsStartsInTheFolderOfTheSuitesCurves) {
  NewCurve();
  script_.QueueFileCancel();
  Run(mcmd::FileSaveAs);
  EXPECT_TRUE(Doc().GetPathName().empty());
  ASSERT_FALSE(script_.FileRequests().empty());
  EXPECT_EQ(script_.FileRequests().back().initialFolder, folder_ + "/Tools");
  EXPECT_EQ(script_.FileRequests().back().initialName, "Curve.cve");
  script_.QueueFiles({folder_ + "/Tools/Curve.cve"});
  ASSERT_TRUE(Run(mcmd::FileSave));  // a new curve has no file yet: Save asks too
  EXPECT_EQ(script_.FileRequests().back().initialFolder, folder_ + "/Tools");
  EXPECT_EQ(Doc().GetPathName(), folder_ + "/Tools/Curve.cve");

  const std::string elsewhere = Path("mine/a.cve");
  script_.QueueFiles({elsewhere});
  ASSERT_TRUE(Run(mcmd::FileSaveAs));
  script_.QueueFileCancel();
  Run(mcmd::FileSaveAs);
  EXPECT_EQ(script_.FileRequests().back().initialFolder, folder_ + "/mine");
}

TEST_F(MarlockDocTest, OpenRefusesAFileThatIsNoCurveAndKeepsTheFolder) {
  CRebCurve c;
  MakeNewCurve(c, NewCurveParams());
  c.m_Regulation = 1;
  const std::string good = Path("curves/good.cve");
  c.Store(good);
  script_.QueueFiles({good});
  Run(mcmd::FileOpen);
  EXPECT_EQ(Doc().GetPathName(), good);
  EXPECT_EQ(plat::Profile("Marlock").GetString("Marlock", "DefaultDir"), folder_ + "/curves");
  const std::string before = Stored();

  // Cut short: refused, nothing changes, and the next dialog starts in the folder.
  plat::TextFileWriter cut;
  cut.Write(before.substr(0, before.size() - 9));
  const std::string bad = Path("other/cut.cve");
  cut.Save(bad);
  script_.QueueFiles({bad});
  Run(mcmd::FileOpen);
  ASSERT_EQ(script_.MessageTexts().size(), 1u);
  EXPECT_EQ(script_.MessageTexts()[0].rfind("文件格式不正确！\n" + bad + ": angle table of ", 0), 0u);  // the file and the cause
  EXPECT_EQ(script_.FileRequests().back().initialFolder, folder_ + "/curves");
  EXPECT_EQ(script_.FileRequests().back().filter, "曲线文件 (*.CVE)|*.CVE||");
  EXPECT_EQ(Stored(), before);
  EXPECT_EQ(Doc().GetPathName(), good);
  EXPECT_EQ(plat::Profile("Marlock").GetString("Marlock", "DefaultDir"), folder_ + "/curves");

  // One larger than the largest curve (a real head announcing a table of 20 x 13,421,770 rows, 1 GB) is
  // refused unread, naming the file and the cause.
  const std::string huge = Path("other/huge.cve");
  std::string head = before.substr(0, 126);
  const std::int32_t cols = 20, rows = 13421770;
  std::memcpy(&head[110], &cols, 4);
  std::memcpy(&head[114], &rows, 4);
  plat::WriteFileSafely(huge, head);
  std::filesystem::resize_file(huge, std::uint64_t{1} << 30);  // sparse: no disk space
  script_.QueueFiles({huge});
  Run(mcmd::FileOpen);
  EXPECT_EQ(script_.MessageTexts().back(), "文件格式不正确！\ncannot read " + huge + ": larger than " +
                                               std::to_string(kCurveFileMaxBytes) + " bytes");
  EXPECT_EQ(Stored(), before);
  std::filesystem::remove(huge);

  // One that cannot be opened: the open message names the file and the cause.
  const std::string folder = Path("other/folder.cve");
  std::filesystem::create_directories(folder);
  script_.QueueFiles({folder});
  Run(mcmd::FileOpen);
  EXPECT_EQ(script_.MessageTexts().back(), "打开文件失败！\ncannot open " + folder + ": not a regular file");
  EXPECT_EQ(Stored(), before);
  EXPECT_EQ(Doc().GetPathName(), good);

  // A new curve after a regulation curve stays a regulation curve.
  NewCurve();
  EXPECT_EQ(Doc().m_Curve.m_Regulation, 1);
  EXPECT_TRUE(Doc().GetPathName().empty());
}

TEST_F(MarlockDocTest, ImportAndExport) {
  NewCurve();
  Doc().SetModifiedFlag(false);
  const std::string text = G("上海规程  上海") + "\r\n3 2 20.0 20.2\r\n20.0\t10.1\t9.6\t\r\n20.2\t10.3\t9.8\t\r\n" +
                           "10 0 20.0 20.0\r\n4 0 20.0 20.0\r\n3 1 20.0 20.0\r\n20.0\t-1.0\t-2.0\t\r\n";
  Import(WriteText("sh.txt", text));
  EXPECT_TRUE(script_.MessageTexts().empty());
  EXPECT_EQ(Doc().m_Curve.m_Regulation, 1);
  EXPECT_EQ(Doc().m_Curve.m_Strength.m_Rows, 2);
  EXPECT_EQ(View(0).Grid()->GetItemText(2, 2), "9.8");
  EXPECT_TRUE(Doc().IsModified());
  EXPECT_TRUE(Doc().GetPathName().empty());  // the path stays as it was

  // A bad text: the message, the curve unchanged.
  const std::string before = Stored();
  Import(WriteText("bad.txt", text + "20.0\n"));
  EXPECT_EQ(script_.MessageTexts(), (std::vector<std::string>{"文件格式不正确！\n" + Path("bad.txt") +
                                                               ": line 9: more follows the pumping table than its rows"}));
  EXPECT_EQ(Stored(), before);
  Import(Path("missing.txt"));
  EXPECT_EQ(script_.MessageTexts().back(),
            "打开文件失败！\ncannot open " + Path("missing.txt") + ": " + std::strerror(ENOENT));
  // a text larger than the largest curve text is not read at all: the format message
  const std::string huge = WriteText("huge.txt", text);
  std::filesystem::resize_file(huge, kCurveTextMaxBytes + 1);  // sparse: no disk space
  Import(huge);
  EXPECT_EQ(script_.MessageTexts().back(), "文件格式不正确！\ncannot read " + huge + ": larger than " +
                                               std::to_string(kCurveTextMaxBytes) + " bytes");
  EXPECT_EQ(Stored(), before);

  // Export writes the text back as it was read.
  EXPECT_TRUE(Enabled(mcmd::ExportText));
  const std::string out = Path("out/sh-export.txt");
  script_.QueueFiles({out});
  EXPECT_TRUE(Run(mcmd::ExportText));
  EXPECT_EQ(plat::ReadFileBytes(out), text);
  EXPECT_TRUE(script_.FileRequests().back().save);
  EXPECT_EQ(script_.FileRequests().back().initialName, "");  // a curve never saved proposes no name

  // Saved and exported again: the proposed name is the curve file's without extension.
  script_.QueueFiles({Path("a.b/sh.cve")});
  Run(mcmd::FileSaveAs);
  script_.QueueFileCancel();
  Run(mcmd::ExportText);
  EXPECT_EQ(script_.FileRequests().back().initialName, folder_ + "/a.b/sh");
}

TEST_F(MarlockDocTest, ParametersOfTheCurrentCurve) {
  const std::string text = G("地方规程  浙江") + "\n14 1 20 20\n" + std::string(14 * 2, ' ') +
                           "20 1 2 3 4 5 6 7 8 9 10 11 12 13\n0 0 0 0\n0 0 0 0\n0 0 0 0\n";
  Import(WriteText("zj.txt", text));
  ASSERT_EQ(Doc().m_nHasData, 1);
  const std::string tables = Stored().substr(110);
  Doc().SetModifiedFlag(false);
  script_.QueueDialog(mdlg::CurveParams, [](plat::Dialog& d) {
    EXPECT_EQ(d.ComboGetSel(1005), 0);  // a region that is none of the five shows 全国
    EXPECT_EQ(d.GetItemText(1019), "13");
    for (int id : {1000, 1007, 1010, 1013, 1015, 1019, 1003, 1004, 1016}) EXPECT_FALSE(d.IsItemEnabled(id)) << id;
    EXPECT_TRUE(d.IsItemEnabled(1006));
    EXPECT_TRUE(d.IsItemEnabled(1005));
    d.TypeText(1006, "改名");
    d.Click(plat::kIdOk);
  });
  EXPECT_TRUE(Run(mcmd::CurveParams));
  EXPECT_EQ(plat::GetFieldUtf8(Doc().m_Curve.m_Name), "改名");
  EXPECT_EQ(plat::GetFieldUtf8(Doc().m_Curve.m_Region), "全国");
  EXPECT_EQ(Stored().substr(110), tables);
  EXPECT_TRUE(Doc().IsModified());
}

// A dedicated curve made here, with a value typed at rebound 30.0 and
// carbonation 1.0, gives that strength to a project computed by htdtool.
TEST_F(MarlockDocTest, ACurveMadeHereComputesAProject) {
  ShowFrame();
  NewCurve([](CCurveParamDlg& d) { d.TypeText(1006, "本单位专用"); });
  // Strength table row 30.0 is grid row 51, carbonation 1.0 column 3.
  ASSERT_EQ(View(0).Grid()->GetItemText(51, 0), "30.0");
  ASSERT_EQ(View(0).Grid()->GetItemText(0, 3), "1.0");
  Type(0, 51, 3, "33.3");
  Type(0, 52, 3, "35.1");
  const std::string tools = folder_ + "/suite/Tools";
  script_.QueueFiles({Path("suite/Tools/本单位专用.cve")});
  ASSERT_TRUE(Run(mcmd::FileSaveAs));

  CHTFile project;
  plat::SetField(project.m_Header.m_CurveName, G("本单位专用"));
  project.m_Header.m_CurveKind = 1;
  CompData c;
  c.m_Areas.assign(2, TestAreaData());
  // Area 2: the three highest and lowest readings dropped, 8 x 30 and 2 x 31 give 30.2.
  const std::int16_t readings[2][16] = {{30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
                                        {29, 29, 29, 30, 30, 30, 30, 30, 30, 30, 30, 31, 31, 32, 32, 32}};
  for (int a = 0; a < 2; ++a) {
    std::copy_n(readings[a], 16, c.m_Areas[a].m_Readings);
    c.m_Areas[a].m_Carbonation = 1.0f;
  }
  c.m_AreaCount = 2;
  c.m_Angle = 0;
  c.m_Face = 0;
  project.m_Components.push_back(c);
  project.m_Header.m_CompCount = 1;
  project.m_Header.m_ValidCompCount = 1;
  project.m_Header.m_AreaTotal = 2;
  project.m_Header.m_ValidAreaCount = 2;
  project.m_WriteVersion = 3;
  project.Store(Path("p.HTD"));

  const HtdtoolRun run =
      RunHtdtoolCommand("calc '" + Path("p.HTD") + "' '" + Path("out.HTD") + "' --curves '" + tools + "'");
  ASSERT_EQ(run.code, 0) << run.out;
  CHTFile result;
  result.Load(Path("out.HTD"));
  ASSERT_EQ(result.m_Components.size(), 1u);
  EXPECT_FLOAT_EQ(result.m_Components[0].m_Areas[0].m_ConvertedStrength, 33.3f);
  EXPECT_FLOAT_EQ(result.m_Components[0].m_Areas[1].m_ConvertedStrength, 35.1f);
}

}  // namespace
