// Window messages posted from other threads reach a widget on the user-
// interface thread, also while a modal dialog runs its own loop.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <thread>

#include "message/qt/QtMessageWindow.h"

namespace {

int argc = 1;
char arg0[] = "qt_message_tests";
char* argv[] = {arg0, nullptr};

TEST(QtMessageWindow, DeliversInsideNestedModalLoops) {
  QApplication app(argc, argv);
  QDialog window;
  auto* messages = new plat::QtMessageWindow(&window);
  std::vector<std::pair<unsigned, std::vector<std::uint8_t>>> seen;
  bool deliveredInModalLoop = false;
  QDialog progress(&window);
  const auto uiThread = std::this_thread::get_id();

  messages->On(1733, [&](plat::WindowMessage& m) {
    EXPECT_EQ(std::this_thread::get_id(), uiThread);
    seen.emplace_back(m.message, std::move(m.data));
    deliveredInModalLoop = progress.isVisible();
  });
  messages->On(1735, [&](plat::WindowMessage& m) {
    seen.emplace_back(m.message, std::move(m.data));
    progress.accept();
  });

  std::thread worker;
  QTimer::singleShot(0, [&] {
    // Post from another thread while the progress dialog runs modally.
    worker = std::thread([messages] {
      messages->PostData(1733, 0, 2, {7, 8});
      messages->PostMessage(1999);  // no entry in the map: dropped
      messages->PostMessage(1735, 0, 1);
    });
    progress.exec();
    window.accept();
  });
  window.exec();
  worker.join();

  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].first, 1733u);
  EXPECT_EQ(seen[0].second, (std::vector<std::uint8_t>{7, 8}));
  EXPECT_EQ(seen[1].first, 1735u);
  EXPECT_TRUE(deliveredInModalLoop);

  // A message still pending when its window goes is dropped with it.
  plat::QtMessageWindow* later = new plat::QtMessageWindow(&window);
  later->On(1, [](plat::WindowMessage&) { FAIL() << "delivered after destruction"; });
  later->PostMessage(1);
  delete later;  // the pending event goes with it
  QCoreApplication::processEvents();
}

}  // namespace
