#include "print/PrintDialogs.h"

#include <QApplication>
#include <QChildEvent>
#include <QImage>
#include <QLineEdit>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <algorithm>

#include "print/PdfText.h"
#include "ui/Prompts.h"

namespace plat {
namespace {

class PrinterHolder : public QObject {
 public:
  explicit PrinterHolder(QObject* parent) : QObject(parent), printer(QPrinter::HighResolution) {}
  QPrinter printer;
};

// A printer that printed to a PDF file: the file's text names ideographs.
void FixPrintedPdf(QPrinter& printer) {
  if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
    FixPdfTextFile(printer.outputFileName().toStdString());
}

// The print dialog proposes `pdfFile` for printing to a file instead of a
// file in the home folder: the file name field of Qt's own dialog, which it
// fills from the home folder when it is made.
void ProposePdfFile(QPrintDialog& dialog, const std::string& pdfFile) {
  if (pdfFile.empty()) return;
  if (auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("filename")))
    name->setText(QString::fromStdString(pdfFile));
}

// Proposes the file in the print dialog that a preview window makes when its
// print button is first pressed (the dialog is complete once it is polished).
class PreviewPdfFile : public QObject {
 public:
  PreviewPdfFile(QObject* preview, std::string pdfFile) : QObject(preview), pdfFile_(std::move(pdfFile)) {}

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() != QEvent::ChildPolished) return false;
    if (auto* dialog = qobject_cast<QPrintDialog*>(static_cast<QChildEvent*>(e)->child()))
      ProposePdfFile(*dialog, pdfFile_);
    return false;
  }

 private:
  std::string pdfFile_;
};

}  // namespace

QPrinter& DefaultPrinter() {
  static PrinterHolder* holder = nullptr;
  if (!holder) {
    holder = new PrinterHolder(QCoreApplication::instance());
    QObject::connect(holder, &QObject::destroyed, [] { holder = nullptr; });
  }
  return holder->printer;
}

void ApplyPageSetup(QPrinter& printer, const PageSetup& setup) {
  printer.setPageSize(PageLayoutOf(setup).pageSize());
  printer.setPageOrientation(setup.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  if (!setup.title.empty()) printer.setDocName(QString::fromStdString(setup.title));
}

int CountPages(PrintJob& job, QPrinter& printer) {
  // A layout pass on the printer's geometry; nothing reaches the printer.
  QImage scratch(1, 1, QImage::Format_RGB32);
  QPainter painter(&scratch);
  const QRect area = printer.pageLayout().paintRectPixels(printer.resolution());
  DrawContext dc(painter, area.width(), area.height(), printer.resolution(), printer.resolution());
  const int count = job.BeginPrinting(dc);
  job.EndPrinting();
  return count;
}

bool PrintWithDialog(PrintJob& job, QPrinter& printer, const std::string& pdfFile) {
  const int count = CountPages(job, printer);
  QPrintDialog dialog(&printer, QApplication::activeWindow());
  ProposePdfFile(dialog, pdfFile);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
  dialog.setMinMax(1, std::max(1, count));
  printer.setPrintRange(QPrinter::AllPages);
  if (Prompts().RunWindow(dialog) != QDialog::Accepted) return false;
  int first = 0, last = 0;
  if (printer.printRange() == QPrinter::PageRange) {
    first = printer.fromPage();
    last = printer.toPage();
  }
  if (PaintJob(job, printer, first, last) < 0) return false;
  FixPrintedPdf(printer);
  return true;
}

void ShowPrintPreview(PrintJob& job, QPrinter& printer, const std::string& pdfFile) {
  QPrintPreviewDialog dialog(&printer, QApplication::activeWindow());
  dialog.setWindowTitle(QStringLiteral("打印预览"));
  if (!pdfFile.empty()) dialog.installEventFilter(new PreviewPdfFile(&dialog, pdfFile));
  QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                   [&job](QPrinter* target) {
                     PaintJob(job, *target);
                     FixPrintedPdf(*target);
                   });
  Prompts().RunWindow(dialog);
}

}  // namespace plat
