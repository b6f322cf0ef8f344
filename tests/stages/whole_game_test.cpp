// The whole game, headless: from the title through the three stages and the ending back to the
// title.
#include <gtest/gtest.h>

#include "engine/app.h"
#include "game/play_state.h"
#include "platform/msgbox.h"
#include "platform/winapi.h"
#include "tests/harness/harness.h"

namespace {

// Runs frames of `ms` until the game is in `state`; false after `maxFrames`.
bool PlayUntilState(int state, unsigned ms, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (!harness::StepLongFrame(ms)) return false;
        if (g_GameState == state) return true;
    }
    return false;
}

TEST(WholeGame, TitleThroughThreeStagesAndTheEndingBackToTheTitle) {
    ASSERT_EQ(harness::StartHeadless(kProfileFs800), 1);
    ASSERT_TRUE(harness::StepFrame());
    // O: a game in which hits cost no lives, so the bosses fall in their forced-defeat windows.
    harness::PostKeyDown('O');
    ASSERT_TRUE(PlayUntilState(2, 17, 10));
    harness::PostKeyUp('O');
    // Frames of a tenth of a second: the stage clocks reach the forced defeats in a few thousand.
    EXPECT_TRUE(PlayUntilState(3, 100, 8000)) << "stage 1 never ended; clock " << g_StageTime;
    EXPECT_TRUE(PlayUntilState(6, 100, 9000)) << "stage 2 never ended; clock " << g_StageTime;
    EXPECT_TRUE(PlayUntilState(4, 100, 9000)) << "stage 3 never ended; clock " << g_StageTime;
    EXPECT_TRUE(PlayUntilState(1, 100, 1000)) << "the ending never ended; clock " << g_StageTime;
    EXPECT_EQ(g_HighScore >= 500, true);
    for (const auto& box : platform::RecordedBoxes()) ADD_FAILURE() << box.text;
}

}  // namespace
