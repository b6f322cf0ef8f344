// Key edge states as the polled keys see them.
#include <gtest/gtest.h>

#include "engine/blit.h"
#include "engine/input.h"
#include "platform/messages.h"
#include "tests/harness/harness.h"

using namespace platform;

namespace {

// Each test polls through the member state_, which PollKey updates from its previous value, so the
// value read depends on the earlier polls in the same test.
class PollKeyTest : public ::testing::Test {
protected:
    // Clears key states, queued messages and any transition, so no test starts with a key already
    // held.
    void SetUp() override {
        harness::SetUpHeadless(kProfileWin600);
        ResetKeyStates();
        ClearMessages();
        g_Transition = {};
    }
    // Takes every waiting message, as the loop does before a frame.
    static void TakeMessages() {
        Message m;
        while (PeekMsg(&m)) {
        }
    }
    // One frame's poll of `vk`, after the given key messages.
    KeyState Poll(int vk) {
        TakeMessages();
        PollKey(vk, &state_);
        return state_;
    }
    KeyState state_ = 0;
};

// A press reads 1 on its first poll and 3 while held; a release reads 2 once, then 0.
TEST_F(PollKeyTest, HeldAndReleasedSequence) {
    PostMsg(WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_EQ(Poll(VK_RIGHT), 1);
    EXPECT_EQ(Poll(VK_RIGHT), 3);
    EXPECT_EQ(Poll(VK_RIGHT), 3);
    PostMsg(WM_KEYUP, VK_RIGHT, 0);
    EXPECT_EQ(Poll(VK_RIGHT), 2);
    EXPECT_EQ(Poll(VK_RIGHT), 0);
}

// A press that comes before the poll that would read 0 continues the hold and reads 3, not 1.
TEST_F(PollKeyTest, DownAgainRightAfterAReleaseReadsHeld) {
    PostMsg(WM_KEYDOWN, 'C', 0);
    Poll('C');
    PostMsg(WM_KEYUP, 'C', 0);
    EXPECT_EQ(Poll('C'), 2);
    PostMsg(WM_KEYDOWN, 'C', 0);
    EXPECT_EQ(Poll('C'), 3);
}

// While g_Transition is set, a held key reads 0; once it is cleared, the key reads as a new press:
// 1, then 3.
TEST_F(PollKeyTest, KeysReadUpWhileATransitionRuns) {
    PostMsg(WM_KEYDOWN, VK_SHIFT, 0);
    EXPECT_EQ(Poll(VK_SHIFT), 1);
    g_Transition = {3, 26, -1, 26};
    EXPECT_EQ(Poll(VK_SHIFT), 0);
    EXPECT_EQ(Poll(VK_SHIFT), 0);
    g_Transition = {};
    EXPECT_EQ(Poll(VK_SHIFT), 1);
    EXPECT_EQ(Poll(VK_SHIFT), 3);
}

// GetKeyState changes only when PeekMsg takes a message, not when it is posted, and WM_SYSKEYUP
// releases the key as well.
TEST_F(PollKeyTest, KeyStateFollowsMessagesAsTheyAreTaken) {
    PostMsg(WM_KEYDOWN, VK_LEFT, 0);
    EXPECT_EQ(GetKeyState(VK_LEFT) & 0x80, 0);  // still in the queue
    TakeMessages();
    EXPECT_NE(GetKeyState(VK_LEFT) & 0x80, 0);
    PostMsg(WM_SYSKEYUP, VK_LEFT, 0);
    TakeMessages();
    EXPECT_EQ(GetKeyState(VK_LEFT) & 0x80, 0);
}

// With no joystick attached, polling replaces slot 0's stale values with zeros.
TEST(Joysticks, NoneAttachedReadsZero) {
    harness::SetUpHeadless(kProfileWin600);
    g_Joysticks[0] = {5, 6};
    InitJoysticks();
    PollJoysticks();
    EXPECT_EQ(g_Joysticks[0].x, 0);
    EXPECT_EQ(g_Joysticks[0].y, 0);
    EXPECT_EQ(g_Joysticks[1].x, 0);
}

}  // namespace
