// The JGJ-family and Xiangxi reports as LibreOffice lays them out: batches
// that cross page boundaries, converted to PDF in one run (conversions are
// slow).
#include <algorithm>
#include <filesystem>

#include "JgjFamilyKit.h"
#include "text/TextFile.h"

using namespace jgj;
namespace fs = std::filesystem;

namespace {

// Returns the page count pdfinfo reports, or -1 when its output has no "Pages:", a value that
// matches no count expected below. The PDF's text goes to *text.
int PdfPages(const std::string& pdf, std::string* text) {
  std::string out;
  RunCommand("pdfinfo " + pdf, &out);
  const std::size_t at = out.find("Pages:");
  RunCommand("pdftotext -layout " + pdf + " -", text);
  // A name can wrap inside a table cell, so padding and line breaks are dropped before the
  // searches. Erasing byte by byte cuts no character, because no byte of a multi-byte UTF-8
  // character equals a blank, newline or form feed.
  text->erase(std::remove_if(text->begin(), text->end(), [](char c) { return c == ' ' || c == '\n' || c == '\f'; }),
              text->end());
  return at == std::string::npos ? -1 : std::atoi(out.c_str() + at + 6);
}

}  // namespace

TEST(JgjFamilyConversion, BatchesCrossPagesInLibreOffice) {
  if (RunCommand("command -v soffice") != 0) GTEST_SKIP() << "LibreOffice is not installed (scripts/install-deps.sh)";
  const std::string dir = Out("convert_jgj");
  fs::create_directories(dir);
  struct Case {
    int format;
    const char* name;
    int members;
    int pages;
    const char* last;  // the last member row as pdftotext reads it
  };
  // At five members a page, 12 need three pages and 7 need two. A count of 0 marks the forty-row
  // reports, which the last loop checks for exactly two pages.
  const Case cases[] = {
      {5, "national", 12, 3, "构件12"},
      {9, "jiangxi2", 40, 0, "构件40"},
      {10, "tianjin", 40, 0, "构件40"},
      {11, "hubei", 7, 2, "构件7"},
      {12, "xiangxi", 40, 0, "构件40"},
  };
  std::string files;
  for (const Case& c : cases) {
    FileSpec content;
    content.members = Members(c.members);
    content.batch = c.format == 12 ? 0 : 1;
    ASSERT_TRUE(RunReport(c.format, WriteData(std::string(c.name) + ".HTD", content), dir + "/" + c.name + ".docx").written);
    files += " " + dir + "/" + c.name + ".docx";
  }
  std::string out;
  // One soffice start converts all the documents. The profile folder of its own keeps the run
  // apart from a LibreOffice already open under the user's profile.
  ASSERT_EQ(RunCommand("soffice -env:UserInstallation=file://" + dir + "/lo_profile --headless --convert-to pdf --outdir " +
                           dir + files,
                       &out),
            0)
      << out;
  for (const Case& c : cases) {
    std::string text;
    const int pages = PdfPages(dir + "/" + c.name + ".pdf", &text);
    if (c.pages > 0) EXPECT_EQ(pages, c.pages) << c.name;
    else EXPECT_EQ(pages, 2) << c.name << ": forty member rows run onto a second page";
    EXPECT_NE(text.find(c.last), std::string::npos) << c.name;
    EXPECT_NE(text.find("综合楼工程"), std::string::npos) << c.name;
  }
}

