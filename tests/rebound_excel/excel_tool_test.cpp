// htdtool excel: every format written from a stored data file, read back by
// openpyxl and by our reader alike, and opened by LibreOffice; refusals
// that leave no workbook.
#include <gtest/gtest.h>
#include <json/json.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "../platform/RunCommand.h"
#include "ExcelFixtures.h"
#include "archive/SafeFile.h"
#include "opc/Package.h"

using office::xlsx::Workbook;

namespace {

using ToolRun = testing_shell::CommandRun;
using testing_shell::RunCommand;

std::string Quote(const std::string& s) { return "'" + s + "'"; }

ToolRun Htdtool(const std::string& args) { return RunCommand(std::string(SUITE_DIR) + "/Tools/htdtool " + args); }

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A stored project (six components, one invalid among them) in a folder with blanks.
std::string StoredProject(const std::string& name, CHTFile f = MakeProject(6, 3, 1)) {
  const std::string dir = TempFolder() + "/工程 数据";
  std::filesystem::create_directories(dir);
  const std::string path = dir + "/" + name + ".HTD";
  f.m_WriteVersion = 3;
  f.Store(path);
  return path;
}

// Every format of `in` written into `dir` as format1.xlsx .. format5.xlsx,
// then converted to PDF into dir/pdf by one LibreOffice run with a profile of
// its own (a failed format ends the run with exit code 1).
ToolRun EveryFormatToPdf(const std::string& in, const std::string& dir) {
  std::filesystem::create_directories(dir);
  std::string files;
  for (int format = 1; format <= 5; ++format) {
    const std::string out = dir + "/format" + std::to_string(format) + ".xlsx";
    ToolRun r = Htdtool("excel " + std::to_string(format) + " " + Quote(in) + " " + Quote(out));
    if (r.code != 0) return {1, "format " + std::to_string(format) + ": " + r.out};
    files += " " + Quote(out);
  }
  return RunCommand("timeout 600 soffice --headless -env:UserInstallation=file://" + dir +
                    "/profile --convert-to pdf --outdir " + Quote(dir + "/pdf") + files);
}

}  // namespace

TEST(HtdtoolExcel, OpenpyxlReadsTheCellsWeWrote) {
  const std::string in = StoredProject("openpyxl");
  for (int format = 1; format <= 5; ++format) {
    const std::string out = TempFolder() + "/openpyxl" + std::to_string(format) + ".xlsx";
    ToolRun r = Htdtool("excel " + std::to_string(format) + " " + Quote(in) + " " + Quote(out));
    ASSERT_EQ(r.code, 0) << r.out;
    Workbook ours = Workbook::Open(out);
    ToolRun dump = RunCommand("/usr/bin/python3 " + std::string(SUITE_SOURCE_DIR) + "/tests/office/xlsx_dump.py " + Quote(out));
    ASSERT_EQ(dump.code, 0) << dump.out;
    Json::Value v;
    std::istringstream(dump.out) >> v;
    ASSERT_EQ(v["sheets"].size(), static_cast<unsigned>(ours.SheetCount()));
    EXPECT_EQ(v["active"].asString(), ours.ActiveSheet().Name());
    int compared = 0;
    for (int i = 0; i < ours.SheetCount(); ++i) {
      const auto& ws = ours.Sheet(i);
      EXPECT_EQ(v["sheets"][i].asString(), ws.Name());
      const Json::Value& cells = v["detail"][ws.Name()]["cells"];
      for (const std::string& ref : cells.getMemberNames()) {
        // Every cell is text, never a number or a date.
        EXPECT_EQ(cells[ref][1].asString(), "s") << ws.Name() << "!" << ref;
        EXPECT_EQ(cells[ref][0].asString(), ws.Text(ref)) << ws.Name() << "!" << ref;
        ++compared;
      }
      EXPECT_FALSE(v["detail"][ws.Name()]["print_area"].asString().empty());
    }
    EXPECT_GT(compared, 100) << format;
  }
}

TEST(HtdtoolExcel, LibreOfficeOpensEveryFormat) {
  const std::string dir = TempFolder() + "/lo";
  ToolRun lo = EveryFormatToPdf(StoredProject("libreoffice"), dir);
  ASSERT_EQ(lo.code, 0) << lo.out;
  // Pages: one a summary sheet, one a block or list page of a data sheet, two the cover.
  const int pages[] = {11, 11, 10, 11, 7};
  for (int format = 1; format <= 5; ++format) {
    const std::string pdf = ReadFile(dir + "/pdf/format" + std::to_string(format) + ".pdf");
    ASSERT_EQ(pdf.substr(0, 5), "%PDF-") << format << lo.out;
    const std::regex page("/Type\\s*/Page[^s]");
    EXPECT_EQ(std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator()),
              pages[format - 1])
        << format;
  }
}

TEST(HtdtoolExcel, LongTextsGrowTheirRowsAndStayWholeInEveryFormat) {
  // a project name of 49 characters and a commissioning unit of 32 (as long
  // as their fields hold), fifteen components with names of 48 bytes
  CHTFile f = MakeProject(15, 3);
  const std::string project = "某某市某某区某某街道某某社区综合服务中心及配套地下车库人防工程主体结构检测项目第一标段工程某某某某";
  const std::string client = "某某市城市建设投资集团有限公司第二工程项目管理部某某分部某某某某";
  plat::SetFieldUtf8(f.m_Header.m_ProjectName, project);
  plat::SetFieldUtf8(f.m_Header.m_ClientUnit, client);
  plat::SetFieldUtf8(f.m_Header.m_BuildUnit, client);
  ASSERT_EQ(plat::GetFieldUtf8(f.m_Header.m_ProjectName), project);
  std::vector<std::string> names;
  for (int k = 0; k < 15; ++k) {
    names.push_back("某某楼地下一层人防区域框架柱轴线交C轴至D轴段落" + std::string(k < 9 ? "0" : "") + std::to_string(k + 1));
    plat::SetFieldUtf8(f.m_Components[static_cast<std::size_t>(k)].m_Name, names.back());
  }
  const std::string dir = TempFolder() + "/long_texts";
  ToolRun lo = EveryFormatToPdf(StoredProject("long_texts", f), dir);
  ASSERT_EQ(lo.code, 0) << lo.out;
  // the rows of the long texts as openpyxl reads them: taller than the
  // template made them, for as many lines as the texts take
  const struct {
    int format;
    const char* sheet;
    int row;
    double atLeast;  // points: lines of the cell's font
  } rows[] = {
      {1, "汇总表1", 3, 3 * 13.0},  {1, "汇总表1", 4, 2 * 13.0}, {1, "汇总表1", 13, 2 * 13.0},
      {1, "数据表1", 3, 2 * 13.0},  {2, "数据表1", 3, 2 * 13.0}, {2, "数据表1", 4, 2 * 13.0},
      {4, "数据表1", 3, 2 * 13.0},  {3, "数据表1", 3, 3 * 11.7}, {5, "封面", 27, 2 * 18.2},
      {5, "封面", 29, 2 * 18.2},    {5, "数据表1", 6, 2 * 13.0},
  };
  for (const auto& r : rows) {
    const std::string path = dir + "/format" + std::to_string(r.format) + ".xlsx";
    ToolRun dump = RunCommand("/usr/bin/python3 " + std::string(SUITE_SOURCE_DIR) + "/tests/office/xlsx_dump.py " +
                              Quote(path) + " " + Quote(r.sheet));
    ASSERT_EQ(dump.code, 0) << dump.out;
    Json::Value v;
    std::istringstream(dump.out) >> v;
    EXPECT_GE(v["detail"][r.sheet]["heights"][std::to_string(r.row)].asDouble(), r.atLeast)
        << r.format << " " << r.sheet << " row " << r.row;
  }

  // LibreOffice prints every text whole, each page on its own sheet of paper
  const int pages[] = {16, 16, 15, 16, 7};
  for (int format = 1; format <= 5; ++format) {
    const std::string pdf = dir + "/pdf/format" + std::to_string(format) + ".pdf";
    ToolRun info = RunCommand("pdfinfo " + Quote(pdf));
    ASSERT_EQ(info.code, 0) << format;
    EXPECT_NE(info.out.find("Pages:           " + std::to_string(pages[format - 1]) + "\n"), std::string::npos)
        << format << "\n" << info.out;
    std::string text = RunCommand("pdftotext " + Quote(pdf) + " -").out;
    std::erase_if(text, [](char c) { return c == ' ' || c == '\n' || c == '\f'; });
    if (format != 3) EXPECT_NE(text.find(project), std::string::npos) << format << "\n" << text;
    if (format == 5) EXPECT_NE(text.find("委托单位：" + client), std::string::npos) << text;
    for (const std::string& name : names) EXPECT_NE(text.find(name), std::string::npos) << format << ": " << name;
  }
}

TEST(HtdtoolExcel, RefusalsLeaveNoWorkbook) {
  const std::string in = StoredProject("two", MakeProject(2, 1));
  const std::string out = TempFolder() + "/refused.xlsx";
  for (const char* format : {"0", "6", "x", "01"}) {
    ToolRun r = Htdtool(std::string("excel ") + format + " " + Quote(in) + " " + Quote(out));
    EXPECT_NE(r.code, 0) << format;
  }
  EXPECT_NE(Htdtool("excel 1 " + Quote(in)).code, 0);
  EXPECT_FALSE(std::filesystem::exists(out));

  CHTFile none = MakeProject(2, 1);
  for (auto& c : none.m_Components) c.m_Valid = 0;
  none.m_Header.m_ValidCompCount = 0;
  ToolRun r = Htdtool("excel 3 " + Quote(StoredProject("none", none)) + " " + Quote(out));
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, std::string(kExcelNoValidComponent) + "\n");
  EXPECT_FALSE(std::filesystem::exists(out));

  // A missing or damaged template: the message, and an earlier workbook stays as it was.
  ASSERT_EQ(Htdtool("excel 1 " + Quote(in) + " " + Quote(out)).code, 0);
  const std::string earlier = ReadFile(out);
  plat::WriteFileSafely(TempFolder() + "/bad.xltx", "not a template");
  // a small template whose part unpacks past what a template may hold
  office::Package bomb = office::Package::Open(std::string(SUITE_DIR) + "/Tools/报表.xltx");
  bomb.SetPart("xl/media/filler.bin", std::string(office::Package::kMaxPartBytes + 1, '\0'));
  bomb.Save(TempFolder() + "/bomb.xltx");
  for (const std::string& templ : {TempFolder() + "/none.xltx", TempFolder() + "/bad.xltx", TempFolder() + "/bomb.xltx"}) {
    r = Htdtool("excel 1 " + Quote(in) + " " + Quote(out) + " --template " + Quote(templ));
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), kExcelCreateFailed) << r.out;
    EXPECT_EQ(ReadFile(out), earlier);
  }
  // A template holding parts whose names lead outside the package: the template's message, nothing copied.
  for (const std::string entry : {"../../../../escaped.txt", "xl/../../outside.xml"}) {
    office::Package escaping = office::Package::Open(std::string(SUITE_DIR) + "/Tools/报表.xltx");
    escaping.SetPart(entry, "escaped");
    escaping.Save(TempFolder() + "/escaping.xltx");
    r = Htdtool("excel 1 " + Quote(in) + " " + Quote(out) + " --template " + Quote(TempFolder() + "/escaping.xltx"));
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, std::string(kExcelCreateFailed) + "\n" + TempFolder() +
                         "/escaping.xltx: package entry with a name that is not a plain part name: " + entry + "\n");
    EXPECT_EQ(ReadFile(out), earlier);
  }
  // A target that cannot be written.
  r = Htdtool("excel 2 " + Quote(in) + " " + Quote(TempFolder() + "/missing/x.xlsx"));
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "保存文件失败！");
  // Input that is not a data file.
  plat::WriteFileSafely(TempFolder() + "/not.HTD", "garbage");
  r = Htdtool("excel 1 " + Quote(TempFolder() + "/not.HTD") + " " + Quote(out));
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(ReadFile(out), earlier);
}
