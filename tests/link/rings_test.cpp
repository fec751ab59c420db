// The link's rings, without threads or ports.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>

#include "LinkRings.h"

using namespace g386;

namespace {

TEST(LinkRings, PositionsTurnAfter159Slots) {
  auto ring = std::make_unique<FrameRing>();
  std::uint8_t data[kSlotBytes + 1];
  std::iota(data, data + sizeof data, 0);
  EXPECT_FALSE(ring->Append(data, kSlotBytes + 1));
  EXPECT_FALSE(ring->Append(data, 0));
  EXPECT_TRUE(ring->Append(data, kSlotBytes));
  for (int i = 1; i < kRingTurn; ++i) ASSERT_TRUE(ring->Append(data, 1 + i % 7));
  EXPECT_EQ(ring->Counters().write, 0);
  EXPECT_EQ(ring->Count(), kRingTurn);
  EXPECT_FALSE(ring->Append(data, 3));  // full: the new frame is dropped

  auto slot = std::make_unique<FrameSlot>();
  ASSERT_TRUE(ring->Take(*slot));
  EXPECT_EQ(slot->length, kSlotBytes);
  EXPECT_TRUE(std::equal(data, data + kSlotBytes, slot->data));
  for (int i = 1; i < kRingTurn; ++i) {
    ASSERT_TRUE(ring->Take(*slot));
    EXPECT_EQ(slot->length, 1 + i % 7);
  }
  EXPECT_FALSE(ring->Take(*slot));
  EXPECT_EQ(ring->Counters().read, 0);
}

TEST(LinkRings, ResendRingDeadlines) {
  auto ring = std::make_unique<ResendRing>();
  auto send = std::make_unique<SendSlot>();
  send->length = 3;
  send->retry = 2;
  send->data[0] = 0xAB;
  ASSERT_TRUE(ring->Add(*send));
  ASSERT_TRUE(ring->Add(*send));
  auto out = std::make_unique<SendSlot>();
  // First look at tick 4: deadlines are set, nothing is due yet.
  EXPECT_FALSE(ring->TakeIfOverdue(0, 4, *out));
  EXPECT_FALSE(ring->TakeIfOverdue(0, 4, *out));
  // At tick 5 the deadline 4 has passed.
  EXPECT_TRUE(ring->TakeIfOverdue(0, 5, *out));
  EXPECT_EQ(out->retry, 2);
  EXPECT_EQ(out->data[0], 0xAB);
  EXPECT_EQ(ring->Count(), 1);
  // A new frame takes the first free slot again.
  ASSERT_TRUE(ring->Add(*send));
  EXPECT_FALSE(ring->TakeIfOverdue(0, 9, *out));
  ring->Clear();
  EXPECT_EQ(ring->Count(), 0);
  EXPECT_FALSE(ring->TakeIfOverdue(1, 100, *out));
}

}  // namespace
