// The document's 生成Excel表 commands: the workbook built by the export,
// saved beside the data file and shown with the desktop's spreadsheet program.
#include <QCursor>
#include <QGuiApplication>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "ExcelExport.h"
#include "ReboundDoc.h"
#include "Resource.h"
#include "fs/Paths.h"
#include "opc/Package.h"
#include "ui/Launch.h"
#include "ui/Prompts.h"

namespace {

// The wait cursor while the workbook is built.
class WaitCursor {
 public:
  WaitCursor() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
  ~WaitCursor() { Restore(); }
  void Restore() {
    if (active_) QGuiApplication::restoreOverrideCursor();
    active_ = false;
  }

 private:
  bool active_ = true;
};

}  // namespace

void CReboundDoc::RegisterExcelCommands() {
  OnCommand(cmd::Excel1, [this] { OnExcelFormat1(); });
  OnCommand(cmd::Excel2, [this] { ExportExcel(1); });
  OnCommand(cmd::Excel4, [this] { ExportExcel(2); });
  OnCommand(cmd::Excel3, [this] { OnExcelFormat3(); });
  OnCommand(cmd::Excel5, [this] { OnExcelFormat5(); });
}

void CReboundDoc::OnExcelFormat1() { ExportExcel(0); }
void CReboundDoc::ExportExcel(std::int16_t mode) { RunExcelExport(mode == 0 ? 1 : mode == 1 ? 2 : 4); }
void CReboundDoc::OnExcelFormat3() { RunExcelExport(3); }
void CReboundDoc::OnExcelFormat5() { RunExcelExport(5); }

std::string CReboundDoc::ExcelTargetPath(int format) const {
  const std::string suffix = std::string("_") + ExcelFormatOf(format).menuText + ".xlsx";
  if (!GetPathName().empty()) return GetPathWithoutExt(GetPathName()) + suffix;
  std::error_code ec;
  // A folder of this user's: another user's folder of the same name may not be writable.
  const auto folder = std::filesystem::temp_directory_path(ec) / ("Rebound-" + std::to_string(::getuid()));
  std::filesystem::create_directories(folder, ec);
  const std::string title = GetTitle().empty() ? "Rebound" : GetPathWithoutExt(GetTitle());
  return (folder / (title + suffix)).string();
}

void CReboundDoc::RunExcelExport(int format) {
  // The export reads the document as it stands: no calculation, no edit permission.
  CExcelExport excel(m_File);
  if (excel.ValidCount() <= 0) {
    plat::MessageBox(kExcelNoValidComponent);
    return;
  }
  WaitCursor wait;
  std::optional<office::xlsx::Workbook> book;
  try {
    book.emplace(excel.Build(format, ExcelTemplatePath(format)));
  } catch (const ExcelExportError& e) {
    wait.Restore();
    plat::ShowError(e);  // the message, the template and the cause
    return;
  }
  const std::string target = ExcelTargetPath(format);
  try {
    book->Save(target);
  } catch (const plat::FileFailure& e) {
    wait.Restore();
    plat::MessageBox(plat::FailureText(plat::kSaveFailedMessage, target, e), plat::Buttons::Ok, plat::Icon::Warning);
    return;
  }
  wait.Restore();
  // The workbook is written either way: say where, when nothing can show it.
  if (!plat::OpenDocumentFile(target))
    plat::MessageBox("Excel表已保存到：\n" + target + "\n\n没有能打开.xlsx文件的程序，无法打开它。", plat::Buttons::Ok,
                     plat::Icon::Warning);
}
