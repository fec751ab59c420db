#include "message/qt/QtMessageWindow.h"

#include <QCoreApplication>
#include <QEvent>
#include <mutex>

namespace plat {
namespace {

QEvent::Type WindowMessageEventType() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

class WindowMessageEvent : public QEvent {
 public:
  explicit WindowMessageEvent(WindowMessage m) : QEvent(WindowMessageEventType()), message(std::move(m)) {}
  WindowMessage message;
};

}  // namespace

struct QtMessageWindow::Guard {
  std::mutex mutex;
  QObject* target = nullptr;
};

QtMessageWindow::QtMessageWindow(QObject* parent) : QObject(parent), guard_(std::make_shared<Guard>()) {
  guard_->target = this;
}

QtMessageWindow::~QtMessageWindow() {
  std::lock_guard lock(guard_->mutex);
  guard_->target = nullptr;
}

void QtMessageWindow::On(unsigned message, Handler handler) { handlers_[message] = std::move(handler); }

bool QtMessageWindow::PostWindowMessage(WindowMessage message) {
  std::lock_guard lock(guard_->mutex);
  if (guard_->target == nullptr) return false;
  // postEvent is thread-safe and takes ownership of the event; events still
  // pending when the object is destroyed are deleted by Qt.
  ++pending_;
  QCoreApplication::postEvent(guard_->target, new WindowMessageEvent(std::move(message)));
  return true;
}

bool QtMessageWindow::event(QEvent* e) {
  if (e->type() != WindowMessageEventType()) return QObject::event(e);
  auto* ev = static_cast<WindowMessageEvent*>(e);
  --pending_;
  auto it = handlers_.find(ev->message.message);
  if (it != handlers_.end()) {
    // Copy the handler: it may change the map (or open a modal loop that
    // delivers further messages) while it runs.
    Handler handler = it->second;
    handler(ev->message);
  }
  return true;
}

}  // namespace plat
