// The suite's style draws scroll bars and tool bars pixel for pixel as its
// base style does: short and tall bars (a tall one goes through images of
// its own), both orientations, every part pressed or under the mouse, off
// the origin, on a screen of twice the pixels, and a scroll bar widget as it
// paints itself.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <memory>

#include "ui/SuiteStyle.h"

namespace {

// A background no part of a control is drawn in, so that a pixel left
// uncovered or blended twice shows.
const QColor kBackground(200, 40, 160);

QImage Blank(QSize size, qreal dpr) {
  QImage image(size * dpr, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(dpr);
  image.fill(kBackground);
  return image;
}

struct BarCase {
  const char* name;
  Qt::Orientation orientation;
  QSize size;
  QPoint at;  // where the bar lies in an image 40 pixels larger, as a widget in its window
  int value;   // 0..100, page 20
  QStyle::SubControls active;
  QStyle::State extra;
  QStyle::SubControls drawn = QStyle::SC_All;
};

class SuiteStyleTest : public ::testing::Test {
 protected:
  std::unique_ptr<QStyle> fusion_{QStyleFactory::create(QStringLiteral("fusion"))};
  plat::SuiteStyle suite_{QStringLiteral("fusion")};

  QImage DrawBar(QStyle& style, const BarCase& c, qreal dpr) {
    QStyleOptionSlider opt;
    opt.palette = QApplication::palette();
    opt.rect = QRect(QPoint(0, 0), c.size);  // a scroll bar's own coordinates
    opt.orientation = c.orientation;
    opt.state = QStyle::State_Enabled | c.extra;
    if (c.orientation == Qt::Horizontal) opt.state |= QStyle::State_Horizontal;
    opt.minimum = 0;
    opt.maximum = 100;
    opt.pageStep = 20;
    opt.singleStep = 1;
    opt.sliderPosition = opt.sliderValue = c.value;
    opt.subControls = c.drawn;
    opt.activeSubControls = c.active;
    QImage image = Blank(c.size + QSize(40, 40), dpr);
    QPainter p(&image);
    p.translate(c.at);
    // As a scroll bar's paint event is clipped to the bar (Fusion draws a
    // pixel or two past the rectangle it is given).
    p.setClipRect(opt.rect);
    style.drawComplexControl(QStyle::CC_ScrollBar, &opt, &p, nullptr);
    p.end();
    return image;
  }
};

TEST_F(SuiteStyleTest, ScrollBarsComeOutAsTheBaseStyleDrawsThem) {
  const QStyle::State none;
  const BarCase cases[] = {
      {"short vertical", Qt::Vertical, QSize(16, 80), QPoint(5, 3), 30, QStyle::SC_None, none},
      {"vertical at the band height", Qt::Vertical, QSize(16, 96), QPoint(0, 0), 0, QStyle::SC_None, none},
      {"tall vertical", Qt::Vertical, QSize(16, 153), QPoint(0, 0), 100, QStyle::SC_None, none},
      {"tall vertical off the origin", Qt::Vertical, QSize(14, 301), QPoint(13, 27), 47, QStyle::SC_None, none},
      {"slider under the mouse", Qt::Vertical, QSize(16, 200), QPoint(0, 0), 50, QStyle::SC_ScrollBarSlider,
       QStyle::State_MouseOver},
      {"slider pressed", Qt::Vertical, QSize(16, 200), QPoint(0, 21), 50, QStyle::SC_ScrollBarSlider, QStyle::State_Sunken},
      {"up arrow pressed", Qt::Vertical, QSize(16, 200), QPoint(0, 0), 10, QStyle::SC_ScrollBarSubLine,
       QStyle::State_Sunken},
      {"down arrow under the mouse", Qt::Vertical, QSize(16, 200), QPoint(0, 0), 90, QStyle::SC_ScrollBarAddLine,
       QStyle::State_MouseOver},
      {"without its groove", Qt::Vertical, QSize(16, 200), QPoint(0, 0), 60, QStyle::SC_None, none,
       QStyle::SC_ScrollBarSlider | QStyle::SC_ScrollBarAddLine | QStyle::SC_ScrollBarSubLine},
      {"long horizontal", Qt::Horizontal, QSize(986, 14), QPoint(0, 0), 70, QStyle::SC_None, none},
      {"horizontal off the origin, pressed", Qt::Horizontal, QSize(148, 14), QPoint(9, 5), 20,
       QStyle::SC_ScrollBarSlider, QStyle::State_Sunken},
  };
  for (qreal dpr : {1.0, 2.0})
    for (const BarCase& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << " at device pixel ratio " << dpr);
      const QImage expected = DrawBar(*fusion_, c, dpr);
      EXPECT_TRUE(DrawBar(suite_, c, dpr) == expected);
    }
}

TEST_F(SuiteStyleTest, ToolBarsComeOutAsTheBaseStyleDrawsThem) {
  for (auto line : {QStyleOptionToolBar::OnlyOne, QStyleOptionToolBar::Beginning, QStyleOptionToolBar::Middle,
                    QStyleOptionToolBar::End})
    for (auto area : {Qt::TopToolBarArea, Qt::BottomToolBarArea, Qt::LeftToolBarArea}) {
      SCOPED_TRACE(testing::Message() << "line " << line << ", area " << area);
      QStyleOptionToolBar opt;
      opt.palette = QApplication::palette();
      opt.state = QStyle::State_Enabled;
      const bool horizontal = area != Qt::LeftToolBarArea;
      if (horizontal) opt.state |= QStyle::State_Horizontal;
      opt.rect = horizontal ? QRect(3, 4, 1000, 39) : QRect(3, 4, 39, 400);
      opt.toolBarArea = area;
      opt.positionOfLine = line;
      opt.positionWithinLine = QStyleOptionToolBar::OnlyOne;
      auto draw = [&](QStyle& style) {
        QImage image = Blank(opt.rect.size() + QSize(10, 10), 1.0);
        QPainter p(&image);
        style.drawControl(QStyle::CE_ToolBar, &opt, &p, nullptr);
        p.end();
        return image;
      };
      EXPECT_TRUE(draw(suite_) == draw(*fusion_));
    }
}

TEST_F(SuiteStyleTest, AScrollBarWidgetPaintsAsUnderItsBaseStyle) {
  auto grab = [](QStyle* style, Qt::Orientation orientation, QSize size) {
    QScrollBar bar(orientation);
    bar.setStyle(style);
    bar.setRange(0, 100);
    bar.setPageStep(20);
    bar.setValue(35);
    bar.resize(size);
    QImage image = Blank(size, 1.0);
    bar.render(&image);
    return image;
  };
  for (auto [orientation, size] : {std::pair{Qt::Vertical, QSize(16, 250)}, std::pair{Qt::Horizontal, QSize(700, 16)}})
    EXPECT_TRUE(grab(&suite_, orientation, size) == grab(fusion_.get(), orientation, size));
}

}  // namespace
