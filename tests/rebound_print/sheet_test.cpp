// The print settings sheet "打印设置": its pages, "恢复缺省" and the bytes
// it writes to printset.ini; the Print and Print Preview commands.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QFontDialog>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "PrintFixture.h"
#include "PrintSheet.h"
#include "ReboundFixture.h"
#include "print/PrintDialogs.h"
#include "text/GbkText.h"

namespace {

// Each test drives the real commands through a script. What a modal window should do is queued
// first, then the command runs and opens that window. Afterwards the test checks the record in the
// document, the bytes on disk and the message texts the script collected.
class PrintSheetTest : public ReboundTest {
 protected:
  // Runs 打印设置 with a step on the sheet.
  void RunSheet(const std::function<void(CPropSheet&)>& step) {
    // The step is queued before the command because Run returns only after the sheet has closed,
    // so the step has to act from inside it. The cast relies on dlg::PrintSheet being opened as a
    // CPropSheet. A failed ASSERT here leaves only RunSheet; the calling test goes on.
    script_.QueueDialog(dlg::PrintSheet, [step](plat::Dialog& d) { step(static_cast<CPropSheet&>(d)); });
    ASSERT_TRUE(Run(cmd::PrintSettings));
  }
  std::string StoredBytes() { return ReadBytes(Doc().m_strPrintSetPath); }
  // The raw memory of the record, for comparing with the file byte for byte. Padding would count
  // too, so compared records must agree in every byte, not just field by field.
  static std::string Bytes(const PrintSetInfo& s) { return std::string(reinterpret_cast<const char*>(&s), sizeof s); }
};

}  // namespace

TEST_F(PrintSheetTest, OkWithoutChangesWritesTheDefaultsAndCancelWritesNothing) {
  Start();
  // Cancel has to come first: once OK has written the file, its absence could no longer be tested.
  RunSheet([](CPropSheet& s) { s.Click(plat::kIdCancel); });
  EXPECT_FALSE(QFile::exists(QString::fromStdString(Doc().m_strPrintSetPath)));
  RunSheet([](CPropSheet& s) {
    // The sheet opens on 常规 without an Apply button, 恢复缺省 at the tab control's edge.
    EXPECT_EQ(s.GetActiveIndex(), 0);
    EXPECT_FALSE(s.IsItemVisible(plat::PropertySheet::kApplyId));
    EXPECT_TRUE(s.IsItemVisible(CPropSheet::kRestoreId));
    EXPECT_EQ(s.GetItemText(CPropSheet::kRestoreId), "恢复缺省");
    EXPECT_EQ(s.m_Page1.GetItemText(1176), "5");
    EXPECT_EQ(s.m_Page1.ComboGetSel(1183), 0);
    // With paper kind 0 the width field is closed, since the kind fixes the size. Only the custom
    // kind opens it.
    EXPECT_FALSE(s.m_Page1.IsItemEnabled(1160));
    EXPECT_TRUE(s.m_Page1.IsItemEnabled(1167));
    s.Click(plat::kIdOk);
  });
  // Fields go from the record into the controls and back on OK, so an untouched sheet must give
  // exactly a default PrintSetInfo.
  EXPECT_EQ(StoredBytes(), Bytes(PrintSetInfo{}));
  EXPECT_TRUE(script_.Unexpected().empty());
}

TEST_F(PrintSheetTest, RestoreDefaultsStoresTheSheetsOwnDefaults) {
  Start();
  PrintSetInfo& record = Doc().m_PrintSet;
  record.m_MarginTop = 30;
  record.m_PrintCalc = 1;
  // One project name is emptied so that a full list after the restore proves the names were
  // refilled and not merely left alone.
  plat::SetFieldUtf8(record.m_ProjectItems[0], "");
  // The answers are used in order: No for the first click on 恢复缺省, Yes for the second.
  script_.QueueAnswer(plat::Answer::No);
  script_.QueueAnswer(plat::Answer::Yes);
  RunSheet([](CPropSheet& s) {
    s.SetActivePage(1);
    s.Click(CPropSheet::kRestoreId);  // No: nothing happens
    EXPECT_EQ(s.m_Page1.GetItemText(1176), "30");
    s.Click(CPropSheet::kRestoreId);
    EXPECT_EQ(s.GetActiveIndex(), 1);  // back on the page that was active
    EXPECT_EQ(s.m_Page1.GetItemText(1176), "5");
    EXPECT_EQ(s.m_Page3.ListCount(1195), kProjectItemCount);
    s.Click(plat::kIdOk);
  });
  EXPECT_EQ(script_.MessageTexts(),
            (std::vector<std::string>(2, "确实要将所有打印参数恢复为缺省值吗?")));
  // The restored values are not those of a fresh PrintSetInfo: all three fonts get height 22, and
  // the header text has a narrower gap between its two labels. The expected record therefore
  // starts from the struct's defaults and changes just these fields.
  PrintSetInfo expected;
  for (FontRecord* f : {&expected.m_BodyFont, &expected.m_HeaderFooterFont, &expected.m_TableHeaderFont})
    f->m_Height = 22;
  plat::SetFieldUtf8(expected.m_HeaderText, "工程名称：        检测单位：");
  const std::string stored = StoredBytes();
  // The file is the bare record with no header, so its size pins the layout. Adding or resizing a
  // field changes it, and files already written would no longer match.
  ASSERT_EQ(stored.size(), 1476u);
  EXPECT_EQ(stored, Bytes(expected));
  // OK must update the record in memory as well as the file.
  EXPECT_EQ(Bytes(record), Bytes(expected));
}

// A page that was not opened must not write its controls back on OK. The header and component
// fields get values that differ from the defaults, so an overwrite from an unopened page would
// show.
TEST_F(PrintSheetTest, PagesNeverShownKeepTheirFields) {
  Start();
  PrintSetInfo& record = Doc().m_PrintSet;
  plat::SetFieldUtf8(record.m_HeaderText, "自定页眉");
  record.m_HeaderFooterFont.m_Height = 30;
  // Just the first slot is filled. If the unopened list page wrote back a default list, slot 1
  // would no longer be empty.
  std::memset(record.m_ComponentItems, 0, sizeof record.m_ComponentItems);
  plat::SetFieldUtf8(record.m_ComponentItems[0], "率定值");
  RunSheet([](CPropSheet& s) {
    s.m_Page1.TypeText(1176, "7");
    s.Click(plat::kIdOk);
  });
  EXPECT_EQ(record.m_MarginTop, 7);
  EXPECT_EQ(plat::GetFieldUtf8(record.m_HeaderText), "自定页眉");
  EXPECT_EQ(record.m_HeaderFooterFont.m_Height, 30);
  EXPECT_EQ(plat::GetFieldUtf8(record.m_ComponentItems[0]), "率定值");
  EXPECT_EQ(record.m_ComponentItems[1][0], 0);
  EXPECT_EQ(StoredBytes(), Bytes(record));
}

TEST_F(PrintSheetTest, GeneralPagePaperChecksAndRanges) {
  Start();
  RunSheet([this](CPropSheet& s) {
    CPropCG1& p = s.m_Page1;
    p.ChooseItem(1183, 1);  // B5
    EXPECT_EQ(p.GetItemText(1160), "176");
    EXPECT_EQ(p.GetItemText(1161), "250");
    EXPECT_FALSE(p.IsItemEnabled(1160));
    p.ChooseItem(1183, 2);  // 自定义 keeps the size and opens it
    EXPECT_EQ(p.GetItemText(1160), "176");
    EXPECT_TRUE(p.IsItemEnabled(1161));
    p.TypeText(1161, "260");
    // 1175 stands for the four boxes together: clicking it checks them all, and it follows them
    // when they change one by one.
    p.Click(1175);  // 全选
    for (int id : {1174, 1166, 1167, 1164}) EXPECT_EQ(p.GetCheck(id), 1) << id;
    EXPECT_TRUE(p.IsItemEnabled(1167));
    // 1167 depends on 1166. Turning 1166 off clears and disables 1167, and 1175 drops out because
    // the four are no longer all checked.
    p.Click(1166);  // 单构件各测区回弹记录表 off
    EXPECT_EQ(p.GetCheck(1167), 0);
    EXPECT_FALSE(p.IsItemEnabled(1167));
    EXPECT_EQ(p.GetCheck(1175), 0);
    // Turning 1166 on again enables 1167 but does not check it. It takes a click of its own before
    // 1175 comes back.
    p.Click(1166);
    EXPECT_TRUE(p.IsItemEnabled(1167));
    p.Click(1167);
    EXPECT_EQ(p.GetCheck(1175), 1);
    p.Click(1158);  // 横向
    // A margin, gutter or row height out of range keeps the sheet open.
    for (int id : {1176, 1180, 1182}) {
      const std::string was = p.GetItemText(id);
      p.TypeText(id, id == 1182 ? "1" : "51");
      s.Click(plat::kIdOk);
      EXPECT_FALSE(s.IsEnded()) << id;
      p.TypeText(id, was);
    }
    EXPECT_EQ(script_.MessageTexts(),
              (std::vector<std::string>{"请输入一个介于 2 和 50 之间的整数。", "请输入一个介于 2 和 50 之间的整数。",
                                        "请输入一个介于 2 和 50 之间的整数。"}));
    s.Click(plat::kIdOk);
    EXPECT_TRUE(s.IsEnded());
  });
  const PrintSetInfo& r = Doc().m_PrintSet;
  EXPECT_EQ(r.m_PaperKind, 2);
  EXPECT_EQ(r.m_PaperWidth, 176);
  // The height was typed by hand, while the width 176 was carried over from B5 when the kind
  // changed to custom.
  EXPECT_EQ(r.m_PaperHeight, 260);
  EXPECT_EQ(r.m_Landscape, 1);
  EXPECT_EQ(r.m_PrintAll, 1);
  EXPECT_EQ(r.m_PrintCalc, 1);
}

TEST_F(PrintSheetTest, HeaderFooterPageEnablesAndCutsLongTexts) {
  Start();
  RunSheet([](CPropSheet& s) {
    // The page has to be activated, because pages that were not shown keep their old fields on OK.
    ASSERT_TRUE(s.SetActivePage(1));
    CPropYM1& p = s.m_Page2;
    EXPECT_EQ(p.GetItemText(1192), "工程名称：             检测单位：");
    p.Click(1169);  // 打印页眉 off
    for (int id : {1156, 1190, 1192}) EXPECT_FALSE(p.IsItemEnabled(id)) << id;
    // The footer controls follow 1170, not the header box, so 1193 stays enabled here.
    EXPECT_TRUE(p.IsItemEnabled(1193));
    p.Click(1170);
    p.Click(1185);
    for (int id : {1186, 1187, 1188, 1072, 1159, 1193}) EXPECT_FALSE(p.IsItemEnabled(id)) << id;
    p.Click(1170);
    EXPECT_TRUE(p.IsItemEnabled(1193));
    // 60 ideographs: 120 bytes, cut to 49 ideographs (98 bytes) before the 99th byte.
    std::string longText;
    for (int i = 0; i < 60; ++i) longText += "测";
    p.TypeText(1076, longText);
    // A second click undoes the first one on 1185, so the number field 1188 is in use again and
    // its range is checked.
    p.Click(1185);
    p.TypeText(1188, "0");
    s.Click(plat::kIdOk);
    EXPECT_FALSE(s.IsEnded());
    // The range includes its ends: 0 is refused and 100 is accepted.
    p.TypeText(1188, "100");
    s.Click(plat::kIdOk);
  });
  const PrintSetInfo& r = Doc().m_PrintSet;
  // 1169 was clicked once and 1170 twice, so the header ends off and the footer on.
  EXPECT_EQ(r.m_PrintHeader, 0);
  EXPECT_EQ(r.m_PrintFooter, 1);
  EXPECT_EQ(r.m_FirstPageNo, 100);
  // GetField gives the stored GBK bytes, two for each ideograph: 49 × 2 = 98. As UTF-8 the same
  // text would be 147 bytes.
  EXPECT_EQ(plat::GetField(r.m_FooterText).size(), 98u);
  EXPECT_EQ(script_.MessageTexts(), (std::vector<std::string>{"请输入一个介于 1 和 100 之间的整数。"}));
}

TEST_F(PrintSheetTest, ItemListsAddRemoveMoveAndClear) {
  Start();
  RunSheet([this](CPropSheet& s) {
    ASSERT_TRUE(s.SetActivePage(2));
    CPropBT1& p = s.m_Page3;
    EXPECT_EQ(p.ListCount(1195), kProjectItemCount);
    // Control ids are unique only within a page: 1166 and 1167 are check boxes on the first page
    // and list buttons here.
    for (int id : {1163, 1196, 1165, 1166, 1171, 1169, 1173, 1174}) EXPECT_FALSE(p.IsItemEnabled(id)) << id;
    // Nothing selected: the messages.
    p.EnableItem(1163, true);
    p.Click(1163);
    p.EnableItem(1196, true);
    p.Click(1196);
    EXPECT_EQ(script_.MessageTexts(),
              (std::vector<std::string>{"请选择要打印的表头项", "请选择要移除的表头项"}));
    // A name already chosen is not added twice.
    p.ChooseItem(1194, 3);
    EXPECT_TRUE(p.IsItemEnabled(1163));
    p.Click(1163);
    EXPECT_EQ(p.ListCount(1195), kProjectItemCount);
    // 上移 on the first name does nothing; 下移 moves it and keeps it selected.
    p.ChooseItem(1195, 0);
    EXPECT_TRUE(p.IsItemEnabled(1165));
    p.Click(1165);
    EXPECT_EQ(p.ListText(1195, 0), "工程名称");
    p.Click(1166);
    EXPECT_EQ(p.ListText(1195, 1), "工程名称");
    EXPECT_EQ(p.ListSelection(1195), std::vector<int>{1});
    // Components: clear, then add two by selection and one by double-click.
    p.Click(1175);
    EXPECT_EQ(p.ListCount(1002), 0);
    // Two names are selected together and go in with one click.
    p.ChooseItem(1003, 17);
    p.ListSetSel(1003, 2);
    p.Click(1171);
    // Index 0 is added last and ends in the third slot below, so the stored order follows the
    // adding, not the order of the source list.
    p.ChooseItem(1003, 0);
    p.Click(1171);
    EXPECT_EQ(p.ListCount(1002), 3);
    // Project names all removed.
    p.Click(1167);
    s.Click(plat::kIdOk);
  });
  const PrintSetInfo& r = Doc().m_PrintSet;
  // An emptied list is stored as empty slots; it does not fall back to the default names.
  for (const auto& slot : r.m_ProjectItems) EXPECT_EQ(slot[0], 0);
  EXPECT_EQ(plat::GetFieldUtf8(r.m_ComponentItems[0]), "平均碳化");
  EXPECT_EQ(plat::GetFieldUtf8(r.m_ComponentItems[1]), "率定值");
  EXPECT_EQ(plat::GetFieldUtf8(r.m_ComponentItems[2]), "构件名称");
  EXPECT_EQ(r.m_ComponentItems[3][0], 0);
}

TEST_F(PrintSheetTest, FontButtonTakesTheChosenFont) {
  Start();
  // Windows are answered in the order queued: the first font dialog is accepted, the second is
  // cancelled.
  script_.QueueWindow([](QDialog& w) {
    auto* d = qobject_cast<QFontDialog*>(&w);
    EXPECT_NE(d, nullptr);
    QFont f(QStringLiteral("Noto Sans CJK SC"));
    f.setPointSize(12);
    f.setBold(true);
    d->setCurrentFont(f);
    return int(QDialog::Accepted);
  });
  script_.QueueWindow([](QDialog&) { return int(QDialog::Rejected); });
  RunSheet([](CPropSheet& s) {
    s.m_Page1.Click(1162);
    EXPECT_EQ(s.m_Page1.GetItemText(1159), "Noto Sans CJK SC");
    ASSERT_TRUE(s.SetActivePage(2));
    s.m_Page3.Click(1193);  // cancelled: unchanged
    EXPECT_EQ(s.m_Page3.GetItemText(1072), "宋体");
    s.Click(plat::kIdOk);
  });
  const PrintSetInfo& r = Doc().m_PrintSet;
  // The face name is kept twice, on its own and inside the font record, and both must change
  // together.
  EXPECT_EQ(plat::GetFieldUtf8(r.m_BodyFace), "Noto Sans CJK SC");
  EXPECT_EQ(plat::GetFieldUtf8(r.m_BodyFont.m_FaceName), "Noto Sans CJK SC");
  // Heights follow the Windows convention: 12 points at 96 dpi are 12 × 96 / 72 = 16 pixels, and
  // the minus sign means character height, not cell height. A weight of 700 is bold.
  EXPECT_EQ(r.m_BodyFont.m_Height, -16);
  EXPECT_EQ(r.m_BodyFont.m_Weight, 700);
  EXPECT_EQ(r.m_TableHeaderFont.m_Height, 18);
}

TEST_F(PrintSheetTest, AFileThatCannotBeWrittenIsReported) {
  Start();
  // A folder where the file should be.
  QDir().mkpath(QString::fromStdString(Doc().m_strPrintSetPath + "/x"));
  RunSheet([](CPropSheet& s) {
    s.m_Page1.TypeText(1177, "9");
    s.Click(plat::kIdOk);
  });
  // The new margin stays in the record even though saving failed, so the user's input is not lost
  // for this session.
  EXPECT_EQ(Doc().m_PrintSet.m_MarginBottom, 9);
  EXPECT_EQ(script_.MessageTexts(), (std::vector<std::string>{"保存文件失败！\ncannot replace " +
                                                               Doc().m_strPrintSetPath + ": " + std::strerror(EISDIR)}));
}

// A signature bitmap that is there but cannot be used (larger than a bitmap
// is read, not a bitmap) is left out of the pages and told before them, once
// a print, with the file and the cause; a missing one says nothing.
TEST_F(PrintSheetTest, ASignatureThatCannotBeUsedIsToldAndLeftOut) {
  Start();
  const std::string large = folder_ + "/Tools/检测.bmp", noise = folder_ + "/Tools/计算.bmp";
  WriteBytes(large, "BM");
  // Only the length grows, to 1 GiB, which puts the file over the size limit named in the expected
  // message.
  ASSERT_EQ(::truncate(large.c_str(), static_cast<off_t>(std::uint64_t{1} << 30)), 0);  // sparse: no disk space
  WriteBytes(noise, "no bitmap");
  std::remove((folder_ + "/Tools/审核.bmp").c_str());
  script_.QueueWindow([](QDialog&) { return int(QDialog::Rejected); });
  script_.Clear();
  ASSERT_TRUE(Run(cmd::FilePrintPreview));
  // One message for each unusable file, the oversized one first. The removed 审核.bmp adds none.
  EXPECT_EQ(script_.MessageTexts(),
            (std::vector<std::string>{"签名位图无法使用，打印时略去。\ncannot read " + large + ": larger than " +
                                          std::to_string(plat::kBitmapMaxBytes) + " bytes",
                                      "签名位图无法使用，打印时略去。\n" + noise + ": not a bitmap that can be read"}));
  std::remove(large.c_str());
}

TEST_F(PrintSheetTest, PreviewAndPrintRunTheReportOnTheChosenPrinter) {
  Start();
  const std::string data = Path("proj.HTD");
  CHTFile f = MakeProject(4, 12);
  f.Store(data);
  script_.QueueFiles({data});
  ASSERT_TRUE(Run(cmd::FileOpen));
  Doc().m_PrintSet.m_Landscape = 1;
  // A second report with the same file and settings gives a page count that does not depend on the
  // preview window.
  CReboundReport report(Doc().m_File, Doc().m_PrintSet, false);
  int previewPages = 0;
  script_.QueueWindow([&](QDialog& w) {
    auto* preview = w.findChild<QPrintPreviewWidget*>();
    EXPECT_NE(preview, nullptr);
    // EXPECT does not stop the lambda, and ASSERT cannot be used in one that returns a value, so
    // the pointer is tested again before use.
    if (preview) {
      // The preview lays out its pages only when it is updated, so the count is read after forcing
      // that.
      preview->updatePreview();
      previewPages = preview->pageCount();
    }
    return int(QDialog::Rejected);
  });
  ASSERT_TRUE(Run(cmd::FilePrintPreview));
  QPrinter& printer = plat::DefaultPrinter();
  EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
  // The count is taken after the preview, when the shared printer already has the landscape
  // layout. Counting earlier could use another page size.
  EXPECT_EQ(previewPages, plat::CountPages(report, printer));
  EXPECT_GT(previewPages, 1);

  const std::string pdf = Path("printed.pdf");
  script_.QueueWindow([&](QDialog& w) {
    auto* dialog = qobject_cast<QPrintDialog*>(&w);
    EXPECT_NE(dialog, nullptr);
    // The output goes to a PDF so that the text of each printed page can be read back.
    dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
    dialog->printer()->setOutputFileName(QString::fromStdString(pdf));
    return int(QDialog::Accepted);
  });
  ASSERT_TRUE(Run(cmd::FilePrint));
  const auto pages = PdfPages(pdf);
  ASSERT_EQ(static_cast<int>(pages.size()), previewPages);
  EXPECT_EQ(Count(pages[0], "工程名称"), 2);  // header text and project block
  EXPECT_EQ(Count(pages[1], "回弹法检测混凝土抗压强度原始记录"), 1);

  // Nothing chosen to print: a message, no window.
  Doc().m_PrintSet.m_PrintSummary = Doc().m_PrintSet.m_PrintRecord = 0;
  // Earlier messages are dropped so that the list below holds just one from each command. No
  // window is queued, so one that opened would show up as unexpected.
  script_.Clear();
  ASSERT_TRUE(Run(cmd::FilePrint));
  ASSERT_TRUE(Run(cmd::FilePrintPreview));
  EXPECT_EQ(script_.MessageTexts(), (std::vector<std::string>(2, "没有可打印的内容！")));
  EXPECT_TRUE(script_.Unexpected().empty());
}

// Printed to a PDF file, the report is proposed beside the project under its
// name, in the print dialog and in the preview's: a user who prints to a file
// at once finds it next to the data file.
TEST_F(PrintSheetTest, ThePdfFileStartsInTheProjectsFolder) {
  Start();
  const std::string data = Path("项目/工程.HTD");
  MakeProject(2, 3).Store(data);
  script_.QueueFiles({data});
  ASSERT_TRUE(Run(cmd::FileOpen));
  const std::string pdf = Path("项目/工程.pdf");
  std::string proposed;
  script_.QueueWindow([&](QDialog& w) {
    auto* name = w.findChild<QLineEdit*>(QStringLiteral("filename"));
    auto* printers = w.findChild<QComboBox*>(QStringLiteral("printers"));
    auto* buttons = w.findChild<QDialogButtonBox*>();
    EXPECT_TRUE(name && printers && buttons);
    if (!name || !printers || !buttons) return int(QDialog::Rejected);
    proposed = name->text().toStdString();
    // The PDF entry is the last one in the printer list, after any real printers.
    printers->setCurrentIndex(printers->count() - 1);  // 打印到文件 (PDF)
    // A real click on OK runs the dialog's own acceptance. Its result is then returned as it
    // stands, so a refusal by the dialog would not be hidden.
    QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    return w.result();
  });
  ASSERT_TRUE(Run(cmd::FilePrint));
  EXPECT_EQ(proposed, pdf);
  EXPECT_TRUE(QFile::exists(QString::fromStdString(pdf)));
  EXPECT_FALSE(PdfPages(pdf).empty());

  // The preview's print button opens a print dialog that proposes the same file.
  plat::DefaultPrinter().setOutputFileName({});
  std::string previewProposed;
  script_.QueueWindow([&](QDialog& w) {
    QAction* print = nullptr;
    for (QAction* a : w.findChildren<QAction*>())
      if (a->text() == QStringLiteral("Print")) print = a;
    EXPECT_NE(print, nullptr);
    if (!print) return int(QDialog::Rejected);
    // trigger() blocks while the print dialog is open, so the code that handles the dialog is
    // queued first and runs inside the dialog's event loop. Capturing locals by reference works
    // because trigger() returns only after that dialog has closed.
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
      EXPECT_NE(dialog, nullptr);
      if (!dialog) return;
      if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("filename")))
        previewProposed = name->text().toStdString();
      // Rejecting closes the inner dialog without printing and lets trigger() return.
      dialog->reject();
    });
    print->trigger();
    return int(QDialog::Rejected);
  });
  ASSERT_TRUE(Run(cmd::FilePrintPreview));
  EXPECT_EQ(previewProposed, pdf);
  EXPECT_TRUE(script_.Unexpected().empty());
}
