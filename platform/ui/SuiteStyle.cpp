#include "ui/SuiteStyle.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOption>

namespace plat {
namespace {

// Runs `draw` with the painter clipped to `rect` as well.
template <class Draw>
void DrawClipped(QPainter* painter, const QRect& rect, Draw draw) {
  painter->save();
  painter->setClipRect(rect, Qt::IntersectClip);
  draw();
  painter->restore();
}

}  // namespace

SuiteStyle::SuiteStyle(const QString& key) : QProxyStyle(key) {}

void SuiteStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                    const QWidget* widget) const {
  // A transient scroll bar grows past its rectangle while the mouse is over it.
  if (control == CC_ScrollBar && option && painter && !proxy()->styleHint(SH_ScrollBar_Transient, option, widget)) {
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
