// The first byte chooses a part of a small workbook (workbook, sheet, strings,
// styles, the workbook's relationships); the other bytes replace it. A workbook
// that opens must take the export's operations and read back what was written.
//
// Each input's work is kept small, so that a short run reads many inputs: the
// workbook has one sheet and the parts it needs, its package is stored without
// compression (level 0), and zlib's deflate state, with which ZipWriter
// compresses every part of the workbook written back (a 32 KB window and
// memory level 8: some 256 KB allocated, and its hash table cleared, for each
// part), is made small.
#include <dlfcn.h>
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "opc/Package.h"
#include "xlsx/Workbook.h"

// ZipWriter deflates every part it writes with zlib's default state; allocating
// and clearing it for each of the written workbook's parts costs more, under the
// sanitizers, than reading and writing the workbook itself. The streams written
// with the smallest window and hash stay deflate streams that any inflater reads.
extern "C" int deflateInit2_(z_streamp strm, int level, int method, int windowBits, int memLevel, int strategy,
                             const char* version, int streamSize) {
  using Init = int (*)(z_streamp, int, int, int, int, int, const char*, int);
  static const Init real = reinterpret_cast<Init>(::dlsym(RTLD_NEXT, "deflateInit2_"));
  if (!real) std::abort();
  (void)memLevel;
  const int smallest = windowBits < 0 ? -9 : windowBits > 15 ? 16 + 9 : 9;  // raw, gzip or zlib framing
  return real(strm, level, method, smallest, 1, strategy, version, streamSize);
}

namespace {

const char kNs[] = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char kRel[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char* const kFuzzed[] = {"xl/workbook.xml", "xl/worksheets/sheet1.xml", "xl/sharedStrings.xml", "xl/styles.xml",
                               "xl/_rels/workbook.xml.rels"};

// The package of the small workbook.
office::Package BasePackage() {
  const std::string ns = kNs, rel = kRel;
  office::Package pkg;
  pkg.SetContentTypesXml(
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
      "<Override PartName=\"/xl/workbook.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml\"/>"
      "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/></Types>");
  pkg.SetPart("_rels/.rels", "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                             "<Relationship Id=\"rId1\" Type=\"" + rel + "/officeDocument\" Target=\"xl/workbook.xml\"/>"
                             "</Relationships>");
  pkg.SetPart("xl/workbook.xml", "<workbook xmlns=\"" + ns + "\" xmlns:r=\"" + rel +
                                     "\"><sheets><sheet name=\"sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
  pkg.SetPart("xl/_rels/workbook.xml.rels",
              "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
              "<Relationship Id=\"rId1\" Type=\"" + rel + "/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
              "<Relationship Id=\"rId2\" Type=\"" + rel + "/sharedStrings\" Target=\"sharedStrings.xml\"/>"
              "<Relationship Id=\"rId3\" Type=\"" + rel + "/styles\" Target=\"styles.xml\"/></Relationships>");
  pkg.SetPart("xl/worksheets/sheet1.xml", "<worksheet xmlns=\"" + ns + "\"><sheetData/></worksheet>");
  pkg.SetPart("xl/sharedStrings.xml", "<sst xmlns=\"" + ns + "\"/>");
  pkg.SetPart("xl/styles.xml",
              "<styleSheet xmlns=\"" + ns + "\"><fonts><font/></fonts><cellXfs><xf/></cellXfs></styleSheet>");
  return pkg;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static const office::Package base = BasePackage();
  office::Package package = base;
  package.SetPart(kFuzzed[data[0] % std::size(kFuzzed)], std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  const std::string stored = package.ToBytes(0);
  using namespace office::xlsx;
  std::string bytes;
  try {
    Workbook book = Workbook::FromBytes(stored);
    Worksheet& first = book.Sheet(0);
    for (int r = 1; r <= 40; ++r)
      for (int c = 1; c <= 30; ++c) first.Text(r, c);
    first.SetText(1, 1, "写入");
    FontChange bold;
    bold.bold = true;
    bold.name = "宋体";
    first.SetFont({{1, 1}, {2, 2}}, bold);
    Worksheet& copy = book.CopySheet(first, first);
    book.Rename(copy, "副本");
    book.Activate(copy);
    try {
      copy.Paste(first.Copy({{1, 1}, {5, 5}}), {20, 3});
    } catch (const office::OfficeError&) {
      // a merged range in the way
    }
    bytes = book.ToBytes();
  } catch (const office::OfficeError&) {
    return 0;  // refused as damaged
  }
  // What was written opens again and reads back.
  Workbook again = Workbook::FromBytes(bytes);
  if (again.Sheet(0).Text(1, 1) != "写入" || again.SheetNamed("副本").Text(1, 1) != "写入") std::abort();
  if (again.ActiveSheet().Name() != "副本") std::abort();
  return 0;
}
