// The music's stop, as the game makes it (stop, then close: at a boss's defeat, on T, at every
// change of piece), heard through the mixer with the real soundfont and the game's own pieces: the
// notes are released and fade out within a few tens of milliseconds, and no step of the output is
// larger than the music itself makes there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "engine/music.h"
#include "engine/sound.h"
#include "platform/audio.h"
#include "platform/paths.h"
#include "tests/harness/alloc_count.h"
#include "tests/harness/harness.h"
#include "tests/platform/audio_fixtures.h"

using namespace audio_fixtures;

namespace {

constexpr int kRate = 44100;
constexpr int kGameFrame = kRate / 60;  // the game feeds the mixer about a frame at a time
constexpr std::size_t kFiftyMs = kRate / 20;

// Renders `frames` stereo frames of the mix, a game frame at a time, onto the end of `out`.
void Render(int frames, std::vector<std::int16_t>* out) {
    std::size_t at = out->size();
    out->resize(at + static_cast<std::size_t>(frames) * 2);
    for (int done = 0; done < frames;) {
        int n = std::min(kGameFrame, frames - done);
        platform::RenderAudio(out->data() + at + static_cast<std::size_t>(done) * 2, n);
        done += n;
    }
}

// The largest sample-to-sample step of interleaved stereo, channel by channel, over frames
// [from, to) (the step into `from` included).
int LargestStep(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
    int largest = 0;
    for (std::size_t i = std::max<std::size_t>(from, 1) * 2; i < std::min(to * 2, s.size()); ++i)
        largest = std::max(largest, std::abs(s[i] - s[i - 2]));
    return largest;
}

// The 99th percentile step over frames [from, to).
int Percentile99Step(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
    std::vector<int> steps;
    for (std::size_t i = std::max<std::size_t>(from, 1) * 2; i < to * 2; ++i)
        steps.push_back(std::abs(s[i] - s[i - 2]));
    auto k = steps.begin() + static_cast<long>(steps.size() * 99 / 100);
    std::nth_element(steps.begin(), k, steps.end());
    return *k;
}

// Frames from `from` to the last sample that is not zero.
std::size_t SoundingFor(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
    std::size_t last = from;
    for (std::size_t i = from * 2; i < to * 2; ++i) {
        if (s[i] != 0) last = i / 2 + 1;
    }
    return last - from;
}

// A piece of one half-second note after a rest (96 ticks are half a second).
std::vector<unsigned char> OneNote(unsigned restTicks, unsigned char velocity, unsigned char program = 0) {
    std::vector<unsigned char> track = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xC0, program};
    if (restTicks >= 0x80) track.push_back(static_cast<unsigned char>(0x80 | (restTicks >> 7)));
    track.insert(track.end(), {static_cast<unsigned char>(restTicks & 0x7F), 0x90, 60, velocity});
    track.insert(track.end(), {0x60, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00});
    std::vector<unsigned char> v = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96, 'M', 'T', 'r', 'k', 0, 0, 0,
                                    static_cast<unsigned char>(track.size())};
    v.insert(v.end(), track.begin(), track.end());
    return v;
}

class MusicStop : public ::testing::Test {
protected:
    void SetUp() override {
        harness::SetUpHeadless(kProfileWin600);
        dir_ = FreshDir("music_stop");
        std::filesystem::create_directories(dir_ / "MIDI");
        for (const char* piece : {"MIDI/DUDA1.MID", "MIDI/FLYEND1.MID"})
            std::filesystem::copy_file(harness::DataDir() / piece, dir_ / piece);
        WriteFile(dir_ / "MIDI/NOW.MID", OneNote(0, 60));
        WriteFile(dir_ / "MIDI/LATER.MID", OneNote(96, 100));
        WriteFile(dir_ / "MIDI/PAD.MID", OneNote(0, 127, 89));  // a pad: its release is long
        platform::SetProgramDir(dir_);
        platform::SetAudioOutput(platform::AudioOutput::kMixerOnly);
    }
    void TearDown() override {
        StopMidi();
        ReleaseSounds();
        platform::CloseAudio();
        platform::SetAudioOutput(platform::AudioOutput::kDefault);
        platform::SetProgramDir({});
        std::filesystem::remove_all(dir_);
    }
    // The mix of a fresh mixer and synthesiser (so that two plays of a piece give the same samples):
    // `seconds` of `piece`, then `then` (which may render too), then 200 ms. The frame `then` came at.
    using Then = std::function<void(std::vector<std::int16_t>*)>;
    static std::size_t Play(const char* piece, double seconds, const Then& then, std::vector<std::int16_t>* out) {
        StopMidi();
        ReleaseSounds();
        platform::CloseAudio();
        EXPECT_EQ(InitDirectSound(), 1);
        InitMidiState();
        PlayMidi(piece, 1);
        out->clear();
        Render(static_cast<int>(seconds * kRate), out);
        std::size_t at = out->size() / 2;
        then(out);
        Render(kRate / 5, out);
        return at;
    }
    std::filesystem::path dir_;
};

}  // namespace

// Both of the game's pieces, stopped at several places, and a pad whose release is long, each
// compared with the same piece from the same start playing on: the notes fade out within 50 ms,
// through no step larger than the music makes over those 50 ms.
TEST_F(MusicStop, TheNotesFadeWithinFiftyMillisecondsThroughNoStepLargerThanTheMusicMakesThere) {
    struct Case {
        const char* piece;
        double seconds;
    };
    const Case cases[] = {
        {"MIDI/DUDA1.MID", 2.0}, {"MIDI/DUDA1.MID", 9.33}, {"MIDI/DUDA1.MID", 32.11},
        {"MIDI/FLYEND1.MID", 6.88}, {"MIDI/FLYEND1.MID", 41.87}, {"MIDI/PAD.MID", 0.3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.piece << " stopped at " << c.seconds << " s");
        std::vector<std::int16_t> stopped;
        std::vector<std::int16_t> on;
        long allocations = 0;
        auto stop = [&](std::vector<std::int16_t>*) { allocations = alloc_count::AllocationsIn(StopMidi); };
        std::size_t at = Play(c.piece, c.seconds, stop, &stopped);
        Play(c.piece, c.seconds, [](std::vector<std::int16_t>*) {}, &on);
        ASSERT_TRUE(std::equal(stopped.begin(), stopped.begin() + static_cast<long>(at * 2), on.begin()));
        int own = LargestStep(on, at, at + kFiftyMs);
        int after = LargestStep(stopped, at, stopped.size() / 2);
        std::size_t sounding = SoundingFor(stopped, at, stopped.size() / 2);
        std::printf("%s stopped at %.2f s: largest step after the stop %d; the music's own there %d, its 99th "
                    "percentile over the 2 s before %d; silent after %.1f ms\n",
                    c.piece, c.seconds, after, own, Percentile99Step(on, at > 2 * kRate ? at - 2 * kRate : 1, at),
                    1000.0 * static_cast<double>(sounding) / kRate);
        EXPECT_GT(Peak(on.data() + at * 2, kFiftyMs * 2), 1000);  // the music really plays there
        EXPECT_LE(after, own);
        EXPECT_LE(sounding, kFiftyMs);
        EXPECT_EQ(allocations, 0);  // a stop comes inside a frame
    }
}

// A change of piece, then another 10 ms later, while the first stop's tail still sounds: the tails
// of both add up and fade as one, and the last piece starts on a silent synthesiser: nothing from
// the earlier pieces sounds on into its opening rest, and its note is heard after it.
TEST_F(MusicStop, PiecesChangedDuringTheTailStartOnASilentSynthesiser) {
    std::vector<std::int16_t> changed;
    std::vector<std::int16_t> on;
    long allocations = 0;
    auto change = [&](std::vector<std::int16_t>* out) {
        allocations += alloc_count::AllocationsIn([] { PlayMidi("MIDI/NOW.MID", 1); });
        Render(kRate / 100, out);
        allocations += alloc_count::AllocationsIn([] { PlayMidi("MIDI/LATER.MID", 1); });
        Render(kRate * 6 / 10, out);
    };
    std::size_t at = Play("MIDI/DUDA1.MID", 9.33, change, &changed);
    Play("MIDI/DUDA1.MID", 9.33, [](std::vector<std::int16_t>*) {}, &on);
    std::size_t second = at + kRate / 100;
    EXPECT_LE(LargestStep(changed, at, second + kFiftyMs), LargestStep(on, at, at + kFiftyMs));
    std::size_t note = second + kRate / 2;
    EXPECT_EQ(SoundingFor(changed, second + kFiftyMs, note), 0u);
    EXPECT_GT(Peak(changed.data() + note * 2, changed.size() - note * 2), 1000);
    EXPECT_EQ(allocations, 0);
}
