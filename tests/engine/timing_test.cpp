// Frame limiter and wait timers on the virtual clock.
#include <gtest/gtest.h>

#include "engine/timing.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "tests/harness/harness.h"

namespace {

class FrameLimiter : public ::testing::Test {
protected:
    void SetUp() override {
        harness::SetUpHeadless(kProfileWin600, 5000);
        // The timer is set up before the clock is reset, so the reset measures from a reading
        // taken with the chosen clock.
        InitFrameTimer(60);
        ResetFrameClock();
    }
};

TEST_F(FrameLimiter, IntervalIsFrequencyOverSixtyAndDueAtTheBoundary) {
    EXPECT_EQ(g_FrameTimer.useCounter, 1);
    // The interval is the counter frequency divided by 60, with the remainder dropped.
    EXPECT_EQ(g_FrameTimer.interval, 166666);
    // One count short of the interval is not due; the next count reaches it, so due means elapsed
    // at least equals the interval.
    platform::AdvanceVirtualCounter(166665);
    EXPECT_EQ(IsFrameDue(), 0);
    platform::AdvanceVirtualCounter(1);
    // The frame time follows the millisecond clock: 17 ms gives 0.017 seconds.
    platform::AdvanceVirtualMs(17);
    EXPECT_EQ(IsFrameDue(), 1);
    EXPECT_FLOAT_EQ(g_FrameSeconds, 0.017f);
    // Measured from this reading: the next frame needs a whole interval again.
    EXPECT_EQ(IsFrameDue(), 0);
}

TEST_F(FrameLimiter, LongStallGivesOneFrameCoveringItAndNoCatchUp) {
    // A 500 ms stall yields a single frame of 0.5 seconds; the next call measures from it and
    // finds nothing due.
    platform::AdvanceVirtualMs(500);
    EXPECT_EQ(IsFrameDue(), 1);
    EXPECT_FLOAT_EQ(g_FrameSeconds, 0.5f);
    EXPECT_EQ(IsFrameDue(), 0);
    platform::AdvanceVirtualMs(16);
    EXPECT_EQ(IsFrameDue(), 0);  // 16 ms of counter is below the 16.67 ms interval
    platform::AdvanceVirtualMs(1);
    EXPECT_EQ(IsFrameDue(), 1);
    EXPECT_FLOAT_EQ(g_FrameSeconds, 0.017f);
}

TEST_F(FrameLimiter, CounterGoingBackwardsSkipsOnePassAndMeasuresFromThere) {
    // Puts the counter a million counts behind the last reading.
    platform::SetVirtualCounter(g_FrameTimer.last - 1000000);
    // The first call sees time going backwards and measures from there; the second finds nothing
    // elapsed.
    EXPECT_EQ(IsFrameDue(), 0);
    EXPECT_EQ(IsFrameDue(), 0);
    platform::AdvanceVirtualCounter(166666);
    EXPECT_EQ(IsFrameDue(), 1);
}

TEST_F(FrameLimiter, MillisecondClockWithoutCounterWrapsWithoutStalling) {
    // A frequency of 0 means there is no counter, so the millisecond clock is used with an
    // interval of 1000 / 60 = 16.
    platform::SetVirtualCounterFrequency(0);
    // Starts 20 ms before the 32-bit millisecond clock wraps, so the second 16 ms step crosses it.
    platform::SetVirtualMs(0xFFFFFFFFu - 20);
    InitFrameTimer(60);
    ResetFrameClock();
    EXPECT_EQ(g_FrameTimer.useCounter, 0);
    EXPECT_EQ(g_FrameTimer.interval, 16);
    platform::AdvanceVirtualMs(16);
    EXPECT_EQ(IsFrameDue(), 1);
    EXPECT_FLOAT_EQ(g_FrameSeconds, 0.016f);
    // Across 2^32 the widened reading goes backwards once: no frame, no stall.
    platform::AdvanceVirtualMs(16);
    EXPECT_EQ(IsFrameDue(), 0);
    platform::AdvanceVirtualMs(16);
    EXPECT_EQ(IsFrameDue(), 1);
    // The frame time is an unsigned 32-bit difference: right across the wrap.
    EXPECT_FLOAT_EQ(g_FrameSeconds, 0.032f);
}

TEST_F(FrameLimiter, TickCountWhenTheTimerIsCoarse) {
    // A coarse timer with a 15 ms minimum period turns useTimeGetTime off; a 1 ms period turns it
    // on.
    platform::SetVirtualTimerMinPeriod(15);
    InitFrameTimer(60);
    EXPECT_EQ(g_FrameTimer.useTimeGetTime, 0);
    platform::SetVirtualTimerMinPeriod(1);
    InitFrameTimer(60);
    EXPECT_EQ(g_FrameTimer.useTimeGetTime, 1);
}

TEST_F(FrameLimiter, ResetFrameClockMeasuresFromNow) {
    platform::AdvanceVirtualMs(10000);
    ResetFrameClock();
    EXPECT_EQ(g_FrameSeconds, 0.0f);
    platform::AdvanceVirtualMs(17);
    EXPECT_EQ(IsFrameDue(), 1);
    EXPECT_FLOAT_EQ(g_FrameSeconds, 0.017f);
}

class WaitTimers : public ::testing::Test {
protected:
    void SetUp() override {
        harness::SetUpHeadless(kProfileWin600, 5000);
        InitWaitTable();
        platform::ClearRecordedBoxes();
    }
};

TEST_F(WaitTimers, SlotsOutsideOneToTenAreRefusedWithTheErrorBox) {
    // Only slots 1 to 10 are accepted, so each of these raises one error box and one beep.
    for (int slot : {0, 11, -1}) {
        EXPECT_EQ(elSystem::SetWait(slot, 100), 0) << slot;
    }
    ASSERT_EQ(platform::RecordedBoxes().size(), 3u);
    EXPECT_EQ(platform::RecordedBoxes()[0].text, "elSystem::SetWait : ウェイトNoが範囲外です");
    EXPECT_EQ(platform::RecordedBoxes()[0].caption, "エラー発生");
    EXPECT_EQ(platform::RecordedBoxes()[0].flags, 0x1030u);
    EXPECT_EQ(platform::BeepCount(), 3);
    EXPECT_EQ(elSystem::SetWait(10, 100), 1);
    // An accepted slot adds no box.
    EXPECT_EQ(platform::RecordedBoxes().size(), 3u);
}

TEST_F(WaitTimers, ArmedSlotIsOverExactlyAfterItsTime) {
    EXPECT_EQ(elSystem::SetWait(1, 1000), 1);
    platform::AdvanceVirtualMs(999);
    EXPECT_EQ(IsWaitOver(1), 0);
    platform::AdvanceVirtualMs(1);
    EXPECT_EQ(IsWaitOver(1), 1);
    platform::AdvanceVirtualMs(100000);
    EXPECT_EQ(IsWaitOver(1), 1);  // stays over until armed again
    EXPECT_EQ(IsWaitOver(2), 0);
}

TEST_F(WaitTimers, UnarmedSlotNeverReadsOverHoweverFarTheClockRuns) {
    // An unarmed slot reads as not over at every reading, even just before the clock wraps.
    for (std::uint32_t ms : {1000000000u, 2000000000u, 4000000000u, 0xFFFFFFF0u}) {
        platform::SetVirtualMs(ms);
        EXPECT_EQ(IsWaitOver(1), 0) << ms;
    }
}

TEST_F(WaitTimers, DeadlineAcrossTheClockWrap) {
    // Armed 500 ms before the wrap, the 1000 ms wait ends 500 ms after it: at 100 ms past the wrap
    // it is not over, at 500 ms it is.
    platform::SetVirtualMs(0xFFFFFFFFu - 499);
    elSystem::SetWait(3, 1000);
    platform::AdvanceVirtualMs(600);
    EXPECT_EQ(IsWaitOver(3), 0);
    platform::AdvanceVirtualMs(400);
    EXPECT_EQ(IsWaitOver(3), 1);
}

}  // namespace
