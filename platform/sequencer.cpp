#include "platform/sequencer.h"

#include <algorithm>

namespace platform {
namespace {

constexpr std::uint32_t kDefaultTempo = 500000;  // microseconds per quarter note

// One track of the file, read in place: `pos` is its next event, due at `tick`.
struct Track {
    std::size_t start;  // the first event's delta time
    std::size_t end;
    std::size_t pos;
    std::uint64_t tick;
    int index;              // in the file: of two events on one tick, the earlier track's goes first
    unsigned char running;  // running status
    bool done;
};

// One event as read from a track: a channel message, a system exclusive message or a meta event.
struct Event {
    int status;
    int data1;
    int data2;
    int metaType;
    std::size_t lengthPos;  // sysex and meta: where their length is
    std::size_t dataPos;    // and their bytes
    std::size_t dataLength;
};

// The tracks of the piece being read, and the merge's heap of those not yet done: each track's key is
// its next event's tick times kMaxMidiTracks plus its index, so that one comparison orders both (a
// tick stays far below 2^50, as a file of at most kMaxMidiBytes holds at most 2^22 deltas of less
// than 2^28 ticks each). Reading a piece allocates nothing for them; one piece is read at a time.
Track g_tracks[kMaxMidiTracks];
int g_trackCount = 0;
std::uint64_t g_heap[kMaxMidiTracks];

std::uint32_t Be(const unsigned char* b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | b[at + static_cast<std::size_t>(i)];
    return v;
}

bool ReadVarLen(const unsigned char* b, std::size_t* pos, std::size_t end, std::uint32_t* value) {
    *value = 0;
    for (int i = 0; i < 4; ++i) {
        if (*pos >= end) return false;
        unsigned char c = b[(*pos)++];
        *value = (*value << 7) | (c & 0x7F);
        if (!(c & 0x80)) return true;
    }
    return false;
}

// Reads the delta time before the track's next event; a track ends with its chunk.
bool ReadDelta(const unsigned char* b, Track* t) {
    if (t->pos >= t->end) {
        t->done = true;
        return true;
    }
    std::uint32_t delta = 0;
    if (!ReadVarLen(b, &t->pos, t->end, &delta)) return false;
    t->tick += delta;
    return true;
}

// Reads the event at the track's position and the delta time after it. False for a damaged track.
bool ReadEvent(const unsigned char* b, Track* t, Event* e) {
    *e = Event{};
    if (t->pos >= t->end) return false;
    unsigned char status = b[t->pos];
    if (status & 0x80) {
        ++t->pos;
    } else {
        if (!t->running) return false;
        status = t->running;
    }
    e->status = status;
    if (status == 0xFF || status == 0xF0 || status == 0xF7) {
        if (status == 0xFF) {
            if (t->pos >= t->end) return false;
            e->metaType = b[t->pos++];
        } else {
            t->running = 0;
        }
        std::uint32_t length = 0;
        e->lengthPos = t->pos;
        if (!ReadVarLen(b, &t->pos, t->end, &length) || length > t->end - t->pos) return false;
        e->dataPos = t->pos;
        e->dataLength = length;
        t->pos += length;
        if (status == 0xFF && e->metaType == 0x2F) {
            t->done = true;
            return true;
        }
    } else if (status >= 0xF0) {
        return false;  // real-time and common messages have no place in a file
    } else {
        int kind = status & 0xF0;
        std::size_t needed = kind == 0xC0 || kind == 0xD0 ? 1 : 2;
        if (t->end - t->pos < needed) return false;
        e->data1 = b[t->pos++] & 0x7F;
        if (needed == 2) e->data2 = b[t->pos++] & 0x7F;
        t->running = status;
    }
    return ReadDelta(b, t);
}

// Channel messages and system exclusive messages are sent; meta events and escapes are not.
bool Sent(const Event& e) { return e.status < 0xF0 || e.status == 0xF0; }

bool RewindTrack(const unsigned char* b, Track* t) {
    t->pos = t->start;
    t->tick = 0;
    t->running = 0;
    t->done = false;
    return ReadDelta(b, t);
}

std::uint64_t HeapKey(const Track& t) { return t.tick * kMaxMidiTracks + static_cast<std::uint64_t>(t.index); }

// Moves the key at `i` down to its place, so that the track whose next event comes first is on top.
void SiftDown(int size, int i) {
    std::uint64_t key = g_heap[i];
    for (int child; (child = 2 * i + 1) < size; i = child) {
        if (child + 1 < size && g_heap[child + 1] < g_heap[child]) ++child;
        if (g_heap[child] >= key) break;
        g_heap[i] = g_heap[child];
    }
    g_heap[i] = key;
}

// Ticks to samples through the tempo map, exactly: the time of a tick is the time of the tempo
// segment it is in plus its ticks in that segment times the segment's tempo, counted in units of
// 1 / (rate * scale) samples that every segment shares, and rounded to a sample once.
struct Clock {
    unsigned __int128 segmentUnits;  // where the segment starts
    std::uint64_t segmentTick;
    std::uint64_t perTick;  // units per tick: the tempo in microseconds per quarter, or 1 for SMPTE time
    std::uint64_t scale;    // samples = units * scale / divisor
    std::uint64_t divisor;
    bool smpte;             // which has no tempo
};

unsigned __int128 Units(const Clock& c, std::uint64_t tick) {
    return c.segmentUnits + static_cast<unsigned __int128>(tick - c.segmentTick) * c.perTick;
}

// The nearest sample (halves up). In 64 bits where they suffice, which is for every real piece.
unsigned __int128 SampleOf(const Clock& c, unsigned __int128 units) {
    unsigned __int128 twice = 2 * units * c.scale + c.divisor;
    std::uint64_t divisor = 2 * c.divisor;
    if (twice >> 64 == 0) return static_cast<std::uint64_t>(twice) / divisor;
    return twice / divisor;
}

// Reads the header and finds the tracks.
MidiRead ReadHeader(const MidiPiece& piece, Clock* clock) {
    const std::vector<unsigned char>& m = piece.bytes;
    const unsigned char* b = m.data();
    g_trackCount = 0;
    if (m.size() > kMaxMidiBytes) return MidiRead::kTooLarge;
    if (m.size() < 14 || !std::equal(b, b + 4, "MThd") || Be(b, 4, 4) < 6 || Be(b, 4, 4) > m.size() - 8)
        return MidiRead::kDamaged;
    std::uint32_t format = Be(b, 8, 2);
    std::uint32_t trackCount = Be(b, 10, 2);
    std::uint32_t division = Be(b, 12, 2);
    if (format > 2 || trackCount == 0 || division == 0) return MidiRead::kDamaged;
    if (trackCount > kMaxMidiTracks) return MidiRead::kTooLarge;
    *clock = Clock{0, 0, kDefaultTempo, 0, 0, false};
    if (division & 0x8000) {
        // SMPTE time: frames per second (29 is 29.97) times ticks per frame; no tempo.
        int fps = -static_cast<signed char>(division >> 8);
        std::uint32_t perFrame = division & 0xFF;
        if (fps <= 0 || perFrame == 0) return MidiRead::kDamaged;
        clock->perTick = 1;
        clock->smpte = true;
        clock->scale = 100;
        clock->divisor = (fps == 29 ? 2997u : static_cast<std::uint64_t>(fps) * 100) * perFrame;
    } else {
        clock->scale = 1;
        clock->divisor = static_cast<std::uint64_t>(division) * 1000000;
    }
    std::size_t pos = 8 + Be(b, 4, 4);
    while (g_trackCount < static_cast<int>(trackCount)) {
        if (m.size() - pos < 8) return MidiRead::kDamaged;
        std::size_t chunk = Be(b, pos + 4, 4);
        if (chunk > m.size() - pos - 8) return MidiRead::kDamaged;
        if (std::equal(b + pos, b + pos + 4, "MTrk")) {
            g_tracks[g_trackCount] = Track{pos + 8, pos + 8 + chunk, 0, 0, g_trackCount, 0, false};
            ++g_trackCount;
        }
        pos += 8 + chunk;
    }
    return MidiRead::kOk;
}

// Reads every track through, for the events that are to be sent; kTooLarge as soon as there are
// more than a piece may hold.
MidiRead CountEvents(const MidiPiece& piece, std::size_t* events) {
    const unsigned char* b = piece.bytes.data();
    *events = 0;
    for (int i = 0; i < g_trackCount; ++i) {
        Track t = g_tracks[i];
        if (!RewindTrack(b, &t)) return MidiRead::kDamaged;
        Event e;
        while (!t.done) {
            if (!ReadEvent(b, &t, &e)) return MidiRead::kDamaged;
            if (Sent(e) && ++*events > kMaxMidiEvents) return MidiRead::kTooLarge;
        }
    }
    return MidiRead::kOk;
}

std::uint32_t SysexLength(const MidiPiece& piece, std::size_t lengthPos, std::size_t* dataPos) {
    std::uint32_t length = 0;
    *dataPos = lengthPos;
    ReadVarLen(piece.bytes.data(), dataPos, piece.bytes.size(), &length);  // checked when read
    return length;
}

void Send(const MidiPiece& piece, const MidiEvent& e, const MidiSink& sink) {
    if (e.status != 0xF0) {
        sink.send(sink.context, e, nullptr, 0);
        return;
    }
    std::size_t at = 0;
    std::size_t n = SysexLength(piece, e.sysex, &at);
    if (n > 0 && piece.bytes[at + n - 1] == 0xF7) --n;
    sink.send(sink.context, e, piece.bytes.data() + at, n);
}

// Merges the tracks on a heap of their next events, in time and, on one tick, in the order of the
// tracks, timing every event through the tempo changes met on the way.
MidiRead MergeTracks(MidiPiece* piece, Clock clock, int rate) {
    clock.scale *= static_cast<std::uint64_t>(rate);
    const unsigned __int128 lastSample = static_cast<unsigned __int128>(kMaxMidiSeconds) * static_cast<unsigned>(rate);
    const unsigned char* b = piece->bytes.data();
    int live = 0;
    for (int i = 0; i < g_trackCount; ++i) {
        if (!RewindTrack(b, &g_tracks[i])) return MidiRead::kDamaged;
        if (!g_tracks[i].done) g_heap[live++] = HeapKey(g_tracks[i]);
    }
    std::uint64_t length = 0;  // the last track's end
    for (int i = live / 2 - 1; i >= 0; --i) SiftDown(live, i);
    std::uint64_t tick = 0;
    unsigned __int128 sample = 0;
    while (live > 0) {
        Track& t = g_tracks[g_heap[0] % kMaxMidiTracks];
        if (t.tick != tick) {
            tick = t.tick;
            sample = SampleOf(clock, Units(clock, tick));
            if (sample > lastSample) return MidiRead::kTooLarge;
        }
        Event e;
        if (!ReadEvent(b, &t, &e)) return MidiRead::kDamaged;
        if (Sent(e)) {
            if (piece->events.size() == kMaxMidiEvents) return MidiRead::kTooLarge;
            piece->events.push_back(MidiEvent{static_cast<std::int64_t>(sample), static_cast<std::uint32_t>(e.lengthPos),
                                              static_cast<unsigned char>(e.status), static_cast<unsigned char>(e.data1),
                                              static_cast<unsigned char>(e.data2)});
        } else if (e.status == 0xFF && e.metaType == 0x51 && e.dataLength == 3 && !clock.smpte) {
            if (std::uint32_t tempo = Be(b, e.dataPos, 3); tempo > 0) {
                clock.segmentUnits = Units(clock, tick);
                clock.segmentTick = tick;
                clock.perTick = tempo;
            }
        }
        if (t.done) length = std::max(length, t.tick);
        g_heap[0] = t.done ? g_heap[--live] : HeapKey(t);
        SiftDown(live, 0);
    }
    unsigned __int128 end = SampleOf(clock, Units(clock, length));
    if (end > lastSample) return MidiRead::kTooLarge;
    // A piece that lasts no time would end, and be started again, at once for ever.
    if (end == 0) return MidiRead::kDamaged;
    piece->endSample = static_cast<std::int64_t>(end);
    return MidiRead::kOk;
}

}  // namespace

// A file may hold more events than the room kept for them only when it has more than twice as
// many bytes (an event takes at least two: its delta time and a data byte in running status). Those
// are counted first, so that the list grows at most once, and not at all for a piece beyond the
// limits.
MidiRead ReadMidiPiece(MidiPiece* piece, int rate) {
    piece->events.clear();
    piece->endSample = 0;
    Clock clock{};
    MidiRead r = ReadHeader(*piece, &clock);
    if (r == MidiRead::kOk && piece->bytes.size() / 2 > piece->events.capacity()) {
        std::size_t count = 0;
        r = CountEvents(*piece, &count);
        if (r == MidiRead::kOk) piece->events.reserve(count);
    }
    if (r == MidiRead::kOk) r = MergeTracks(piece, clock, rate);
    if (r != MidiRead::kOk) piece->events.clear();
    return r;
}

void RewindMidi(MidiPlay* play) { *play = MidiPlay{}; }

int RenderMidi(const MidiPiece& piece, MidiPlay* play, int frames, const MidiSink& sink) {
    const int budget = std::max(1, frames / kSamplesPerMidiEvent);
    const std::size_t count = piece.events.size();
    int sent = 0;
    for (;;) {
        while (!play->ended && sent < budget && play->next < count && piece.events[play->next].sample <= play->position) {
            Send(piece, piece.events[play->next++], sink);
            ++sent;
        }
        if (!play->ended && play->next == count && play->position >= piece.endSample) play->ended = true;
        if (frames == 0) return sent;
        int n = frames;
        if (!play->ended && sent < budget) {
            std::int64_t until = play->next < count ? piece.events[play->next].sample : piece.endSample;
            n = static_cast<int>(std::min<std::int64_t>(n, until - play->position));
        }
        sink.render(sink.context, n);
        if (!play->ended) play->position += n;
        frames -= n;
    }
}

}  // namespace platform
