// The drawing context of a printed page: a logical window mapped onto the
// printable area with the two axes scaled independently, fonts described by
// height, weight and face, single-line text placed in rectangles, lines,
// rectangles with borders on their first and last unit, and bitmaps
// stretched into rectangles. Printer, preview and PDF file all paint through
// it, so every device gets the same page.
#pragma once
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class QPainter;

namespace plat {

// The serif CJK face that prints in place of "宋体" and of any face that is
// not installed. Where the reports rely on the metrics of 宋体, it keeps them:
// a blank is half an em wide (blanks place labels and signatures), and a
// line is one em high, its ideographs centred in it.
inline constexpr char kPrintFace[] = "Noto Serif CJK SC";

// A font as the reports describe it (the parts of a Windows LOGFONT that
// shape printed text).
struct FontSpec {
  // Logical units. The stand-in face has the metrics of "宋体", whose cell is
  // one em high, so either sign gives an em of |height|; 0 a default of 18.
  int height = 0;
  int weight = 0;  // 0 normal, else 1..1000 (400 normal, 700 bold)
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  std::string face;  // UTF-8; empty, "宋体" or a face not installed: kPrintFace

  bool operator==(const FontSpec&) const = default;
};

// Placement of single-line text in its rectangle.
namespace dt {
inline constexpr unsigned Left = 0;
inline constexpr unsigned Center = 1;
inline constexpr unsigned Right = 2;
inline constexpr unsigned Top = 0;
inline constexpr unsigned VCenter = 4;
inline constexpr unsigned Bottom = 8;
inline constexpr unsigned NoClip = 16;  // text may run past the rectangle
// A line wider than the rectangle is drawn in a smaller size of the same font
// until it fits (never below one unit), so that no text is cut at the sides.
inline constexpr unsigned ShrinkToFit = 32;
}  // namespace dt

// The largest bitmap file read: 32 MiB, a bitmap of eight million pixels of
// 32 bits, far more than a signature or a logo printed in a cell needs.
inline constexpr std::uint64_t kBitmapMaxBytes = std::uint64_t{32} << 20;

// A device-independent bitmap read from a .bmp file.
class Bitmap {
 public:
  // False when the file is missing, larger than kBitmapMaxBytes (not read)
  // or not a readable bitmap; `why`, when given, then names a file that is
  // there and the cause (empty for a missing file).
  bool Load(const std::string& path, std::string* why = nullptr);
  bool IsNull() const { return image_.isNull(); }
  int Width() const { return image_.width(); }
  int Height() const { return image_.height(); }
  const QImage& Image() const { return image_; }

 private:
  QImage image_;
};

struct TextSize {
  int cx = 0;
  int cy = 0;
};

class DrawContext {
 public:
  // Paints with `painter` on a device whose printable area is `width` x
  // `height` pixels at `dpiX` x `dpiY` pixels per inch. Units are device
  // pixels until SetMapping.
  DrawContext(QPainter& painter, int width, int height, int dpiX, int dpiY);
  DrawContext(const DrawContext&) = delete;
  DrawContext& operator=(const DrawContext&) = delete;

  // The printable area in device pixels and the device's resolution.
  int DeviceWidth() const { return width_; }
  int DeviceHeight() const { return height_; }
  int DpiX() const { return dpiX_; }
  int DpiY() const { return dpiY_; }
  // The units per inch that stand for the screen's where a layout asks for them.
  static constexpr int ScreenDpi() { return 96; }

  // The logical window (0, 0, width, height) onto the printable area.
  void SetMapping(int logicalWidth, int logicalHeight);
  // Back to device pixels, origin at the printable area's corner.
  void ResetMapping();
  // The logical point (x, y) becomes the origin of what follows.
  void SetOrigin(int x, int y);

  // Selects a font; returns the one selected before.
  FontSpec SelectFont(const FontSpec& font);
  const FontSpec& CurrentFont() const { return current_->desc; }
  // Width and height of a single line of text in the current font (UTF-8).
  TextSize TextExtent(std::string_view utf8);
  // Height of a line (ascent + descent) in the current font.
  int TextHeight() const;

  // Single-line text in the rectangle [left, right) x [top, bottom), placed
  // by dt flags; what does not fit is cut at the rectangle (unless dt::NoClip;
  // dt::ShrinkToFit first makes a wide line fit the width).
  void DrawText(int left, int top, int right, int bottom, std::string_view utf8, unsigned flags);
  void Line(int x1, int y1, int x2, int y2);
  // A rectangle whose border runs along its first and last unit
  // (left .. right - 1, top .. bottom - 1), so that a neighbour starting at
  // right - 1 shares the line.
  void Rectangle(int left, int top, int right, int bottom);
  // A bitmap stretched into the rectangle.
  void DrawBitmap(const Bitmap& bitmap, int left, int top, int width, int height);

  // The Qt font a font description prints with.
  static QFont ToQFont(const FontSpec& desc);

 private:
  void ApplyTransform();
  double Advance(const QString& text);
  // Calls word(word, x) for each word of a text in the stand-in face and
  // end(x) with the text's width.
  template <class Word, class End> void ForEachWord(const QString& text, Word word, End end);

  QPainter& painter_;
  int width_, height_, dpiX_, dpiY_;
  int logicalW_ = 0, logicalH_ = 0;
  int originX_ = 0, originY_ = 0;
  // Fonts selected so far with their metrics and the texts measured in them.
  struct FontEntry {
    FontSpec desc;
    QFont font;
    QFontMetricsF metrics;
    bool standIn = false;  // the stand-in face with 宋体's blanks and line
    double em = 0, ascent = 0, descent = 0;
    std::unordered_map<QString, double> widths;
  };
  FontEntry& Entry(const FontSpec& desc);
  std::vector<std::unique_ptr<FontEntry>> fonts_;
  FontEntry* current_ = nullptr;
};

}  // namespace plat
