#include "ui/SuiteStyle.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyleOption>
#include <algorithm>
#include <cmath>

namespace plat {
namespace {

// The fewest spans the raster engine hands to its threads at once, and the
// rows of the bands a tall scroll bar is drawn in.
constexpr int kThreadedSpans = 96;
constexpr int kBandRows = 64;

// Runs `draw` with the painter clipped to `rect` as well.
template <class Draw>
void DrawClipped(QPainter* painter, const QRect& rect, Draw draw) {
  painter->save();
  painter->setClipRect(rect, Qt::IntersectClip);
  draw();
  painter->restore();
}

bool IsWhole(qreal v) { return v == std::round(v); }

}  // namespace

SuiteStyle::SuiteStyle(const QString& key) : QProxyStyle(key) {}

bool SuiteStyle::DrawScrollBarInBands(const QStyleOptionComplex* option, QPainter* painter,
                                      const QWidget* widget) const {
  const QRect r = option->rect;
  const QTransform& world = painter->worldTransform();
  const qreal dpr = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
  // Fusion's own drawing (its first fill covers the bar) of the whole bar, on
  // whole device pixels, copied as they are.
  if (baseStyle()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0 ||
      !(option->subControls & SC_ScrollBarGroove) || r.isEmpty() || r.height() * dpr < kThreadedSpans ||
      !IsWhole(dpr) || world.type() > QTransform::TxTranslate || !IsWhole(world.dx()) || !IsWhole(world.dy()) ||
      painter->opacity() != 1.0 || painter->compositionMode() != QPainter::CompositionMode_SourceOver)
    return false;
  const int bandHeight = std::max(1, kBandRows / static_cast<int>(dpr));
  for (int top = r.top(); top <= r.bottom(); top += bandHeight) {
    const QRect band(r.left(), top, r.width(), std::min(bandHeight, r.bottom() + 1 - top));
    QImage image(band.size() * dpr, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return false;
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    {
      QPainter p(&image);
      p.translate(-band.topLeft());
      p.setClipRect(band);
      p.setRenderHints(painter->renderHints());
      p.setFont(painter->font());
      p.setPen(painter->pen());
      p.setBrush(painter->brush());
      p.setBrushOrigin(painter->brushOrigin());
      p.setBackground(painter->background());
      p.setBackgroundMode(painter->backgroundMode());
      p.setLayoutDirection(painter->layoutDirection());
      QProxyStyle::drawComplexControl(CC_ScrollBar, option, &p, widget);
    }
    DrawClipped(painter, band, [&] { painter->drawImage(band.topLeft(), image); });
  }
  return true;
}

void SuiteStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                    const QWidget* widget) const {
  // A transient scroll bar grows past its rectangle while the mouse is over it.
  if (control == CC_ScrollBar && option && painter && !proxy()->styleHint(SH_ScrollBar_Transient, option, widget)) {
    if (!DrawScrollBarInBands(option, painter, widget))
      DrawClipped(painter, option->rect, [&] { QProxyStyle::drawComplexControl(control, option, painter, widget); });
    return;
  }
  QProxyStyle::drawComplexControl(control, option, painter, widget);
}

void SuiteStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const {
  if (element == CE_ToolBar && option && painter) {
    DrawClipped(painter, option->rect, [&] { QProxyStyle::drawControl(element, option, painter, widget); });
    return;
  }
  QProxyStyle::drawControl(element, option, painter, widget);
}

void InstallSuiteStyle() {
  // The style by the name of the one in use: the user's choice (-style,
  // QT_STYLE_OVERRIDE) or the platform's.
  QApplication::setStyle(new SuiteStyle(QApplication::style()->name()));
}

}  // namespace plat
