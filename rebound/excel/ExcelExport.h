// Rebound's Excel export (工具 > 生成Excel表 > 格式一..格式五): the valid
// components of a rebound data file written into a workbook made from one of
// the five templates of the program's Tools folder. No Qt: Rebound's commands
// and `htdtool excel` both build the workbook here, from the file as stored.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "HTFile.h"
#include "Presented.h"
#include "xlsx/Workbook.h"

// Messages of the export (UTF-8).
inline constexpr char kExcelNoValidComponent[] = "没有有效构件，无法输出！";
inline constexpr char kExcelCreateFailed[] = "创建Excel服务失败!";

// The workbook cannot be made: `message` (kExcelNoValidComponent,
// kExcelCreateFailed), then the cause (Cause(), the template's failure)
// when there is one.
class ExcelExportError : public plat::InputFailure {
 public:
  ExcelExportError(const char* message, const std::string& cause) : plat::InputFailure(message, {}, cause) {}
  // The same naming the file (the template) it concerns.
  ExcelExportError(const char* message, const std::string& path, const std::string& cause)
      : plat::InputFailure(message, path, cause) {}
};

// The five formats, numbered as the menu names them (格式一 = 1 ... 格式五 = 5).
struct ExcelFormatInfo {
  int format;
  const char* menuText;      // "格式一"
  const char* templateName;  // "报表.xltx", in the program's Tools folder
};
// Throws std::logic_error for a format outside 1..5.
const ExcelFormatInfo& ExcelFormatOf(int format);
// The five in menu order.
std::span<const ExcelFormatInfo> ExcelFormats();
// The template of a format: "<program>/Tools/报表.xltx"; for a program that itself
// sits in the Tools folder (htdtool), its own folder.
std::string ExcelTemplatePath(int format);

class CExcelExport {
 public:
  // `today`: the date text of the report date cells (UTF-8); empty for today.
  explicit CExcelExport(const CHTFile& file, std::string today = {});

  // n: the number of valid components written.
  int ValidCount() const { return n_; }

  // The workbook of a format (1..5) made from a template file. Throws
  // ExcelExportError with kExcelNoValidComponent when there is nothing to write
  // and kExcelCreateFailed when the template cannot be used.
  office::xlsx::Workbook Build(int format, const std::string& templatePath) const;

  // The fillers, one per sheet kind. `cells` is the sheet written into.
  void FillSummarySheet(office::xlsx::Worksheet& cells, int p) const;  // p: 0-based page
  std::string BuildConclusionText() const;
  // mode 0: format 1, 1: format 2, 2: format 4, any other: format 3.
  void FillDataSheet(office::xlsx::Worksheet& cells, int d, std::int16_t mode) const;
  void FillComponentBlock1(office::xlsx::Worksheet& cells, int k) const;
  void FillComponentBlock2(office::xlsx::Worksheet& cells, int k, int flag) const;  // flag 0 format 2, 1 format 4
  void FillComponentBlock3(office::xlsx::Worksheet& cells, int k) const;
  void FillCoverSheet(office::xlsx::Worksheet& cells) const;
  void FillListSheet(office::xlsx::Worksheet& cells, int d) const;

 private:
  const CompData& Comp(int k) const { return file_.m_Components[valid_[static_cast<std::size_t>(k)]]; }
  // A strength as every output shows it: the bound with "<" or ">" outside the
  // file's range, the number in `fmt`.
  std::string Bounded(float v, const char* fmt = "%.1f") const;
  void MakeSheets(office::xlsx::Workbook& book, const char* templateName, const char* prefix, int count) const;

  const CHTFile& file_;
  // The valid components (valid flag not 0), at most as many as the header
  // counts, and what the workbook states of them.
  std::vector<unsigned> valid_;
  present::FileValues values_;
  int n_ = 0;
  std::string standard_;  // the standard designation of the curve
  std::string today_;
};

// Builds the workbook of a format and saves it by the safe save. Throws
// ExcelExportError (nothing written) or plat::FileFailure when the file
// cannot be saved (an earlier file of that name stays).
void ExportExcelFile(const CHTFile& file, int format, const std::string& templatePath, const std::string& outPath,
                     const std::string& today = {});
