// Print jobs: the number of pages is decided when printing begins, then each
// page is drawn by its own call. One paint path serves the printer, the
// print preview and a PDF file. Only Qt Gui: the printer, its dialog and the
// preview are in PrintDialogs.h.
#pragma once
#include <functional>
#include <string>

#include "print/DrawContext.h"

class QPagedPaintDevice;
class QPageLayout;
class QPainter;

namespace plat {

class PrintJob {
 public:
  virtual ~PrintJob() = default;
  // The device is known (dc is in device pixels): measure, lay out and
  // return the number of pages (0: nothing to print).
  virtual int BeginPrinting(DrawContext& dc) = 0;
  // Draws page `page` (from 1); dc starts in device pixels.
  virtual void PrintPage(DrawContext& dc, int page) = 0;
  virtual void EndPrinting() {}
};

// Paper and orientation of a job.
struct PageSetup {
  enum class Paper { A4, B5, Custom };
  Paper paper = Paper::A4;
  int widthMm = 210;  // Custom only
  int heightMm = 297;
  bool landscape = false;
  std::string title;  // the document's name in the print queue (UTF-8)
};

// The page layout of a setup with the given margins (mm). A custom size that
// is not positive falls back to A4.
QPageLayout PageLayoutOf(const PageSetup& setup, double marginMm = 0);

// The one paint path: begins the job on the device and paints pages first to
// last (from 1, clamped to the job's pages; 0 and 0 for all). Returns the
// job's page count, or -1 when the device cannot be painted on.
int PaintJob(PrintJob& job, QPagedPaintDevice& device, int first = 0, int last = 0);
// The same on an open painter whose printable area is width x height pixels;
// `newPage` is called before every page after the first.
int PaintPages(PrintJob& job, QPainter& painter, int width, int height, int dpiX, int dpiY,
               const std::function<void()>& newPage, int first = 0, int last = 0);

// Makes the allocator keep the memory that a print job frees after every page
// and takes again for the next (the PDF engine's two 16 MB buffers and the
// compressor of each page): without it every page faults that memory in
// anew. Called once at the start of a program that prints; PaintJob hands
// the memory back when the job is done.
void KeepPrintMemory();

// The whole job as a PDF file of the setup's paper, its printable area a
// sixth of an inch inside the edges as on a laser printer, written through a
// safe save. False with `error` set when there was nothing to print
// ("没有可打印的内容！") or the file could not be written ("保存文件失败！",
// the file and the cause); the old file then stays.
bool PrintToPdf(PrintJob& job, const PageSetup& setup, const std::string& path, std::string& error);

}  // namespace plat
