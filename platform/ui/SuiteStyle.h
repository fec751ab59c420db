// The style of the programs' windows: the application's own style (Fusion
// unless the user chose another), with scroll bars and tool bars painted
// under a clip of their own rectangle. Every pixel comes out as the base
// style draws it.
//
// Why: Qt's raster engine draws a line with a translucent pen (the outlines
// of a Fusion scroll bar, the borders under a tool bar) straight into the
// pixels only while the painter has a rectangular clip of its own. With no
// clip but the widget's, it makes one span for every pixel of the line, and
// Qt 6.4 hands any batch of 96 spans or more to its thread pool and waits
// for it: a window with a few scroll bars and a tool bar wakes threads some
// two hundred times in its first paint, each time slower than the drawing.
#pragma once
#include <QProxyStyle>

namespace plat {

class SuiteStyle : public QProxyStyle {
 public:
  // Over the style that `key` names (see QStyleFactory).
  explicit SuiteStyle(const QString& key);

  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                          const QWidget* widget = nullptr) const override;
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget = nullptr) const override;
};

// Makes a SuiteStyle over the application's style the application's style.
void InstallSuiteStyle();

}  // namespace plat
