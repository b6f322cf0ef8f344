// Standard MIDI files made in memory: tracks of timed events, the file around them, the hostile
// pieces a player must survive, and the times a tempo map gives, reckoned here on their own.
#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace midi_fixtures {

using Bytes = std::vector<unsigned char>;

inline Bytes VarLen(std::uint32_t v) {
    Bytes b = {static_cast<unsigned char>(v & 0x7F)};
    while (v >>= 7) b.insert(b.begin(), static_cast<unsigned char>(0x80 | (v & 0x7F)));
    return b;
}

inline void PutBe(Bytes* b, std::uint32_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) b->push_back(static_cast<unsigned char>(v >> (8 * i)));
}

// An event on an absolute tick, its bytes as they stand in the file (no status byte: running status).
struct Timed {
    std::uint32_t tick;
    Bytes bytes;
};

inline Bytes Tempo(std::uint32_t microsPerQuarter) {
    Bytes b = {0xFF, 0x51, 0x03};
    PutBe(&b, microsPerQuarter, 3);
    return b;
}

// A track's bytes: the events (in tick order) with their delta times, then the end of the track on
// `endTick` (or on the last event's tick).
inline Bytes TrackBody(const std::vector<Timed>& events, std::uint32_t endTick = 0) {
    Bytes b;
    std::uint32_t at = 0;
    for (const Timed& e : events) {
        Bytes d = VarLen(e.tick - at);
        b.insert(b.end(), d.begin(), d.end());
        b.insert(b.end(), e.bytes.begin(), e.bytes.end());
        at = e.tick;
    }
    Bytes d = VarLen(endTick > at ? endTick - at : 0);
    b.insert(b.end(), d.begin(), d.end());
    b.insert(b.end(), {0xFF, 0x2F, 0x00});
    return b;
}

inline void PutChunk(Bytes* file, const char* id, const Bytes& body) {
    file->insert(file->end(), id, id + 4);
    PutBe(file, static_cast<std::uint32_t>(body.size()), 4);
    file->insert(file->end(), body.begin(), body.end());
}

// The file: `division` is ticks per quarter note, or the SMPTE word (0x8000 set).
inline Bytes Smf(unsigned format, unsigned division, const std::vector<Bytes>& trackBodies) {
    Bytes f;
    Bytes header;
    PutBe(&header, format, 2);
    PutBe(&header, static_cast<std::uint32_t>(trackBodies.size()), 2);
    PutBe(&header, division, 2);
    PutChunk(&f, "MThd", header);
    for (const Bytes& t : trackBodies) PutChunk(&f, "MTrk", t);
    return f;
}

inline unsigned SmpteDivision(int framesPerSecond, int ticksPerFrame) {
    return static_cast<unsigned>((256 - framesPerSecond) << 8 | ticksPerFrame);
}

// `count` note-ons on tick 0 in running status, then the end a bar later: 3 bytes an event.
inline Bytes DenseChord(std::size_t count) {
    Bytes t = {0x00, 0x90, 60, 100};
    t.reserve(count * 3 + 16);
    for (std::size_t i = 1; i < count; ++i) t.insert(t.end(), {0x00, static_cast<unsigned char>(36 + i % 60), 100});
    Bytes end = VarLen(4 * 96);
    t.insert(t.end(), end.begin(), end.end());
    t.insert(t.end(), {0xFF, 0x2F, 0x00});
    Bytes f;
    Bytes header = {0, 0, 0, 1, 0, 96};
    PutChunk(&f, "MThd", header);
    PutChunk(&f, "MTrk", t);
    return f;
}

// `tracks` tracks of `notes` notes each, one tick long and one after the other.
inline Bytes ManyTracks(unsigned tracks, unsigned notes) {
    std::vector<Timed> events;
    for (unsigned i = 0; i < notes; ++i) {
        auto key = static_cast<unsigned char>(36 + i % 60);
        events.push_back({i, {0x90, key, 100}});
        events.push_back({i + 1, {0x80, key, 0}});
    }
    return Smf(1, 96, std::vector<Bytes>(tracks, TrackBody(events)));
}

// `count` tempo changes one tick apart, alternating between 1 and 2 microseconds a quarter (a tick
// far shorter than a sample), in a track of their own beside a note as long as all of them.
inline Bytes TempoStorm(std::uint32_t count) {
    std::vector<Timed> tempos;
    for (std::uint32_t i = 0; i < count; ++i) tempos.push_back({i, Tempo(1 + i % 2)});
    std::vector<Timed> note = {{0, {0x90, 60, 100}}, {count, {0x80, 60, 0}}};
    return Smf(1, 96, {TrackBody(tempos), TrackBody(note)});
}

// `length` bytes of plain text, as a copyright notice or a lyric holds.
inline Bytes Prose(std::size_t length) {
    static const char kLine[] = "Words and music by the composer; all rights reserved. ";
    Bytes b;
    for (std::size_t i = 0; i < length; ++i) b.push_back(static_cast<unsigned char>(kLine[i % (sizeof kLine - 1)]));
    return b;
}

inline Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes b;
    for (const Bytes& p : parts) b.insert(b.end(), p.begin(), p.end());
    return b;
}

// Format 1, 96 ticks a quarter, 120 bpm until tick 96, then 333,333 microseconds a quarter. Written
// byte by byte: running status, meta events (two so long that their lengths take two bytes) and
// escapes to skip, two system exclusive messages (the second a general MIDI reset near the end),
// every kind of channel message on four channels, and after the reset a program, a controller and
// a bend on a channel that the start of the piece leaves alone. Without `resetNearTheEnd` the second
// message is for no maker either, its bytes as long, so every event keeps its time; the reset ends
// every note still held, and a piece without it lets its notes go by their note-offs alone.
inline Bytes HandWrittenPiece(bool resetNearTheEnd = true) {
    Bytes conductor = Cat({
        {0x00, 0xFF, 0x02, 0x81, 0x02},                  // copyright notice of 130 bytes
        Prose(130),
        {
            0x00, 0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08,  // time signature
            0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,        // tempo 500000
            0x00, 0xFF, 0x03, 0x04, 'l', 'e', 'a', 'd',      // track name
            0x60, 0xFF, 0x51, 0x03, 0x05, 0x16, 0x15,        // tick 96: tempo 333333
            0x00, 0xFF, 0x2F, 0x00,
        },
    });
    Bytes first = {
        0x00, 0xC0, 0x13,                                // program 19 (an organ, which holds its notes), channel 0
        0x00, 0xB0, 0x07, 0x5A,                          // volume 90
        0x00, 0x0A, 0x20,                                // running status: pan 32
        0x00, 0xF0, 0x05, 0x7D, 0x01, 0x02, 0x03, 0xF7,  // system exclusive (for no maker)
        0x00, 0x90, 0x3C, 0x50,                          // note on 60
        0x00, 0x40, 0x60,                                // running status: note on 64
        0x18, 0xE0, 0x12, 0x34,                          // tick 24: pitch bend, least significant byte first
        0x00, 0xA0, 0x3C, 0x10,                          // key pressure
        0x00, 0xFF, 0x06, 0x03, 'c', 'u', 'e',           // marker
        0x00, 0xF7, 0x02, 0xF3, 0x01,                    // escape
        0x18, 0x80, 0x3C, 0x40,                          // tick 48: note off 60
        0x00, 0x90, 0x40, 0x00,                          // note on 64 at velocity 0: a note off
        0x60, 0x90, 0x43, 0x46,                          // tick 144: note on 67
        0x18, 0xF0, 0x05,                                // tick 168: general MIDI system on, a reset
        static_cast<unsigned char>(resetNearTheEnd ? 0x7E : 0x7D), 0x7F, 0x09, 0x01, 0xF7,
        0x18, 0x80, 0x43, 0x00,                          // tick 192: note off 67
        0x00, 0xFF, 0x2F, 0x00,
    };
    Bytes second = Cat({
        {
            0x00, 0xC1, 0x30,                            // program 48, channel 1
            0x00, 0xC9, 0x00,                            // program 0, channel 9
            0x00, 0xB1, 0x40, 0x7F,                      // sustain on
            0x00, 0x0B, 0x50,                            // running status: expression 80
            0x00, 0xD1, 0x22,                            // channel pressure
            0x18, 0xE1, 0x00, 0x40,                      // tick 24: pitch bend to the middle
            0x00, 0xFF, 0x01, 0x81, 0x48,                // text of 200 bytes
        },
        Prose(200),
        {
            0x00, 0x7F, 0x7F,                            // running status after the text: pitch bend to the top
            0x30, 0x99, 0x24, 0x64,                      // tick 72: drum note on
            0x00, 0x89, 0x24, 0x00,                      // drum note off
            0x48, 0xB1, 0x40, 0x00,                      // tick 144: sustain off
            0x24, 0xC2, 0x05,                            // tick 180: program 5, channel 2
            0x00, 0xB2, 0x01, 0x40,                      // modulation 64
            0x00, 0xE2, 0x00, 0x20,                      // pitch bend to 4096
            0x00, 0xFF, 0x2F, 0x00,
        },
    });
    Bytes f;
    PutChunk(&f, "MThd", {0, 0, 0, 3, 0, 96});
    PutChunk(&f, "MTrk", conductor);
    PutChunk(&f, "MTrk", first);
    PutChunk(&f, "MTrk", second);
    return f;
}

// A tempo map: the tempo from each tick on (microseconds per quarter); none means 120 bpm.
struct TempoAt {
    std::uint64_t tick;
    std::uint64_t micros;
};

// The sample on which `tick` falls, to the nearest, reckoned segment by segment: the microseconds
// (times the division) of each whole segment before the tick and of the part of its own.
inline std::int64_t SampleAt(std::uint64_t tick, unsigned division, const std::vector<TempoAt>& map, int rate = 44100) {
    unsigned __int128 microsTimesDivision = 0;
    std::uint64_t from = 0;
    std::uint64_t tempo = 500000;
    for (const TempoAt& t : map) {
        if (t.tick >= tick) break;
        microsTimesDivision += static_cast<unsigned __int128>(t.tick - from) * tempo;
        from = t.tick;
        tempo = t.micros;
    }
    microsTimesDivision += static_cast<unsigned __int128>(tick - from) * tempo;
    unsigned __int128 perSecond = static_cast<unsigned __int128>(division) * 1000000;
    return static_cast<std::int64_t>((microsTimesDivision * rate + perSecond / 2) / perSecond);
}

// The same for SMPTE time: ticks per second are frames per second (29: 29.97) times ticks per frame.
inline std::int64_t SmpteSampleAt(std::uint64_t tick, int framesPerSecond, int ticksPerFrame, int rate = 44100) {
    std::uint64_t hundredthFrames = framesPerSecond == 29 ? 2997 : static_cast<std::uint64_t>(framesPerSecond) * 100;
    std::uint64_t perSecond = hundredthFrames * static_cast<std::uint64_t>(ticksPerFrame);
    return static_cast<std::int64_t>((tick * 100 * static_cast<std::uint64_t>(rate) + perSecond / 2) / perSecond);
}

}  // namespace midi_fixtures
