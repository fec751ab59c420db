// The link skeleton's rings and repeat table, without threads or ports.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>

#include "SlotRing.h"

using namespace instrument;
using Bytes = std::vector<std::uint8_t>;

namespace {

// The H476 link uses 199 or 159 chunk slots in turn, the G386 link 159.
TEST(SlotRing, SlotsUsedInTurnAndRefusedWhenFull) {
  for (const int used : {199, 159}) {
    SCOPED_TRACE(used);
    auto ring = std::make_unique<ChunkRing>(used);
    Bytes chunk(kMaxSlotBytes + 1);
    std::iota(chunk.begin(), chunk.end(), 0);
    EXPECT_FALSE(ring->Put({chunk.data(), chunk.size()}, 1));  // longer than a slot
    EXPECT_FALSE(ring->Put({chunk.data(), 0}, 1));
    EXPECT_TRUE(ring->Put({chunk.data(), kMaxSlotBytes}, 7));
    auto slot = std::make_unique<ChunkSlot>();
    ASSERT_TRUE(ring->Take(*slot));
    EXPECT_EQ(slot->length, kMaxSlotBytes);
    EXPECT_EQ(slot->line, 7u);
    EXPECT_TRUE(std::equal(chunk.begin(), chunk.begin() + kMaxSlotBytes, slot->data));
    EXPECT_EQ(slot->data[kMaxSlotBytes], 0);  // a terminating zero

    // `used` slots in turn: the index returns to 0 after the last; a full ring refuses.
    for (int i = 1; i < used; ++i) ASSERT_TRUE(ring->Put({chunk.data(), static_cast<std::size_t>(1 + i % 7)}));
    EXPECT_EQ(ring->Counters().write, 0);
    EXPECT_TRUE(ring->Put({chunk.data(), 3}));
    EXPECT_FALSE(ring->Put({chunk.data(), 3}));  // full: the new chunk is dropped
    EXPECT_EQ(ring->Count(), used);
    EXPECT_EQ(ring->Used(), used);
    for (int i = 1; i < used; ++i) {
      ASSERT_TRUE(ring->Take(*slot));
      EXPECT_EQ(slot->length, 1 + i % 7);
    }
    ASSERT_TRUE(ring->Take(*slot));
    EXPECT_FALSE(ring->Take(*slot));
    EXPECT_EQ(ring->Counters().read, 1);
    ring->Put({chunk.data(), 3});
    ring->Clear();
    EXPECT_EQ(ring->Count(), 0);
    EXPECT_FALSE(ring->Take(*slot));
  }

  // The 160th write queued in a row lands in slot 0 again.
  auto send = std::make_unique<SendRing>();
  auto s = std::make_unique<SendSlot>();
  const Bytes block(10, 0xAB);
  for (int i = 0; i < kSendSlotsUsed; ++i) {
    ASSERT_TRUE(send->Put(block, 0));
    ASSERT_TRUE(send->Take(*s));
  }
  EXPECT_EQ(send->Counters().write, 0);
  ASSERT_TRUE(send->Put(block, 3));
  EXPECT_EQ(send->Counters().write, 1);
  ASSERT_TRUE(send->Take(*s));
  EXPECT_EQ(s->retries, 3);
  EXPECT_EQ(s->mark, -1);
  EXPECT_FALSE(send->Put(Bytes(kMaxSlotBytes + 1, 0), 0));
  send->Put(block, 0);
  send->Clear();
  EXPECT_EQ(send->Count(), 0);
  EXPECT_FALSE(send->Take(*s));
}

TEST(SlotRing, RepeatTableHandsBackOverdueWrites) {
  auto table = std::make_unique<RepeatTable>();
  auto s = std::make_unique<SendSlot>();
  s->length = 4;
  s->retries = 0;
  s->data[0] = 0xAB;
  table->Add(*s);
  s->retries = -1;
  table->Add(*s);  // never written again: not added
  EXPECT_EQ(table->Count(), 1);
  auto due = std::make_unique<SendSlot>();
  EXPECT_FALSE(table->TakeIfDue(0, 5, *due));  // first seen at tick 5
  EXPECT_FALSE(table->TakeIfDue(0, 5, *due));
  ASSERT_TRUE(table->TakeIfDue(0, 6, *due));
  EXPECT_EQ(due->retries, 1);  // one write more
  EXPECT_EQ(due->data[0], 0xAB);
  EXPECT_EQ(table->Count(), 0);

  // A new write takes the first free slot again; every slot taken, the one
  // added last is replaced.
  s->retries = 2;
  for (int i = 0; i < kSendSlots; ++i) {
    s->data[0] = static_cast<std::uint8_t>(i);
    table->Add(*s);
  }
  EXPECT_EQ(table->Count(), kSendSlots);
  s->data[0] = 0xEE;
  table->Add(*s);
  EXPECT_EQ(table->Count(), kSendSlots);
  EXPECT_FALSE(table->TakeIfDue(kSendSlots - 1, 9, *due));
  ASSERT_TRUE(table->TakeIfDue(kSendSlots - 1, 10, *due));
  EXPECT_EQ(due->data[0], 0xEE);
  table->Clear();
  EXPECT_EQ(table->Count(), 0);
  EXPECT_FALSE(table->TakeIfDue(0, 100, *due));
  EXPECT_FALSE(table->TakeIfDue(kSendSlots, 100, *due));
}

}  // namespace
