// Helpers of the report tests: projects made in memory, the texts of a PDF
// file read back by pdftotext, and a paint device that records what a page
// draws (texts, lines, images) in page units.
#pragma once
#include <QImage>
#include <QLineF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <string>
#include <vector>

#include "HTFile.h"
#include "PrintSetInfo.h"
#include "ReboundReport.h"

// A calculated-looking project of `comps` valid components "构件1", ... with
// `areas` test areas each (readings 30 + (area + reading) % 16), header texts set.
CHTFile MakeProject(int comps, int areas);

// The pages of a PDF file as pdftotext -layout reads them (UTF-8).
std::vector<std::string> PdfPages(const std::string& path);
// Writes `report` as PDF to `path` (A4 or B5 as set) and returns its pages.
std::vector<std::string> PrintPages(CReboundReport& report, const std::string& path);
// A word or an image of a PDF page and its box in points (top-left origin).
struct PdfBox {
  std::string text;  // empty for an image
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  // The boxes share more than a hair (a tenth of a point).
  bool Meets(const PdfBox& o) const;
};
// The words of page `page` (from 1) as pdftotext -bbox reads them.
std::vector<PdfBox> PdfWords(const std::string& path, int page);
// The images drawn on page `page`, where pdftohtml finds them.
std::vector<PdfBox> PdfImages(const std::string& path, int page);

// The number of occurrences of `what` in `text`.
int Count(const std::string& text, const std::string& what);
// A file in a folder of the test program's own.
std::string TempPath(const std::string& name);

// What one page drew.
struct RecordedPage {
  std::vector<std::pair<QPointF, QString>> texts;  // baseline start, text
  std::vector<QLineF> lines;
  std::vector<QRectF> rects;
  std::vector<QRectF> images;
  // Lines that run neither across nor down.
  int Diagonals() const;
  bool HasText(const QString& text) const;
};

// A device of an A4 page's printable area at 600 dots per inch that records
// every page of a job painted on it.
class RecordingDevice : public QPaintDevice {
 public:
  RecordingDevice(int width = 4961, int height = 7016);
  ~RecordingDevice() override;
  QPaintEngine* paintEngine() const override;
  // Paints the whole job, or its pages first to last; returns its page count.
  int Print(plat::PrintJob& job, int first = 0, int last = 0);
  std::vector<RecordedPage> pages;

 protected:
  int metric(PaintDeviceMetric metric) const override;

 private:
  class Engine;
  Engine* engine_;
  int width_, height_;
};
