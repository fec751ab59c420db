// The first byte chooses a part of a small workbook (workbook, sheet, strings,
// styles, the workbook's relationships); the other bytes replace it. A workbook
// that opens must take the export's operations and read back what was written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "opc/Package.h"
#include "xlsx/Workbook.h"

namespace {

const char* const kParts[] = {"xl/workbook.xml", "xl/worksheets/sheet1.xml", "xl/sharedStrings.xml",
                              "xl/styles.xml", "xl/_rels/workbook.xml.rels"};

office::Package BasePackage() {
  const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
  const std::string ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
  office::Package pkg;
  pkg.SetDefault("xml", "application/xml");
  office::Relationships root;
  root.Add(rel + "officeDocument", "xl/workbook.xml");
  pkg.SetRels("", root);
  pkg.SetPart("xl/workbook.xml",
              "<workbook xmlns=\"" + ns + "\" xmlns:r=\"" + rel.substr(0, rel.size() - 1) +
                  "\"><sheets><sheet name=\"sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>",
              "application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml");
  office::Relationships wb;
  wb.Add(rel + "worksheet", "worksheets/sheet1.xml");
  wb.Add(rel + "sharedStrings", "sharedStrings.xml");
  wb.Add(rel + "styles", "styles.xml");
  pkg.SetRels("xl/workbook.xml", wb);
  pkg.SetPart("xl/worksheets/sheet1.xml", "<worksheet xmlns=\"" + ns + "\"><sheetData/></worksheet>",
              "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml");
  pkg.SetPart("xl/sharedStrings.xml", "<sst xmlns=\"" + ns + "\"/>");
  pkg.SetPart("xl/styles.xml", "<styleSheet xmlns=\"" + ns + "\"><fonts><font/></fonts><cellXfs><xf/></cellXfs></styleSheet>");
  return pkg;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static const office::Package base = BasePackage();
  office::Package pkg = base;
  pkg.SetPart(kParts[data[0] % std::size(kParts)], std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  using namespace office::xlsx;
  std::string bytes;
  try {
    Workbook book = Workbook::FromBytes(pkg.ToBytes());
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
