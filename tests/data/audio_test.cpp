// The generated sounds and music: file formats the game's readers accept, sounds shaped for how the
// game restarts them, and music that plays through the soundfont and loops without a gap.
#include "tools/datagen/audio_gen.h"

#include <fluidsynth.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "tests/data/file_bytes.h"

namespace {

namespace fs = std::filesystem;

uint32_t Be(const std::vector<uint8_t>& b, size_t at, int bytes)
{
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | b.at(at + i);
    return v;
}

bool TagAt(const std::vector<uint8_t>& b, size_t at, const char* tag)
{
    return b.size() >= at + 4 && std::equal(tag, tag + 4, b.begin() + static_cast<std::ptrdiff_t>(at));
}

struct Pcm {
    int rate = 0;
    std::vector<double> samples;  // -1 .. 1
};

// Checks the canonical 44-byte header field by field and returns the samples.
Pcm ReadCanonicalWav(const fs::path& file)
{
    const std::vector<uint8_t> b = ReadBytes(file);
    Pcm pcm;
    EXPECT_GE(b.size(), 46u) << file;
    if (b.size() < 46)
        return pcm;
    EXPECT_TRUE(TagAt(b, 0, "RIFF")) << file;
    EXPECT_EQ(Le(b, 4, 4), b.size() - 8) << file;
    EXPECT_TRUE(TagAt(b, 8, "WAVE")) << file;
    EXPECT_TRUE(TagAt(b, 12, "fmt ")) << file;
    EXPECT_EQ(Le(b, 16, 4), 16u) << file;
    EXPECT_EQ(Le(b, 20, 2), 1u) << "PCM " << file;
    EXPECT_EQ(Le(b, 22, 2), 1u) << "mono " << file;
    pcm.rate = static_cast<int>(Le(b, 24, 4));
    EXPECT_TRUE(pcm.rate == 22050 || pcm.rate == 44100) << file;
    EXPECT_EQ(Le(b, 28, 4), static_cast<uint32_t>(pcm.rate) * 2) << file;
    EXPECT_EQ(Le(b, 32, 2), 2u) << file;
    EXPECT_EQ(Le(b, 34, 2), 16u) << file;
    EXPECT_TRUE(TagAt(b, 36, "data")) << file;
    EXPECT_EQ(Le(b, 40, 4), b.size() - 44) << file;
    EXPECT_EQ(b.size() % 2, 0u) << file;
    for (size_t i = 44; i + 1 < b.size(); i += 2)
        pcm.samples.push_back(static_cast<int16_t>(Le(b, i, 2)) / 32768.0);
    return pcm;
}

double Rms(const Pcm& pcm, double fromSec, double toSec)
{
    const size_t from = static_cast<size_t>(fromSec * pcm.rate);
    const size_t to = std::min(pcm.samples.size(), static_cast<size_t>(toSec * pcm.rate));
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += pcm.samples[i] * pcm.samples[i];
    return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
}

// What the game and a sequencer need from a standard MIDI file, gathered while walking every event.
struct MidiSummary {
    bool parsed = false;
    int format = -1;
    int ppq = 0;
    int tempoEvents = 0;
    uint32_t endOfTrack = 0;                        // latest end-of-track
    uint32_t firstNoteOn = UINT32_MAX;
    uint32_t lastNoteOff = 0;
    int notesPerChannel[16] = {};
    uint32_t firstNotePerChannel[16];
    uint32_t firstProgramPerChannel[16];            // UINT32_MAX when none
    int hangingNotes = 0;                           // note-ons never switched off
};

MidiSummary ParseMidi(const std::vector<uint8_t>& b)
{
    MidiSummary s;
    std::fill(std::begin(s.firstNotePerChannel), std::end(s.firstNotePerChannel), UINT32_MAX);
    std::fill(std::begin(s.firstProgramPerChannel), std::end(s.firstProgramPerChannel), UINT32_MAX);
    if (!TagAt(b, 0, "MThd") || Be(b, 4, 4) != 6)
        return s;
    s.format = static_cast<int>(Be(b, 8, 2));
    const uint32_t trackCount = Be(b, 10, 2);
    s.ppq = static_cast<int>(Be(b, 12, 2));
    size_t pos = 14;
    for (uint32_t t = 0; t < trackCount; ++t) {
        if (!TagAt(b, pos, "MTrk"))
            return s;
        const size_t end = pos + 8 + Be(b, pos + 4, 4);
        if (end > b.size())
            return s;
        pos += 8;
        uint32_t tick = 0;
        uint8_t running = 0;
        bool ended = false;
        std::map<int, int> sounding;  // channel * 128 + key -> count
        auto varLen = [&]() {
            uint32_t v = 0;
            uint8_t c;
            do {
                c = b.at(pos++);
                v = (v << 7) | (c & 0x7F);
            } while (c & 0x80);
            return v;
        };
        while (pos < end && !ended) {
            tick += varLen();
            uint8_t status = b.at(pos);
            if (status & 0x80)
                ++pos;
            else
                status = running;
            if (status == 0xFF) {
                const uint8_t type = b.at(pos++);
                const uint32_t len = varLen();
                if (type == 0x51 && len == 3)
                    ++s.tempoEvents;
                if (type == 0x2F) {
                    ended = true;
                    s.endOfTrack = std::max(s.endOfTrack, tick);
                }
                pos += len;
                continue;
            }
            if (status == 0xF0 || status == 0xF7) {
                pos += varLen();
                continue;
            }
            if ((status & 0x80) == 0)
                return s;
            running = status;
            const int kind = status & 0xF0;
            const int ch = status & 0x0F;
            const uint8_t d1 = b.at(pos++);
            const uint8_t d2 = (kind == 0xC0 || kind == 0xD0) ? 0 : b.at(pos++);
            const int key = ch * 128 + d1;
            if (kind == 0x90 && d2 > 0) {
                ++sounding[key];
                ++s.notesPerChannel[ch];
                s.firstNoteOn = std::min(s.firstNoteOn, tick);
                s.firstNotePerChannel[ch] = std::min(s.firstNotePerChannel[ch], tick);
            } else if (kind == 0x80 || kind == 0x90) {
                if (sounding[key] > 0)
                    --sounding[key];
                s.lastNoteOff = std::max(s.lastNoteOff, tick);
            } else if (kind == 0xC0) {
                s.firstProgramPerChannel[ch] = std::min(s.firstProgramPerChannel[ch], tick);
            }
        }
        if (!ended || pos != end)
            return s;
        for (const auto& [key, count] : sounding)
            s.hangingNotes += count;
    }
    s.parsed = pos == b.size();
    return s;
}

struct Rendered {
    bool loaded = false;
    double seconds = 0.0;     // until the player reaches the last tick; release tails ring on after it
    double firstSecondPeak = 0.0;
    double lastSecondPeak = 0.0;
    double peak = 0.0;
    double rms = 0.0;
};

const char* const kSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// Plays the file through fluidsynth's own player on its sample clock, as the game's music does, with no
// audio driver: every sample is pulled here.
Rendered RenderMidi(const fs::path& file)
{
    constexpr int kRate = 44100;
    constexpr int kBlock = 1024;
    Rendered r;
    fluid_settings_t* settings = new_fluid_settings();
    fluid_settings_setint(settings, "synth.lock-memory", 0);
    fluid_settings_setnum(settings, "synth.sample-rate", kRate);
    fluid_settings_setstr(settings, "player.timing-source", "sample");
    fluid_synth_t* synth = new_fluid_synth(settings);
    fluid_player_t* player = nullptr;
    if (synth != nullptr && fluid_synth_sfload(synth, kSoundFont, 1) != FLUID_FAILED) {
        player = new_fluid_player(synth);
        if (player != nullptr && fluid_player_add(player, file.string().c_str()) == FLUID_OK &&
            fluid_player_play(player) == FLUID_OK) {
            r.loaded = true;
            std::vector<int16_t> block(2 * kBlock);
            std::vector<double> peaks;  // per block
            double sum = 0.0;
            long frames = 0;
            const long limit = 200L * kRate;
            // The file is read on the first block, so the total is known only from then on.
            while (fluid_player_get_status(player) == FLUID_PLAYER_PLAYING && frames < limit &&
                   (frames == 0 || fluid_player_get_current_tick(player) < fluid_player_get_total_ticks(player))) {
                fluid_synth_write_s16(synth, kBlock, block.data(), 0, 2, block.data(), 1, 2);
                double blockPeak = 0.0;
                for (int16_t v : block) {
                    const double x = v / 32768.0;
                    blockPeak = std::max(blockPeak, std::fabs(x));
                    sum += x * x;
                }
                peaks.push_back(blockPeak);
                frames += kBlock;
            }
            r.seconds = static_cast<double>(frames) / kRate;
            r.rms = frames > 0 ? std::sqrt(sum / (2.0 * static_cast<double>(frames))) : 0.0;
            const size_t blocksPerSecond = kRate / kBlock;
            for (size_t i = 0; i < peaks.size(); ++i) {
                r.peak = std::max(r.peak, peaks[i]);
                if (i < blocksPerSecond)
                    r.firstSecondPeak = std::max(r.firstSecondPeak, peaks[i]);
                if (i + blocksPerSecond >= peaks.size())
                    r.lastSecondPeak = std::max(r.lastSecondPeak, peaks[i]);
            }
        }
    }
    if (player != nullptr) {
        fluid_player_stop(player);
        delete_fluid_player(player);
    }
    if (synth != nullptr)
        delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    return r;
}

class AudioGenTest : public ::testing::Test {
protected:
    static fs::path dir;

    static void SetUpTestSuite()
    {
        dir = fs::temp_directory_path() / ("shooter_audio_test_" + std::to_string(getpid()));
        fs::remove_all(dir);
        WriteSounds(dir);
        WriteMusic(dir);
    }

    static void TearDownTestSuite() { fs::remove_all(dir); }
};

fs::path AudioGenTest::dir;

TEST_F(AudioGenTest, SoundsHaveTheCanonicalHeaderAndTheirLength)
{
    struct Case {
        const char* file;
        double minSeconds, maxSeconds;
    };
    const Case cases[] = {
        {"SOUND/SHOT.WAV", 0.04, 0.15},
        {"SOUND/BOM.WAV", 0.45, 1.0},
    };
    for (const Case& c : cases) {
        const Pcm pcm = ReadCanonicalWav(dir / c.file);
        ASSERT_GT(pcm.rate, 0) << c.file;
        const double seconds = static_cast<double>(pcm.samples.size()) / pcm.rate;
        EXPECT_GE(seconds, c.minSeconds) << c.file;
        EXPECT_LT(seconds, c.maxSeconds) << c.file;
        // Ends at rest, so a cut-off or a finished play does not click.
        EXPECT_LT(std::fabs(pcm.samples.back()), 0.01) << c.file;
    }
}

TEST_F(AudioGenTest, ShotPeaksWithinItsFirstMilliseconds)
{
    const Pcm pcm = ReadCanonicalWav(dir / "SOUND/SHOT.WAV");
    ASSERT_FALSE(pcm.samples.empty());
    size_t peakAt = 0;
    for (size_t i = 0; i < pcm.samples.size(); ++i)
        if (std::fabs(pcm.samples[i]) > std::fabs(pcm.samples[peakAt]))
            peakAt = i;
    EXPECT_LT(static_cast<double>(peakAt) / pcm.rate, 0.005);
    // Heard, yet well under the music it is mixed with.
    EXPECT_GT(std::fabs(pcm.samples[peakAt]), 0.2);
    EXPECT_LT(std::fabs(pcm.samples[peakAt]), 0.5);
    // Fire repeats every 67 ms and cuts the sound: by then it has mostly died away.
    EXPECT_LT(Rms(pcm, 0.067, 0.2), Rms(pcm, 0.0, 0.02) / 4);
}

TEST_F(AudioGenTest, BomIsLoudAtOnceAndDecaysOverHalfASecond)
{
    const Pcm pcm = ReadCanonicalWav(dir / "SOUND/BOM.WAV");
    ASSERT_FALSE(pcm.samples.empty());
    // Restarted every frame during deaths and boss damage: the first millisecond and the first frame
    // (17 ms) must already be loud, measured against the sound's own peak.
    double peak = 0.0;
    for (double v : pcm.samples)
        peak = std::max(peak, std::fabs(v));
    EXPECT_GT(peak, 0.25);
    EXPECT_LT(peak, 0.6);
    double firstMsPeak = 0.0;
    for (size_t i = 0; i < static_cast<size_t>(pcm.rate / 1000); ++i)
        firstMsPeak = std::max(firstMsPeak, std::fabs(pcm.samples[i]));
    EXPECT_GT(firstMsPeak, 0.28 * peak);
    const double firstFrame = Rms(pcm, 0.0, 0.017);
    EXPECT_GT(firstFrame, 0.22 * peak);
    // Then it fades: quieter by a quarter second, nearly gone (below -26 dB) by half a second.
    EXPECT_LT(Rms(pcm, 0.25, 0.3), firstFrame / 3);
    EXPECT_LT(Rms(pcm, 0.48, 0.52), firstFrame / 20);
}

struct PieceCase {
    const char* file;
    double minSeconds, maxSeconds;
};

const PieceCase kPieces[] = {
    {"MIDI/DUDA1.MID", 60.0, 120.0},
    {"MIDI/FLYEND1.MID", 50.0, 70.0},
};

TEST_F(AudioGenTest, MusicIsGeneralMidiAndLoopsWithoutGaps)
{
    for (const PieceCase& c : kPieces) {
        SCOPED_TRACE(c.file);
        const MidiSummary s = ParseMidi(ReadBytes(dir / c.file));
        ASSERT_TRUE(s.parsed);
        EXPECT_TRUE(s.format == 0 || s.format == 1);
        ASSERT_GT(s.ppq, 0);
        EXPECT_EQ(s.tempoEvents, 1);
        EXPECT_EQ(s.hangingNotes, 0);
        int melodicChannels = 0;
        for (int ch = 0; ch < 16; ++ch) {
            if (s.notesPerChannel[ch] == 0)
                continue;
            if (ch != 9)
                ++melodicChannels;
            // Every part picks its instrument before it plays, so each loop sounds the same.
            EXPECT_LE(s.firstProgramPerChannel[ch], s.firstNotePerChannel[ch]) << "channel " << ch;
        }
        EXPECT_GE(melodicChannels, 3);
        // The loop seam: a note within a beat of the start, notes sounding until the end of the track.
        EXPECT_LE(s.firstNoteOn, static_cast<uint32_t>(s.ppq));
        EXPECT_LE(s.lastNoteOff, s.endOfTrack);
        EXPECT_GE(s.lastNoteOff + static_cast<uint32_t>(s.ppq / 2), s.endOfTrack);
    }
    // The in-game piece has drums on channel 10.
    EXPECT_GT(ParseMidi(ReadBytes(dir / "MIDI/DUDA1.MID")).notesPerChannel[9], 0);
}

TEST_F(AudioGenTest, MusicRendersThroughTheSoundFont)
{
    ASSERT_TRUE(fs::exists(kSoundFont)) << "timgm6mb soundfont missing";
    for (const PieceCase& c : kPieces) {
        SCOPED_TRACE(c.file);
        const Rendered r = RenderMidi(dir / c.file);
        ASSERT_TRUE(r.loaded);
        EXPECT_GE(r.seconds, c.minSeconds);
        EXPECT_LE(r.seconds, c.maxSeconds);
        // Audible right away and right up to the end, so the loop has no hole.
        EXPECT_GT(r.firstSecondPeak, 0.02);
        EXPECT_GT(r.lastSecondPeak, 0.02);
        // Sane level at fluidsynth's default gain: clearly audible, nowhere near clipping.
        EXPECT_GT(r.rms, 0.01);
        EXPECT_LT(r.peak, 0.9);
    }
}

TEST_F(AudioGenTest, EveryRunWritesTheSameBytes)
{
    const fs::path again = dir.string() + "_again";
    fs::remove_all(again);
    WriteSounds(again);
    WriteMusic(again);
    for (const char* file : {"SOUND/SHOT.WAV", "SOUND/BOM.WAV", "MIDI/DUDA1.MID", "MIDI/FLYEND1.MID"}) {
        const std::vector<uint8_t> first = ReadBytes(dir / file);
        EXPECT_FALSE(first.empty()) << file;
        EXPECT_EQ(first, ReadBytes(again / file)) << file;
    }
    fs::remove_all(again);
}

}  // namespace
