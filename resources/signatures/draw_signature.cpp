// Draws a signature sample: pen strokes read from a text file (one stroke a
// line of "x,y" points on a 160 x 120 canvas, '#' starts a comment) rendered
// as smooth ink lines on white into a 24-bit bitmap.
//   draw_signature STROKES.txt OUT.bmp
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 160, kHeight = 120, kScale = 2;

// A path through the points: each segment a cubic whose handles follow the
// neighbours (Catmull-Rom), so that strokes run like handwriting.
QPainterPath Smooth(const std::vector<QPointF>& p) {
  QPainterPath path(p.front());
  for (size_t i = 0; i + 1 < p.size(); ++i) {
    const QPointF p0 = p[i ? i - 1 : i], p1 = p[i], p2 = p[i + 1], p3 = p[i + 2 < p.size() ? i + 2 : i + 1];
    path.cubicTo(p1 + (p2 - p0) / 6.0, p2 - (p3 - p1) / 6.0, p2);
  }
  return path;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: draw_signature STROKES.txt OUT.bmp\n");
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::fprintf(stderr, "%s: cannot be read\n", argv[1]);
    return 1;
  }
  QImage image(kWidth * kScale, kHeight * kScale, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.scale(kScale, kScale);
  QPen pen(QColor(0x1b, 0x2a, 0x5e), 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  painter.setPen(pen);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<QPointF> points;
    std::istringstream words(line);
    std::string word;
    while (words >> word) {
      double x = 0, y = 0;
      if (std::sscanf(word.c_str(), "%lf,%lf", &x, &y) == 2) points.emplace_back(x, y);
    }
    if (points.size() >= 2) painter.drawPath(Smooth(points));
  }
  painter.end();
  if (!image.convertToFormat(QImage::Format_RGB888).save(QString::fromLocal8Bit(argv[2]), "BMP")) {
    std::fprintf(stderr, "%s: cannot be written\n", argv[2]);
    return 1;
  }
  return 0;
}
