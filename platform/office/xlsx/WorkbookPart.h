// The workbook part (xl/workbook.xml): the sheets in order with their names
// and relationship ids, the defined names (print areas among them) and the
// active tab. Whatever else the part holds is kept as it was read.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pugi {
class xml_document;
}

namespace office::xlsx {

struct SheetEntry {
  std::string name;
  unsigned sheetId = 0;
  std::string relId;
  std::string state;  // "", "hidden", "veryHidden"
};

struct DefinedName {
  std::string name;       // "_xlnm.Print_Area"
  int localSheetId = -1;  // index of the sheet the name belongs to; -1 for the workbook
  std::string formula;    // "汇总表!$A$1:$K$31"
  std::vector<std::pair<std::string, std::string>> otherAttributes;
};

class WorkbookPart {
 public:
  WorkbookPart();
  ~WorkbookPart();
  WorkbookPart(WorkbookPart&&) noexcept;
  WorkbookPart& operator=(WorkbookPart&&) noexcept;

  // Throws OfficeError on a damaged part.
  static WorkbookPart Parse(std::string_view xml);

  std::vector<SheetEntry> sheets;
  std::vector<DefinedName> names;
  int activeTab = 0;

  std::string ToXml() const;

 private:
  std::unique_ptr<pugi::xml_document> doc_;
  std::string relIdAttribute_ = "r:id";
};

// A sheet name as formulas write it: quoted ('a b'!) when it is not a plain name.
std::string QuoteSheetName(std::string_view name);
// The formula with every reference to sheet `from` made a reference to sheet `to`.
std::string RenameSheetInFormula(std::string_view formula, std::string_view from, std::string_view to);
// The sheets a formula refers to, each once (as first written).
std::vector<std::string> SheetsInFormula(std::string_view formula);
// Sheet names compare without regard to ASCII case, as the spreadsheet programs do.
bool SameSheetName(std::string_view a, std::string_view b);
// The name with ASCII letters in upper case: equal for names that are the same.
std::string FoldSheetName(std::string_view name);
// Why a sheet name cannot be used (empty when it can): too long, empty, or a
// character that sheet names may not hold.
std::string SheetNameProblem(std::string_view name);

}  // namespace office::xlsx
