// The grid view's printing commands: print, print preview and the print
// settings sheet. The report itself is CReboundReport.
#include <QPrinter>

#include "PrintSheet.h"
#include "ReboundDoc.h"
#include "ReboundReport.h"
#include "ReboundView.h"
#include "fs/Paths.h"
#include "print/PrintDialogs.h"
#include "text/GbkText.h"
#include "ui/Prompts.h"

namespace {
constexpr char kNothingToPrint[] = "没有可打印的内容！";

std::string DocumentName(const CReboundDoc& doc) {
  const std::string path = doc.GetPathName();
  return path.empty() ? doc.GetTitle() : GetFileName(path);
}
}  // namespace

void CReboundView::OnPreparePrinting(CReboundReport& report) {
  CReboundDoc* d = Doc();
  report.LoadPrintSettings(d->m_PrintSet);
  plat::PageSetup setup = report.PageSetup();
  setup.title = DocumentName(*d);
  plat::ApplyPageSetup(plat::DefaultPrinter(), setup);
}

namespace {
// Print or preview the document's report; a job without pages is never sent
// to the printer.
void PrintReport(CReboundView& view, bool preview) {
  auto* d = dynamic_cast<CReboundDoc*>(view.GetDocument());
  if (!d) return;
  CReboundReport report(d->m_File, d->m_PrintSet, d->m_bShowOutliers != 0);
  view.OnPreparePrinting(report);
  QPrinter& printer = plat::DefaultPrinter();
  if (plat::CountPages(report, printer) == 0) {
    plat::MessageBox(kNothingToPrint, plat::Buttons::Ok, plat::Icon::Information);
    return;
  }
  for (const std::string& why : report.SignatureProblems())
    plat::MessageBox(plat::FailureText(kSignatureLeftOutMessage, {}, why), plat::Buttons::Ok, plat::Icon::Warning);
  // Printed to a PDF file, the report goes beside the project.
  const std::string folder = d->DialogFolder();
  const std::string pdf =
      folder.empty() ? std::string() : plat::JoinPath(folder, GetPathWithoutExt(DocumentName(*d)) + ".pdf");
  if (preview) plat::ShowPrintPreview(report, printer, pdf);
  else plat::PrintWithDialog(report, printer, pdf);
}
}  // namespace

void CReboundView::OnFilePrint() { PrintReport(*this, false); }

void CReboundView::OnFilePrintPreview() { PrintReport(*this, true); }

void CReboundView::OnPrintSetup() {
  CReboundDoc* d = Doc();
  if (!d) return;
  CPropSheet sheet(&d->m_PrintSet);
  if (sheet.DoModal() != plat::kIdOk) return;
  // The whole record, through a safe save: on failure the old file stays.
  std::string why;
  if (!StorePrintSet(d->m_strPrintSetPath, d->m_PrintSet, &why))
    plat::MessageBox(plat::FailureText(plat::kSaveFailedMessage, d->m_strPrintSetPath, why), plat::Buttons::Ok,
                     plat::Icon::Warning);
}
