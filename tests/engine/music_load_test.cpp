// When the music's synthesiser loads: not during the start-up, which shows the title without it,
// but once the first frame has shown; and a game started on that very frame still gets its music.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/blit.h"
#include "engine/music.h"
#include "platform/audio.h"
#include "platform/mci.h"
#include "platform/winapi.h"
#include "tests/harness/harness.h"
#include "tests/platform/audio_fixtures.h"

namespace {

class MusicLoad : public ::testing::Test {
protected:
    void SetUp() override {
        harness::SetUpHeadless(kProfileWin600);
        // The mixer without a device: the sound is open, and the test renders it itself.
        platform::SetAudioOutput(platform::AudioOutput::kMixerOnly);
    }
    void TearDown() override {
        platform::FailMusicLoaderThread(false);
        platform::CloseAudio();
        platform::SetAudioOutput(platform::AudioOutput::kDefault);
    }
};

// A loader thread that cannot start says so on stderr at the moment the program starts it, which
// shows when that is: not in the start-up, but at the end of the first title frame, and once.
TEST_F(MusicLoad, TheLoaderStartsOnceTheFirstFrameHasShown) {
    platform::FailMusicLoaderThread(true);
    const std::string said = "cannot start the soundfont loader";

    testing::internal::CaptureStderr();
    ASSERT_EQ(StartProgram(10), 1);
    std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(platform::AudioOpen());
    EXPECT_EQ(err.find(said), std::string::npos) << err;
    EXPECT_EQ(g_PresentCount, 0u);

    testing::internal::CaptureStderr();
    ASSERT_TRUE(harness::StepFrame());
    err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(g_GameState, 1);
    EXPECT_EQ(g_PresentCount, 1u);
    EXPECT_NE(err.find(said), std::string::npos) << err;

    testing::internal::CaptureStderr();
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(harness::StepFrame());
    err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find(said), std::string::npos) << err;
}

// Enter held before the first title frame: that frame starts the game and the loader, and stage 1's
// first frame, one frame later, waits for the soundfont and plays its piece.
TEST_F(MusicLoad, AGameStartedOnTheFirstFrameHasItsMusic) {
    ASSERT_EQ(StartProgram(10), 1);
    harness::PostKeyDown(platform::VK_RETURN);
    ASSERT_TRUE(harness::StepFrame());
    harness::PostKeyUp(platform::VK_RETURN);
    EXPECT_EQ(g_PresentCount, 1u);
    ASSERT_TRUE(harness::StepFrame());
    ASSERT_EQ(g_GameState, 2);
    ASSERT_EQ(g_MidiPlaying, 1);

    std::string mode;
    EXPECT_EQ(SendMciString("status midi mode", &mode, 32), 0);
    EXPECT_EQ(mode, "playing");
    std::vector<std::int16_t> block(2 * 44100);
    platform::RenderAudio(block.data(), 44100);
    EXPECT_GT(audio_fixtures::Peak(block.data(), block.size()), 1000);
}

}  // namespace
