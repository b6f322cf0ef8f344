// The MIDI file reader and sequencer on their own: pieces made here are read, then rendered through a
// recorder that notes every event with the number of samples rendered before it.
#include <gtest/gtest.h>

#include <fluidsynth.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/sequencer.h"
#include "tests/platform/midi_fixtures.h"

using namespace midi_fixtures;
using platform::MidiEvent;
using platform::MidiPiece;
using platform::MidiPlay;
using platform::MidiRead;

namespace {

constexpr int kRate = 44100;

struct Received {
    std::int64_t rendered;  // samples rendered before it was sent
    std::int64_t due;
    int status;
    int data1;
    int data2;
    Bytes sysex;
    bool operator==(const Received&) const = default;
};

struct Recorder {
    std::vector<Received> events;
    std::int64_t rendered = 0;
};

void Record(void* context, const MidiEvent& e, const unsigned char* sysex, std::size_t length) {
    auto* r = static_cast<Recorder*>(context);
    r->events.push_back({r->rendered, e.sample, e.status, e.data1, e.data2, Bytes(sysex, sysex + length)});
}

void Advance(void* context, int frames) { static_cast<Recorder*>(context)->rendered += frames; }

MidiRead Read(MidiPiece* piece, const Bytes& file) {
    piece->bytes = file;
    return platform::ReadMidiPiece(piece, kRate);
}

// Plays the piece from its start in blocks of `block` samples until it ends; the most events one
// block sent goes to `mostInABlock`.
Recorder Play(const MidiPiece& piece, int block, int* mostInABlock = nullptr) {
    Recorder r;
    MidiPlay play{};
    platform::RewindMidi(&play);
    platform::MidiSink sink{&r, Record, Advance};
    int most = 0;
    for (std::int64_t limit = piece.endSample + 100 * kRate; !play.ended && r.rendered < limit;)
        most = std::max(most, platform::RenderMidi(piece, &play, block, sink));
    if (mostInABlock) *mostInABlock = most;
    return r;
}

// ---------------------------------------------------------------------------------------------
// Timing: every event lands on the sample its tempo map gives.

struct TimingCase {
    const char* name;
    unsigned format;
    unsigned division;  // ticks per quarter, or 0 for SMPTE time
    int framesPerSecond;
    int ticksPerFrame;
    std::vector<TempoAt> tempos;
    std::vector<std::uint32_t> noteTicks;
    unsigned noteTracks;
    std::uint32_t endTick;
    bool tempoWithTheLastNotes = false;  // format 1: the tempo map in the last track of notes, not its own first
};

std::vector<std::uint32_t> Ticks(std::uint32_t from, std::uint32_t to, std::uint32_t step) {
    std::vector<std::uint32_t> t;
    for (std::uint32_t k = from; k <= to; k += step) t.push_back(k);
    return t;
}

std::vector<TimingCase> TimingCases() {
    return {
        // After the change every event used to move by the part of a sample counted past it.
        {"one tempo change", 1, 480, 0, 0, {{0, 500000}, {1001, 428571}},
         {0, 500, 1001, 1002, 1500, 9999, 40000, 123457}, 1, 130000},
        {"tempo changes mid-piece, three tracks", 1, 96, 0, 0,
         {{0, 600000}, {77, 350000}, {200, 1234567}, {333, 60000}, {334, 500001}}, Ticks(0, 700, 13), 3, 720},
        {"tempo changes mid-piece, format 0", 0, 96, 0, 0,
         {{0, 600000}, {77, 350000}, {200, 1234567}, {333, 60000}, {334, 500001}}, Ticks(0, 700, 13), 1, 720},
        // Most files keep the tempo map in the first track, not all: it times the tracks before it too.
        {"tempo changes in the last of three tracks", 1, 96, 0, 0,
         {{0, 600000}, {77, 350000}, {200, 1234567}, {333, 60000}, {334, 500001}}, Ticks(0, 700, 13), 3, 720, true},
        // 1000 and 20 microseconds a quarter at 960 ticks a quarter: a tick is 1/22 and 1/1088 of a sample.
        {"ticks shorter than a sample", 1, 960, 0, 0, {{0, 1000}, {5000, 20}, {100000, 500000}},
         [] {
             std::vector<std::uint32_t> t = Ticks(0, 5000, 97);
             for (std::uint32_t k : Ticks(5001, 100000, 2999)) t.push_back(k);
             for (std::uint32_t k : Ticks(100001, 101000, 333)) t.push_back(k);
             return t;
         }(),
         2, 101000},
        // SMPTE time has no tempo: the tempo events are there to be ignored.
        {"SMPTE 25 frames of 40 ticks", 1, 0, 25, 40, {{0, 250000}, {100, 1000000}}, Ticks(0, 2000, 7), 2, 2001},
        {"SMPTE 29.97 frames of 80 ticks", 0, 0, 29, 80, {{50, 250000}}, Ticks(0, 5000, 31), 1, 5003},
    };
}

std::int64_t Expected(const TimingCase& c, std::uint64_t tick) {
    return c.division ? SampleAt(tick, c.division, c.tempos) : SmpteSampleAt(tick, c.framesPerSecond, c.ticksPerFrame);
}

// Format 1: the tempo map in a track of its own (or in the last one), the notes dealt out over the
// other tracks. Format 0: all in one track. The notes' keys count up, so the k-th note is told by its key.
Bytes TimingPiece(const TimingCase& c) {
    std::vector<Timed> tempo;
    for (const TempoAt& t : c.tempos) tempo.push_back({static_cast<std::uint32_t>(t.tick), Tempo(static_cast<std::uint32_t>(t.micros))});
    std::vector<std::vector<Timed>> notes(c.noteTracks);
    for (std::size_t i = 0; i < c.noteTicks.size(); ++i)
        notes[i % c.noteTracks].push_back({c.noteTicks[i], {0x90, static_cast<unsigned char>(i % 128), 100}});
    unsigned division = c.division ? c.division : SmpteDivision(c.framesPerSecond, c.ticksPerFrame);
    // The tempo map among notes: on one tick, the tempo change first.
    auto withTempo = [&](const std::vector<Timed>& n) {
        std::vector<Timed> all = tempo;
        all.insert(all.end(), n.begin(), n.end());
        std::stable_sort(all.begin(), all.end(), [](const Timed& a, const Timed& b) { return a.tick < b.tick; });
        return all;
    };
    if (c.format == 0) return Smf(0, division, {TrackBody(withTempo(notes[0]), c.endTick)});
    std::vector<Bytes> tracks;
    if (!c.tempoWithTheLastNotes) tracks.push_back(TrackBody(tempo));
    for (std::size_t i = 0; i < notes.size(); ++i)
        tracks.push_back(TrackBody(c.tempoWithTheLastNotes && i + 1 == notes.size() ? withTempo(notes[i]) : notes[i], c.endTick));
    return Smf(1, division, tracks);
}

}  // namespace

// Each note is sent when exactly as many samples have been rendered as its tick's time by the tempo
// map, reckoned independently here: across tempo changes, with ticks shorter than a sample, in SMPTE
// time, and whatever the size of the blocks rendered.
TEST(MidiTiming, EveryEventLandsOnTheSampleItsTempoMapGives) {
    for (const TimingCase& c : TimingCases()) {
        SCOPED_TRACE(c.name);
        MidiPiece piece{};
        ASSERT_EQ(Read(&piece, TimingPiece(c)), MidiRead::kOk);
        EXPECT_EQ(piece.endSample, Expected(c, c.endTick));
        for (int block : {1000, 441, 4096}) {
            SCOPED_TRACE(block);
            Recorder r = Play(piece, block);
            ASSERT_EQ(r.events.size(), c.noteTicks.size());
            std::vector<std::int64_t> due(c.noteTicks.size(), -1);
            for (const Received& e : r.events) {
                // The note's place in the list: its key, counted over 128 keys.
                std::size_t i = static_cast<std::size_t>(e.data1);
                while (i < due.size() && due[i] >= 0) i += 128;
                ASSERT_LT(i, due.size());
                due[i] = e.rendered;
                EXPECT_EQ(e.due, e.rendered);
            }
            for (std::size_t i = 0; i < due.size(); ++i)
                EXPECT_EQ(due[i], Expected(c, c.noteTicks[i])) << "note " << i << " on tick " << c.noteTicks[i];
            // The play ends in the block that reaches the piece's end.
            EXPECT_EQ(r.rendered, (piece.endSample + block - 1) / block * block);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Values: what the sink receives is what the file says.

namespace {

// What the file says, in the order a player sends it: by tick, and on one tick the first track's
// events before the second's. Samples: 229.6875 a tick to tick 96 (22,050), then 153.12484375.
const std::vector<Received> kHandWrittenEvents = {
    {0, 0, 0xC0, 19, 0, {}},
    {0, 0, 0xB0, 7, 90, {}},
    {0, 0, 0xB0, 10, 32, {}},
    {0, 0, 0xF0, 0, 0, {0x7D, 0x01, 0x02, 0x03}},
    {0, 0, 0x90, 60, 80, {}},
    {0, 0, 0x90, 64, 96, {}},
    {0, 0, 0xC1, 48, 0, {}},
    {0, 0, 0xC9, 0, 0, {}},
    {0, 0, 0xB1, 64, 127, {}},
    {0, 0, 0xB1, 11, 80, {}},
    {0, 0, 0xD1, 34, 0, {}},
    {5513, 5513, 0xE0, 0x12, 0x34, {}},
    {5513, 5513, 0xA0, 60, 16, {}},
    {5513, 5513, 0xE1, 0x00, 0x40, {}},
    {5513, 5513, 0xE1, 0x7F, 0x7F, {}},
    {11025, 11025, 0x80, 60, 64, {}},
    {11025, 11025, 0x90, 64, 0, {}},
    {16538, 16538, 0x99, 36, 100, {}},
    {16538, 16538, 0x89, 36, 0, {}},
    {29400, 29400, 0x90, 67, 70, {}},
    {29400, 29400, 0xB1, 64, 0, {}},
    {33075, 33075, 0xF0, 0, 0, {0x7E, 0x7F, 0x09, 0x01}},
    {34912, 34912, 0xC2, 5, 0, {}},
    {34912, 34912, 0xB2, 1, 64, {}},
    {34912, 34912, 0xE2, 0x00, 0x20, {}},
    {36750, 36750, 0x80, 67, 0, {}},
};

std::vector<Received> OfKind(const std::vector<Received>& events, bool (*kind)(const Received&)) {
    std::vector<Received> out;
    for (const Received& e : events)
        if (kind(e)) out.push_back(e);
    return out;
}

bool IsProgram(const Received& e) { return (e.status & 0xF0) == 0xC0; }
bool IsController(const Received& e) { return (e.status & 0xF0) == 0xB0; }
bool IsPitchBend(const Received& e) { return (e.status & 0xF0) == 0xE0; }
bool IsNoteOff(const Received& e) { return (e.status & 0xF0) == 0x80 || ((e.status & 0xF0) == 0x90 && e.data2 == 0); }

class HandWritten : public ::testing::Test {
protected:
    void SetUp() override {
        read_ = Read(&piece_, HandWrittenPiece());
        if (read_ == MidiRead::kOk) sent_ = Play(piece_, 512).events;
    }
    // The events of one kind that were sent, against those of that kind in the file.
    void ExpectSentAsWritten(bool (*kind)(const Received&)) {
        ASSERT_EQ(read_, MidiRead::kOk);
        EXPECT_EQ(OfKind(sent_, kind), OfKind(kHandWrittenEvents, kind));
    }
    MidiPiece piece_{};
    MidiRead read_ = MidiRead::kDamaged;
    std::vector<Received> sent_;
};

}  // namespace

// Events written without their status byte repeat the last channel status, across a meta event.
TEST_F(HandWritten, RunningStatusRepeatsTheLastChannelStatus) {
    ASSERT_EQ(read_, MidiRead::kOk);
    for (const Received& e : {kHandWrittenEvents[2], kHandWrittenEvents[5], kHandWrittenEvents[9], kHandWrittenEvents[14]})
        EXPECT_NE(std::find(sent_.begin(), sent_.end(), e), sent_.end()) << std::hex << e.status << " " << e.data1;
}

TEST_F(HandWritten, ProgramChangesReachTheSinkOnTheirChannels) {
    ExpectSentAsWritten(IsProgram);
}

TEST_F(HandWritten, ControllersReachTheSinkWithTheirValues) {
    ExpectSentAsWritten(IsController);
}

// The least significant seven bits come first in the file, and stay first.
TEST_F(HandWritten, PitchBendsKeepTheirLeastSignificantByteFirst) {
    ExpectSentAsWritten(IsPitchBend);
}

// Note-offs, written as such or as note-ons at velocity 0.
TEST_F(HandWritten, NoteOffsReachTheSink) {
    ExpectSentAsWritten(IsNoteOff);
}

// Everything, in order: the tracks play together, each event on its tick's sample and, on one tick,
// the earlier track's first; meta events and escapes are skipped; the system exclusive messages are
// sent with their bytes without the closing F7; the piece ends with its last track. The copyright
// notice (130 bytes) and the text (200) have lengths of two bytes, as long copyright, text and lyric
// events in real files do: each is skipped whole, nothing is made of their bytes, and the bend after
// the text runs on the status before it.
TEST_F(HandWritten, TracksPlayTogetherAndEveryEventIsSentInItsPlace) {
    ASSERT_EQ(read_, MidiRead::kOk);
    EXPECT_EQ(sent_, kHandWrittenEvents);
    EXPECT_EQ(piece_.endSample, 36750);
}

// ---------------------------------------------------------------------------------------------
// Limits: what a piece may hold, and what one block may send.

// The hostile pieces: the dense chord holds more events than a piece may, the many-track pieces more
// tracks; the storm of tempo changes is a piece like any other. The limits themselves are reached
// but not passed by a piece that is played.
TEST(MidiLimits, PiecesBeyondTheLimitsAreRefusedAndThoseWithinAreRead) {
    const std::size_t maxEvents = platform::kMaxMidiEvents;
    const unsigned maxTracks = platform::kMaxMidiTracks;
    Bytes tooLong = Smf(0, 96, {TrackBody({{0, Tempo(0xFFFFFF)}, {0, {0x90, 60, 100}}, {0x0FFFFFFF, {0x80, 60, 0}}})});
    Bytes oversized = DenseChord(10);
    oversized.resize(platform::kMaxMidiBytes + 1);
    struct Case {
        const char* name;
        Bytes file;
        MidiRead result;
    } cases[] = {
        {"3.5 million note-ons on tick 0 in 10.5 MB", DenseChord(3500000), MidiRead::kTooLarge},
        {"60,000 tracks of one note", ManyTracks(60000, 1), MidiRead::kTooLarge},
        {"60,000 tracks of ten notes", ManyTracks(60000, 10), MidiRead::kTooLarge},
        {"200,000 tempo changes one tick apart", TempoStorm(200000), MidiRead::kOk},
        {"as many events as a piece may hold", DenseChord(maxEvents), MidiRead::kOk},
        {"one event more", DenseChord(maxEvents + 1), MidiRead::kTooLarge},
        {"as many tracks as a piece may have", ManyTracks(maxTracks, 1), MidiRead::kOk},
        {"one track more", ManyTracks(maxTracks + 1, 1), MidiRead::kTooLarge},
        {"more bytes than a piece may have", oversized, MidiRead::kTooLarge},
        // 2^28 ticks at 96 a quarter and 16.7 s a quarter: a year and a half.
        {"longer than a day", tooLong, MidiRead::kTooLarge},
    };
    MidiPiece piece{};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Read(&piece, c.file), c.result);
        if (c.result != MidiRead::kOk) {
            EXPECT_TRUE(piece.events.empty());
        }
    }
    // With room for every event the file could hold, the events are not counted first.
    piece.events.reserve(2 * maxEvents);
    EXPECT_EQ(Read(&piece, DenseChord(maxEvents + 1)), MidiRead::kTooLarge);
    EXPECT_TRUE(piece.events.empty());
}

// However dense the piece, a block of n samples sends at most n / 4 events (at least one); what is
// left goes in the next blocks, in order, none lost and none twice; the piece ends after its last
// event is sent. Events due after the backlog is gone land on their own samples again.
TEST(MidiLimits, NoBlockSendsMoreThanItsShare) {
    std::vector<Timed> chord;
    for (int i = 0; i < 100000; ++i) chord.push_back({0, {0x90, static_cast<unsigned char>(i % 128), 100}});
    chord.push_back({96 * 32, {0xB0, 7, 99}});  // 16 s on: long after the chord is sent
    const Bytes dense = Smf(0, 96, {TrackBody(chord, 96 * 33)});
    const Bytes manyTracks = ManyTracks(platform::kMaxMidiTracks, 40);
    for (const Bytes* file : {&dense, &manyTracks}) {
        MidiPiece piece{};
        ASSERT_EQ(Read(&piece, *file), MidiRead::kOk);
        for (int block : {1024, 735, 512, 3, 1}) {
            SCOPED_TRACE(block);
            int most = 0;
            Recorder r = Play(piece, block, &most);
            EXPECT_EQ(most, std::max(1, block / platform::kSamplesPerMidiEvent));
            ASSERT_EQ(r.events.size(), piece.events.size());
            for (std::size_t i = 0; i < r.events.size(); ++i) {
                const MidiEvent& e = piece.events[i];
                ASSERT_EQ(r.events[i].due, e.sample);
                ASSERT_EQ(r.events[i].status, e.status);
                ASSERT_EQ(r.events[i].data1, e.data1);
                ASSERT_GE(r.events[i].rendered, e.sample);
            }
            EXPECT_GE(r.rendered, r.events.back().rendered);
            EXPECT_GE(r.rendered, piece.endSample);
            if (file == &dense) {
                EXPECT_EQ(r.events.back().rendered, r.events.back().due);
            }
        }
    }
}

// A file that is not a whole standard MIDI file, or lasts no time, is refused.
TEST(MidiLimits, DamagedFilesAreRefused) {
    const Bytes good = Smf(1, 96, {TrackBody({{0, {0x90, 60, 100}}, {96, {0x80, 60, 0}}})});
    auto changed = [&](std::size_t at, unsigned char value) {
        Bytes b = good;
        b[at] = value;
        return b;
    };
    Bytes cut = good;
    cut.pop_back();
    Bytes headerOnly(good.begin(), good.begin() + 14);
    struct Case {
        const char* name;
        Bytes file;
    } cases[] = {
        {"not a MIDI file", changed(0, 'R')},
        {"format 3", changed(9, 3)},
        {"no tracks", changed(11, 0)},
        {"division 0", changed(13, 0)},
        {"SMPTE time with no ticks a frame", Smf(0, SmpteDivision(25, 0), {TrackBody({{0, {0x90, 60, 100}}, {1, {0x80, 60, 0}}})})},
        {"header only", headerOnly},
        {"the last track cut short", cut},
        {"running status with nothing to run on", changed(23, 0x3C)},
        {"a real-time message in a track", changed(23, 0xF8)},
        {"a delta time of five bytes", Smf(0, 96, {{0x80, 0x80, 0x80, 0x80, 0x00, 0x90, 60, 100}})},
        {"a meta event longer than its track", Smf(0, 96, {{0x00, 0xFF, 0x01, 0x10, 'a'}})},
        {"nothing but tick 0", Smf(0, 96, {TrackBody({{0, {0x90, 60, 100}}, {0, {0x80, 60, 0}}})})},
        {"one tick shorter than a sample", Smf(0, 960, {TrackBody({{0, Tempo(1)}, {0, {0x90, 60, 100}}}, 1)})},
    };
    // Read with no room for the events (counted first) and with room for them all (read in one pass).
    for (std::size_t room : {0, 1000}) {
        MidiPiece piece{};
        piece.events.reserve(room);
        ASSERT_EQ(Read(&piece, good), MidiRead::kOk);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(Read(&piece, c.file), MidiRead::kDamaged);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// A second opinion: the synthesiser library's own file player, on the pieces it can follow: it knows
// no SMPTE time and loses ticks much shorter than its millisecond. It sends its events at the start of the 64-sample
// block their time falls in, after rounding the time to a millisecond and to a tick, and starts its
// count again at each tempo change from the block it meets it in, so it may be off by all that once
// for every tempo change.

namespace {

struct PlayerRecord {
    std::int64_t rendered = 0;
    std::vector<std::pair<std::int64_t, int>> notes;  // (sample, key)
};

int NoteTheEvent(void* data, fluid_midi_event_t* event) {
    auto* r = static_cast<PlayerRecord*>(data);
    if (fluid_midi_event_get_type(event) == 0x90) r->notes.push_back({r->rendered, fluid_midi_event_get_key(event)});
    return FLUID_OK;
}

PlayerRecord PlayWithTheLibrary(const Bytes& file, std::int64_t samples) {
    PlayerRecord r;
    fluid_settings_t* settings = new_fluid_settings();
    fluid_settings_setnum(settings, "synth.sample-rate", kRate);
    fluid_settings_setstr(settings, "player.timing-source", "sample");
    fluid_synth_t* synth = new_fluid_synth(settings);
    fluid_player_t* player = new_fluid_player(synth);
    fluid_player_set_playback_callback(player, NoteTheEvent, &r);
    fluid_player_add_mem(player, file.data(), file.size());
    fluid_player_play(player);
    float left[64];
    float right[64];
    while (r.rendered < samples && fluid_player_get_status(player) == FLUID_PLAYER_PLAYING) {
        fluid_synth_write_float(synth, 64, left, 0, 1, right, 0, 1);
        r.rendered += 64;
    }
    delete_fluid_player(player);
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    return r;
}

}  // namespace

TEST(MidiTiming, TheSynthesiserLibrarysPlayerAgrees) {
    for (const TimingCase& c : TimingCases()) {
        std::int64_t shortestTickMicros = INT64_MAX;
        std::int64_t longestTick = 0;  // in samples
        for (const TempoAt& t : c.tempos) {
            shortestTickMicros = std::min<std::int64_t>(shortestTickMicros, t.micros / std::max(c.division, 1u));
            longestTick = std::max<std::int64_t>(longestTick, t.micros * kRate / std::max(c.division, 1u) / 1000000 + 1);
        }
        if (!c.division || shortestTickMicros < 100) continue;
        SCOPED_TRACE(c.name);
        const auto slack = static_cast<std::int64_t>(c.tempos.size()) * (64 + kRate / 1000 + 1 + longestTick);
        Bytes file = TimingPiece(c);
        MidiPiece piece{};
        ASSERT_EQ(Read(&piece, file), MidiRead::kOk);
        Recorder ours = Play(piece, 1000);
        PlayerRecord theirs = PlayWithTheLibrary(file, piece.endSample + kRate);
        ASSERT_EQ(theirs.notes.size(), ours.events.size());
        // The k-th note of a key in one is the k-th of that key in the other.
        std::map<int, std::vector<std::int64_t>> byKey;
        for (const auto& [sample, key] : theirs.notes) byKey[key].push_back(sample);
        std::map<int, std::size_t> seen;
        for (const Received& e : ours.events) {
            std::int64_t their = byKey[e.data1][seen[e.data1]++];
            EXPECT_GE(their, e.rendered - slack) << "key " << e.data1;
            EXPECT_LE(their, e.rendered + slack) << "key " << e.data1;
        }
    }
}
