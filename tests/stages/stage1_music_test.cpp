// The stage music reaches a real audio device: SDL's disk driver writes what it plays to a file,
// which stays silent on the title and holds sound once stage 1 has begun.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "engine/app.h"
#include "platform/audio.h"
#include "platform/winapi.h"
#include "tests/harness/harness.h"
#include "tests/platform/audio_fixtures.h"

namespace {

namespace fs = std::filesystem;

// Only against a hang: a busy machine may give the device's thread and the soundfont's loader
// little time.
constexpr auto kHangGuard = std::chrono::minutes(2);

TEST(Stage1Music, TheStageMusicIsHeardOnTheAudioDevice) {
    const fs::path file = fs::temp_directory_path() / ("shooter_stage1_music_" + std::to_string(getpid()) + ".raw");
    harness::SetUpHeadless(kProfileWin600);
    audio_fixtures::UseDiskDevice(file);
    ASSERT_EQ(StartProgram(10), 1);
    ASSERT_TRUE(platform::AudioOpen());

    for (int i = 0; i < 10; ++i) ASSERT_TRUE(harness::StepFrame());
    // A second of the device's output (16-bit stereo) while the title shows, and not a sound in it.
    const auto titleUntil = std::chrono::steady_clock::now() + kHangGuard;
    std::error_code ec;
    while (fs::file_size(file, ec) < platform::kMixRate * 4 || ec) {
        ASSERT_LT(std::chrono::steady_clock::now(), titleUntil) << "the device wrote nothing";
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(audio_fixtures::FilePeak(file), 0);  // the title is silent

    harness::PostKeyDown(platform::VK_RETURN);
    ASSERT_TRUE(harness::StepFrame());
    harness::PostKeyUp(platform::VK_RETURN);
    ASSERT_EQ(g_GameState, 2);
    int peak = 0;
    const auto until = std::chrono::steady_clock::now() + kHangGuard;
    while (peak <= 1000 && std::chrono::steady_clock::now() < until) {
        ASSERT_TRUE(harness::StepFrame());
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        peak = audio_fixtures::FilePeak(file);
    }
    EXPECT_GT(peak, 1000);

    platform::CloseAudio();
    platform::SetAudioOutput(platform::AudioOutput::kDefault);
    fs::remove(file);
}

}  // namespace
