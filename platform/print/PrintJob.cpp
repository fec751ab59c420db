#include "print/PrintJob.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <algorithm>
#include <memory>

#include "archive/SafeFile.h"
#include "print/PdfText.h"
#include "ui/Prompts.h"

namespace plat {
namespace {

// What a PDF file is painted at: fine enough that the mapping of the
// logical page loses nothing visible.
constexpr int kPdfResolution = 1200;
// A PDF page is printed as a printer would: the usual border of a sixth of an
// inch that a laser printer cannot reach lies outside the printable area.
constexpr double kPdfBorderMm = 25.4 / 6;

QPageSize PageSizeOf(const PageSetup& s) {
  switch (s.paper) {
    case PageSetup::Paper::A4: return QPageSize(QPageSize::A4);
    case PageSetup::Paper::B5: return QPageSize(QPageSize::B5);
    case PageSetup::Paper::Custom: break;
  }
  if (s.widthMm <= 0 || s.heightMm <= 0) return QPageSize(QPageSize::A4);
  return QPageSize(QSizeF(s.widthMm, s.heightMm), QPageSize::Millimeter, QStringLiteral("自定义"),
                   QPageSize::ExactMatch);
}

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

QPageLayout PageLayoutOf(const PageSetup& setup, double marginMm) {
  return QPageLayout(PageSizeOf(setup), setup.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                     QMarginsF(marginMm, marginMm, marginMm, marginMm), QPageLayout::Millimeter);
}

int PaintJob(PrintJob& job, QPagedPaintDevice& device, int first, int last) {
  QPainter painter;
  if (!painter.begin(&device)) return -1;
  const int count = PaintPages(job, painter, device.width(), device.height(), device.logicalDpiX(),
                               device.logicalDpiY(), [&device] { device.newPage(); }, first, last);
  painter.end();
  return count;
}

int PaintPages(PrintJob& job, QPainter& painter, int width, int height, int dpiX, int dpiY,
               const std::function<void()>& newPage, int first, int last) {
  DrawContext dc(painter, width, height, dpiX, dpiY);
  const int count = job.BeginPrinting(dc);
  if (first <= 0 && last <= 0) {
    first = 1;
    last = count;
  }
  first = std::max(first, 1);
  last = std::min(last <= 0 ? count : last, count);
  for (int p = first; p <= last; ++p) {
    if (p != first) newPage();
    dc.ResetMapping();
    dc.SelectFont(FontSpec{});
    job.PrintPage(dc, p);
  }
  job.EndPrinting();
  return count;
}

bool PrintToPdf(PrintJob& job, const PageSetup& setup, const std::string& path, std::string& error) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  int count = 0;
  {
    QPdfWriter writer(&buffer);
    writer.setResolution(kPdfResolution);
    writer.setPageLayout(PageLayoutOf(setup, kPdfBorderMm));
    writer.setTitle(QString::fromStdString(setup.title));
    count = PaintJob(job, writer);
  }
  if (count < 0) {
    error = "无法生成PDF文件！";
    return false;
  }
  if (count == 0) {
    error = "没有可打印的内容！";
    return false;
  }
  std::string pdf(buffer.data().constData(), static_cast<size_t>(buffer.data().size()));
  FixPdfText(pdf);
  try {
    WriteFileSafely(path, pdf);
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
  return true;
}

QPrinter& DefaultPrinter() {
  static PrinterHolder* holder = nullptr;
  if (!holder) {
    holder = new PrinterHolder(QCoreApplication::instance());
    QObject::connect(holder, &QObject::destroyed, [] { holder = nullptr; });
  }
  return holder->printer;
}

void ApplyPageSetup(QPrinter& printer, const PageSetup& setup) {
  printer.setPageSize(PageSizeOf(setup));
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
