// Delivers messages posted from any thread to a window on the user-interface
// thread, as Qt events. Qt serves posted events in every event loop of that
// thread, so messages also arrive while a modal dialog runs its own loop
// (QDialog::exec, message boxes).
//
// Make it a child (or member) of the window, fill its message map with On(),
// and hand it to the background code as a plat::MessageWindow. Stop every
// thread that posts to it before it is destroyed; a post that races with the
// destruction is dropped.
#pragma once
#include <QObject>
#include <atomic>
#include <functional>
#include <memory>
#include <unordered_map>

#include "message/MessageThread.h"

namespace plat {

class QtMessageWindow : public QObject, public MessageWindow {
 public:
  using Handler = std::function<void(WindowMessage&)>;

  explicit QtMessageWindow(QObject* parent = nullptr);
  ~QtMessageWindow() override;

  // Adds an entry to the message map (UI thread). Messages without an entry
  // are dropped, with their data.
  void On(unsigned message, Handler handler);
  // The same with a member function of the window as the handler.
  template <class W> void On(unsigned message, W* window, void (W::*handler)(WindowMessage&)) {
    On(message, [window, handler](WindowMessage& m) { (window->*handler)(m); });
  }

  // Thread-safe; returns at once.
  bool PostWindowMessage(WindowMessage message) override;
  // Messages posted and not yet handed to the message map.
  std::size_t Pending() const { return pending_.load(); }

 protected:
  bool event(QEvent* e) override;

 private:
  struct Guard;
  std::shared_ptr<Guard> guard_;
  std::atomic<std::size_t> pending_{0};
  std::unordered_map<unsigned, Handler> handlers_;
};

}  // namespace plat
