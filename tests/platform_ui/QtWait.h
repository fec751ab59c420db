// Waiting in a test for what the event loop delivers: posted window
// messages, timers, work of other threads, modal windows.
#pragma once
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <chrono>
#include <functional>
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
