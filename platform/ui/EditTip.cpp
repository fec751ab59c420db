/*
 * Keeps a single reusable tip label, parented to the window of the edit it was last shown for. A
 * request from another window deletes the label and makes a new one there; a timer inside the
 * label hides it after kShownMs.
 */
#include "ui/EditTip.h"

#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace plat {
namespace {

constexpr int kShownMs = 4000;

// One tip window for each window it is shown in, owned by that window.
class TipWindow : public QLabel {
 public:
  explicit TipWindow(QWidget* owner) : QLabel(owner, Qt::ToolTip | Qt::BypassGraphicsProxyWidget) {
    setForegroundRole(QPalette::ToolTipText);
    setBackgroundRole(QPalette::ToolTipBase);
    setAutoFillBackground(true);
    setMargin(3);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, this, &QWidget::hide);
  }
  void ShowAt(const QPoint& global, const QString& text) {
    setText(text);
    adjustSize();
    move(global);
    show();
    // Starting a running timer restarts it, so a text that replaces another gets its full 4
    // seconds.
    timer_.start(kShownMs);
  }

 private:
  QTimer timer_;
};

// Becomes null by itself when the owner window deletes the tip, so the next call makes a new one.
QPointer<TipWindow> g_tip;

}  // namespace

void ShowEditTip(QWidget* edit, const QString& text) {
  if (!edit || text.isEmpty()) return;
  QWidget* window = edit->window();
  if (!g_tip || g_tip->parentWidget() != window) {
    delete g_tip.data();
    g_tip = new TipWindow(window);
  }
  g_tip->ShowAt(edit->mapToGlobal(QPoint(0, edit->height())), text);
}

QString EditTipText() { return g_tip && g_tip->isVisible() ? g_tip->text() : QString(); }

void HideEditTip() {
  if (g_tip) g_tip->hide();
}

}  // namespace plat
