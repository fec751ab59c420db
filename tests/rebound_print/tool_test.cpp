// `htdtool print` and the glyphs of a printed page.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRawFont>
#include <QSet>
#include <sys/wait.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include "../platform/RunCommand.h"
#include "PrintFixture.h"
#include "print/DrawContext.h"
#include "text/GbkText.h"

namespace {

struct ToolRun {
  int code;
  std::string err;
};

ToolRun Htdtool(const QStringList& args) {
  QProcess p;
  p.start(QString::fromStdString(std::string(SUITE_DIR) + "/Tools/htdtool"), args);
  p.waitForFinished(120000);
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardError().toStdString()};
}

QString Q(const std::string& s) { return QString::fromStdString(s); }

void WriteSettings(const std::string& path, const PrintSetInfo& s) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(&s), sizeof s);
}

std::string Tool(const char* program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(60000);
  return p.readAllStandardOutput().toStdString();
}

}  // namespace

TEST(HtdtoolPrint, WritesTheReportWithTheSettingsOfTheRecord) {
  const std::string data = TempPath("tool.HTD"), pdf = TempPath("tool.pdf");
  CHTFile f = MakeProject(3, 12);
  f.Store(data);
  ASSERT_EQ(Htdtool({"print", Q(data), Q(pdf)}).code, 0);
  auto pages = PdfPages(pdf);
  CReboundReport same(f, PrintSetInfo{}, false);
  EXPECT_EQ(pages.size(), PrintPages(same, TempPath("same.pdf")).size());
  ASSERT_GE(pages.size(), 3u);
  EXPECT_EQ(Count(pages[0], "换算强度平均值"), 1);
  EXPECT_NE(Tool("pdfinfo", {Q(pdf)}).find("595 x 842 pts (A4)"), std::string::npos);

  // Landscape with the calculation table, from a settings file.
  PrintSetInfo s;
  s.m_Landscape = 1;
  s.m_PrintCalc = 1;
  s.m_PaperKind = 1;
  const std::string ini = TempPath("printset.ini");
  WriteSettings(ini, s);
  ASSERT_EQ(Htdtool({"print", Q(data), Q(pdf), "--settings", Q(ini), "--outliers"}).code, 0);
  pages = PdfPages(pdf);
  ASSERT_GE(pages.size(), 7u);
  EXPECT_EQ(Count(pages[1], "回弹法检测混凝土抗压强度原始记录"), 1);
  EXPECT_NE(Tool("pdfinfo", {Q(pdf)}).find("709 x 499 pts"), std::string::npos);

  // A settings file that cannot be read leaves the defaults, with a note.
  const ToolRun missing = Htdtool({"print", Q(data), Q(pdf), "--settings", Q(TempPath("none.ini"))});
  EXPECT_EQ(missing.code, 0);
  EXPECT_NE(missing.err.find("default print settings"), std::string::npos);
  EXPECT_EQ(PdfPages(pdf).size(), PdfPages(TempPath("same.pdf")).size());

  // So does one that holds no settings: empty, one byte, noise.
  std::mt19937 rng(116);
  std::string noise(sizeof(PrintSetInfo), '\0');
  for (char& c : noise) c = static_cast<char>(rng());
  for (const std::string& bytes : {std::string(), std::string("\x05"), noise}) {
    const std::string bad = TempPath("bad-settings.ini");
    std::ofstream(bad, std::ios::binary) << bytes;
    const ToolRun r = Htdtool({"print", Q(data), Q(pdf), "--settings", Q(bad)});
    EXPECT_EQ(r.code, 0) << bytes.size();
    EXPECT_NE(r.err.find(bad + ": cannot be read, the default print settings are used\n" + bad +
                         ": not a print settings file: "),
              std::string::npos)
        << r.err;
    EXPECT_EQ(PdfPages(pdf).size(), PdfPages(TempPath("same.pdf")).size()) << bytes.size();
  }
}

TEST(HtdtoolPrint, FailuresWriteNoFile) {
  const std::string data = TempPath("fail.HTD"), pdf = TempPath("fail.pdf");
  MakeProject(1, 3).Store(data);
  // Nothing to print: the message, and an existing file stays as it was.
  std::ofstream(pdf) << "old";
  PrintSetInfo s;
  s.m_PrintSummary = s.m_PrintRecord = 0;
  const std::string ini = TempPath("nothing.ini");
  WriteSettings(ini, s);
  const ToolRun nothing = Htdtool({"print", Q(data), Q(pdf), "--settings", Q(ini)});
  EXPECT_NE(nothing.code, 0);
  EXPECT_NE(nothing.err.find("没有可打印的内容！"), std::string::npos);
  std::ifstream in(pdf);
  std::string kept;
  in >> kept;
  EXPECT_EQ(kept, "old");
  // A file that is not a data file.
  const std::string other = TempPath("other.pdf");
  EXPECT_NE(Htdtool({"print", Q(ini), Q(other)}).code, 0);
  EXPECT_FALSE(QFile::exists(Q(other)));
  EXPECT_NE(Htdtool({"print", Q(data)}).code, 0);
}

// A signature bitmap that is there but cannot be used is not read past its
// limit and is left out with a note naming it and the cause; the report is
// written. The program runs from a folder of its own, whose Tools folder
// holds the bitmaps.
TEST(HtdtoolPrint, ASignatureThatCannotBeUsedIsLeftOutWithANote) {
  const std::string suite = TempPath("signatures"), tools = suite + "/Tools";
  std::filesystem::create_directories(tools);
  std::filesystem::copy_file(std::string(SUITE_DIR) + "/Tools/htdtool-print", tools + "/htdtool-print");
  const std::string large = tools + "/检测.bmp", noise = tools + "/计算.bmp";
  std::ofstream(large) << "BM";
  std::filesystem::resize_file(large, std::uint64_t{1} << 30);  // sparse: no disk space
  std::ofstream(noise) << "no bitmap";
  const std::string data = suite + "/in.HTD", pdf = suite + "/out.pdf";
  MakeProject(2, 3).Store(data);
  const testing_shell::MeasuredRun r = testing_shell::RunMeasured("exec " + tools + "/htdtool-print " + data + " " + pdf);
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_GT(std::filesystem::file_size(pdf), 0u);
  EXPECT_NE(r.out.find(std::string(kSignatureLeftOutMessage) + "\ncannot read " + large + ": larger than " +
                       std::to_string(plat::kBitmapMaxBytes) + " bytes\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find(std::string(kSignatureLeftOutMessage) + "\n" + noise + ": not a bitmap that can be read\n"),
            std::string::npos)
      << r.out;
  EXPECT_LT(r.peakRssKb, 512 * 1024) << "the bitmap was read whole";
  std::filesystem::remove_all(suite);
}

// Run on its own as well, a write past the file-size limit fails with its
// message: the old file stays and no temporary file is left.
TEST(HtdtoolPrint, AWritePastTheFileSizeLimitFailsWithItsMessage) {
  const std::string dir = TempPath("fsize");
  std::filesystem::create_directories(dir);
  const std::string data = dir + "/in.HTD", pdf = dir + "/out.pdf";
  MakeProject(3, 12).Store(data);
  std::ofstream(pdf) << "old";
  // ulimit -f counts blocks of 512 or 1024 bytes; the report is far larger.
  FILE* p = popen(("ulimit -f 8 && exec " + std::string(SUITE_DIR) + "/Tools/htdtool-print " + data + " " + pdf +
                   " 2>&1").c_str(),
                  "r");
  ASSERT_NE(p, nullptr);
  std::string text;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
  const int status = pclose(p);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal: " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(text.find("cannot write " + pdf + ": "), std::string::npos) << text;
  std::ifstream in(pdf);
  std::string kept;
  in >> kept;
  EXPECT_EQ(kept, "old");
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(dir)) left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"in.HTD", "out.pdf"}));
}

// htdtool's commands that draw nothing load no Qt at all; its print command
// is a program of its own that loads Qt Gui, but no widgets and no printer.
TEST(HtdtoolPrint, OnlyThePrintProgramLoadsQt) {
  const std::string tools = std::string(SUITE_DIR) + "/Tools/";
  const std::string htdtool = Tool("/usr/bin/ldd", {Q(tools + "htdtool")});
  const std::string print = Tool("/usr/bin/ldd", {Q(tools + "htdtool-print")});
  ASSERT_NE(htdtool.find("libc.so"), std::string::npos) << htdtool;
  EXPECT_EQ(htdtool.find("libQt6"), std::string::npos) << htdtool;
  EXPECT_NE(print.find("libQt6Gui"), std::string::npos) << print;
  EXPECT_EQ(print.find("libQt6Widgets"), std::string::npos) << print;
  EXPECT_EQ(print.find("libQt6PrintSupport"), std::string::npos) << print;
}

TEST(ReportGlyphs, EveryCharacterOfAPrintedPageHasItsGlyph) {
  CHTFile f = MakeProject(2, 4);
  plat::SetFieldUtf8(f.m_Header.m_ProjectName, "（示例）综合楼·地下室—甲区");
  f.m_Header.m_BatchMode = 1;
  f.m_Components[0].m_Calibration1 = 80;
  PrintSetInfo s;
  s.m_PrintCalc = 1;
  s.m_PageNoFormat = 5;
  CReboundReport report(f, s, true);
  const std::string pdf = TempPath("glyphs.pdf");
  const auto pages = PrintPages(report, pdf);
  ASSERT_GE(pages.size(), 2u);

  // The page as an image: it has ink, and its fonts are the print face alone.
  const std::string png = TempPath("glyphs");
  Tool("pdftoppm", {"-r", "60", "-f", "2", "-l", "2", "-png", "-singlefile", Q(pdf), Q(png)});
  QImage page(Q(png + ".png"));
  ASSERT_FALSE(page.isNull());
  int ink = 0;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x) ink += qGray(page.pixel(x, y)) < 128;
  EXPECT_GT(ink, page.width() * page.height() / 100);
  const std::string fonts = Tool("pdffonts", {Q(pdf)});
  EXPECT_EQ(Count(fonts, "NotoSerifCJK"), Count(fonts, "CID TrueType")) << fonts;

  // Each character printed, drawn alone, is not the box of a missing glyph.
  plat::FontSpec desc;
  desc.height = 40;
  const QFont font = plat::DrawContext::ToQFont(desc);
  const QRawFont raw = QRawFont::fromFont(font);
  auto draw = [&](QChar c) {
    QImage img(48, 48, QImage::Format_Grayscale8);
    img.fill(255);
    QPainter p(&img);
    p.setFont(font);
    p.drawText(QPointF(4, 38), QString(c));
    return img;
  };
  const QImage box = draw(QChar(0xE000));
  QSet<QChar> seen;
  int checked = 0;
  for (const auto& text : pages)
    for (QChar c : QString::fromStdString(text)) {
      if (c.isSpace() || seen.contains(c)) continue;
      seen.insert(c);
      ++checked;
      EXPECT_TRUE(raw.supportsCharacter(c)) << QString(c).toStdString();
      EXPECT_NE(draw(c), box) << QString(c).toStdString();
      // The text names ideographs, never their radical forms.
      EXPECT_FALSE(c.unicode() >= 0x2E80 && c.unicode() <= 0x2FDF) << QString(c).toStdString();
    }
  EXPECT_GT(checked, 150);
  for (const char* c : {"℃", "，", "（", "—", "·"}) EXPECT_TRUE(seen.contains(QString::fromUtf8(c)[0])) << c;
}

TEST(DrawContext, AWideLineShrinksIntoItsCellInTheSameFont) {
  QImage img(800, 100, QImage::Format_Grayscale8);
  img.fill(255);
  QPainter painter(&img);
  plat::DrawContext dc(painter, 800, 100, 96, 96);
  plat::FontSpec font;
  font.height = -40;
  dc.SelectFont(font);
  const std::string text = "滨江新区国际会展中心二期工程主体结构";  // 18 ideographs, 720 units at full size
  const auto flags = plat::dt::Center | plat::dt::VCenter | plat::dt::ShrinkToFit;
  dc.DrawText(100, 10, 300, 90, text, flags);
  // Degenerate cells end too.
  dc.DrawText(600, 10, 601, 90, text, flags);
  dc.DrawText(700, 10, 700, 90, text, flags);
  EXPECT_EQ(dc.CurrentFont(), font);
  painter.end();
  int minX = 800, maxX = -1, minY = 100, maxY = -1;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 600; ++x)
      if (qGray(img.pixel(x, y)) < 128) {
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
      }
  // The whole line inside the cell, nearly as wide as it, and a third of its height.
  EXPECT_GE(minX, 100);
  EXPECT_LT(maxX, 300);
  EXPECT_GT(maxX - minX, 150);
  EXPECT_LT(maxY - minY, 20);
}

// Either sign of a height gives an em of its size, at most the largest one.
TEST(DrawContext, AFontHeightOfEitherSignGivesItsEm) {
  QImage img(10, 10, QImage::Format_Grayscale8);
  QPainter painter(&img);
  plat::DrawContext dc(painter, 10, 10, 96, 96);
  const std::pair<int, int> cases[] = {{0, 18},       {1, 1},        {-40, 40},        {40, 40},
                                       {5000, 2000}, {-5000, 2000}, {INT_MAX, 2000}, {INT_MIN, 2000}};
  for (const auto& [height, em] : cases) {
    plat::FontSpec font;
    font.height = height;
    dc.SelectFont(font);
    EXPECT_EQ(dc.TextHeight(), em) << height;
  }
}
