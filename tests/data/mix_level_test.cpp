// The game's sound mix at its loudest: a minute of stage 1 with every fire key held, the explosions
// and the music, rendered through the mixer on the virtual clock. The generated sounds must leave the
// mix headroom, and the music must stay as loud as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "engine/app.h"
#include "engine/music.h"
#include "engine/sound.h"
#include "game/assets.h"
#include "platform/audio.h"
#include "platform/winapi.h"
#include "tests/harness/harness.h"

namespace {

constexpr int kFramesPerGameFrame = 44100 / 60;
constexpr int kGameFrames = 60 * 60;

struct Level {
    long samples = 0;
    long clipped = 0;  // at either rail of the 16-bit output
    int peak = 0;
    double sumSquares = 0.0;

    void Add(const std::vector<std::int16_t>& block) {
        for (std::int16_t v : block) {
            ++samples;
            if (v == 32767 || v == -32768) ++clipped;
            peak = std::max(peak, std::abs(static_cast<int>(v)));
            sumSquares += static_cast<double>(v) * v;
        }
    }
    double ClippedPercent() const { return samples ? 100.0 * static_cast<double>(clipped) / samples : 0.0; }
    double Rms() const { return samples ? std::sqrt(sumSquares / static_cast<double>(samples)) / 32768.0 : 0.0; }
};

void StartWithMixerOnly() {
    harness::SetUpHeadless(kProfileWin600);
    platform::SetAudioOutput(platform::AudioOutput::kMixerOnly);
}

// The stage 1 piece's loudness over its first minute, nothing else playing (what the player hears
// on the title's way into the stage, before a shot is fired).
Level MusicAlone() {
    Level level;
    std::vector<std::int16_t> block(2 * kFramesPerGameFrame);
    PlayMidi("MIDI/DUDA1.MID", 1);
    for (int i = 0; i < kGameFrames; ++i) {
        platform::RenderAudio(block.data(), kFramesPerGameFrame);
        level.Add(block);
    }
    StopMidi();
    return level;
}

}  // namespace

TEST(MixLevel, AMinuteOfStage1AtFullFireHardlyClipsAndTheMusicStaysAudible) {
    StartWithMixerOnly();
    ASSERT_EQ(StartProgram(10), 1);
    ASSERT_TRUE(harness::StepFrame());
    const Level music = MusicAlone();

    harness::PostKeyDown(platform::VK_RETURN);
    ASSERT_TRUE(harness::StepFrame());
    harness::PostKeyUp(platform::VK_RETURN);
    ASSERT_EQ(g_GameState, 2);
    for (int vk : {int{'C'}, int{'V'}, int{'B'}, int{'N'}, int{'M'}, platform::VK_SHIFT, platform::VK_CONTROL})
        harness::PostKeyDown(vk);

    Level game;
    std::vector<std::int16_t> block(2 * kFramesPerGameFrame);
    int shotPlays = 0;
    int bomPlays = 0;
    for (int i = 0; i < kGameFrames; ++i) {
        ASSERT_TRUE(harness::StepFrame());
        platform::RenderAudio(block.data(), kFramesPerGameFrame);
        game.Add(block);
        shotPlays += platform::SoundBufferPlaying(g_SoundTable[g_SndSHOT].mix[0].buffer) ? 1 : 0;
        bomPlays += platform::SoundBufferPlaying(g_SoundTable[g_SndBOM].mix[0].buffer) ? 1 : 0;
    }
    std::printf("stage 1, a minute at full fire: %.3f %% clipped, peak %d, rms %.4f; music alone: %.3f %% clipped, peak %d, rms %.4f\n",
                game.ClippedPercent(), game.peak, game.Rms(), music.ClippedPercent(), music.peak, music.Rms());
    // Both sounds really played through the minute, and the music with them.
    EXPECT_GT(shotPlays, kGameFrames / 2);
    EXPECT_GT(bomPlays, 60);
    EXPECT_EQ(g_MidiPlaying, 1);
    EXPECT_LT(game.ClippedPercent(), 0.1);
    // The music as loud as it has always been (its level over this minute was 0.125 RMS), and not
    // buried under the guns: the whole mix at most two and a half times as loud.
    EXPECT_GT(music.Rms(), 0.12);
    EXPECT_GT(music.Rms(), 0.4 * game.Rms());
}
