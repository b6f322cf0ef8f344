// The MIDI file reader and sequencer: a standard MIDI file is read once, when it is opened, into one
// list of the events to send, in the order they are due and each with the sample it is due on; the
// sequencer then renders a number of samples at a time through a sink (the synthesiser, or a
// recorder), sending each event when exactly as many samples as its time have been rendered.
// Nothing here locks or sounds: the caller owns the piece and the play.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// What one piece may hold: far more than any real piece (a few megabytes and a few dozen tracks;
// the game's own hold at most 24 KB, 8 tracks and 5,644 events), little enough that the largest is
// read in tens of milliseconds. 2^21 events fill an 8 MB file at the game's 4.2 bytes an event and
// take 32 MB. A file beyond these is refused like a damaged one.
constexpr std::size_t kMaxMidiBytes = 16u << 20;
constexpr int kMaxMidiTracks = 1024;
constexpr std::size_t kMaxMidiEvents = 2u << 20;
// Nor may it last longer than a day: no piece does, and every time then fits 64 bits.
constexpr std::int64_t kMaxMidiSeconds = 24 * 3600;
// A block of n samples sends at most n / kSamplesPerMidiEvent events (at least one), so no block
// does more than its share of work however dense the piece; what is left is sent in the next ones.
constexpr int kSamplesPerMidiEvent = 4;

// A channel message, or a system exclusive message (status 0xF0).
struct MidiEvent {
    std::int64_t sample;  // due when this many samples of the piece have been rendered
    std::uint32_t sysex;  // system exclusive: where its length is in the file's bytes
    unsigned char status;
    unsigned char data1;
    unsigned char data2;
};

struct MidiPiece {
    std::vector<unsigned char> bytes;  // the file
    std::vector<MidiEvent> events;     // in the order they are sent
    std::int64_t endSample;            // the piece ends here
};

enum class MidiRead { kOk, kDamaged, kTooLarge };

// Reads piece->bytes, at `rate` samples per second, into its events. kDamaged for a file that is not
// a standard MIDI file, is cut or damaged, or lasts no time at all (it would end, and be started
// again, at once for ever); kTooLarge beyond the limits above.
MidiRead ReadMidiPiece(MidiPiece* piece, int rate);

// Where a play of a piece has got to.
struct MidiPlay {
    std::size_t next;       // the next event to send
    std::int64_t position;  // samples rendered since the start
    bool ended;             // every event sent and the end reached
};

// Receives the events and renders the sound between them.
struct MidiSink {
    void* context;
    // A system exclusive message comes with its bytes, without the F0 before them and any F7 after.
    void (*send)(void* context, const MidiEvent& event, const unsigned char* sysex, std::size_t sysexLength);
    void (*render)(void* context, int frames);
};

void RewindMidi(MidiPlay* play);

// Renders exactly `frames` samples through the sink, sending every event when its sample is reached
// (or, past a block's share, at the start of the next blocks). At the piece's end the play is ended
// and the rest of the samples are rendered all the same. The number of events sent.
int RenderMidi(const MidiPiece& piece, MidiPlay* play, int frames, const MidiSink& sink);

}  // namespace platform
