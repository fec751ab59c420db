// The document: a new project from the defaults, opening, computing and
// storing data files, the imports of instrument files, dropped files, and the
// failures that must leave files and document sound.
#include <QDir>
#include <QFile>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <ctime>
#include <unistd.h>

#include "../platform/FifoWatchdog.h"
#include "Fixtures.h"
#include "RebCurveFiles.h"
#include "RebUtil.h"
#include "ReboundFixture.h"
#include "Password.h"
#include "import_fixtures.h"
#include "text/CFormat.h"
#include "text/GbkText.h"
#include "ui/Profile.h"

namespace {

using plat::Answer;
using plat::G;
using plat::GetFieldUtf8;

std::string Name(const CompData& c) { return GetFieldUtf8(c.m_Name); }

// An .HT file with one component named by the instrument alphabet ("A", "B", ...).
std::string HtFileNamed(char letter) {
  fixture::OldRecord r;
  r.name = {static_cast<std::uint8_t>(10 + (letter - 'A'))};
  return fixture::HtFile({r});
}

class DocumentTest : public ReboundTest {};

TEST_F(DocumentTest, FirstStartWithoutDefaultsFile) {
  CReboundDoc& doc = Start();
  const CommonInfo& h = doc.m_File.m_Header;
  ASSERT_EQ(doc.m_File.m_Components.size(), 1u);
  const CompData& c = doc.m_File.m_Components[0];
  EXPECT_EQ(Name(c), "新构件");
  EXPECT_EQ(c.m_DesignGrade, 30);
  EXPECT_EQ(GetFieldUtf8(c.m_CastDate), "2013年01月01日");
  EXPECT_EQ(GetFieldUtf8(c.m_TestDate), "2013年11月01日");
  EXPECT_EQ(c.m_Pumped, 1);
  EXPECT_EQ(c.m_Valid, 1);
  EXPECT_EQ(h.m_CompCount, 1);
  EXPECT_EQ(GetFieldUtf8(h.m_CurveName), "全国规程");
  EXPECT_EQ(h.m_CurveKind, 0);
  EXPECT_EQ(GetFieldUtf8(h.m_Region), "全国");
  EXPECT_FLOAT_EQ(h.m_Confidence, 0.95f);
  EXPECT_FLOAT_EQ(h.m_CorrectionFactor, 1.0f);
  EXPECT_EQ(h.m_BatchGrade, 30);
  EXPECT_EQ(h.m_BatchMode, 0);
  EXPECT_EQ(plat::GetField(h.m_CalcDate), TodayDateText());
  // The loaded curve is the installed "全国规程", whose coefficients the header takes.
  EXPECT_EQ(doc.m_Curve.NameText(), G("全国规程"));
  EXPECT_FLOAT_EQ(h.m_CoefA, doc.m_Curve.m_A);
  EXPECT_EQ(doc.m_nHasData, 0);
  EXPECT_EQ(doc.GetTitle(), "无标题");
  EXPECT_FALSE(doc.IsModified());
  EXPECT_TRUE(script_.Events().empty());
}

TEST_F(DocumentTest, OpenComputesAndSaveWritesWhatTheCalculatorGives) {
  const std::string path = Path("工程 甲/sample.HTD");
  QFile::copy(SUITE_DIR "/Samples/sample.HTD", QString::fromStdString(path));
  CReboundDoc& doc = Start();
  script_.QueueFiles({path});
  Run(cmd::FileOpen);
  EXPECT_EQ(doc.GetPathName(), path);
  EXPECT_EQ(doc.m_nHasData, 1);
  EXPECT_TRUE(doc.IsModified());  // recomputed
  EXPECT_EQ(ProfileValue("DefaultDir"), GetFolderOfPath(path));
  EXPECT_EQ(doc.m_Curve.NameText(), G("全国普通"));

  // The same computation done by the data library alone.
  CHTFile expected;
  expected.Load(path);
  CRebCurve curve;
  ASSERT_TRUE(LoadCurveFor(curve, folder_ + "/Tools", expected.m_Header));
  curve.SetFile(&expected);
  curve.CalcAll();
  // The form pane shows the current component and sets its pumped flag by
  // the curve: 0 under 全国普通.
  expected.m_Components[0].m_Pumped = 0;
  expected.Store(Path("expected.HTD"));

  ASSERT_TRUE(Run(cmd::FileSave));
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(ReadBytes(path), ReadBytes(Path("expected.HTD")));
  EXPECT_EQ(ReadBytes(folder_ + "/rebound.ini").size(), 1672u);
  EXPECT_FALSE(State(cmd::FileSave).enabled);
  EXPECT_TRUE(script_.MessageTexts().empty());
}

TEST_F(DocumentTest, TheBatchWarningsAreShownInTheirOrderAfterTheEvaluation) {
  CHTFile f;
  f.Load(SUITE_DIR "/Samples/sample.HTD");
  f.m_Header.m_BatchMode = 1;  // five components are too few for a batch
  const std::string path = Path("batch.HTD");
  f.Store(path);
  // the warnings that the data library gives for this batch
  CRebCurve curve;
  ASSERT_TRUE(LoadCurveFor(curve, folder_ + "/Tools", f.m_Header));
  curve.SetFile(&f);
  std::vector<std::string> expected;
  for (const plat::UserMessage& m : curve.CalcBatch()) expected.push_back(m.text);
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(expected.front(), kBatchCountMessage);

  CReboundDoc& doc = Start();
  script_.QueueFiles({path});
  Run(cmd::FileOpen);
  EXPECT_EQ(script_.MessageTexts(), expected);
  EXPECT_FLOAT_EQ(doc.m_File.m_Header.m_BatchMean, f.m_Header.m_BatchMean);
}

TEST_F(DocumentTest, SaveKeepsTheCurrentComponentAsTheNextDefault) {
  const std::string path = Path("a.htd");
  MakeDataFile(path, 3, 2);
  CReboundDoc& doc = Start({path});
  doc.m_File.m_CurrentComp = 1;
  CompData& c = doc.m_File.m_Components[1];
  plat::SetFieldUtf8(c.m_Name, "二层梁%d");
  c.m_DesignGrade = 45;
  plat::SetFieldUtf8(c.m_Tester, "张三");
  c.m_Angle = -90;
  c.m_Pumped = 0;
  const std::string testDate = GetFieldUtf8(c.m_TestDate);
  Run(cmd::FileSave);
  Stop();

  CReboundDoc& next = Start();  // the defaults come back from rebound.ini
  const CompData& n = next.m_File.m_Components[0];
  EXPECT_EQ(Name(n), "二层梁%d");
  EXPECT_EQ(n.m_DesignGrade, 45);
  EXPECT_EQ(GetFieldUtf8(n.m_Tester), "张三");
  EXPECT_EQ(GetFieldUtf8(n.m_TestDate), testDate);
  EXPECT_EQ(n.m_Angle, -90);
  EXPECT_EQ(n.m_Pumped, 0);
}

TEST_F(DocumentTest, DamagedFileLeavesANewDocumentThatCannotOverwriteIt) {
  const std::string bad = Path("bad.HTD");
  const std::string damaged = RawFile(3, 2, 4).substr(0, 1500);
  WriteBytes(bad, damaged);
  CReboundDoc& doc = Start();
  script_.QueueFiles({bad});
  Run(cmd::FileOpen);
  // the format message, the file and the cause
  EXPECT_EQ(script_.MessageTexts(), std::vector<std::string>{"文件格式不正确！\n" + bad +
                                                             ": 2 records of at least 653 bytes announced, 64 bytes follow"});
  EXPECT_EQ(doc.GetPathName(), "");
  EXPECT_EQ(doc.m_File.m_Header.m_CompCount, 1);
  EXPECT_EQ(doc.m_nHasData, 0);
  // Save asks for a name; cancelling it writes nothing.
  doc.SetModifiedFlag(true);
  Run(cmd::FileSave);
  ASSERT_EQ(script_.FileRequests().size(), 2u);
  EXPECT_TRUE(script_.FileRequests()[1].save);
  EXPECT_EQ(ReadBytes(bad), damaged);
}

TEST_F(DocumentTest, AnHtaFileNestedPastTheParserLimitIsAFormatError) {
  WriteBytes(Path("deep.HTA"), fixture::HtaFile(R"({"partData": )" + std::string(5000, '[') + std::string(5000, ']') + "}", ""));
  CReboundDoc& doc = Start();
  Frame().DropFiles({Path("deep.HTA")});
  script_.QueueFiles({Path("deep.HTA")});
  Run(cmd::FileOpen);
  const std::string message = "文件格式不正确！\n" + Path("deep.HTA") + ": the JSON text holds a value of the wrong kind";
  EXPECT_EQ(script_.MessageTexts(), (std::vector<std::string>{message, message}));
  EXPECT_EQ(doc.m_File.m_Header.m_CompCount, 1);
}

TEST_F(DocumentTest, FailedStoreIsReportedAndKeepsTheModifiedFlag) {
  const std::string path = Path("gone/a.htd");
  MakeDataFile(path, 1, 2);
  CReboundDoc& doc = Start({path});
  // The folder is replaced by a plain file: nothing can be written there.
  QDir().rename(QString::fromStdString(Path("gone")), QString::fromStdString(Path("kept")));
  WriteBytes(Path("gone"), "");
  Run(cmd::FileSave);
  // the file and the cause
  EXPECT_EQ(script_.MessageTexts(), std::vector<std::string>{"保存文件失败！\n" + path + ": cannot create a file in " +
                                                             Path("gone") + ": " + std::strerror(ENOTDIR)});
  EXPECT_TRUE(doc.IsModified());
  EXPECT_TRUE(State(cmd::FileSave).enabled);
}

// A project whose file, import or receive names a curve that has no curve
// file here keeps the curve in use, and its header names that curve: what is
// printed, saved and computed by htdtool is what the window computed. The
// user is told once, naming both curves; 设置计算参数 opens on the curve in use.
TEST_F(DocumentTest, ACurveNotInstalledIsReplacedInTheHeaderByTheCurveInUse) {
  const std::string notice = "没有安装%s的曲线文件，本工程改用规程曲线“全国规程”计算。\n"
                             "其他测强曲线的曲线文件须先用测强曲线编辑程序 Marlock（工具 > 建立测强曲线）制作。";
  fixture::H476File pumped;  // a pumped record of the national curve: 全国泵送
  pumped.pumped = 1;
  WriteBytes(Path("in/C001.HT"), pumped.Bytes());
  fixture::OldRecord r;
  WriteBytes(Path("in/s.qvz"), fixture::QvzFile({r}, 1, 1));  // curve code 1: 山东普通
  auto dataFile = [&](const char* name, const char* curve, int kind) {
    CHTFile f;
    LoadBytes(f, RawFile(3, 1, 2));
    plat::SetFieldUtf8(f.m_Header.m_CurveName, curve);
    f.m_Header.m_CurveKind = static_cast<std::int16_t>(kind);
    f.Store(Path(name));
    return Path(name);
  };
  const std::string dedicated = dataFile("d.htd", "全国规程", 1), harbour = dataFile("h.htd", "港口规程", 0);
  const struct {
    const char* how;
    std::vector<std::string> startWith;
    std::function<void()> step;
    const char* named;
  } cases[] = {
      {"start file", {Path("in/C001.HT")}, [] {}, "规程曲线“全国泵送”"},
      {"dropped", {}, [&] { Frame().DropFiles({Path("in/C001.HT")}); }, "规程曲线“全国泵送”"},
      {"received twice", {},
       [&] {
         ASSERT_EQ(Doc().ImportReceivedFile(Path("in/C001.HT")), 1);
         ASSERT_EQ(Doc().ImportReceivedFile(Path("in/C001.HT")), 1);  // told once
       },
       "规程曲线“全国泵送”"},
      {"imported", {},
       [&] {
         script_.QueueFiles({Path("in/s.qvz")});
         Run(cmd::ImportData);
       },
       "规程曲线“山东普通”"},
      {"dedicated kind", {dedicated}, [] {}, "专用曲线“全国规程”"},
      {"opened", {},
       [&] {
         script_.QueueFiles({harbour});
         Run(cmd::FileOpen);
       },
       "规程曲线“港口规程”"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    Stop();
    script_.Clear();
    Start(c.startWith);
    c.step();
    CReboundDoc& doc = Doc();
    const CommonInfo& h = doc.m_File.m_Header;
    EXPECT_EQ(script_.MessageTexts(), std::vector<std::string>{plat::Format(notice.c_str(), c.named)});
    EXPECT_EQ(GetFieldUtf8(h.m_CurveName), "全国规程");
    EXPECT_EQ(h.m_CurveKind, 0);
    EXPECT_EQ(doc.m_Curve.NameText(), G("全国规程"));
    EXPECT_EQ(doc.m_Curve.m_Regulation, 1);
    // A plain OK in 设置计算参数 keeps the curve.
    script_.QueueDialog(dlg::CalcParam, [](plat::Dialog& d) {
      EXPECT_EQ(d.GetItemText(idc_calc::RegulationCurve), "全国规程");
      d.Click(plat::kIdOk);
    });
    Run(cmd::CalcParam);
    EXPECT_EQ(GetFieldUtf8(h.m_CurveName), "全国规程");
    // Computed, saved and computed again from the file: the same numbers.
    Run(cmd::CalcSingle);
    const std::string saved = Path("saved.htd");
    script_.QueueFiles({saved});
    Run(cmd::FileSaveAs);
    CHTFile again;
    again.Load(saved);
    CRebCurve curve;
    ASSERT_TRUE(LoadCurveFor(curve, folder_ + "/Tools", again.m_Header));
    const float estimate = again.m_Components.back().m_Estimate;
    curve.SetFile(&again);
    curve.CalcAll();
    EXPECT_FLOAT_EQ(again.m_Components.back().m_Estimate, estimate);
    EXPECT_EQ(script_.MessageTexts().size(), 1u);
  }
}

TEST_F(DocumentTest, DamagedCurveFileIsPassedOverWithoutAMessage) {
  // the last: a real head whose strength table announces 20 x 13,421,770 rows, 1 GB, never read
  std::string huge = ReadBytes(SUITE_DIR "/Tools/national-2011.cve").substr(0, 126);
  const std::int32_t cols = 20, rows = 13421770;
  std::memcpy(&huge[110], &cols, 4);
  std::memcpy(&huge[114], &rows, 4);
  for (const char* file : {"0-damaged.cve", "zz-damaged.cve", "0-huge.cve"}) {
    SCOPED_TRACE(file);
    const std::string damaged = Path(std::string("Tools/") + file);
    WriteBytes(damaged, file == std::string("0-huge.cve") ? huge : "not a curve");
    if (file == std::string("0-huge.cve"))
      ASSERT_EQ(::truncate(damaged.c_str(), static_cast<off_t>(std::uint64_t{1} << 30)), 0);  // sparse: no disk space
    CReboundDoc& doc = Start();
    EXPECT_FALSE(doc.m_RegulationCurves.empty());
    EXPECT_TRUE(script_.MessageTexts().empty());
    EXPECT_EQ(doc.m_Curve.NameText(), plat::GetField(doc.m_File.m_Header.m_CurveName));
    EXPECT_EQ(doc.m_Curve.m_Regulation, 1);
    Stop();
    std::remove(damaged.c_str());
    script_.Clear();
  }
}

TEST_F(DocumentTest, DroppedInstrumentFilesBecomeOneNewDocument) {
  for (char c : {'a', 'b', 'c'}) WriteBytes(Path(std::string(1, c) + ".HT"), HtFileNamed(static_cast<char>(c - 32)));
  CReboundDoc& doc = Start();
  Frame().DropFiles({Path("a.HT"), Path("b.HT"), Path("c.HT")});
  const auto& comps = doc.m_File.m_Components;
  ASSERT_EQ(doc.m_File.m_Header.m_CompCount, 3);
  ASSERT_EQ(comps.size(), 3u);
  EXPECT_EQ(Name(comps[0]), "A");
  EXPECT_EQ(Name(comps[1]), "B");
  EXPECT_EQ(Name(comps[2]), "C");
  const auto& blocks = doc.m_File.m_Header.m_DataBlocks;
  EXPECT_EQ(blocks, (std::vector<std::string>{std::string("a.HT", 5), std::string("b.HT", 5), std::string("c.HT", 5)}));
  EXPECT_EQ(doc.m_File.m_Header.m_HasDataBlocks, 1);
  EXPECT_EQ(doc.GetPathName(), Path("c.htd"));
  EXPECT_EQ(doc.m_nHasData, 1);

  // Mixed kinds open nothing; two data files are refused; a modified document asks first.
  MakeDataFile(Path("x.htd"), 1, 1);
  MakeDataFile(Path("y.HTD"), 1, 1);
  script_.Clear();
  Frame().DropFiles({Path("x.htd"), Path("a.HT")});
  Frame().DropFiles({Path("x.htd"), Path("y.HTD")});
  EXPECT_EQ(script_.MessageTexts(), (std::vector<std::string>{"仅可选择一种类型数据打开!", "是否保存对 " +
                                                                   Path("c.htd") + " 的更改？"}));
  // Yes finds no file c.htd yet and asks for a name; the cancelled name dialog abandons the drop.
  EXPECT_EQ(doc.GetPathName(), Path("c.htd"));
  EXPECT_EQ(doc.m_File.m_Header.m_CompCount, 3);
}

TEST_F(DocumentTest, DropOnAModifiedDocumentCanBeCancelled) {
  MakeDataFile(Path("x.htd"), 2, 1);
  CReboundDoc& doc = Start();
  doc.SetModifiedFlag(true);
  script_.QueueAnswer(Answer::Cancel);
  Frame().DropFiles({Path("x.htd")});
  EXPECT_EQ(doc.m_File.m_Header.m_CompCount, 1);
  script_.QueueAnswer(Answer::No);
  Frame().DropFiles({Path("x.htd"), Path("x.htd")});
  EXPECT_EQ(script_.MessageTexts().back(), "仅可选择一个文件！");
  EXPECT_EQ(doc.m_File.m_Header.m_CompCount, 1);
}

TEST_F(DocumentTest, OpenWithTwoDataFilesChangesNothing) {
  MakeDataFile(Path("a.HTD"), 2, 1);
  MakeDataFile(Path("b.HTD"), 2, 1);
  CReboundDoc& doc = Start();
  script_.QueueFiles({Path("a.HTD"), Path("b.HTD")});
  Run(cmd::FileOpen);
  EXPECT_EQ(script_.MessageTexts(), std::vector<std::string>{"仅可选择一个文件！"});
  EXPECT_EQ(doc.m_File.m_Header.m_CompCount, 1);
  EXPECT_EQ(doc.GetPathName(), "");
  const auto req = script_.FileRequests().at(0);
  EXPECT_TRUE(req.multiSelect);
  EXPECT_EQ(req.filter, "回弹数据文件 (*.HTD)|*.HTD|数据文件(*.qvz)|*.qvz|数据文件(*.HT)|*.HT|岚舟数据(*.HTA)|*.HTA||");
}

TEST_F(DocumentTest, SaveOfANeverStoredDocumentIsSaveAs) {
  CReboundDoc& doc = Start();
  Run(cmd::AddComp);
  script_.QueueFiles({Path("new")});
  Run(cmd::FileSave);
  ASSERT_EQ(script_.FileRequests().size(), 1u);
  EXPECT_EQ(script_.FileRequests()[0].filter, "数据文件 (*.HTD)|*.HTD||");
  EXPECT_EQ(doc.GetPathName(), Path("new.HTD"));
  CHTFile stored;
  stored.Load(Path("new.HTD"));
  EXPECT_EQ(stored.m_Header.m_CompCount, 2);
  EXPECT_EQ(stored.m_Header.VersionText(), "H47607V1.0");
  EXPECT_EQ(doc.m_nHasData, 1);
}

TEST_F(DocumentTest, StartFilesOfInstrumentsAndTheirLists) {
  WriteBytes(Path("a.ht"), HtFileNamed('A'));
  WriteBytes(Path("b.ht"), HtFileNamed('B'));
  struct Case {
    std::string arg;
    std::vector<std::string> names;
    std::string path;
  } cases[] = {
      {Path("a.ht"), {"A"}, Path("a.htd")},
      {Path("l.HTS"), {"A", "B"}, Path("l.htd")},
  };
  WriteBytes(Path("l.HTS"), Path("a.ht") + "\r\n\r\n" + Path("b.ht") + "\r\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arg);
    CReboundDoc& doc = Start({c.arg});
    std::vector<std::string> names;
    for (const auto& comp : doc.m_File.m_Components) names.push_back(Name(comp));
    EXPECT_EQ(names, c.names);
    EXPECT_EQ(doc.m_File.m_Header.m_DataBlocks.size(), c.names.size());
    EXPECT_EQ(doc.GetPathName(), c.path);
    Run(cmd::FileSave);
    EXPECT_TRUE(script_.FileRequests().empty());
    CHTFile stored;
    stored.Load(c.path);
    EXPECT_EQ(stored.m_Header.m_CompCount, static_cast<int>(c.names.size()));
    EXPECT_EQ(ReadBytes(Path("a.ht")), HtFileNamed('A'));
    Stop();
    std::remove(c.path.c_str());
  }
}

TEST_F(DocumentTest, StartFilesThatAreFifosAreRefusedWithoutWaiting) {
  for (const std::string name : {"list.hts", "one.ht"}) {
    SCOPED_TRACE(name);
    const std::string fifo = Path(name);
    ASSERT_TRUE(testing_fifo::MakeFifo(fifo));
    testing_fifo::FifoWatchdog watchdog(fifo);
    CReboundDoc& doc = Start({fifo});
    EXPECT_FALSE(watchdog.Stop()) << "the program waited on the FIFO";
    // the file and the cause
    EXPECT_EQ(script_.MessageTexts(), std::vector<std::string>{"打开文件失败！\ncannot open " + fifo + ": not a regular file"});
    EXPECT_EQ(doc.m_File.m_Components.size(), 1u);  // the new project's component
    Stop();
    script_.Clear();
  }
}

// rebound.ini that is no defaults file leaves the defaults and is told once
// with the file and the cause; values out of their range take their
// defaults, told once, and a new project starts from what stands.
TEST_F(DocumentTest, DefaultsThatAreNoDefaultsFileOrOutOfRangeAreToldOnceAndNotUsed) {
  const std::string ini = folder_ + "/rebound.ini";
  std::string noise(1024, '\0');
  unsigned seed = 51;
  for (char& c : noise) c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 16);
  WriteBytes(ini, noise);
  CReboundDoc& first = Start();
  ASSERT_EQ(script_.MessageTexts().size(), 1u);
  EXPECT_EQ(script_.MessageTexts()[0].rfind("无法读取默认设置文件，程序使用默认设置。\n" + ini + ": not a defaults file: ", 0), 0u)
      << script_.MessageTexts()[0];
  EXPECT_EQ(Name(first.m_File.m_Components[0]), "新构件");
  EXPECT_EQ(first.m_File.m_Components[0].m_DesignGrade, 30);
  EXPECT_EQ(first.m_File.m_Header.m_BatchMode, 0);
  Stop();
  script_.Clear();

  // every number at its largest, every float infinite
  DefaultSetInfo wild;
  for (std::int16_t* f : {&wild.m_StructureType, &wild.m_CurveKind, &wild.m_BatchGrade, &wild.m_BatchMode,
                          &wild.m_DesignGrade, &wild.m_Face, &wild.m_Angle, &wild.m_Valid})
    *f = 32767;
  for (float* f : {&wild.m_CorrectionFactor, &wild.m_Confidence, &wild.m_BatchK}) *f = INFINITY;
  std::string bytes(sizeof wild, '\0');
  std::memcpy(bytes.data(), static_cast<const void*>(&wild), bytes.size());
  WriteBytes(ini, bytes);
  CReboundDoc& doc = Start();
  ASSERT_EQ(script_.MessageTexts().size(), 1u);
  EXPECT_EQ(script_.MessageTexts()[0].rfind("默认设置文件中有超出范围的值，这些值已改用默认值。\n" + ini +
                                                ": values outside their range take their defaults: structure type 32767",
                                            0),
            0u)
      << script_.MessageTexts()[0];
  const CommonInfo& h = doc.m_File.m_Header;
  EXPECT_EQ(h.m_CurveKind, 0);
  EXPECT_EQ(h.m_StructureType, 0);
  EXPECT_FLOAT_EQ(h.m_CorrectionFactor, 1.0f);
  EXPECT_FLOAT_EQ(h.m_Confidence, 0.95f);
  EXPECT_EQ(h.m_BatchGrade, 30);
  EXPECT_EQ(h.m_BatchMode, 0);
  const CompData& c = doc.m_File.m_Components[0];
  EXPECT_EQ(c.m_DesignGrade, 30);
  EXPECT_EQ(c.m_Face, 0);
  EXPECT_EQ(c.m_Angle, 0);
  EXPECT_EQ(c.m_Valid, 1);
  // the curve of kind 0 computes: no refusal of a curve without rows
  script_.Clear();
  Run(cmd::CalcSingle);
  EXPECT_TRUE(script_.MessageTexts().empty()) << script_.MessageTexts().front();
  Stop();
  script_.Clear();

  // saved back whole at the end: the next start says nothing
  Start();
  EXPECT_TRUE(script_.MessageTexts().empty());
}

// A print settings file that holds no settings (empty, noise) leaves the
// defaults, as a missing one does, and is told once with the file and the
// cause; one the sheet wrote is used.
TEST_F(DocumentTest, PrintSettingsThatHoldNoSettingsLeaveTheDefaults) {
  const PrintSetInfo defaults;
  std::string noise(sizeof(PrintSetInfo), '\0');
  unsigned seed = 116;
  for (char& c : noise) c = static_cast<char>(seed = seed * 1103515245u + 12345u);
  PrintSetInfo changed;
  changed.m_RowHeight = 12;
  std::string written(sizeof changed, '\0');
  std::memcpy(written.data(), static_cast<const void*>(&changed), written.size());
  for (const auto& [bytes, rowHeight] : {std::pair{std::string(), 8}, std::pair{std::string("\x05"), 8},
                                          std::pair{noise, 8}, std::pair{written, 12}}) {
    WriteBytes(Path("printset.ini"), bytes);
    CReboundDoc& doc = Start();
    EXPECT_EQ(doc.m_PrintSet.m_RowHeight, rowHeight) << bytes.size();
    EXPECT_EQ(doc.m_PrintSet.m_MarginTop, defaults.m_MarginTop) << bytes.size();
    if (rowHeight == 12) {
      EXPECT_TRUE(script_.MessageTexts().empty());
    } else {
      ASSERT_EQ(script_.MessageTexts().size(), 1u) << bytes.size();
      EXPECT_EQ(script_.MessageTexts()[0].rfind("无法读取打印设置文件，程序使用默认打印设置。\n" + Path("printset.ini") +
                                                    ": not a print settings file: ",
                                                0),
                0u)
          << script_.MessageTexts()[0];
    }
    Stop();
    script_.Clear();
  }
}

// An .hts list is read piece by piece: its paths, whatever the line ends;
// a line longer than a path, more paths than a data file takes, or a list
// larger than a list can be are refused with the list and the cause.
TEST(StartList, PathsAreReadWithinTheirLimits) {
  const std::string dir = QDir::tempPath().toStdString() + "/start-list-" + std::to_string(::getpid());
  std::filesystem::create_directories(dir);
  const std::string list = dir + "/list.hts";
  WriteBytes(list, "/a/b.ht\r\n\r\n/c.ht\r/d.ht\n\n" + std::string(kHtsLineMaxBytes, 'e'));
  EXPECT_EQ(ReadStartList(list),
            (std::vector<std::string>{"/a/b.ht", "/c.ht", "/d.ht", std::string(kHtsLineMaxBytes, 'e')}));
  std::string most;
  for (std::size_t i = 0; i < kHtsListMaxFiles; ++i) most += "f\n";
  WriteBytes(list, most);
  EXPECT_EQ(ReadStartList(list).size(), kHtsListMaxFiles);
  const struct {
    std::string bytes;
    std::string message;
  } refused[] = {
      {"/a.ht\r\n/b.ht\r\n" + std::string(kHtsLineMaxBytes + 1, 'e') + "\n",
       "文件格式不正确！\n" + list + ": line 3 is longer than a path (4095 bytes)"},
      {"/a.ht\n", "文件格式不正确！\n" + list + ": line 2 is longer than a path (4095 bytes)"},  // and 100 MB after it
      {most + "g\n", "文件格式不正确！\n" + list + ": it names more than 32767 files"},
  };
  for (const auto& r : refused) {
    WriteBytes(list, r.bytes);
    if (r.bytes == "/a.ht\n") ASSERT_EQ(::truncate(list.c_str(), 100 << 20), 0);  // sparse: no disk space
    try {
      ReadStartList(list);
      ADD_FAILURE() << r.message;
    } catch (const plat::UserError& e) {
      EXPECT_EQ(std::string(e.what()), r.message);
    }
  }
  std::filesystem::remove_all(dir);
}

// An .hts list larger than the most files a data file can take is not read.
TEST_F(DocumentTest, AStartListLargerThanAListCanBeIsNotRead) {
  const std::string list = Path("big.hts");
  WriteBytes(list, Path("a.ht") + "\n");
  ASSERT_EQ(::truncate(list.c_str(), static_cast<off_t>(kHtsListMaxBytes + 1)), 0);  // sparse: no disk space
  CReboundDoc& doc = Start({list});
  EXPECT_EQ(script_.MessageTexts(), std::vector<std::string>{"文件格式不正确！\ncannot read " + list + ": larger than " +
                                                             std::to_string(kHtsListMaxBytes) + " bytes"});
  EXPECT_EQ(doc.m_File.m_Components.size(), 1u);  // the new project's component
}

TEST_F(DocumentTest, OpenWithAStoredPasswordAsksAndNoKeepsStoredResults) {
  const std::string path = Path("a.htd");
  MakeDataFile(path, 2, 3);
  SetProfileValue("PassWord", HashPassword("x"));
  script_.QueueAnswer(Answer::No);
  CReboundDoc& doc = Start({path});
  EXPECT_EQ(script_.MessageTexts(), std::vector<std::string>{"是否要修改数据？"});
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(doc.m_File.m_Components[0].m_Mean, 0.0f);  // as stored: not computed
}

TEST_F(DocumentTest, ImportOfQvzFilesReplacesTheDefaultComponentOrAppends) {
  fixture::OldRecord r1, r2;
  r1.name = {10};
  r2.name = {11};
  WriteBytes(Path("in/h.qvz"), fixture::QvzFile({r1, r2}, 0, 2));
  CReboundDoc& doc = Start();
  script_.QueueFiles({Path("in/h.qvz")});
  Run(cmd::ImportData);
  std::vector<std::string> names;
  for (const auto& c : doc.m_File.m_Components) names.push_back(Name(c));
  EXPECT_EQ(names, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(doc.GetPathName(), Path("in/h.htd"));
  EXPECT_EQ(doc.m_nHasData, 0);  // unchanged by this import
  EXPECT_TRUE(doc.m_File.m_Header.m_DataBlocks.empty());

  MakeDataFile(Path("a.htd"), 2, 2, "已有");
  script_.QueueAnswer(Answer::No);  // the save question before the open
  script_.QueueFiles({Path("a.htd")});
  Run(cmd::FileOpen);
  script_.QueueFiles({Path("in/h.qvz")});
  Run(cmd::ImportData);
  EXPECT_EQ(doc.m_File.m_Header.m_CompCount, 4);
  EXPECT_EQ(Name(doc.m_File.m_Components[2]), "A");
  EXPECT_EQ(GetFieldUtf8(doc.m_File.m_Header.m_ProjectName), "已有");
}

// Rebound started in a folder with a relative path keeps every path from the
// root: a later start from another folder opens the recent entry.
TEST_F(DocumentTest, PathsAreKeptFromTheRootWhateverFolderReboundStartsIn) {
  MakeDataFile(Path("Samples/p.HTD"), 2, 2);
  const QString home = QDir::currentPath();
  struct Restore {
    QString folder;
    ~Restore() { QDir::setCurrent(folder); }
  } restore{home};
  ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(folder_)));
  CReboundDoc& doc = Start({"./Tools/../Samples/p.HTD"});
  const std::string project = Path("Samples/p.HTD");
  EXPECT_EQ(doc.GetPathName(), project);
  EXPECT_EQ(ProfileValue("DefaultDir"), folder_ + "/Samples");
  EXPECT_EQ(plat::Profile("Rebound").GetString("Recent File List", "File1"), project);

  // Save As and the exports open in the project's folder.
  Run(cmd::FileSaveAs);
  Run(cmd::ExportNdh);
  Run(cmd::ExportDatabase);
  const auto requests = script_.FileRequests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].initialName, "p.HTD");
  for (const auto& r : requests) EXPECT_EQ(r.initialFolder, folder_ + "/Samples") << r.defaultExt;
  EXPECT_EQ(requests[1].initialName, folder_ + "/Samples/p");
  Stop();

  ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(folder_ + "/Tools")));
  script_.Clear();
  CReboundDoc& again = Start();
  ASSERT_TRUE(Run(cmd::FileMruFirst));
  EXPECT_EQ(again.GetPathName(), project);
  EXPECT_EQ(again.m_File.m_Header.m_CompCount, 2);
  EXPECT_TRUE(script_.MessageTexts().empty());
}

}  // namespace
