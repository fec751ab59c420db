/*
 * Builds projects in memory and reads back what a report prints, by two routes. The PDF route
 * writes a file through plat::PrintToPdf and parses what the external programs pdftotext and
 * pdftohtml say about it; where such a program gives no output, the result is empty. The recording
 * route paints a job on RecordingDevice, whose engine keeps the texts, lines, rectangles and
 * images of a page after mapping them to device dots. PDF boxes are in points, recorded pages in
 * dots at 600 per inch, so the two do not compare directly.
 */
#include "PrintFixture.h"

#include <QPainter>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>

#include "print/PrintJob.h"
#include "text/GbkText.h"

CHTFile MakeProject(int comps, int areas) {
  CHTFile f;
  CommonInfo& h = f.m_Header;
  plat::SetFieldUtf8(h.m_ProjectName, "综合楼工程");
  plat::SetFieldUtf8(h.m_ProjectAddress, "示例路1号");
  plat::SetFieldUtf8(h.m_TestUnit, "示例检测中心");
  plat::SetFieldUtf8(h.m_ConsignDate, "2026年11月18日");
  plat::SetFieldUtf8(h.m_ReportNo, "Rep:2026-118");
  plat::SetFieldUtf8(h.m_CurveName, "全国规程");
  h.m_CompCount = h.m_ValidCompCount = static_cast<std::int16_t>(comps);
  // The counts are 16 bits wide, so comps * areas has to stay within 32767; 700 * 10 = 7000 fits.
  h.m_AreaTotal = h.m_ValidAreaCount = static_cast<std::int16_t>(comps * areas);
  f.m_Components.resize(comps);
  for (int i = 0; i < comps; ++i) {
    CompData& c = f.m_Components[i];
    plat::SetFieldUtf8(c.m_Name, "构件" + std::to_string(i + 1));
    plat::SetFieldUtf8(c.m_CastDate, "2026年08月12日");
    plat::SetFieldUtf8(c.m_TestDate, "2026年09月11日");
    plat::SetFieldUtf8(c.m_HammerModel, "H476");
    c.m_Pumped = 0;
    c.m_AreaCount = static_cast<std::int16_t>(areas);
    c.m_Areas.resize(areas);
    for (int a = 0; a < areas; ++a) {
      TestAreaData& t = c.m_Areas[a];
      // An area holds the values 30 to 45 once each, rotated by its index: area 1 runs 31, 32, ...
      // 45, 30. Without ties the three lowest and three highest are definite, and the mean is the
      // 37.5 stored below.
      for (int r = 0; r < 16; ++r) t.m_Readings[r] = static_cast<std::int16_t>(30 + (a + r) % 16);
      t.m_Carbonation = 1.5f;
      t.m_MeanRebound = 37.5f;
      t.m_ConvertedStrength = t.m_FinalStrength = 33.3f;
    }
    c.m_Carbonation = 1.5f;
    c.m_Mean = 33.3f;
    c.m_Sd = 1.25f;
    c.m_Min = 31.2f;
    c.m_Estimate = 31.4f;
  }
  return f;
}

std::vector<std::string> PdfPages(const std::string& path) {
  QProcess p;
  p.start("pdftotext", {"-layout", QString::fromStdString(path), "-"});
  p.waitForFinished(60000);
  const QString text = QString::fromUtf8(p.readAllStandardOutput());
  std::vector<std::string> pages;
  for (const QString& page : text.split(QChar('\f'))) pages.push_back(page.toStdString());
  // pdftotext ends each page with a form feed, so the split leaves an empty piece after the last
  // page. Empty output splits into one empty piece and comes back as no pages.
  if (!pages.empty() && pages.back().empty()) pages.pop_back();
  return pages;
}

std::vector<std::string> PrintPages(CReboundReport& report, const std::string& path) {
  std::string error;
  // A failed print comes back as a single page holding the message, so a test that shows its page
  // shows the cause.
  if (!plat::PrintToPdf(report, report.PageSetup(), path, error)) return {"error: " + error};
  return PdfPages(path);
}

bool PdfBox::Meets(const PdfBox& o) const {
  // Boxes that touch, or overlap by up to 0.1 point, do not meet: with xMax 50.0 against xMin
  // 49.95, 50.05 < 50.0 is false.
  constexpr double kHair = 0.1;
  return xMin + kHair < o.xMax && o.xMin + kHair < xMax && yMin + kHair < o.yMax && o.yMin + kHair < yMax;
}

namespace {
QString Run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(60000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

QString Unescaped(QString t) {
  // The ampersand goes last: "&amp;lt;" has to become the text "&lt;", and replacing it first
  // would turn that into "<".
  return t.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&apos;", "'").replace("&amp;", "&");
}
}  // namespace

std::vector<PdfBox> PdfWords(const std::string& path, int page) {
  const QString xml = Run("pdftotext", {"-bbox", "-f", QString::number(page), "-l", QString::number(page),
                                        QString::fromStdString(path), "-"});
  // The raw string needs its "re" delimiter because the pattern itself contains a parenthesis
  // followed by a quote.
  static const QRegularExpression word(
      R"re(<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="([-\d.]+)">([^<]*)</word>)re");
  std::vector<PdfBox> out;
  for (auto it = word.globalMatch(xml); it.hasNext();) {
    const auto m = it.next();
    out.push_back({Unescaped(m.captured(5)).toStdString(), m.captured(1).toDouble(), m.captured(2).toDouble(),
                   m.captured(3).toDouble(), m.captured(4).toDouble()});
  }
  return out;
}

std::vector<PdfBox> PdfImages(const std::string& path, int page) {
  // pdftohtml places images in pixels of its zoom; four times the points keeps them exact enough.
  constexpr double kZoom = 4;
  // pdftohtml writes its files beside the XML, and the folder goes with them when the function
  // returns.
  QTemporaryDir dir;
  const QString base = dir.path() + "/page";
  Run("pdftohtml", {"-xml", "-q", "-zoom", QString::number(kZoom), "-f", QString::number(page), "-l",
                    QString::number(page), QString::fromStdString(path), base});
  QFile file(base + ".xml");
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QString xml = QString::fromUtf8(file.readAll());
  static const QRegularExpression image(R"re(<image top="(\d+)" left="(\d+)" width="(\d+)" height="(\d+)")re");
  std::vector<PdfBox> out;
  for (auto it = image.globalMatch(xml); it.hasNext();) {
    const auto m = it.next();
    const double top = m.captured(1).toDouble() / kZoom, left = m.captured(2).toDouble() / kZoom;
    // The attributes are whole pixels, so a box is exact to a quarter point: left="50" gives 12.5.
    out.push_back({{}, left, top, left + m.captured(3).toDouble() / kZoom, top + m.captured(4).toDouble() / kZoom});
  }
  return out;
}

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  // Matches do not overlap: "aa" is counted twice in "aaaa". An empty `what` would be found at the
  // same place forever, so it must hold text.
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

std::string TempPath(const std::string& name) {
  // One folder serves the whole run and is removed at its end; the same name gives the same path,
  // so a later print overwrites an earlier one.
  static QTemporaryDir dir;
  return dir.path().toStdString() + "/" + name;
}

int RecordedPage::Diagonals() const {
  int n = 0;
  for (const QLineF& l : lines)
    if (std::abs(l.dx()) > 0.5 && std::abs(l.dy()) > 0.5) ++n;
  return n;
}

bool RecordedPage::HasText(const QString& text) const {
  for (const auto& t : texts)
    if (t.second == text) return true;
  return false;
}

class RecordingDevice::Engine : public QPaintEngine {
 public:
  // Claiming every feature makes QPainter hand over coordinates untransformed, which is why each
  // draw call maps them itself.
  Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  Type type() const override { return QPaintEngine::User; }
  void updateState(const QPaintEngineState& s) override {
    if (s.state() & QPaintEngine::DirtyTransform) transform = s.transform();
  }
  void drawPixmap(const QRectF& r, const QPixmap&, const QRectF&) override { page->images.push_back(transform.mapRect(r)); }
  void drawImage(const QRectF& r, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {
    page->images.push_back(transform.mapRect(r));
  }
  void drawLines(const QLineF* lines, int count) override {
    for (int i = 0; i < count; ++i) page->lines.push_back(transform.map(lines[i]));
  }
  void drawLines(const QLine* lines, int count) override {
    for (int i = 0; i < count; ++i) page->lines.push_back(transform.map(QLineF(lines[i])));
  }
  void drawRects(const QRectF* rects, int count) override {
    for (int i = 0; i < count; ++i) page->rects.push_back(transform.mapRect(rects[i]));
  }
  void drawRects(const QRect* rects, int count) override {
    for (int i = 0; i < count; ++i) page->rects.push_back(transform.mapRect(QRectF(rects[i])));
  }
  void drawTextItem(const QPointF& p, const QTextItem& item) override {
    page->texts.push_back({transform.map(p), item.text()});
  }
  // Polygons and paths leave no trace in a RecordedPage.
  void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
  void drawPath(const QPainterPath&) override {}

  QTransform transform;
  RecordedPage* page = nullptr;
};

RecordingDevice::RecordingDevice(int width, int height) : engine_(new Engine), width_(width), height_(height) {}
RecordingDevice::~RecordingDevice() { delete engine_; }
QPaintEngine* RecordingDevice::paintEngine() const { return engine_; }

int RecordingDevice::metric(PaintDeviceMetric m) const {
  switch (m) {
    case PdmWidth: return width_;
    case PdmHeight: return height_;
    // Dots to millimetres at 600 per inch: 4961 * 254 / 6000 = 210 and 7016 * 254 / 6000 = 297.
    // The resolution has to agree with the 600 that Print passes on.
    case PdmWidthMM: return width_ * 254 / 6000;
    case PdmHeightMM: return height_ * 254 / 6000;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY: return 600;
    case PdmDepth: return 32;
    case PdmNumColors: return INT_MAX;
    case PdmDevicePixelRatio: return 1;
    case PdmDevicePixelRatioScaled: return 1 * QPaintDevice::devicePixelRatioFScale();
    default: return 0;
  }
}

int RecordingDevice::Print(plat::PrintJob& job, int first, int last) {
  pages.clear();
  // The first page exists before painting starts; the callback adds one only between pages.
  pages.emplace_back();
  engine_->page = &pages.back();
  QPainter painter(this);
  const int count = plat::PaintPages(job, painter, width_, height_, 600, 600, [this] {
    pages.emplace_back();
    // Growing the vector may move its elements, so the engine's pointer is taken anew after each
    // addition.
    engine_->page = &pages.back();
  }, first, last);
  painter.end();
  // A job without pages drew nothing on the page added in advance, so it is dropped.
  if (count == 0) pages.clear();
  return count;
}
