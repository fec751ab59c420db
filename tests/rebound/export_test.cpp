// Rebound's text, NDH and database exports and the text import dialog, run
// from the menu with the file dialogs answered from a script.
#include <QListWidget>
#include <QProcess>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "DatabaseExport.h"
#include "ReboundFixture.h"
#include "ReboundView.h"
#include "grid/GridCtrl.h"
#include "import_fixtures.h"
#include "text/CFormat.h"
#include "TextExportChoices.h"
#include "text/TextFile.h"

namespace {

// Adds nothing to ReboundTest; the tests share its folder_, script_ and helpers. Prompts are
// answered from script_, so files, dialog handlers and answers have to be queued before the step
// that asks for them.
class ExportTest : public ReboundTest {};

// These numbers tell QueueDialog which dialog a handler is meant for, so they have to equal the
// ids the program opens its dialogs with.
constexpr int kExportTextDialog = 153;
constexpr int kImportTextDialog = 147;

TEST_F(ExportTest, TextReportWithTheChosenSectionsUnderTheProposedName) {
  // The name has two dots on purpose: the proposed export name must lose just the last extension,
  // giving "proj.v1" and not "proj".
  MakeDataFile(Path("proj.v1.HTD"), 2, 3);
  CReboundDoc& doc = Start({Path("proj.v1.HTD")});
  // Kept for comparison instead of assuming false, because opening a data file can compute the
  // project and mark it modified. The export must leave the flag as it finds it.
  const bool modified = doc.IsModified();
  EXPECT_TRUE(State(cmd::ExportText).enabled);
  // Cancel in the choices ends the command before the file dialog
  script_.QueueDialog(kExportTextDialog, [](plat::Dialog& d) { d.Click(plat::kIdCancel); });
  Run(cmd::ExportText);
  EXPECT_TRUE(script_.FileRequests().empty());

  script_.QueueDialog(kExportTextDialog, [](plat::Dialog& d) {
    d.Click(1128);  // 工程信息
    d.ChooseItem(1135, 0);  // 逗号
    d.Click(plat::kIdOk);
  });
  // Given without an extension, so the file read back as "out/report.TXT" shows that the default
  // extension is appended.
  script_.QueueFiles({Path("out/report")});
  Run(cmd::ExportText);
  ASSERT_EQ(script_.FileRequests().size(), 1u);
  const plat::FileDialogRequest r = script_.FileRequests()[0];
  EXPECT_TRUE(r.save && r.confirmOverwrite);
  EXPECT_EQ(r.initialName, Path("proj.v1"));
  EXPECT_EQ(r.defaultExt, "TXT");
  EXPECT_EQ(r.filter, "文本文件 (*.TXT)|*.TXT||");

  // Mirrors the two controls touched in the dialog. The other members keep their defaults, so
  // equal bytes also mean that the untouched controls pass on choices with the same output.
  TextExportChoices chosen;
  chosen.m_ProjectInfo = 1;
  chosen.m_Separator = 0;
  // The expected bytes come from the document's own ExportReport, so this comparison checks how
  // the choices reach the export and not the report's layout. The check for a leading empty line
  // is the one that pins the layout itself.
  plat::TextFileWriter expected;
  doc.m_File.ExportReport(expected, chosen);
  EXPECT_EQ(ReadBytes(Path("out/report.TXT")), expected.Bytes());
  EXPECT_EQ(ReadBytes(Path("out/report.TXT")).substr(0, 2), "\r\n");
  EXPECT_EQ(doc.IsModified(), modified);
  EXPECT_TRUE(script_.MessageTexts().empty());
}

TEST_F(ExportTest, NdhOfAnUntitledDocumentAndAFileThatCannotBeWritten) {
  CReboundDoc& doc = Start();
  script_.QueueFiles({Path("n.NDH")});
  Run(cmd::ExportNdh);
  // Start without a file gives a document with no path, so there is no name to propose.
  EXPECT_EQ(script_.FileRequests()[0].initialName, "");
  EXPECT_EQ(script_.FileRequests()[0].filter, "文本文件 (*.NDH)|*.NDH||");
  plat::TextFileWriter expected;
  doc.m_File.ExportText(expected, 1);
  EXPECT_EQ(ReadBytes(Path("n.NDH")), expected.Bytes());

  script_.QueueFiles({folder_ + "/missing/n.NDH"});
  Run(cmd::ExportNdh);
  // The whole message list is compared, so this also shows that the successful export before it
  // was silent. The reason text is taken from strerror at run time because its wording depends on
  // the platform.
  EXPECT_EQ(script_.MessageTexts(), std::vector<std::string>{"写文本文件失败！\n" + folder_ + "/missing/n.NDH: cannot create a file in " +
                                                             folder_ + "/missing: " + std::strerror(ENOENT)});
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/missing"));
}

TEST_F(ExportTest, HtdtoolNdhOfTheSampleHoldsTheStrengthsTheWindowShows) {
  const std::string sample = Path("sample.HTD");
  // Works on a copy so that neither the tool nor the window touches the shared sample.
  std::filesystem::copy_file(SUITE_DIR "/Samples/sample.HTD", sample);
  // execute waits for the tool and returns its exit code, or a negative value if it cannot start
  // or crashes. The test stops here in those cases, since there would be no NDH text to compare.
  ASSERT_EQ(QProcess::execute(SUITE_DIR "/Tools/htdtool",
                              {"export", "ndh", QString::fromStdString(sample), QString::fromStdString(Path("s.NDH"))}),
            0);
  const std::string ndh = ReadBytes(Path("s.NDH"));
  CReboundDoc& doc = Start({sample});
  // Each line's mean rebound and strength, in tenths, are the texts of the window's grid.
  std::istringstream lines(ndh);
  std::string line;
  // The first line belongs to no area and is skipped. After it the text has one line per area,
  // component by component, so the nested loops below can read it straight through without
  // searching.
  std::getline(lines, line);
  plat::GridCtrl& grid = *Frame().GridView()->Grid();
  int compared = 0;
  for (int k = 0; k < doc.m_File.CompCount(); ++k) {
    // The grid shows one component at a time. Without this switch and the update of all views, the
    // texts compared below would still be those of the component shown before.
    doc.m_File.m_CurrentComp = k;
    doc.UpdateAllViews(nullptr);
    for (int j = 0; j < doc.m_File.m_Components[k].m_AreaCount; ++j) {
      ASSERT_TRUE(std::getline(lines, line));
      std::istringstream fields(line);
      // Extraction stops at the first field that is not a whole number, so the size check catches
      // a malformed field as well as a missing or extra one. It also has to pass before v[17] and
      // v[18] are read.
      std::vector<long> v;
      for (long x; fields >> x;) v.push_back(x);
      ASSERT_EQ(v.size(), 23u) << line;
      // Rebuilds the grid's text from whole tenths: 345 becomes "34.5", 300 becomes "30.0" and 5
      // becomes "0.5". This holds for values from zero up.
      const auto tenths = [](long t) { return plat::Format("%ld.%ld", t / 10, t % 10); };
      // Area j stands in grid row j + 1, as row 0 holds no area.
      EXPECT_EQ(tenths(v[17]), grid.GetItemText(j + 1, 18)) << line;
      const std::string strength = grid.GetItemText(j + 1, 23);
      // An empty cell is not skipped: strength[0] is then the terminating null character, and the
      // comparison below reports the cell.
      if (strength[0] == '<' || strength[0] == '>') continue;  // shown as the curve's bound
      EXPECT_EQ(tenths(v[18]), strength) << line;
      ++compared;
    }
  }
  // Guards against an empty success: if nearly all strengths were shown as bounds, the loop would
  // skip them and pass without having compared much.
  EXPECT_GT(compared, 40);
}

TEST_F(ExportTest, DatabaseReportsSuccessOnlyWhenWritten) {
  MakeDataFile(Path("p.HTD"), 3, 2);
  Start({Path("p.HTD")});
  script_.QueueFiles({Path("p.db")});
  Run(cmd::ExportDatabase);
  EXPECT_EQ(script_.FileRequests()[0].defaultExt, "db");
  EXPECT_EQ(script_.FileRequests()[0].initialName, Path("p"));
  EXPECT_EQ(script_.MessageTexts(), std::vector<std::string>{"导出到数据库文件成功！"});
  plat::db::Database db(Path("p.db"), false);
  // One row per component: the data file was made with 3.
  EXPECT_EQ(plat::db::ReadTable(db, "构件数据").rows.size(), 3u);

  // Drops the first export's messages, so that the single message expected below can come from the
  // failed export alone.
  script_.Clear();
  script_.QueueFiles({folder_ + "/missing/p.db"});
  Run(cmd::ExportDatabase);
  ASSERT_EQ(script_.MessageTexts().size(), 1u);
  // rfind with position 0 tests for a prefix. The reason that follows the fixed words is left
  // open.
  EXPECT_EQ(script_.MessageTexts()[0].rfind("  创建数据库失败！", 0), 0u);
}

TEST_F(ExportTest, TextImportDialogConvertsEveryListedFile) {
  const std::string good = Path("in/a.b.txt"), bad = Path("in/bad.txt"), other = Path("in/c.TXT");
  // The text is converted to GBK because it holds Chinese characters; the other two are plain
  // ASCII, which has the same bytes in both encodings. The leading number is the component count:
  // "1" here gives m_CompCount 1 after the import, and "0" in c.TXT gives a valid data file
  // without components. bad.txt announces one component but breaks off inside its line.
  WriteBytes(good, plat::Utf8ToGbk("1\n柱 1 侧面 0\n30 31 32 33 34 35 36 37 38 39 40 41 42 43 44 45\n"));
  WriteBytes(bad, "1\nA 1 x");
  WriteBytes(other, "0\n");
  CReboundDoc& doc = Start();
  const auto before = doc.m_File.m_Components.size();
  EXPECT_TRUE(State(cmd::ImportText).enabled);
  script_.QueueDialog(kImportTextDialog, [&](plat::Dialog& d) {
    d.Click(plat::kIdOk);  // nothing listed: the dialog stays
    EXPECT_FALSE(d.IsEnded());
    // The handler runs while the dialog is open, so each choice of files is queued just before the
    // click that opens the file dialog.
    script_.QueueFiles({good, bad});
    d.Click(1101);
    script_.QueueFiles({good});
    d.Click(1101);
    EXPECT_EQ(d.ListCount(1000), 3);  // a path may stand twice
    auto* list = d.ItemAs<QListWidget>(1000);
    script_.QueueAnswer(plat::Answer::No);
    // Emitting the list's signal stands in for a real double click. Answering No keeps all 3
    // entries; Yes below clears the whole list, not just the entry clicked.
    emit list->itemDoubleClicked(list->item(0));
    EXPECT_EQ(d.ListCount(1000), 3);
    script_.QueueAnswer(plat::Answer::Yes);
    emit list->itemDoubleClicked(list->item(0));
    EXPECT_EQ(d.ListCount(1000), 0);
    // The bad file comes first, so the two data files written afterwards show that one failure
    // does not end the run.
    script_.QueueFiles({bad, good, other});
    d.Click(1101);
    d.Click(plat::kIdOk);
    EXPECT_TRUE(d.IsEnded());
  });
  Run(cmd::ImportText);
  const auto texts = script_.MessageTexts();
  // One refusal of the empty list, two questions about clearing it, one format error for bad.txt
  // and one closing summary make 5.
  ASSERT_EQ(texts.size(), 5u);
  EXPECT_EQ(texts[0], "请先选择待导入的数据文件！");
  EXPECT_EQ(texts[1], "确实要清除列表吗?");
  EXPECT_EQ(texts[2], "确实要清除列表吗?");
  EXPECT_NE(texts[3].find("文本文件格式不正确！"), std::string::npos);
  // at the end: what was written and what failed
  EXPECT_EQ(texts[4], "已写入数据文件：\n" + Path("in/a.b.HTD") + "\n" + Path("in/c.HTD") + "\n\n导入失败的文本文件：\n" + bad);
  EXPECT_FALSE(std::filesystem::exists(Path("in/bad.HTD")));
  CHTFile f;
  f.Load(Path("in/a.b.HTD"));
  EXPECT_EQ(f.m_Header.m_CompCount, 1);
  f.Load(Path("in/c.HTD"));
  EXPECT_EQ(f.m_Header.m_CompCount, 0);
  // the open document is not touched
  EXPECT_EQ(doc.m_File.m_Components.size(), before);
  EXPECT_FALSE(doc.IsModified());
}

TEST_F(ExportTest, TextImportDialogAsksBeforeItReplacesADataFile) {
  const std::string dup = Path("dup.TXT"), other = Path("new.TXT");
  WriteBytes(dup, plat::Utf8ToGbk("1\n柱 1 侧面 0\n30 31 32 33 34 35 36 37 38 39 40 41 42 43 44 45\n"));
  WriteBytes(other, "0\n");
  MakeDataFile(Path("dup.HTD"), 5, 2);
  // Loads the file from disk at each call, so the count tells which version stands there: 5 for
  // the one made above, 1 for the imported text.
  const auto components = [&] {
    CHTFile f;
    f.Load(Path("dup.HTD"));
    return f.m_Header.m_CompCount;
  };
  Start();
  // No has to come first: it leaves dup.HTD with its 5 components, so the Yes round starts from
  // the same state. After a Yes the old file would be gone.
  for (const plat::Answer answer : {plat::Answer::No, plat::Answer::Yes}) {
    script_.Clear();
    // The No round writes new.HTD too. Left in place, it would raise a second question in the Yes
    // round, for which no answer is queued.
    std::filesystem::remove(Path("new.HTD"));
    script_.QueueDialog(kImportTextDialog, [&](plat::Dialog& d) {
      script_.QueueFiles({dup, other});
      d.Click(1101);
      script_.QueueAnswer(answer);
      d.Click(plat::kIdOk);
    });
    Run(cmd::ImportText);
    const auto texts = script_.MessageTexts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "数据文件已存在，是否替换？\n" + Path("dup.HTD"));
    // The message texts carry no buttons or icon, so the matching event is looked up for them. The
    // check above has already shown that such a message exists.
    for (const auto& e : script_.Events())
      if (e.kind == plat::ScriptedPrompts::Kind::Message && e.text == texts[0]) {
        EXPECT_EQ(e.message.buttons, plat::Buttons::YesNo);
        EXPECT_EQ(e.message.icon, plat::Icon::Question);
      }
    if (answer == plat::Answer::No) {
      EXPECT_EQ(components(), 5);
      // No skips that one file and the run goes on to new.TXT. The kept file is listed under a
      // heading of its own, apart from failed imports.
      EXPECT_EQ(texts[1], "已写入数据文件：\n" + Path("new.HTD") + "\n\n未替换的已有数据文件：\n" + Path("dup.HTD"));
    } else {
      EXPECT_EQ(components(), 1);
      EXPECT_EQ(texts[1], "已写入数据文件：\n" + Path("dup.HTD") + "\n" + Path("new.HTD"));
    }
    EXPECT_TRUE(std::filesystem::exists(Path("new.HTD")));
  }
}

// A text converted onto the open project's own file is asked for first,
// saying the window will open that file again; 是 writes it and the window
// shows it, so a later save keeps the import. The same holds for the file
// the project will be saved to before it stands on disk.
TEST_F(ExportTest, TextImportOntoTheOpenProjectsFileReloadsTheWindow) {
  const std::string data = Path("p.HTD"), text = Path("p.txt");
  MakeDataFile(data, 5, 2);
  WriteBytes(text, plat::Utf8ToGbk("1\n柱 1 侧面 0\n30 31 32 33 34 35 36 37 38 39 40 41 42 43 44 45\n"));
  CReboundDoc& doc = Start({data});
  // The question's last clause, about losing unsaved changes, depends on this flag. The saved
  // project at the end of this test gets the question without it.
  ASSERT_TRUE(doc.IsModified());  // opening computed the project
  const std::string question =
      "数据文件是当前打开的工程，是否替换？替换后窗口将重新打开该文件，当前工程未保存的修改将丢失。\n" + data;
  const auto import = [&](plat::Answer answer) {
    script_.Clear();
    script_.QueueDialog(kImportTextDialog, [&](plat::Dialog& d) {
      script_.QueueFiles({text});
      d.Click(1101);
      script_.QueueAnswer(answer);
      d.Click(plat::kIdOk);
    });
    Run(cmd::ImportText);
  };
  import(plat::Answer::No);
  EXPECT_EQ(script_.MessageTexts(),
            (std::vector<std::string>{question, "没有写入数据文件。\n\n未替换的已有数据文件：\n" + data}));
  // After No, both the document in memory and the file on disk must still have their 5 components.
  EXPECT_EQ(doc.m_File.m_Header.m_CompCount, 5);
  CHTFile f;
  f.Load(data);
  EXPECT_EQ(f.m_Header.m_CompCount, 5);

  import(plat::Answer::Yes);
  EXPECT_EQ(script_.MessageTexts(), (std::vector<std::string>{question, "已写入数据文件：\n" + data}));
  EXPECT_EQ(doc.m_File.m_Header.m_CompCount, 1);
  EXPECT_EQ(plat::GetFieldUtf8(doc.m_File.m_Components.at(0).m_Name), "柱");
  EXPECT_EQ(doc.GetPathName(), data);
  // This save would write the old 5 components over the import if the window still held them.
  // Finding 1 in the file afterwards shows that the document had really been reloaded.
  ASSERT_TRUE(Run(cmd::FileSave));
  f.Load(data);
  EXPECT_EQ(f.m_Header.m_CompCount, 1);

  // A new project given its path, before its file stands on disk.
  Run(cmd::FileNew);
  const std::string later = Path("q.HTD");
  script_.QueueFiles({later});
  ASSERT_TRUE(Run(cmd::FileSaveAs));
  // Saving gave the document its path and cleared its changes. Removing the file leaves a path
  // that only the document knows, so a check for an existing file alone would not lead to the
  // question.
  std::filesystem::remove(later);
  WriteBytes(Path("q.txt"), plat::Utf8ToGbk("0\n"));
  script_.Clear();
  script_.QueueDialog(kImportTextDialog, [&](plat::Dialog& d) {
    script_.QueueFiles({Path("q.txt")});
    d.Click(1101);
    script_.QueueAnswer(plat::Answer::No);
    d.Click(plat::kIdOk);
  });
  Run(cmd::ImportText);
  ASSERT_FALSE(script_.MessageTexts().empty());
  EXPECT_EQ(script_.MessageTexts()[0], "数据文件是当前打开的工程，是否替换？替换后窗口将重新打开该文件。\n" + later);
  EXPECT_FALSE(std::filesystem::exists(later));
}

// A data file whose name differs from the import's target only in case is
// that target: an existing "d.htd" is asked for and replaced (no "d.HTD"
// beside it), and the open project's "C002.htd", not yet on disk, is the
// open project's file.
TEST_F(ExportTest, TextImportTargetsTheDataFileOfItsNameInAnyCase) {
  const std::string text = plat::Utf8ToGbk("1\n柱 1 侧面 0\n30 31 32 33 34 35 36 37 38 39 40 41 42 43 44 45\n");
  WriteBytes(Path("d.txt"), text);
  WriteBytes(Path("C002.txt"), text);
  MakeDataFile(Path("d.htd"), 5, 2);
  fixture::OldRecord r;
  WriteBytes(Path("C002.HT"), fixture::HtFile({r}));
  CReboundDoc& doc = Start({Path("C002.HT")});
  // The older file is opened under a data file name with a lower-case extension, while the import
  // would by itself form "C002.HTD". The rest of the test depends on that difference.
  ASSERT_EQ(doc.GetPathName(), Path("C002.htd"));
  script_.Clear();
  script_.QueueDialog(kImportTextDialog, [&](plat::Dialog& d) {
    script_.QueueFiles({Path("d.txt"), Path("C002.txt")});
    d.Click(1101);
    // One Yes for each target, used in list order: first the existing d.htd, then the open
    // project's C002.htd.
    script_.QueueAnswer(plat::Answer::Yes);
    script_.QueueAnswer(plat::Answer::Yes);
    d.Click(plat::kIdOk);
  });
  Run(cmd::ImportText);
  EXPECT_EQ(script_.MessageTexts(),
            (std::vector<std::string>{
                "数据文件已存在，是否替换？\n" + Path("d.htd"),
                "数据文件是当前打开的工程，是否替换？替换后窗口将重新打开该文件，当前工程未保存的修改将丢失。\n" +
                    Path("C002.htd"),
                "已写入数据文件：\n" + Path("d.htd") + "\n" + Path("C002.htd")}));
  // This tells the two spellings apart only on a file system that distinguishes case.
  for (const char* other : {"d.HTD", "C002.HTD"}) EXPECT_FALSE(std::filesystem::exists(Path(other))) << other;
  CHTFile f;
  f.Load(Path("d.htd"));
  EXPECT_EQ(f.m_Header.m_CompCount, 1);
  EXPECT_EQ(doc.GetPathName(), Path("C002.htd"));
  EXPECT_EQ(plat::GetFieldUtf8(doc.m_File.m_Components.at(0).m_Name), "柱");
}

}  // namespace
