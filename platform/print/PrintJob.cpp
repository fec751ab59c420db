#include "print/PrintJob.h"

#include <malloc.h>

#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <memory>

#include "archive/SafeFile.h"
#include "print/PdfText.h"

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

}  // namespace

QPageLayout PageLayoutOf(const PageSetup& setup, double marginMm) {
  return QPageLayout(PageSizeOf(setup), setup.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                     QMarginsF(marginMm, marginMm, marginMm, marginMm), QPageLayout::Millimeter);
}

void KeepPrintMemory() {
  // Above the largest block a page takes, so that none is mapped and unmapped
  // page after page, and above what a page frees at the top of the heap.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
}

int PaintJob(PrintJob& job, QPagedPaintDevice& device, int first, int last) {
  int count = -1;
  {
    QPainter painter;
    if (!painter.begin(&device)) return -1;
    count = PaintPages(job, painter, device.width(), device.height(), device.logicalDpiX(), device.logicalDpiY(),
                       [&device] { device.newPage(); }, first, last);
    painter.end();
  }
  // What the pages kept goes back to the system once the job is done.
  malloc_trim(0);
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
  const auto failed = [&](const std::string& cause) {
    error = FailureText(kSaveFailedMessage, path, cause);
    return false;
  };
  // The PDF engine writes straight into the safe save's temporary file: a
  // report of any number of pages is never held in memory.
  std::unique_ptr<SafeFile> file;
  try {
    file = std::make_unique<SafeFile>(path);
  } catch (const std::exception& e) {
    return failed(CauseOf(e));
  }
  // By its descriptor: a name that is not UTF-8 would reach Qt as another name.
  QFile out;
  if (!out.open(file->Descriptor(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
    return failed("cannot write " + path + ": " + out.errorString().toStdString());
  int count = 0;
  {
    QPdfWriter writer(&out);
    writer.setResolution(kPdfResolution);
    writer.setPageLayout(PageLayoutOf(setup, kPdfBorderMm));
    writer.setTitle(QString::fromStdString(setup.title));
    count = PaintJob(job, writer);
  }
  const bool written = out.flush() && out.error() == QFileDevice::NoError;
  const std::string cause = out.errorString().toStdString();
  out.close();
  if (count < 0) {
    error = FailureText("无法生成PDF文件！", path, "the PDF writer cannot paint");
    return false;
  }
  if (count == 0) {
    error = "没有可打印的内容！";
    return false;
  }
  if (!written) return failed("cannot write " + path + ": " + cause);
  if (!FixPdfTextFile(file->TempPath())) return failed("cannot write " + path + ": the text maps of its fonts");
  try {
    file->Commit();
  } catch (const std::exception& e) {
    return failed(CauseOf(e));
  }
  return true;
}

}  // namespace plat
