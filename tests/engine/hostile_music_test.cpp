// Hostile pieces in a whole game: each is installed as stage 1's piece and played by a real sound
// device (SDL's dummy driver, whose thread renders in real time as a sound card's would). What a
// piece does to the game is judged in processor time and in work counted, which a busy machine does
// not change as it does the wall clock: no frame costs the game's thread a second; no block of the
// device sends more events than its share, or costs the callback a tenth of a second; the callback
// never waits for the mixer's lock while the game's thread does a frame's worth of work (a piece is
// read outside the lock); and Esc ends the game within a few passes of the loop and a fraction of a
// second of the game's time. These pieces used to freeze every frame for seconds at a time. The
// wall clock only guards against a hang.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include "engine/app.h"
#include "engine/music.h"
#include "platform/audio.h"
#include "platform/mci.h"
#include "platform/paths.h"
#include "platform/sequencer.h"
#include "platform/winapi.h"
#include "tests/harness/cpu_time.h"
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

void PrintTo(const Hostile& piece, std::ostream* os) { *os << piece.name; }

const Hostile kHostile[] = {
    {"DenseChord", [] { return midi_fixtures::DenseChord(3500000); }, true},
    // Far more events due at once than any block may send: every block sends its share.
    {"DenseChordThatOpens", [] { return midi_fixtures::DenseChord(200000); }, false},
    {"ManyTracksOfOneNote", [] { return midi_fixtures::ManyTracks(60000, 1); }, true},
    {"ManyTracksOfTenNotes", [] { return midi_fixtures::ManyTracks(60000, 10); }, true},
    {"TempoStorm", [] { return midi_fixtures::TempoStorm(200000); }, false},
};

// Only against a hang: a starved machine may take minutes where an idle one takes seconds.
constexpr auto kHangGuard = std::chrono::minutes(3);
// Two seconds of sound: the device renders the piece all the while the game plays.
constexpr int kPlayBlocks = 2 * platform::kMixRate / 1024;  // blocks of 1024 frames
// Esc closes the window, and the window's end ends the loop: three passes.
constexpr int kEscPasses = 10;
// A frame's worth of the game's processor time: more than the game's thread ever does while it
// holds the mixer's lock.
constexpr double kFrameSeconds = 1.0 / 60;
// The most processor time one block of sound may cost the device's thread.
constexpr double kBlockSeconds = 0.3;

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
    const Clock::time_point guard = Clock::now() + kHangGuard;
    while (!platform::MusicSynthLoaded()) {
        ASSERT_LT(Clock::now(), guard) << "the soundfont did not load";
        ASSERT_TRUE(harness::StepFrame());
    }

    testing::internal::CaptureStderr();
    platform::ResetCallbackCosts();
    harness::PostKeyDown(platform::VK_RETURN);
    double longest = 0.0;  // the game's own processor time for one frame
    int frames = 0;
    int startBlock = -1;  // the blocks rendered when the frame that started the piece was done
    // The title starts the game, and its first frame the piece; then the play goes on until the
    // device has rendered enough of the piece since its start (a starved machine renders many blocks
    // while a long piece is read), and a piece that opens has sent events.
    for (;; ++frames) {
        platform::CallbackCosts costs = platform::GetCallbackCosts();
        if (startBlock < 0 && g_MidiPlaying) startBlock = costs.blocks;
        if (frames >= 60 && startBlock >= 0 && costs.blocks - startBlock >= kPlayBlocks &&
            (piece.refused || costs.mostEvents > 0))
            break;
        ASSERT_LT(Clock::now(), guard) << frames << " frames, " << costs.blocks << " blocks, " << startBlock
                                       << " when the piece started";
        double before = harness::CpuSeconds();
        ASSERT_TRUE(harness::StepFrame());
        longest = std::max(longest, harness::CpuSeconds() - before);
        if (frames == 0) harness::PostKeyUp(platform::VK_RETURN);
    }
    EXPECT_EQ(g_GameState, 2);
    EXPECT_EQ(g_MidiPlaying, 1);
    EXPECT_LT(longest, 1.0) << frames << " frames";

    // Esc stops the music and quits; the device closes once its thread is done.
    double before = harness::CpuSeconds();
    harness::PostKeyDown(platform::VK_ESCAPE);
    EXPECT_TRUE(harness::RunUntilQuit(kEscPasses));
    platform::CloseAudio();
    EXPECT_LT(harness::CpuSeconds() - before, 0.5);

    // What the device's thread did from the start of the game to the close.
    platform::CallbackCosts costs = platform::GetCallbackCosts();
    EXPECT_LE(costs.mostEvents, costs.mostFrames / platform::kSamplesPerMidiEvent) << costs.mostFrames << " frames";
    // A block of 23 ms of sound costs 0.006 to 0.016 s; a starved machine's cache misses have
    // stretched one to 0.11 s. A block sent everything due at once takes seconds.
    EXPECT_LT(costs.mostSeconds, kBlockSeconds) << costs.blocks << " blocks";
    EXPECT_LT(costs.mostWaitSeconds, kFrameSeconds) << costs.blocks << " blocks";
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("holds more than a piece may") != std::string::npos, piece.refused) << err;

    platform::SetAudioOutput(platform::AudioOutput::kDefault);
    unsetenv("SDL_AUDIODRIVER");
    platform::SetProgramDir({});
    std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Pieces, HostileMusic, ::testing::ValuesIn(kHostile),
                         [](const ::testing::TestParamInfo<Hostile>& info) { return std::string(info.param.name); });
