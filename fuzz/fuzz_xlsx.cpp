// The first byte chooses a part of a small workbook (workbook, sheet, strings,
// styles, the workbook's relationships); the other bytes replace it. A workbook
// that opens must take the export's operations and read back what was written.
//
// Each input's work is kept small, so that a short run reads many inputs: the
// workbook has one sheet and the parts it needs, its package is stored without
// compression, and zlib's deflate state (which libzip asks at its largest:
// 400 KB allocated and cleared for every part written) is made small.
#include <dlfcn.h>
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "opc/Package.h"
#include "xlsx/Workbook.h"

// libzip deflates every part it writes with zlib's largest state; allocating and
// clearing it for each of the written workbook's parts costs more, under the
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

using Parts = std::vector<std::pair<std::string, std::string>>;

const char kNs[] = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char kRel[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char* const kFuzzed[] = {"xl/workbook.xml", "xl/worksheets/sheet1.xml", "xl/sharedStrings.xml", "xl/styles.xml",
                               "xl/_rels/workbook.xml.rels"};

// The parts of the small workbook, [Content_Types].xml first.
Parts BaseParts() {
  const std::string ns = kNs, rel = kRel;
  return {
      {"[Content_Types].xml",
       "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
       "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
       "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
       "<Override PartName=\"/xl/workbook.xml\" "
       "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml\"/>"
       "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
       "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/></Types>"},
      {"_rels/.rels", "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                      "<Relationship Id=\"rId1\" Type=\"" + rel + "/officeDocument\" Target=\"xl/workbook.xml\"/>"
                      "</Relationships>"},
      {"xl/workbook.xml", "<workbook xmlns=\"" + ns + "\" xmlns:r=\"" + rel +
                              "\"><sheets><sheet name=\"sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
      {"xl/_rels/workbook.xml.rels",
       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
       "<Relationship Id=\"rId1\" Type=\"" + rel + "/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
       "<Relationship Id=\"rId2\" Type=\"" + rel + "/sharedStrings\" Target=\"sharedStrings.xml\"/>"
       "<Relationship Id=\"rId3\" Type=\"" + rel + "/styles\" Target=\"styles.xml\"/></Relationships>"},
      {"xl/worksheets/sheet1.xml", "<worksheet xmlns=\"" + ns + "\"><sheetData/></worksheet>"},
      {"xl/sharedStrings.xml", "<sst xmlns=\"" + ns + "\"/>"},
      {"xl/styles.xml", "<styleSheet xmlns=\"" + ns + "\"><fonts><font/></fonts><cellXfs><xf/></cellXfs></styleSheet>"},
  };
}

void Put16(std::string& out, unsigned v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// The parts as a zip archive whose entries are stored, not compressed: local
// headers with the data, the central directory, its end record.
std::string StoredZip(const Parts& parts) {
  std::string out, directory;
  for (const auto& [name, data] : parts) {
    const auto crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
    const auto size = static_cast<std::uint32_t>(data.size());
    const auto offset = static_cast<std::uint32_t>(out.size());
    Put32(out, 0x04034b50);  // local file header
    Put16(out, 20);          // version needed
    Put16(out, 0x0800);      // names in UTF-8
    Put16(out, 0);           // stored
    Put32(out, 0x00210000);  // 1980-01-01 00:00
    Put32(out, crc);
    Put32(out, size);
    Put32(out, size);
    Put16(out, static_cast<unsigned>(name.size()));
    Put16(out, 0);
    out += name;
    out += data;
    Put32(directory, 0x02014b50);  // central directory header
    Put16(directory, 20);          // version made by
    Put16(directory, 20);
    Put16(directory, 0x0800);
    Put16(directory, 0);
    Put32(directory, 0x00210000);
    Put32(directory, crc);
    Put32(directory, size);
    Put32(directory, size);
    Put16(directory, static_cast<unsigned>(name.size()));
    Put16(directory, 0);  // extra field
    Put16(directory, 0);  // comment
    Put16(directory, 0);  // disk
    Put16(directory, 0);  // internal attributes
    Put32(directory, 0);  // external attributes
    Put32(directory, offset);
    directory += name;
  }
  const auto at = static_cast<std::uint32_t>(out.size());
  out += directory;
  Put32(out, 0x06054b50);  // end of central directory
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, static_cast<unsigned>(parts.size()));
  Put16(out, static_cast<unsigned>(parts.size()));
  Put32(out, static_cast<std::uint32_t>(directory.size()));
  Put32(out, at);
  Put16(out, 0);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static const Parts base = BaseParts();
  Parts parts = base;
  const std::string fuzzed = kFuzzed[data[0] % std::size(kFuzzed)];
  for (auto& [name, bytes] : parts)
    if (name == fuzzed) bytes.assign(reinterpret_cast<const char*>(data + 1), size - 1);
  using namespace office::xlsx;
  std::string bytes;
  try {
    Workbook book = Workbook::FromBytes(StoredZip(parts));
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
