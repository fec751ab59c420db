/*
 * Finds icons by name and gives them a checked look. SuiteIcon loads the drawn SVG first and hands
 * it to the theme lookup as the fallback, but only for names in kThemeNames. WithCheckedState
 * renders an icon at fixed sizes into separate Off and On pictures.
 */
#include "ui/Icons.h"

#include <QFile>
#include <QPainter>
#include <QPixmap>

namespace plat {
namespace {

// Drawn icons and the freedesktop names of the theme icons that stand for them.
struct ThemeName {
  const char* name;
  const char* theme;
};
constexpr ThemeName kThemeNames[] = {
    {"file-new", "document-new"},   {"file-open", "document-open"},
    {"file-save", "document-save"}, {"print", "document-print"},
    {"print-preview", "document-print-preview"}, {"help", "help-contents"},
};

}  // namespace

QIcon SuiteIcon(const std::string& name) {
  const QString file = QStringLiteral(":/icons/%1.svg").arg(QString::fromStdString(name));
  QIcon drawn;
  // The picture must also be drawable (the SVG image plugin is there).
  if (QFile::exists(file)) {
    drawn = QIcon(file);
    if (drawn.pixmap(QSize(16, 16)).isNull()) drawn = QIcon();
  }
  for (const ThemeName& t : kThemeNames)
    if (name == t.name) return QIcon::fromTheme(QString::fromLatin1(t.theme), drawn);
  return drawn;
}

QIcon WithCheckedState(const QIcon& icon) {
  if (icon.isNull()) return icon;
  QIcon out;
  for (int size : {16, 20, 24, 32, 48}) {
    const QPixmap off = icon.pixmap(QSize(size, size));
    if (off.isNull()) continue;
    out.addPixmap(off, QIcon::Normal, QIcon::Off);
    QPixmap on(off.size());
    on.setDevicePixelRatio(off.devicePixelRatio());
    on.fill(Qt::transparent);
    QPainter p(&on);
    p.setRenderHint(QPainter::Antialiasing);
    // The painter works in logical units: a 48 pixel pixmap with ratio 2 is 24 wide. The plate is
    // 1 smaller and shifted by 0.5 so that its outline stays inside.
    const QSizeF logical = QSizeF(off.size()) / off.devicePixelRatio();
    p.setPen(QPen(QColor(0x1f, 0x5f, 0xbf), 1.0));
    p.setBrush(QColor(0xbf, 0xdb, 0xff));
    p.drawRoundedRect(QRectF(QPointF(0.5, 0.5), logical - QSizeF(1, 1)), 3, 3);
    p.drawPixmap(QPointF(0, 0), off);
    // Painting must end before the pixmap is copied into the icon.
    p.end();
    out.addPixmap(on, QIcon::Normal, QIcon::On);
  }
  return out;
}

}  // namespace plat
