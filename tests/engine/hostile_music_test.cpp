// Hostile pieces in a whole game: each is installed as stage 1's piece and played by a real sound
// device (SDL's dummy driver, whose thread renders in real time as a sound card's would). The frames
// keep running on time and Esc ends the game at once. Wall-clock bounds, with margins no busy machine
// reaches: these pieces used to freeze every frame for 5 to 13 seconds at a time.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/app.h"
#include "engine/music.h"
#include "platform/audio.h"
#include "platform/mci.h"
#include "platform/paths.h"
#include "platform/winapi.h"
#include "tests/harness/harness.h"
#include "tests/platform/audio_fixtures.h"
#include "tests/platform/midi_fixtures.h"

namespace {

using Clock = std::chrono::steady_clock;
using midi_fixtures::Bytes;

struct Hostile {
    const char* name;
    Bytes (*make)();
    bool refused;
};

const Hostile kHostile[] = {
    {"DenseChord", [] { return midi_fixtures::DenseChord(3500000); }, true},
    {"ManyTracksOfOneNote", [] { return midi_fixtures::ManyTracks(60000, 1); }, true},
    {"ManyTracksOfTenNotes", [] { return midi_fixtures::ManyTracks(60000, 10); }, true},
    {"TempoStorm", [] { return midi_fixtures::TempoStorm(200000); }, false},
};

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

class HostileMusic : public ::testing::TestWithParam<Hostile> {};

}  // namespace

TEST_P(HostileMusic, FramesRunOnTimeAndEscEndsTheGame) {
    const Hostile& piece = GetParam();
    // The generated data, with the hostile piece as stage 1's music.
    auto dir = audio_fixtures::FreshDir(std::string("hostile_") + piece.name);
    for (const char* folder : {"IMAGE", "SOUND"})
        std::filesystem::create_directory_symlink(harness::DataDir() / folder, dir / folder);
    audio_fixtures::WriteFile(dir / "MIDI/DUDA1.MID", piece.make());
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    platform::SetAudioOutput(platform::AudioOutput::kSdlDevice);
    harness::SetUpHeadless(kProfileWin600);
    platform::SetProgramDir(dir);
    ASSERT_EQ(StartProgram(10), 1);
    ASSERT_TRUE(platform::AudioOpen());
    for (Clock::time_point until = Clock::now() + std::chrono::seconds(60); !platform::MusicSynthLoaded();) {
        ASSERT_LT(Clock::now(), until) << "the soundfont did not load";
        ASSERT_TRUE(harness::StepFrame());
    }

    testing::internal::CaptureStderr();
    harness::PostKeyDown(platform::VK_RETURN);
    Clock::time_point start = Clock::now();
    ASSERT_TRUE(harness::StepFrame());  // the title starts the game
    harness::PostKeyUp(platform::VK_RETURN);
    // Two seconds of play on the wall clock, the device rendering all the while.
    Clock::duration longest = Clock::now() - start;
    int frames = 0;
    for (Clock::time_point end = Clock::now() + std::chrono::seconds(2); Clock::now() < end || frames < 60; ++frames) {
        Clock::time_point before = Clock::now();
        ASSERT_TRUE(harness::StepFrame());
        longest = std::max(longest, Clock::now() - before);
    }
    EXPECT_EQ(g_GameState, 2);
    EXPECT_EQ(g_MidiPlaying, 1);
    EXPECT_LT(Seconds(longest), 1.0) << frames << " frames";

    // Esc stops the music and quits; the device closes once its thread is done.
    start = Clock::now();
    harness::PostKeyDown(platform::VK_ESCAPE);
    EXPECT_TRUE(harness::RunUntilQuit());
    platform::CloseAudio();
    EXPECT_LT(Seconds(Clock::now() - start), 2.0);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("holds more than a piece may") != std::string::npos, piece.refused) << err;

    platform::SetAudioOutput(platform::AudioOutput::kDefault);
    unsetenv("SDL_AUDIODRIVER");
    platform::SetProgramDir({});
    std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Pieces, HostileMusic, ::testing::ValuesIn(kHostile),
                         [](const ::testing::TestParamInfo<Hostile>& info) { return std::string(info.param.name); });
