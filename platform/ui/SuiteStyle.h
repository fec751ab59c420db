// The style of the programs' windows: the application's own style (Fusion
// unless the user chose another), with scroll bars and tool bars painted so
// that Qt's raster engine does all their drawing on the window's own thread.
// Every pixel comes out as the base style draws it.
//
// Why: Qt 6.4's raster engine hands every batch of 96 spans or more of a
// fill to its thread pool and waits for the threads. A line drawn with a
// translucent pen (the outlines of a Fusion scroll bar, the borders under a
// tool bar) is one span per pixel unless the painter has a rectangular clip
// of its own, and a gradient is one span per row: a window with a few scroll
// bars and a tool bar woke threads some two hundred times in its first
// paint, each time slower than the drawing itself. So:
// - scroll bars and tool bars are drawn under a clip of their rectangle,
//   which has the lines written straight into the pixels;
// - a Fusion scroll bar of 96 device pixels or more from top to bottom is
//   drawn in bands of fewer rows, each into an image of its own that is then
//   copied onto the window. Fusion covers the whole bar with an opaque
//   gradient before anything else, so what lay beneath never shows and the
//   copy is exact; its lines are straight, and a band's edge cuts the
//   vertical ones without moving a pixel of them.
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

 private:
  // Draws a tall Fusion scroll bar band by band (see above); false when that
  // does not apply or a band's image cannot be had: the bar is then drawn in
  // one piece, which covers any band drawn before as it was.
  bool DrawScrollBarInBands(const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const;
};

// Makes a SuiteStyle over the application's style the application's style.
void InstallSuiteStyle();

}  // namespace plat
