#include "print/DrawContext.h"

#include <QFontDatabase>
#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <climits>
#include <cstdlib>

#include "fs/InputFile.h"

namespace plat {
namespace {

constexpr int kDefaultHeight = 18;
// Far beyond any printed text; keeps a damaged settings record from asking
// the font engine for absurd sizes.
constexpr int kMaxHeight = 2000;

QString Qs(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

bool IsStandInFace(const std::string& face) {
  return face.empty() || face == "宋体" || face == "新宋体" || face == "SimSun" || face == "NSimSun" ||
         face == kPrintFace || !QFontDatabase::hasFamily(QString::fromStdString(face));
}

// 宋体's ascent and descent in ems: the ideographic em box of the stand-in.
constexpr double kEmAscent = 0.88, kEmDescent = 0.12;

}  // namespace

// The old image is dropped before reading, so a failed load leaves the bitmap null, and DrawBitmap
// then draws nothing.
bool Bitmap::Load(const std::string& path, std::string* why) {
  image_ = QImage();
  if (why) why->clear();
  QImage image;
  std::string bytes, cause;
  InputFault fault = InputFault::None;
  if (!ReadInputFile(path, bytes, kBitmapMaxBytes, &cause, &fault)) {
    if (why && fault != InputFault::Missing) *why = cause;
    return false;
  }
  if (!image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()), "BMP") ||
      image.width() <= 0 || image.height() <= 0) {
    if (why) *why = path + ": not a bitmap that can be read";
    return false;
  }
  image_ = std::move(image);
  return true;
}

QFont DrawContext::ToQFont(const FontSpec& desc) {
  QFont f;
  // The stand-in face is always behind the chosen one, so that a face
  // without CJK glyphs never prints boxes.
  if (IsStandInFace(desc.face))
    f.setFamilies({QString::fromLatin1(kPrintFace)});
  else
    f.setFamilies({QString::fromStdString(desc.face), QString::fromLatin1(kPrintFace)});
  // Either sign gives an em of |height|, at most kMaxHeight (clamped before the sign goes).
  f.setPixelSize(desc.height == 0 ? kDefaultHeight : std::abs(std::clamp(desc.height, -kMaxHeight, kMaxHeight)));
  const int weight = desc.weight <= 0 ? 400 : std::clamp(desc.weight, 1, 1000);
  f.setWeight(static_cast<QFont::Weight>(weight));
  f.setItalic(desc.italic);
  f.setUnderline(desc.underline);
  f.setStrikeOut(desc.strikeOut);
  // The same widths on every device: no hinting to the device's pixels.
  f.setHintingPreference(QFont::PreferNoHinting);
  f.setKerning(false);
  // Characters map to their glyphs one to one (as text extraction reads them back).
  f.setStyleStrategy(QFont::PreferNoShaping);
  return f;
}

DrawContext::DrawContext(QPainter& painter, int width, int height, int dpiX, int dpiY)
    : painter_(painter), width_(width), height_(height), dpiX_(dpiX), dpiY_(dpiY) {
  current_ = &Entry(FontSpec{});
  painter_.setFont(current_->font);
  QPen pen(Qt::black);
  pen.setWidthF(1.0);
  pen.setCapStyle(Qt::SquareCap);
  pen.setJoinStyle(Qt::MiterJoin);
  painter_.setPen(pen);
  painter_.setBrush(Qt::NoBrush);
  painter_.setRenderHint(QPainter::Antialiasing, true);
  painter_.setRenderHint(QPainter::TextAntialiasing, true);
  painter_.setRenderHint(QPainter::SmoothPixmapTransform, true);
  ApplyTransform();
}

// Searches in order and adds an entry on a miss. Entries are held by pointer and never removed, so
// current_ and the references returned here stay valid while fonts_ grows.
DrawContext::FontEntry& DrawContext::Entry(const FontSpec& desc) {
  for (auto& e : fonts_)
    if (e->desc == desc) return *e;
  QFont f = ToQFont(desc);
  auto e = std::unique_ptr<FontEntry>(new FontEntry{desc, f, QFontMetricsF(f), false, 0, 0, 0, {}});
  e->em = f.pixelSize();
  e->standIn = IsStandInFace(desc.face);
  if (e->standIn) {
    // The two add up to one em whatever the font's own metrics say: 15.84 + 2.16 = 18 at the
    // default height.
    e->ascent = kEmAscent * e->em;
    e->descent = kEmDescent * e->em;
  } else {
    e->ascent = e->metrics.ascent();
    e->descent = e->metrics.descent();
  }
  fonts_.push_back(std::move(e));
  return *fonts_.back();
}

void DrawContext::SetMapping(int logicalWidth, int logicalHeight) {
  // At least 1, because ApplyTransform takes 0 to mean no mapping.
  logicalW_ = std::max(1, logicalWidth);
  logicalH_ = std::max(1, logicalHeight);
  ApplyTransform();
}

void DrawContext::ResetMapping() {
  logicalW_ = logicalH_ = 0;
  originX_ = originY_ = 0;
  ApplyTransform();
}

void DrawContext::SetOrigin(int x, int y) {
  originX_ = x;
  originY_ = y;
  ApplyTransform();
}

void DrawContext::ApplyTransform() {
  QTransform t;
  if (logicalW_ > 0 && logicalH_ > 0)
    t.scale(static_cast<double>(width_) / logicalW_, static_cast<double>(height_) / logicalH_);
  // Qt applies the later call to a point first, so the origin counts in logical units: with 1000
  // units across 2000 pixels and an origin of 10, x = 0 lands on pixel 20.
  t.translate(originX_, originY_);
  painter_.setWorldTransform(t);
}

FontSpec DrawContext::SelectFont(const FontSpec& font) {
  FontSpec previous = current_->desc;
  if (!(font == previous)) {
    current_ = &Entry(font);
    painter_.setFont(current_->font);
  }
  return previous;
}

template <class Word, class End> void DrawContext::ForEachWord(const QString& text, Word word, End end) {
  // Words in the face's own widths, each blank half an em.
  const double blank = current_->em / 2;
  double x = 0;
  qsizetype start = 0;
  // Runs one step past the end so that the last word is reported too. Blanks in a row or at the
  // end each add their half em: at an em of 18, two blanks move the next word by 18.
  for (qsizetype i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != QLatin1Char(' ')) continue;
    if (i > start) {
      const QString w = text.mid(start, i - start);
      word(w, x);
      x += current_->metrics.horizontalAdvance(w);
    }
    if (i < text.size()) x += blank;
    start = i + 1;
  }
  end(x);
}

double DrawContext::Advance(const QString& text) {
  auto& widths = current_->widths;
  auto it = widths.find(text);
  if (it != widths.end()) return it->second;
  double w = 0;
  if (current_->standIn) {
    ForEachWord(text, [&](const QString& word, double x) { w = x + current_->metrics.horizontalAdvance(word); },
                [&](double x) { w = x; });
  } else {
    w = current_->metrics.horizontalAdvance(text);
  }
  if (widths.size() >= 4096) widths.clear();
  widths.emplace(text, w);
  return w;
}


TextSize DrawContext::TextExtent(std::string_view utf8) {
  return TextSize{static_cast<int>(Advance(Qs(utf8))), TextHeight()};
}

int DrawContext::TextHeight() const { return static_cast<int>(current_->ascent + current_->descent + 0.5); }

void DrawContext::DrawText(int left, int top, int right, int bottom, std::string_view utf8, unsigned flags) {
  if (utf8.empty()) return;
  const QString text = Qs(utf8);
  const double w = Advance(text);
  const FontSpec font = current_->desc;
  const int em = static_cast<int>(current_->em);
  const double width = static_cast<double>(right) - left;
  if ((flags & dt::ShrinkToFit) && !(flags & dt::NoClip) && w > width && width > 0 && em > 1) {
    // The size that fits, from the proportion of the widths, checked downwards.
    FontSpec smaller = font;
    // With an em of 18, a text 90 wide and a box of 60, the first try is 12. Widths need not
    // shrink in exact proportion, hence the check at each size; size 1 is taken even if still too
    // wide, and the text is then clipped.
    int size = std::clamp(static_cast<int>(em * width / w), 1, em - 1);
    for (;; --size) {
      smaller.height = font.height < 0 ? -size : size;
      SelectFont(smaller);
      if (size == 1 || Advance(text) <= width) break;
    }
    // Without the flag the inner call cannot shrink again; the caller's font is selected again
    // after it.
    DrawText(left, top, right, bottom, utf8, flags & ~dt::ShrinkToFit);
    SelectFont(font);
    return;
  }
  const double ascent = current_->ascent;
  const double h = ascent + current_->descent;
  const double boxW = right - left, boxH = bottom - top;
  double x = left;
  // Right wins over Center, and Bottom over VCenter below. Centred text that is too wide runs over
  // both sides equally.
  if (flags & dt::Right) x = right - w;
  else if (flags & dt::Center) x = left + (boxW - w) / 2;
  double y = top;
  if (flags & dt::Bottom) y = bottom - h;
  else if (flags & dt::VCenter) y = top + (boxH - h) / 2;
  const bool fits = (flags & dt::NoClip) || (w <= boxW && h <= boxH);
  if (!fits) {
    painter_.save();
    // Takes the place of any clip the painter had, until restore brings that one back.
    painter_.setClipRect(QRectF(left, top, std::max(0.0, boxW), std::max(0.0, boxH)), Qt::ReplaceClip);
  }
  if (current_->standIn && text.contains(QLatin1Char(' '))) {
    // drawText takes the baseline, not the top. Words are placed one by one because the font's own
    // blank need not be the half em that Advance counted.
    const double baseline = y + ascent;
    ForEachWord(text, [&](const QString& word, double at) { painter_.drawText(QPointF(x + at, baseline), word); },
                [](double) {});
  } else {
    painter_.drawText(QPointF(x, y + ascent), text);
  }
  if (!fits) painter_.restore();
}

void DrawContext::Line(int x1, int y1, int x2, int y2) { painter_.drawLine(QPointF(x1, y1), QPointF(x2, y2)); }

void DrawContext::Rectangle(int left, int top, int right, int bottom) {
  if (right - left < 1 || bottom - top < 1) return;
  // The pen is centred on the first and last unit: a box from 0 to 10 has its edges at 0 and 9.
  painter_.drawRect(QRectF(left, top, right - 1 - left, bottom - 1 - top));
}

void DrawContext::DrawBitmap(const Bitmap& bitmap, int left, int top, int width, int height) {
  if (bitmap.IsNull() || width <= 0 || height <= 0) return;
  painter_.drawImage(QRectF(left, top, width, height), bitmap.Image());
}

}  // namespace plat
