// MIDI/DUDA1.MID and MIDI/FLYEND1.MID, composed as data and written by a small sequencer.
//
// A piece is a list of sections. Each section names its chords bar by bar, its melody lines in a short
// note notation, and the pattern style each accompanying part plays over those chords. The sequencer
// turns that into note events, one track per part, in a format 1 standard MIDI file.
//
// Both pieces loop (the player seeks back to the start at the end), so each starts with notes on its very
// first tick, and every track ends exactly at the end of the last bar, where the last notes stop.
//
// Melody notation: tokens separated by spaces. A note is a name, optional '#' or 'b', and an octave
// (C4 = middle C), e.g. "F#5"; "r" is a rest. ":n" sets the length in sixteenths, which carries over to
// the following tokens until the next ":n". "|" marks a bar line and must fall on one.
// Chords: one token per bar, e.g. "Em", "D/F#", "B7"; "G,Em" splits the bar into two halves.
#include "tools/datagen/audio_gen.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kPpq = 480;
constexpr int kStep = kPpq / 4;  // a sixteenth
constexpr int kStepsPerBar = 16;
constexpr int kBarTicks = kStep * kStepsPerBar;
constexpr int kDrumChannel = 9;

enum class Role : uint8_t { Lead, Lead2, Pad, Comp, Arp, Bass, Drums, Count };
constexpr int kRoleCount = static_cast<int>(Role::Count);

// What a part plays over the chords of a bar.
enum class Style : uint8_t {
    None,
    PowerEighths,   // root-fifth-octave power chords, palm-muted eighths
    PadWhole,       // close-voiced chord held for each chord of the bar
    Arp16,          // sixteenth-note arpeggio up and down two octaves
    BrokenEighths,  // piano broken chord, each note ringing to the chord change
    BassEighths,    // driving root eighths with octave jumps
    BassWhole,      // root held for each chord of the bar
    BassWalk,       // root, fifth, octave, fifth
    DrumsHalfTime,
    DrumsRock,
    DrumsDrive,     // four on the floor with open hats
    DrumsLight,     // ride and side stick
};

struct Voice {
    int program;      // General MIDI program, 0-based
    int volume;       // controller 7
    int pan;          // controller 10, 64 = centre
    int reverb;       // controller 91
    int chorus;       // controller 93
    int velocity;     // base note velocity
    int gatePercent;  // sounding part of each melody note
    const char* name;
};

struct Section {
    int bars;
    const char* chords;
    const char* lead;   // melody, or nullptr
    const char* lead2;  // second melodic line (counter-melody or doubling), or nullptr
    int lead2Shift;     // semitones added to lead2
    Style pad, comp, arp, bass, drums;
    bool fill;          // a drum fill (or snare build) in the last bar
    int dynamics;       // added to every velocity of the section
};

struct Piece {
    const char* file;
    const char* title;
    int bpm;
    int keySharps;  // key signature
    bool minor;
    Voice voices[kRoleCount];  // by Role; program -1 = part unused
    const Section* sections;
    int sectionCount;
    uint32_t seed;  // velocity humanising
};

// ---------------------------------------------------------------------------------------------------
// DUDA1: the in-game piece. E minor, 150 bpm, 52 bars (83 s). Intro, A, A2, B, breakdown, A3, outro;
// the outro ends on the dominant so the loop falls back onto the intro's E minor.

constexpr const char* kDudaMelodyA =
    "E5:3 G5 B5:2 A5 G5 F#5 G5 | E5:6 D5:2 C5:4 E5 | D5:3 G5 B5:2 D6:4 B5 | A5:12 r:2 F#5 |"
    "E5:3 G5 B5:2 E6:4 D6:2 B5 | C6:6 B5:2 G5:4 E5 | A5:3 C6 E6:2 D6 C6 B5 A5 | B5:4 A5:2 F#5 D#5:8 |";
constexpr const char* kDudaMelodyA2 =
    "E5:3 G5 B5:2 A5 G5 F#5 G5 | E5:6 D5:2 C5:4 E5 | D5:3 G5 B5:2 D6:4 B5 | A5:12 r:2 F#5 |"
    "G5:2 A5 B5 C6 E6:6 D6:2 | D6:3 C6 A5:2 F#5:4 A5 | G5:3 F#5 E5:2 D5:4 B4 | E5:12 r:4 |";
constexpr const char* kDudaMelodyB =
    "G5:4 C6 E6:8 | F#6:4 E6:2 D6 A5:8 | B5:4 E6 G6:8 | F#6:4 E6 D6 B5 |"
    "C6:4 E6 G6:6 E6:2 | F#6:4 A6 F#6 D6 | D#6:6 C#6:2 D#6:4 F#6 | B5:12 r:4 |";
constexpr const char* kDudaCounter =
    "A4:8 C5:4 E5 | B4:8 G4:4 E4 | C5:4 E5 G5 E5 | D#5:8 F#5:4 B4 |"
    "A4:8 C5:4 E5 | G5:8 F#5:4 E5 | E5:4 G5 C6 G5 | F#5:4 A5 D6:8 |";
constexpr const char* kDudaTag =
    "E5:3 G5 B5:2 E6:8 | E6:3 D6 C6:2 G5:8 | F#5:3 A5 D6:2 F#6:8 | F#6:4 D#6 B5 A5 |";

constexpr Section kDudaSections[] = {
    // intro: drive and arpeggio, snare build into the tune
    {4, "Em C D B", nullptr, nullptr, 0,
     Style::None, Style::PowerEighths, Style::Arp16, Style::BassEighths, Style::DrumsHalfTime, true, -6},
    // A
    {8, "Em C G D Em C Am B", kDudaMelodyA, nullptr, 0,
     Style::None, Style::PowerEighths, Style::None, Style::BassEighths, Style::DrumsRock, true, 0},
    // A2: strings join, the phrase closes on the tonic
    {8, "Em C G D C D Em Em", kDudaMelodyA2, nullptr, 0,
     Style::PadWhole, Style::PowerEighths, Style::None, Style::BassEighths, Style::DrumsRock, true, 0},
    // B: the lift, melody doubled an octave down
    {8, "C D Em Em C D B B", kDudaMelodyB, kDudaMelodyB, -12,
     Style::PadWhole, Style::PowerEighths, Style::Arp16, Style::BassEighths, Style::DrumsDrive, true, 4},
    // breakdown: counter-melody over the arpeggio, building back up
    {8, "Am Em C B Am Em C D", nullptr, kDudaCounter, 0,
     Style::PadWhole, Style::None, Style::Arp16, Style::BassWhole, Style::DrumsHalfTime, true, -10},
    // A3: the tune again, doubled
    {8, "Em C G D Em C Am B", kDudaMelodyA, kDudaMelodyA, -12,
     Style::PadWhole, Style::PowerEighths, Style::Arp16, Style::BassEighths, Style::DrumsRock, true, 4},
    // outro: a tag of the tune, turning round to the start
    {4, "Em C D B7", kDudaTag, nullptr, 0,
     Style::None, Style::PowerEighths, Style::Arp16, Style::BassEighths, Style::DrumsRock, true, 0},
};

constexpr Piece kDuda = {
    "DUDA1.MID", "Duda", 150, 1, true,
    {
        {81, 92, 64, 40, 20, 100, 90, "Lead"},           // saw wave
        {80, 66, 50, 40, 10, 92, 90, "Lead 2"},          // square wave
        {48, 72, 80, 60, 0, 78, 100, "Strings"},
        {29, 70, 40, 30, 0, 96, 100, "Guitar"},          // overdrive guitar
        {5, 60, 90, 40, 30, 80, 100, "Arpeggio"},        // electric piano 2
        {38, 100, 64, 10, 0, 104, 100, "Bass"},          // synth bass 1
        {0, 108, 64, 30, 0, 100, 100, "Drums"},
    },
    kDudaSections, static_cast<int>(std::size(kDudaSections)), 0x0D0DA001u,
};

// ---------------------------------------------------------------------------------------------------
// FLYEND1: the ending. G major, 96 bpm, 24 bars (60 s). Piano intro, flute tune, strings take the
// tune with a flute counter-line, a short return and a half cadence that leads back to the start.

constexpr const char* kFlyMelodyA =
    "B5:6 A5:2 G5:4 D5 | A5:8 F#5:4 D5 | G5:6 F#5:2 E5:4 B4 | C5:4 E5 G5:8 |"
    "A5:6 G5:2 E5:4 C5 | D5:4 F#5 A5 C6 | B5:12 A5:2 G5 | A5:16 |";
constexpr const char* kFlyStringsB =
    "E5:8 G5 | F#5:8 A5 | B5:12 A5:4 | G5:16 |"
    "E5:4 G5 C6:8 | A5:8 D6 | D6:4 B5 G5:8 | A5:8 F#5 |";
constexpr const char* kFlyFluteB =
    "r:16 | r:8 D6:4 C6 | B5:8 r | r:8 B5:4 E6 |"
    "G6:8 E6 | F#6:16 | G6:8 E6 | E6:8 D6 |";
constexpr const char* kFlyMelodyA2 = "B5:6 A5:2 G5:4 D5 | A5:8 F#5:4 D5 | G5:6 F#5:2 E5:4 B4 | C5:4 E5 G5:8 |";
constexpr const char* kFlyStringsA2 = "G4:16 | A4:16 | B4:16 | C5:8 E5 |";
constexpr const char* kFlyMelodyEnd = "C6:6 B5:2 A5:4 E5 | D5:8 F#5 |";
constexpr const char* kFlyStringsEnd = "E5:16 | G5:8 F#5 |";

constexpr Section kFlySections[] = {
    {2, "G C", nullptr, nullptr, 0,
     Style::PadWhole, Style::None, Style::BrokenEighths, Style::BassWhole, Style::None, false, -8},
    {8, "G D/F# Em C Am D7 G D", kFlyMelodyA, nullptr, 0,
     Style::PadWhole, Style::None, Style::BrokenEighths, Style::BassWhole, Style::None, false, 0},
    {8, "C D Bm Em C D G,Em Am,D", kFlyFluteB, kFlyStringsB, 0,
     Style::None, Style::None, Style::BrokenEighths, Style::BassWalk, Style::DrumsLight, false, 4},
    {4, "G D/F# Em C", kFlyMelodyA2, kFlyStringsA2, 0,
     Style::PadWhole, Style::None, Style::BrokenEighths, Style::BassWhole, Style::DrumsLight, false, 0},
    {2, "Am Dsus4,D", kFlyMelodyEnd, kFlyStringsEnd, 0,
     Style::PadWhole, Style::None, Style::BrokenEighths, Style::BassWhole, Style::None, false, -4},
};

constexpr Piece kFlyEnd = {
    "FLYEND1.MID", "Fly End", 96, 1, false,
    {
        {73, 112, 72, 60, 10, 104, 96, "Flute"},
        {49, 104, 52, 70, 10, 98, 100, "Strings"},   // slow strings
        {89, 68, 76, 70, 30, 80, 100, "Pad"},       // warm pad
        {-1, 0, 64, 0, 0, 0, 100, ""},
        {0, 100, 60, 55, 0, 88, 100, "Piano"},
        {33, 104, 64, 30, 0, 100, 100, "Bass"},       // fingered bass
        {0, 84, 64, 50, 0, 80, 100, "Drums"},
    },
    kFlySections, static_cast<int>(std::size(kFlySections)), 0xF1E0D001u,
};

// ---------------------------------------------------------------------------------------------------
// Drum patterns: one line per instrument over the 16 steps of a bar. 'X' accent, 'x' normal, 'o' soft.

enum class DrumPatternKind : uint8_t { HalfTime, Rock, Drive, Fill, Build, Light };

struct DrumLine {
    int note;  // General MIDI percussion key; 0 ends the list
    const char* hits;
};

struct DrumPattern {
    DrumLine lines[6];
};

constexpr int kKick = 36, kSnare = 38, kSideStick = 37, kClosedHat = 42, kOpenHat = 46, kCrash = 49,
              kRide = 51, kLowTom = 45, kMidTom = 47, kHighTom = 50, kFloorTom = 43;

constexpr DrumPattern kDrumPatterns[] = {
    // HalfTime
    {{{kKick, "X.........x....."}, {kSnare, "........X......."}, {kClosedHat, "x.o.x.o.x.o.x.o."}}},
    // Rock
    {{{kKick, "X.....x.X.x....."}, {kSnare, "....X.......X..."}, {kClosedHat, "x.o.x.o.x.o.x.o."}}},
    // Drive
    {{{kKick, "X...X...X...X..."}, {kSnare, "....X.......X..."}, {kOpenHat, "..x...x...x...x."},
      {kClosedHat, "o...o...o...o..."}}},
    // Fill: toms rolling down through the second half of the bar
    {{{kKick, "X.....x.X......."}, {kSnare, "....X..........."}, {kClosedHat, "x.o.x.o........."},
      {kHighTom, "........Xx......"}, {kMidTom, "..........Xx...."}, {kLowTom, "............Xx.."},
      }},
    // Build: snare roll getting louder
    {{{kKick, "X...X...X...X..."}, {kSnare, "o.o.o.o.xxxxXXXX"}, {kFloorTom, "..............XX"}}},
    // Light
    {{{kKick, "x.........o....."}, {kSideStick, "....o.......o..."}, {kRide, "x.o.x.o.x.o.x.o."}}},
};

// ---------------------------------------------------------------------------------------------------

struct Chord {
    int root;  // pitch class
    int bass;  // pitch class of the bass note
    int tones[4];
    int count;
};

struct BarChords {
    Chord chords[2];
    int count;  // 1, or 2 when the bar changes chord half-way
};

struct Event {
    uint32_t tick;
    uint8_t order;  // at one tick: set-up first, then note-offs, then note-ons
    uint8_t status;
    uint8_t data1;
    uint8_t data2;
};

struct Track {
    const char* name;
    int channel;
    std::vector<Event> events;
};

struct Sequencer {
    const Piece* piece;
    Track tracks[kRoleCount];
    uint32_t rng;
};

[[noreturn]] void Fail(const std::string& what)
{
    throw std::logic_error("music: " + what);
}

int PitchClass(char letter)
{
    switch (letter) {
    case 'C': return 0;
    case 'D': return 2;
    case 'E': return 4;
    case 'F': return 5;
    case 'G': return 7;
    case 'A': return 9;
    case 'B': return 11;
    default: Fail(std::string("bad note letter '") + letter + "'");
    }
}

// Reads a note letter and its accidental from the front of `text`.
int TakePitchClass(std::string_view& text)
{
    if (text.empty())
        Fail("missing note name");
    int pc = PitchClass(text[0]);
    text.remove_prefix(1);
    if (!text.empty() && (text[0] == '#' || text[0] == 'b')) {
        pc += text[0] == '#' ? 1 : -1;
        text.remove_prefix(1);
    }
    return (pc + 12) % 12;
}

Chord ParseChord(std::string_view text)
{
    const std::string_view whole = text;
    Chord chord{};
    chord.root = TakePitchClass(text);
    chord.bass = chord.root;
    if (const size_t slash = text.find('/'); slash != std::string_view::npos) {
        std::string_view bass = text.substr(slash + 1);
        chord.bass = TakePitchClass(bass);
        text = text.substr(0, slash);
    }
    struct Quality {
        std::string_view suffix;
        int intervals[4];
        int count;
    };
    static constexpr Quality kQualities[] = {
        {"", {0, 4, 7}, 3},       {"m", {0, 3, 7}, 3},       {"7", {0, 4, 7, 10}, 4},
        {"m7", {0, 3, 7, 10}, 4}, {"maj7", {0, 4, 7, 11}, 4}, {"sus4", {0, 5, 7}, 3},
        {"sus2", {0, 2, 7}, 3},
    };
    for (const Quality& q : kQualities) {
        if (q.suffix == text) {
            chord.count = q.count;
            for (int i = 0; i < q.count; ++i)
                chord.tones[i] = (chord.root + q.intervals[i]) % 12;
            return chord;
        }
    }
    Fail("unknown chord '" + std::string(whole) + "'");
}

// Words separated by spaces; a bar line "|" is a word of its own even where it touches another.
std::vector<std::string_view> SplitWords(std::string_view text)
{
    std::vector<std::string_view> words;
    size_t pos = 0;
    while (pos < text.size()) {
        if (text[pos] == ' ') {
            ++pos;
        } else if (text[pos] == '|') {
            words.push_back(text.substr(pos, 1));
            ++pos;
        } else {
            const size_t end = std::min(text.find_first_of(" |", pos), text.size());
            words.push_back(text.substr(pos, end - pos));
            pos = end;
        }
    }
    return words;
}

std::vector<BarChords> ParseChordBars(const Section& section)
{
    std::vector<BarChords> bars;
    for (std::string_view word : SplitWords(section.chords)) {
        BarChords bar{};
        const size_t comma = word.find(',');
        bar.chords[0] = ParseChord(word.substr(0, comma));
        bar.count = 1;
        if (comma != std::string_view::npos) {
            bar.chords[1] = ParseChord(word.substr(comma + 1));
            bar.count = 2;
        }
        bars.push_back(bar);
    }
    if (static_cast<int>(bars.size()) != section.bars)
        Fail("chord count does not match the bars in '" + std::string(section.chords) + "'");
    return bars;
}

const Chord& ChordAt(const BarChords& bar, int step)
{
    return bar.count == 2 && step >= kStepsPerBar / 2 ? bar.chords[1] : bar.chords[0];
}

// Steps from `step` to the end of the chord it falls in.
int StepsToChordEnd(const BarChords& bar, int step)
{
    const int end = bar.count == 2 && step < kStepsPerBar / 2 ? kStepsPerBar / 2 : kStepsPerBar;
    return end - step;
}

// The lowest pitch of class `pc` at or above `low`.
int PlaceAbove(int pc, int low)
{
    return low + ((pc - low) % 12 + 12) % 12;
}

uint32_t NextRandom(uint32_t& state)
{
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

int Velocity(Sequencer& seq, int base, int accent, const Section& section)
{
    const int jitter = static_cast<int>(NextRandom(seq.rng) % 9) - 4;
    return std::clamp(base + accent + jitter + section.dynamics, 1, 127);
}

void AddNote(Sequencer& seq, Role role, uint32_t tick, int lengthTicks, int pitch, int velocity)
{
    if (pitch < 0 || pitch > 127)
        Fail("note out of range");
    Track& track = seq.tracks[static_cast<int>(role)];
    const uint8_t channel = static_cast<uint8_t>(track.channel);
    track.events.push_back({tick, 2, static_cast<uint8_t>(0x90 | channel), static_cast<uint8_t>(pitch),
                            static_cast<uint8_t>(velocity)});
    track.events.push_back({tick + static_cast<uint32_t>(std::max(1, lengthTicks)), 1,
                            static_cast<uint8_t>(0x80 | channel), static_cast<uint8_t>(pitch), 64});
}

// Metric accent of a sixteenth within the bar.
int Accent(int step)
{
    if (step == 0)
        return 10;
    if (step % 4 == 0)
        return 4;
    return step % 2 == 0 ? 0 : -6;
}

void PlayMelody(Sequencer& seq, Role role, const char* text, int shift, const Section& section, uint32_t startTick)
{
    const Voice& voice = seq.piece->voices[static_cast<int>(role)];
    int position = 0;  // in sixteenths from the section start
    int length = 4;
    for (std::string_view word : SplitWords(text)) {
        if (word == "|") {
            if (position % kStepsPerBar != 0)
                Fail("bar line off the bar in '" + std::string(text) + "'");
            continue;
        }
        if (const size_t colon = word.find(':'); colon != std::string_view::npos) {
            length = std::stoi(std::string(word.substr(colon + 1)));
            word = word.substr(0, colon);
        }
        if (word != "r") {
            std::string_view rest = word;
            const int pc = TakePitchClass(rest);
            if (rest.empty() || rest[0] < '0' || rest[0] > '9')
                Fail("missing octave in '" + std::string(word) + "'");
            // B#/Cb change octave with the letter, as written.
            const int octave = rest[0] - '0';
            int pitch = 12 * (octave + 1) + pc;
            if (word[0] == 'C' && pc == 11)
                pitch -= 12;
            if (word[0] == 'B' && pc == 0)
                pitch += 12;
            const int ticks = length * kStep;
            AddNote(seq, role, startTick + static_cast<uint32_t>(position * kStep), ticks * voice.gatePercent / 100,
                    pitch + shift, Velocity(seq, voice.velocity, Accent(position % kStepsPerBar) / 2, section));
        }
        position += length;
    }
    if (position != section.bars * kStepsPerBar)
        Fail("melody length does not fill its section: '" + std::string(text) + "'");
}

DrumPatternKind DrumPatternFor(Style style, bool fillBar)
{
    switch (style) {
    case Style::DrumsHalfTime: return fillBar ? DrumPatternKind::Build : DrumPatternKind::HalfTime;
    case Style::DrumsRock: return fillBar ? DrumPatternKind::Fill : DrumPatternKind::Rock;
    case Style::DrumsDrive: return fillBar ? DrumPatternKind::Fill : DrumPatternKind::Drive;
    case Style::DrumsLight: return DrumPatternKind::Light;
    default: Fail("not a drum style");
    }
}

int HitVelocity(char mark)
{
    switch (mark) {
    case 'X': return 18;
    case 'x': return 0;
    case 'o': return -28;
    default: return -1000;
    }
}

void PlayDrumBar(Sequencer& seq, Style style, bool fillBar, bool sectionStart, const Section& section, uint32_t barTick)
{
    const Voice& voice = seq.piece->voices[static_cast<int>(Role::Drums)];
    // A crash marks each new section of the louder styles.
    if (sectionStart && style != Style::DrumsLight)
        AddNote(seq, Role::Drums, barTick, kStep, kCrash, Velocity(seq, voice.velocity, 10, section));
    const DrumPattern& pattern = kDrumPatterns[static_cast<int>(DrumPatternFor(style, fillBar))];
    for (const DrumLine& line : pattern.lines) {
        if (line.note == 0)
            break;
        for (int step = 0; step < kStepsPerBar && line.hits[step] != '\0'; ++step) {
            const int accent = HitVelocity(line.hits[step]);
            if (accent > -1000)
                AddNote(seq, Role::Drums, barTick + static_cast<uint32_t>(step * kStep), kStep, line.note,
                        Velocity(seq, voice.velocity, accent, section));
        }
    }
}

// Chord tones from `low` upwards, ascending, over `octaves` octaves.
int SpreadChord(const Chord& chord, int low, int octaves, int* out)
{
    int base[4];
    for (int i = 0; i < chord.count; ++i) {
        // insertion into the sorted front of base
        const int pitch = PlaceAbove(chord.tones[i], low);
        int j = i;
        for (; j > 0 && base[j - 1] > pitch; --j)
            base[j] = base[j - 1];
        base[j] = pitch;
    }
    int n = 0;
    for (int o = 0; o < octaves; ++o)
        for (int i = 0; i < chord.count; ++i)
            out[n++] = base[i] + 12 * o;
    return n;
}

// The interval of the chord's third (or suspended note) above its root.
int ThirdOf(const Chord& chord)
{
    return (chord.tones[1] - chord.root + 12) % 12;
}

void PlayPatternBar(Sequencer& seq, Role role, Style style, const BarChords& bar, const Section& section, uint32_t barTick)
{
    const Voice& voice = seq.piece->voices[static_cast<int>(role)];
    auto at = [barTick](int step) { return barTick + static_cast<uint32_t>(step * kStep); };
    auto vel = [&](int step, int extra) { return Velocity(seq, voice.velocity, Accent(step) + extra, section); };

    switch (style) {
    case Style::None:
        break;
    case Style::PowerEighths:
        for (int step = 0; step < kStepsPerBar; step += 2) {
            const Chord& c = ChordAt(bar, step);
            const int root = PlaceAbove(c.root, 43);
            const int v = vel(step, step % 4 == 0 ? 0 : -14);
            for (int interval : {0, 7, 12})
                AddNote(seq, role, at(step), kStep * 3 / 2, root + interval, v);
        }
        break;
    case Style::PadWhole:
        for (int step = 0; step < kStepsPerBar; step += StepsToChordEnd(bar, step)) {
            const Chord& c = ChordAt(bar, step);
            const int v = vel(0, 0);
            for (int i = 0; i < c.count; ++i)
                AddNote(seq, role, at(step), StepsToChordEnd(bar, step) * kStep, PlaceAbove(c.tones[i], 55), v);
        }
        break;
    case Style::Arp16: {
        static constexpr int kOrder[8] = {0, 1, 2, 3, 4, 3, 2, 1};
        for (int step = 0; step < kStepsPerBar; ++step) {
            int tones[8];
            SpreadChord(ChordAt(bar, step), 62, 2, tones);
            AddNote(seq, role, at(step), kStep * 9 / 10, tones[kOrder[step % 8]], vel(step, 0));
        }
        break;
    }
    case Style::BrokenEighths:
        for (int step = 0; step < kStepsPerBar; step += 2) {
            const Chord& c = ChordAt(bar, step);
            const int root = PlaceAbove(c.root, 43);
            const int third = ThirdOf(c);
            // root, fifth, octave, tenth | twelfth, tenth, octave, fifth
            const int kShape[8] = {0, 7, 12, 12 + third, 19, 12 + third, 12, 7};
            const int pitch = root + kShape[(step / 2) % 8];
            AddNote(seq, role, at(step), StepsToChordEnd(bar, step) * kStep, pitch, vel(step, step == 0 ? 4 : 0));
        }
        break;
    case Style::BassEighths:
        for (int step = 0; step < kStepsPerBar; step += 2) {
            const Chord& c = ChordAt(bar, step);
            const int root = PlaceAbove(c.bass, 33);
            const bool octave = step == 6 || step == 14;
            AddNote(seq, role, at(step), kStep * 8 / 5, root + (octave ? 12 : 0), vel(step, octave ? 4 : 0));
        }
        break;
    case Style::BassWhole:
        for (int step = 0; step < kStepsPerBar; step += StepsToChordEnd(bar, step)) {
            const Chord& c = ChordAt(bar, step);
            AddNote(seq, role, at(step), StepsToChordEnd(bar, step) * kStep - kStep / 4, PlaceAbove(c.bass, 36),
                    vel(0, 0));
        }
        break;
    case Style::BassWalk: {
        struct WalkNote {
            int step, length, interval;
        };
        static constexpr WalkNote kWalk[4] = {{0, 6, 0}, {6, 2, 7}, {8, 4, 12}, {12, 4, 7}};
        for (const WalkNote& w : kWalk) {
            const Chord& c = ChordAt(bar, w.step);
            // A chord change on the half bar starts on its root, not the octave.
            const int interval = bar.count == 2 && w.step == 8 ? 0 : w.interval;
            const int root = PlaceAbove(c.bass, 36);
            AddNote(seq, role, at(w.step), w.length * kStep - kStep / 4, root + interval, vel(w.step, 0));
        }
        break;
    }
    case Style::DrumsHalfTime:
    case Style::DrumsRock:
    case Style::DrumsDrive:
    case Style::DrumsLight:
        Fail("drum style on a pitched part");
    }
}

void PutVarLen(std::vector<uint8_t>& out, uint32_t value)
{
    uint8_t bytes[5];
    int n = 0;
    bytes[n++] = value & 0x7F;
    while ((value >>= 7) != 0)
        bytes[n++] = static_cast<uint8_t>(0x80 | (value & 0x7F));
    while (n > 0)
        out.push_back(bytes[--n]);
}

void PutBigEndian(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<uint8_t>((value >> (8 * i)) & 0xFF));
}

void PutMeta(std::vector<uint8_t>& out, uint32_t delta, uint8_t type, const std::vector<uint8_t>& data)
{
    PutVarLen(out, delta);
    out.push_back(0xFF);
    out.push_back(type);
    PutVarLen(out, static_cast<uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
}

std::vector<uint8_t> TextBytes(const char* text)
{
    return std::vector<uint8_t>(text, text + std::char_traits<char>::length(text));
}

void PutTag(std::vector<uint8_t>& file, const char (&tag)[5])
{
    for (int i = 0; i < 4; ++i)
        file.push_back(static_cast<uint8_t>(tag[i]));
}

void PutTrackChunk(std::vector<uint8_t>& file, const std::vector<uint8_t>& body)
{
    PutTag(file, "MTrk");
    PutBigEndian(file, static_cast<uint32_t>(body.size()), 4);
    file.insert(file.end(), body.begin(), body.end());
}

std::vector<uint8_t> ComposeMidi(const Piece& piece)
{
    Sequencer seq{};
    seq.piece = &piece;
    seq.rng = piece.seed;
    int nextChannel = 0;
    for (int r = 0; r < kRoleCount; ++r) {
        Track& track = seq.tracks[r];
        track.name = piece.voices[r].name;
        if (static_cast<Role>(r) == Role::Drums) {
            track.channel = kDrumChannel;
        } else {
            track.channel = nextChannel++;
        }
    }

    uint32_t tick = 0;
    for (int s = 0; s < piece.sectionCount; ++s) {
        const Section& section = piece.sections[s];
        const std::vector<BarChords> bars = ParseChordBars(section);
        if (section.lead != nullptr)
            PlayMelody(seq, Role::Lead, section.lead, 0, section, tick);
        if (section.lead2 != nullptr)
            PlayMelody(seq, Role::Lead2, section.lead2, section.lead2Shift, section, tick);
        for (int b = 0; b < section.bars; ++b) {
            const uint32_t barTick = tick + static_cast<uint32_t>(b * kBarTicks);
            PlayPatternBar(seq, Role::Pad, section.pad, bars[b], section, barTick);
            PlayPatternBar(seq, Role::Comp, section.comp, bars[b], section, barTick);
            PlayPatternBar(seq, Role::Arp, section.arp, bars[b], section, barTick);
            PlayPatternBar(seq, Role::Bass, section.bass, bars[b], section, barTick);
            if (section.drums != Style::None)
                PlayDrumBar(seq, section.drums, section.fill && b == section.bars - 1, b == 0, section, barTick);
        }
        tick += static_cast<uint32_t>(section.bars * kBarTicks);
    }
    const uint32_t endTick = tick;

    std::vector<uint8_t> file;
    PutTag(file, "MThd");
    PutBigEndian(file, 6, 4);
    PutBigEndian(file, 1, 2);  // format 1
    int usedTracks = 0;
    for (const Track& track : seq.tracks)
        usedTracks += track.events.empty() ? 0 : 1;
    PutBigEndian(file, static_cast<uint32_t>(1 + usedTracks), 2);
    PutBigEndian(file, kPpq, 2);

    // Conductor track: title, metre, key, tempo.
    {
        std::vector<uint8_t> body;
        PutMeta(body, 0, 0x03, TextBytes(piece.title));
        PutMeta(body, 0, 0x58, {4, 2, 24, 8});
        PutMeta(body, 0, 0x59, {static_cast<uint8_t>(piece.keySharps), static_cast<uint8_t>(piece.minor ? 1 : 0)});
        const uint32_t microsPerQuarter = 60000000u / static_cast<uint32_t>(piece.bpm);
        PutMeta(body, 0, 0x51,
                {static_cast<uint8_t>(microsPerQuarter >> 16), static_cast<uint8_t>(microsPerQuarter >> 8),
                 static_cast<uint8_t>(microsPerQuarter)});
        PutMeta(body, endTick, 0x2F, {});
        PutTrackChunk(file, body);
    }

    for (int r = 0; r < kRoleCount; ++r) {
        Track& track = seq.tracks[r];
        if (track.events.empty())
            continue;
        const Voice& voice = piece.voices[r];
        if (voice.program < 0)
            Fail(std::string("part without an instrument plays in ") + piece.file);
        const uint8_t ch = static_cast<uint8_t>(track.channel);
        // Set-up at tick 0, so every loop restarts with the right sounds.
        const Event setup[] = {
            {0, 0, static_cast<uint8_t>(0xB0 | ch), 121, 0},  // reset controllers
            {0, 0, static_cast<uint8_t>(0xC0 | ch), static_cast<uint8_t>(voice.program), 0},
            {0, 0, static_cast<uint8_t>(0xB0 | ch), 7, static_cast<uint8_t>(voice.volume)},
            {0, 0, static_cast<uint8_t>(0xB0 | ch), 10, static_cast<uint8_t>(voice.pan)},
            {0, 0, static_cast<uint8_t>(0xB0 | ch), 91, static_cast<uint8_t>(voice.reverb)},
            {0, 0, static_cast<uint8_t>(0xB0 | ch), 93, static_cast<uint8_t>(voice.chorus)},
        };
        std::vector<Event> events(std::begin(setup), std::end(setup));
        events.insert(events.end(), track.events.begin(), track.events.end());
        std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
            return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
        });
        if (events.back().tick > endTick)
            Fail("a note outlasts the piece");

        std::vector<uint8_t> body;
        PutMeta(body, 0, 0x03, TextBytes(voice.name));
        uint32_t last = 0;
        for (const Event& e : events) {
            PutVarLen(body, e.tick - last);
            last = e.tick;
            body.push_back(e.status);
            body.push_back(e.data1);
            if ((e.status & 0xF0) != 0xC0)
                body.push_back(e.data2);
        }
        PutMeta(body, endTick - last, 0x2F, {});
        PutTrackChunk(file, body);
    }
    return file;
}

}  // namespace

void WriteMusic(const std::filesystem::path& outDir)
{
    const std::filesystem::path dir = outDir / "MIDI";
    std::filesystem::create_directories(dir);
    for (const Piece* piece : {&kDuda, &kFlyEnd})
        WriteAudioFile(dir / piece->file, ComposeMidi(*piece));
}
