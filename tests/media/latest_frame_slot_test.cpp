/*
 * Tests LatestFrameSlot, a handoff where put fills a frame through a callback and take gives the
 * consumer the newest filled frame once. A frame replaced before anyone takes it counts as
 * dropped. A taken frame stays unchanged while the producer fills the other buffer, and lastTaken
 * keeps returning it. waitTake blocks until a put arrives or the slot is closed; a closed slot
 * refuses puts until it is opened again, and clear forgets both the waiting frame and the taken
 * one.
 */
#include "media/LatestFrameSlot.h"

#include <gtest/gtest.h>
#include <thread>

namespace {

// Provides the allocated and clear members the slot calls; number records which put filled the
// frame.
struct NumberFrame
{
    bool allocated() const { return true; }
    void clear() { number = 0; }
    int number = 0;
};

// Stands in for a frame whose own storage could not be had (av_frame_alloc returning null).
struct UnallocatedFrame
{
    bool allocated() const { return false; }
    void clear() { }
};

class LatestFrameSlotTest : public ::testing::Test
{
protected:
    // The fill callback returns true to publish the frame.
    bool put(int number)
    {
        return slot.put([number](NumberFrame& frame) {
            frame.number = number;
            return true;
        });
    }

    LatestFrameSlot<NumberFrame> slot;
};

TEST_F(LatestFrameSlotTest, TakeOnEmptyGivesNothing)
{
    EXPECT_EQ(slot.take(), nullptr);
    EXPECT_EQ(slot.lastTaken(), nullptr);
    ASSERT_TRUE(put(1));
    ASSERT_NE(slot.take(), nullptr);
    // A frame is taken once; the consumer keeps it as the last taken one.
    EXPECT_EQ(slot.take(), nullptr);
    ASSERT_NE(slot.lastTaken(), nullptr);
    EXPECT_EQ(slot.lastTaken()->number, 1);
}

TEST_F(LatestFrameSlotTest, NewestWinsAndEachReplacedFrameCountsAsDropped)
{
    ASSERT_TRUE(put(1));
    ASSERT_TRUE(put(2));
    ASSERT_TRUE(put(3));
    NumberFrame* taken = slot.take();
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->number, 3);
    // Three puts and one take: frames 1 and 2 were replaced, so two are dropped.
    EXPECT_EQ(slot.dropped(), 2u);
    // A frame put after the take replaces nothing.
    ASSERT_TRUE(put(4));
    EXPECT_EQ(slot.take()->number, 4);
    EXPECT_EQ(slot.dropped(), 2u);
}

TEST_F(LatestFrameSlotTest, TakenFrameStaysWhileTheProducerFillsTheOtherBuffer)
{
    ASSERT_TRUE(put(1));
    NumberFrame* taken = slot.take();
    ASSERT_TRUE(put(2));
    EXPECT_EQ(taken->number, 1);
    EXPECT_EQ(slot.take()->number, 2);
}

TEST_F(LatestFrameSlotTest, FailedFillLeavesTheSlotEmpty)
{
    ASSERT_TRUE(put(1));
    EXPECT_FALSE(slot.put([](NumberFrame&) { return false; }));
    EXPECT_EQ(slot.take(), nullptr);
    // The failed fill discards the waiting frame 1, which counts as dropped, and publishes
    // nothing.
    EXPECT_EQ(slot.dropped(), 1u);
}

TEST_F(LatestFrameSlotTest, ClearForgetsWaitingAndTakenFrames)
{
    ASSERT_TRUE(put(1));
    slot.take();
    ASSERT_TRUE(put(2));
    slot.clear();
    EXPECT_EQ(slot.take(), nullptr);
    EXPECT_EQ(slot.lastTaken(), nullptr);
}

TEST_F(LatestFrameSlotTest, WaitTakeGetsAFrameFromAnotherThreadAndEndsOnClose)
{
    // The producer may put before or after waitTake starts waiting; either way 7 comes back.
    std::thread producer([this] { put(7); });
    NumberFrame* taken = slot.waitTake();
    producer.join();
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->number, 7);

    std::thread closer([this] { slot.close(); });
    EXPECT_EQ(slot.waitTake(), nullptr);
    closer.join();
    EXPECT_FALSE(put(8)) << "a closed slot refuses frames";
    slot.open();
    EXPECT_TRUE(put(8));
}

TEST(LatestFrameSlot, UnallocatedFramesRefuseEveryPut)
{
    LatestFrameSlot<UnallocatedFrame> slot;
    // Frames that report no storage make the slot invalid, and put refuses without calling the
    // fill callback.
    EXPECT_FALSE(slot.valid());
    bool filled = false;
    EXPECT_FALSE(slot.put([&filled](UnallocatedFrame&) { return filled = true; }));
    EXPECT_FALSE(filled);
    EXPECT_EQ(slot.take(), nullptr);
}

} // namespace
