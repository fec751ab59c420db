// Waiting in a test for what the event loop delivers: posted window
// messages, timers, work of other threads, modal windows.
#pragma once
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

// Runs the event loop until `done` holds; false when `ms` passed first.
inline bool WaitUntil(const std::function<bool()>& done, int ms = 15000) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// For checks that something does not happen: runs the event loop until
// `idle` holds, then lets the loop handle every event posted until then (the
// messages other threads had posted included) and asks again; true once
// `idle` still holds after such a turn, twice in a row: what was under way
// has come to rest, and what it would still have done is done. False when
// that takes longer than `ms`.
inline bool WaitUntilSettled(const std::function<bool()>& idle, int ms = 15000) {
  QElapsedTimer t;
  t.start();
  for (int calm = 0; calm < 2;) {
    const int left = ms - static_cast<int>(t.elapsed());
    if (left < 0 || !WaitUntil(idle, left)) return false;
    auto turned = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(QCoreApplication::instance(), [turned] { *turned = true; }, Qt::QueuedConnection);
    if (!WaitUntil([&] { return *turned; }, std::max(0, ms - static_cast<int>(t.elapsed())))) return false;
    calm = idle() ? calm + 1 : 0;
  }
  return true;
}

// Runs `step` on the modal window of type W once it is shown (the real
// prompt service's windows wait in their own loops).
template <class W>
void WhenShown(std::function<void(W*)> step) {
  auto* timer = new QTimer;
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, step] {
    if (auto* w = qobject_cast<W*>(QApplication::activeModalWidget()); w && w->isVisible()) {
      timer->stop();
      timer->deleteLater();
      step(w);
    }
  });
  timer->start();
}
