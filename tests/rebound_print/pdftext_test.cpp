// The fix-up of the text names in a PDF file's ToUnicode maps.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "../platform/FifoWatchdog.h"
#include "print/DrawContext.h"
#include "print/PdfText.h"

// The return value counts replaced names: one in the bfchar list, two in the array (<4E00> is an
// ideograph already) and the range of a single code, 4 in all. Each is four hex digits for four,
// so the size and the offsets after the map stay as they were.
TEST(PdfText, RadicalNamesBecomeIdeographsInPlace) {
  // The /Length of 1 is far shorter than the map, yet all of the map has to be fixed.
  const std::string head = "%PDF-1.4\n4 0 obj\n<< /Type /Font /ToUnicode 5 0 R >>\nendobj\n5 0 obj\n<< /Length 1 >>\nstream\n";
  const std::string map =
      "1 beginbfchar\n<2F2F> <2F2F>\nendbfchar\n"
      "3 beginbfrange\n<0001> <0003> [<2F00> <4E00> <2EDA>]\n<0004> <0004> <2F47>\n<0005> <0007> <2F00>\nendbfrange\n";
  const std::string tail = "endstream\nendobj\nxref\n";
  std::string pdf = head + map + tail;
  const std::size_t size = pdf.size();
  EXPECT_EQ(plat::FixPdfText(pdf), 4);
  EXPECT_EQ(pdf.size(), size);
  const std::string fixed =
      "1 beginbfchar\n<2F2F> <5DE5>\nendbfchar\n"  // the source code stays, 工 for ⼯
      "3 beginbfrange\n<0001> <0003> [<4E00> <4E00> <9875>]\n<0004> <0004> <65E5>\n"
      "<0005> <0007> <2F00>\nendbfrange\n";  // a range of codes keeps its start
  EXPECT_EQ(pdf, head + fixed + tail);
  // A compressed map is left alone.
  std::string packed = "<< /ToUnicode 5 0 R >>\n5 0 obj\n<< /Filter /FlateDecode >>\nstream\n" + map + tail;
  EXPECT_EQ(plat::FixPdfText(packed), 0);
}

TEST(PdfText, FilesAndBitmapsAreReadOnlyFromRegularFiles) {
  const std::string dir = std::filesystem::temp_directory_path() / ("pdftext_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string fifo = dir + "/fifo";
  ASSERT_TRUE(testing_fifo::MakeFifo(fifo));
  {
    // Opening a FIFO for reading normally waits for a writer, so both loaders have to refuse it
    // without blocking; the watchdog tells whether one waited.
    testing_fifo::FifoWatchdog watchdog(fifo);
    EXPECT_FALSE(plat::FixPdfTextFile(fifo));
    plat::Bitmap bitmap;
    EXPECT_FALSE(bitmap.Load(fifo));
    EXPECT_FALSE(watchdog.Stop()) << "a reader waited on the FIFO";
  }
  plat::Bitmap signature;
  EXPECT_TRUE(signature.Load(std::string(SUITE_DIR) + "/Tools/检测.bmp"));
  EXPECT_GT(signature.Image().width(), 0);
  std::filesystem::remove_all(dir);
}

// A file is fixed in place, read in pieces: wherever the pieces cut the
// references and the maps, every map is found and every name fixed.
TEST(PdfText, AFileIsFixedPieceByPiece) {
  std::string pdf = "%PDF-1.4\n";
  // Forty objects of 49 bytes each push the references and maps well past the first piece for
  // every chunk but the last, which holds the whole file. Their numbers, 10 to 49, keep clear of
  // those used below.
  for (int i = 0; i < 40; ++i) pdf += std::to_string(10 + i) + " 0 obj\n<< /Length 0 >>\nstream\nendstream\nendobj\n";
  pdf += "4 0 obj\n<< /Type /Font /ToUnicode 5 0 R >>\nendobj\n6 0 obj\n<< /ToUnicode 7 0 R >>\nendobj\n";
  pdf += "5 0 obj\n<< /Length 1 >>\nstream\n1 beginbfchar\n<0001> <2F2F>\nendbfchar\nendstream\nendobj\n";
  pdf += "7 0 obj\n<< /Filter /FlateDecode >>\nstream\n1 beginbfchar\n<0001> <2F2F>\nendbfchar\nendstream\nendobj\n";
  pdf += "xref\n%%EOF\n";
  // The fix in memory is the yardstick for the file. It counts 1, as object 7 holds the same text
  // but declares a filter.
  std::string expected = pdf;
  ASSERT_EQ(plat::FixPdfText(expected), 1);
  const std::string path = testing::TempDir() + "pdftext_" + std::to_string(::getpid()) + ".pdf";
  for (std::size_t chunk : {64u, 97u, 128u, 1000u, 1u << 20}) {
    { std::ofstream(path, std::ios::binary) << pdf; }
    ASSERT_TRUE(plat::FixPdfTextFile(path, chunk)) << chunk;
    std::ifstream in(path, std::ios::binary);
    const std::string fixed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(fixed, expected) << chunk;
  }
  std::remove(path.c_str());
  EXPECT_FALSE(plat::FixPdfTextFile(path));
}
