// Thread message queues and posted window messages.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "../platform_ui/PollUntil.h"
#include "message/MessageThread.h"

using namespace std::chrono_literals;

namespace {

TEST(MessageThread, HandlesMessagesInPostingOrderByNumber) {
  std::mutex m;
  std::vector<std::pair<unsigned, std::intptr_t>> seen;
  plat::MessageThread t;
  for (unsigned number : {10u, 20u})
    t.On(number, [&](const plat::ThreadMessage& msg) {
      std::lock_guard lock(m);
      seen.emplace_back(msg.message, msg.lParam);
    });
  // Posted before the start: kept for the loop. 30 has no handler.
  ASSERT_TRUE(t.Post(10, 0, 1));
  ASSERT_TRUE(t.Post(30, 0, 2));
  ASSERT_TRUE(t.Start());
  EXPECT_FALSE(t.Start());
  // Odd values go to 10 and even ones to 20, so the order is checked across two handlers, not just
  // within one.
  for (int i = 3; i < 100; ++i) ASSERT_TRUE(plat::PostThreadMessage(&t, i % 2 ? 10 : 20, 0, i));
  std::atomic<bool> done{false};
  t.On(99, [&](const plat::ThreadMessage&) { done = true; });  // registered late: still found
  // Posted last, so once its handler has run, the messages queued before it have been handled and
  // seen is complete.
  t.Post(99);
  ASSERT_TRUE(PollUntil([&] { return done.load(); }));
  std::lock_guard lock(m);
  // lParam 1 plus 3 to 99 makes 98; the 2 sent to number 30 leaves no entry. Hence seen[1] holds 3
  // and seen[97] holds 99, which is i + 2.
  ASSERT_EQ(seen.size(), 98u);
  EXPECT_EQ(seen[0], (std::pair<unsigned, std::intptr_t>{10, 1}));
  for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_EQ(seen[i].second, static_cast<std::intptr_t>(i + 2));
}

TEST(MessageThread, StopEndsSleepsAndRefusesFurtherPosts) {
  plat::MessageThread t;
  // -1 means the handler has not got past its sleep, so the 0 expected after Stop() also shows
  // that the handler had finished by then.
  std::atomic<int> sleepResult{-1};
  std::atomic<bool> sleeping{false};
  t.On(1, [&](const plat::ThreadMessage&) {
    sleeping = true;
    sleepResult = t.SleepFor(std::chrono::hours(1)) ? 1 : 0;
  });
  t.Start();
  t.Post(1);
  ASSERT_TRUE(PollUntil([&] { return sleeping.load(); }));
  t.Stop();
  EXPECT_EQ(sleepResult.load(), 0);
  EXPECT_FALSE(t.Running());
  EXPECT_FALSE(t.Post(1));
  EXPECT_FALSE(plat::PostThreadMessage(nullptr, 1));
}

TEST(MessageQueueWindow, HandsOverDataInOrder) {
  plat::MessageQueueWindow w;
  std::vector<std::uint8_t> data{1, 2, 3};
  std::thread poster([&] {
    w.PostMessage(1736, 5, 0);
    w.PostData(1733, 0, 3, std::move(data));
  });
  plat::WindowMessage m;
  std::vector<plat::WindowMessage> skipped;
  // 1736 was posted first, so the wait for 1733 has to pass over it and hand it back in skipped.
  ASSERT_TRUE(w.WaitFor(1733, m, 5s, &skipped));
  poster.join();
  EXPECT_EQ(m.data, (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_EQ(m.lParam, 3);
  ASSERT_EQ(skipped.size(), 1u);
  EXPECT_EQ(skipped[0].message, 1736u);
  EXPECT_EQ(skipped[0].wParam, 5u);
  // Both messages have been taken out by now, so this wait runs into its time-out.
  EXPECT_FALSE(w.Wait(m, 10ms));
}

}  // namespace
