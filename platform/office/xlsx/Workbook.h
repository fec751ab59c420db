// A spreadsheet workbook (.xlsx, or a template .xltx opened as a new
// workbook) held in memory: its sheets in order, their cells, the string
// table and the style sheet; saved by the safe save. The operations are those
// the suite's Excel exports and reports use: open a template, find, copy,
// rename and activate sheets, write and read cells, copy and paste ranges,
// delete cells, set fonts, save.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "xlsx/CellRef.h"
#include "xlsx/Styles.h"
#include "xlsx/Worksheet.h"

namespace office {
class Package;
}

namespace office::xlsx {

class Workbook {
 public:
  Workbook(Workbook&&) noexcept;
  Workbook& operator=(Workbook&&) noexcept;
  ~Workbook();

  // Opens a workbook or template as it is. Throws OfficeError when the file cannot be
  // read, is not a spreadsheet package, or one of its parts is damaged.
  static Workbook Open(const std::string& path);
  // Opens a template (or a workbook) as a new workbook, as Workbooks.Add does.
  static Workbook FromTemplate(const std::string& path);
  static Workbook FromBytes(std::string_view bytes);

  int SheetCount() const;
  // 0-based; throws OfficeError outside the workbook.
  Worksheet& Sheet(int index);
  const Worksheet& Sheet(int index) const;
  // By name, without regard to ASCII case; nullptr when there is none.
  Worksheet* FindSheet(std::string_view name);
  // By name; throws OfficeError when there is none.
  Worksheet& SheetNamed(std::string_view name);
  int IndexOf(const Worksheet& sheet) const;
  // The sheet after this one; nullptr after the last.
  Worksheet* Next(const Worksheet& sheet);

  // Copies a sheet with everything it holds (cells, formats, merged ranges,
  // column widths, row heights, page setup, its own defined names such as the
  // print area) and places the copy directly after `after`. The copy is named as
  // the spreadsheet programs name copies: "汇总表 (2)", "汇总表 (3)" ...
  Worksheet& CopySheet(const Worksheet& source, const Worksheet& after);
  // Renames a sheet; the defined names that refer to it follow. Throws OfficeError
  // for a name that is not allowed or that another sheet has.
  void Rename(Worksheet& sheet, std::string_view name);
  // Makes a sheet the one shown when the workbook is opened (and the only selected tab).
  void Activate(const Worksheet& sheet);
  Worksheet& ActiveSheet();

  // The formula of a defined name of a sheet (scope nullptr: of the workbook); "" when absent.
  std::string DefinedName(std::string_view name, const Worksheet* scope) const;
  std::string PrintArea(const Worksheet& sheet) const { return DefinedName("_xlnm.Print_Area", &sheet); }

  // The package. A workbook saved under a name ending in ".xltx" is a template,
  // any other name gives a workbook.
  std::string ToBytes(bool asTemplate = false) const;
  // Written by the safe save: an earlier file of that name stays unless the new one
  // is complete. Throws plat::FileFailure (office::SaveMadeBytes).
  void Save(const std::string& path) const;

 private:
  struct State;
  Workbook();
  static Workbook FromPackage(Package pkg);
  std::unique_ptr<State> s_;
};

}  // namespace office::xlsx
