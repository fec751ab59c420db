#include "print/PrintDialogs.h"

#include <QApplication>
#include <QImage>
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

bool PrintWithDialog(PrintJob& job, QPrinter& printer) {
  const int count = CountPages(job, printer);
  QPrintDialog dialog(&printer, QApplication::activeWindow());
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

void ShowPrintPreview(PrintJob& job, QPrinter& printer) {
  QPrintPreviewDialog dialog(&printer, QApplication::activeWindow());
  dialog.setWindowTitle(QStringLiteral("打印预览"));
  QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                   [&job](QPrinter* target) {
                     PaintJob(job, *target);
                     FixPrintedPdf(*target);
                   });
  Prompts().RunWindow(dialog);
}

}  // namespace plat
