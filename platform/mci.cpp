#include "platform/mci.h"

#include <fluidsynth.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <mutex>
#include <numbers>
#include <system_error>
#include <thread>

#include "platform/audio.h"
#include "platform/messages.h"
#include "platform/winapi.h"

namespace platform {
namespace {

constexpr int kDeviceId = 1;  // the notification's lParam names the device
constexpr std::uintmax_t kMaxMidiBytes = 16u << 20;
constexpr int kChunkFrames = 512;
constexpr int kMaxWords = 8;
constexpr double kDefaultTempo = 500000.0;  // microseconds per quarter note
// Room kept for the piece's bytes and tracks, so that opening one inside a frame does not allocate.
constexpr std::size_t kReservedMidiBytes = 256u << 10;
constexpr std::size_t kReservedTracks = 64;

// One track of the open file, read in place: `pos` is its next event, due at `tick`.
struct Track {
    std::size_t start;  // the first event's delta time
    std::size_t end;
    std::size_t pos;
    std::uint64_t tick;
    unsigned char running;  // running status
    bool done;
};

// One event as read from a track: a channel message, a system exclusive message or a meta event.
struct Event {
    unsigned char status;
    unsigned char data1;
    unsigned char data2;
    unsigned char metaType;
    std::size_t dataPos;  // sysex and meta: their bytes
    std::size_t dataLength;
};

// Everything below is shared with the mixer thread and guarded by the mixer's lock. The piece's
// bytes and tracks live outside the record so that their room is kept from one piece to the next.
struct Sequencer {
    bool open;
    std::string alias;
    bool smpte;
    double ticksPerQuarter;  // or ticks per second for SMPTE time
    double samplesPerTick;
    double tickPos;  // where the rendered samples have got to, in ticks
    bool playing;
    bool atEnd;          // the piece ran to its end
    bool notifyPending;  // a "play ... notify" waits for the end
    bool ended;          // the end came while a notify was pending; the main thread posts it
};

Sequencer g_seq{};
std::vector<unsigned char> g_midi;
std::vector<Track> g_tracks;
std::string g_midiPath;
float g_musicLeft[kChunkFrames];
float g_musicRight[kChunkFrames];

// The synthesiser with its soundfont. Loading the soundfont takes long, so it starts on a thread of
// its own when the mixer opens, and the first piece waits for it only if it is not done by then.
// The loader gets its settings made and its file list copied before it starts, and touches nothing
// the main thread owns (making the settings lists SDL's audio devices, so it is done on the main
// thread); the main thread publishes its result after joining it, and joins it before it closes
// the device.
fluid_settings_t* g_settings = nullptr;
fluid_synth_t* g_synth = nullptr;
std::thread g_loader;
std::atomic<bool> g_loaderDone{false};
bool g_loadTried = false;
fluid_settings_t* g_loadedSettings = nullptr;
fluid_synth_t* g_loadedSynth = nullptr;
// True while the synthesiser is as a reset leaves it: nothing has reached it since it was loaded or
// last reset, so a rewind need not reset it again (a reset takes about a tenth of a millisecond,
// which the first stage frame, starting the first piece, would otherwise spend).
bool g_synthAtDefaults = true;

bool g_recording = false;
std::vector<std::string> g_recorded;
std::vector<std::filesystem::path> g_soundFonts;
bool g_failLoaderThread = false;

const std::filesystem::path kInstalledSoundFonts[] = {
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/soundfonts/TimGM6mb.sf2",
    "/usr/share/sounds/sf3/TimGM6mb.sf3",
};

bool SameWord(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// Splits at blanks into at most kMaxWords words; the count, or kMaxWords + 1 when there are more.
int Words(std::string_view s, std::string_view* words) {
    int n = 0;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
        std::size_t start = i;
        while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i]))) ++i;
        if (i == start) break;
        if (n == kMaxWords) return kMaxWords + 1;
        words[n++] = s.substr(start, i - start);
    }
    return n;
}

int Reply(std::string* reply, std::size_t replyLength, std::string_view text) {
    if (reply) {
        std::size_t n = replyLength > 0 ? std::min(text.size(), replyLength - 1) : 0;
        reply->assign(text.substr(0, n));
    }
    return 0;
}

// What the synthesiser still sounded at a stop, faded to silence; the mixer plays it out after the
// stop, while the synthesiser itself is already silent and free for the next piece. The mixer
// renders it, at its next block after the stop: the synthesiser's rendering allocates (its
// parallel sections), which the game's frames must not. Under the mixer's lock.
constexpr int kTailFrames = kMixRate * 30 / 1000;
constexpr int kSynthBlock = 64;  // the synthesiser renders this many frames at a time
float g_tailLeft[kTailFrames];
float g_tailRight[kTailFrames];
float g_tailTakeLeft[kTailFrames];
float g_tailTakeRight[kTailFrames];
int g_tailFrames = 0;  // the tail's length; 0 when there is none
int g_tailPlayed = 0;
bool g_tailPending = false;   // a stop has released the notes; the mixer takes the tail next
bool g_resetPending = false;  // a rewind's reset, due once the tail is taken
// True from a stop until the sequencer plays again: the synthesiser has nothing left to release.
bool g_synthSilenced = false;

// Renders frames [from, to) of the tail under its fade (half a cosine from full to nothing: no
// corner where it starts or ends), added to what is there.
void RenderTail(int from, int to) {
    fluid_synth_write_float(g_synth, to - from, g_tailTakeLeft, 0, 1, g_tailTakeRight, 0, 1);
    for (int i = from; i < to; ++i) {
        auto gain = static_cast<float>(0.5 + 0.5 * std::cos(std::numbers::pi * i / kTailFrames));
        g_tailLeft[i] += g_tailTakeLeft[i - from] * gain;
        g_tailRight[i] += g_tailTakeRight[i - from] * gain;
    }
}

// Renders what sounds now into the tail, added to what an earlier tail has still to play, and
// ends every voice; then the reset a rewind asked for meanwhile.
void TakeTail() {
    g_tailPending = false;
    if (fluid_synth_get_active_voice_count(g_synth) > 0) {
        int left = g_tailFrames - g_tailPlayed;
        std::copy(g_tailLeft + g_tailPlayed, g_tailLeft + g_tailFrames, g_tailLeft);
        std::copy(g_tailRight + g_tailPlayed, g_tailRight + g_tailFrames, g_tailRight);
        std::fill(g_tailLeft + left, g_tailLeft + kTailFrames, 0.0f);
        std::fill(g_tailRight + left, g_tailRight + kTailFrames, 0.0f);
        RenderTail(0, kTailFrames - kSynthBlock);
        // The voices end with the synthesiser's next block, inside the tail's last frames where
        // the fade has all but closed. (Ended after the tail, they would still count as sounding,
        // and a reset would release them again.)
        fluid_synth_all_sounds_off(g_synth, -1);
        RenderTail(kTailFrames - kSynthBlock, kTailFrames);
        g_tailFrames = kTailFrames;
        g_tailPlayed = 0;
    }
    if (g_resetPending) fluid_synth_system_reset(g_synth);
    g_resetPending = false;
}

// Adds the next part of the tail to the mix.
void MixTail(float* left, float* right, int frames) {
    int n = std::min(frames, g_tailFrames - g_tailPlayed);
    for (int i = 0; i < n; ++i) {
        left[i] += g_tailLeft[g_tailPlayed + i];
        right[i] += g_tailRight[g_tailPlayed + i];
    }
    g_tailPlayed += n;
}

// A stop as a player's MIDI device makes it: sustain off and every note released, on every
// channel. Their release (and a fade, for a soundfont whose release is long) goes to the tail, so
// that the output glides to silence rather than dropping to it between two samples.
void QuietSynth() {
    if (!g_synth || g_synthSilenced) return;
    for (int ch = 0; ch < fluid_synth_count_midi_channels(g_synth); ++ch) {
        fluid_synth_cc(g_synth, ch, 64, 0);  // sustain
        fluid_synth_cc(g_synth, ch, 66, 0);  // sostenuto
    }
    fluid_synth_all_notes_off(g_synth, -1);
    g_tailPending = true;
    g_synthSilenced = true;
}

// Every channel back to its defaults; after the tail of a stop, if it is still to be taken.
void ResetSynth() {
    if (g_tailPending) g_resetPending = true;
    else fluid_synth_system_reset(g_synth);
}

std::uint32_t Be(std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | g_midi[at + static_cast<std::size_t>(i)];
    return v;
}

bool ReadVarLen(std::size_t* pos, std::size_t end, std::uint32_t* value) {
    *value = 0;
    for (int i = 0; i < 4; ++i) {
        if (*pos >= end) return false;
        unsigned char c = g_midi[(*pos)++];
        *value = (*value << 7) | (c & 0x7F);
        if (!(c & 0x80)) return true;
    }
    return false;
}

// Reads the delta time before the track's next event; a track ends with its chunk.
bool ReadDelta(Track* t) {
    if (t->pos >= t->end) {
        t->done = true;
        return true;
    }
    std::uint32_t delta = 0;
    if (!ReadVarLen(&t->pos, t->end, &delta)) return false;
    t->tick += delta;
    return true;
}

// Reads the event at the track's position and the delta time after it. False for a damaged track.
bool ReadEvent(Track* t, Event* e) {
    *e = Event{};
    if (t->pos >= t->end) return false;
    unsigned char status = g_midi[t->pos];
    if (status & 0x80) {
        ++t->pos;
    } else {
        if (!t->running) return false;
        status = t->running;
    }
    e->status = status;
    if (status == 0xFF) {
        std::uint32_t length = 0;
        if (t->pos >= t->end) return false;
        e->metaType = g_midi[t->pos++];
        if (!ReadVarLen(&t->pos, t->end, &length) || length > t->end - t->pos) return false;
        e->dataPos = t->pos;
        e->dataLength = length;
        t->pos += length;
        if (e->metaType == 0x2F) {
            t->done = true;
            return true;
        }
    } else if (status == 0xF0 || status == 0xF7) {
        std::uint32_t length = 0;
        if (!ReadVarLen(&t->pos, t->end, &length) || length > t->end - t->pos) return false;
        e->dataPos = t->pos;
        e->dataLength = length;
        t->pos += length;
        t->running = 0;
    } else if (status >= 0xF0) {
        return false;  // real-time and common messages have no place in a file
    } else {
        int kind = status & 0xF0;
        std::size_t needed = kind == 0xC0 || kind == 0xD0 ? 1 : 2;
        if (t->end - t->pos < needed) return false;
        e->data1 = g_midi[t->pos++] & 0x7F;
        if (needed == 2) e->data2 = g_midi[t->pos++] & 0x7F;
        t->running = status;
    }
    return ReadDelta(t);
}

void Rewind() {
    for (Track& t : g_tracks) {
        t.pos = t.start;
        t.tick = 0;
        t.running = 0;
        t.done = false;
        ReadDelta(&t);  // checked when the piece was opened
    }
    g_seq.tickPos = 0.0;
    g_seq.atEnd = false;
    double perSecond = g_seq.smpte ? g_seq.ticksPerQuarter : g_seq.ticksPerQuarter * 1e6 / kDefaultTempo;
    g_seq.samplesPerTick = kMixRate / perSecond;
}

// Reads the header and finds the tracks, then reads every event once: a damaged or cut file, or
// one that lasts no time at all, cannot be played (and would otherwise end, and be restarted, at
// once for ever).
bool LoadPiece() {
    g_tracks.clear();
    if (g_midi.size() < 14 || Be(4, 4) < 6 || Be(4, 4) > g_midi.size() - 8) return false;
    std::uint32_t format = Be(8, 2);
    std::uint32_t trackCount = Be(10, 2);
    std::uint32_t division = Be(12, 2);
    if (format > 2 || trackCount == 0 || division == 0) return false;
    g_seq.smpte = (division & 0x8000) != 0;
    if (g_seq.smpte) {
        int fps = -static_cast<signed char>(division >> 8);
        if (fps <= 0 || (division & 0xFF) == 0) return false;
        g_seq.ticksPerQuarter = (fps == 29 ? 29.97 : fps) * static_cast<double>(division & 0xFF);
    } else {
        g_seq.ticksPerQuarter = division;
    }
    std::size_t pos = 8 + Be(4, 4);
    while (g_tracks.size() < trackCount) {
        if (g_midi.size() - pos < 8) return false;
        std::size_t length = Be(pos + 4, 4);
        if (length > g_midi.size() - pos - 8) return false;
        if (std::equal(g_midi.begin() + static_cast<long>(pos), g_midi.begin() + static_cast<long>(pos) + 4, "MTrk"))
            g_tracks.push_back(Track{pos + 8, pos + 8 + length, 0, 0, 0, false});
        pos += 8 + length;
    }
    std::uint64_t length = 0;
    for (Track& t : g_tracks) {
        t.pos = t.start;
        if (!ReadDelta(&t)) return false;
        Event e;
        while (!t.done) {
            if (!ReadEvent(&t, &e)) return false;
        }
        length = std::max(length, t.tick);
    }
    return length > 0;
}

void CloseSequencer() {
    QuietSynth();
    g_tracks.clear();
    g_midi.clear();
    g_seq = Sequencer{};
}

// The track whose next event comes first, or nullptr when every track is done.
Track* NextTrack() {
    Track* next = nullptr;
    for (Track& t : g_tracks) {
        if (!t.done && (!next || t.tick < next->tick)) next = &t;
    }
    return next;
}

void Dispatch(const Event& e) {
    g_synthAtDefaults = false;
    int ch = e.status & 0x0F;
    switch (e.status & 0xF0) {
        case 0x80: fluid_synth_noteoff(g_synth, ch, e.data1); return;
        case 0x90:
            if (e.data2) fluid_synth_noteon(g_synth, ch, e.data1, e.data2);
            else fluid_synth_noteoff(g_synth, ch, e.data1);
            return;
        case 0xA0: fluid_synth_key_pressure(g_synth, ch, e.data1, e.data2); return;
        case 0xB0: fluid_synth_cc(g_synth, ch, e.data1, e.data2); return;
        case 0xC0: fluid_synth_program_change(g_synth, ch, e.data1); return;
        case 0xD0: fluid_synth_channel_pressure(g_synth, ch, e.data1); return;
        case 0xE0: fluid_synth_pitch_bend(g_synth, ch, e.data1 | (e.data2 << 7)); return;
        default: break;
    }
    if (e.status == 0xF0 && e.dataLength > 1) {
        // The message's bytes without the closing F7.
        std::size_t n = e.dataLength - (g_midi[e.dataPos + e.dataLength - 1] == 0xF7 ? 1 : 0);
        fluid_synth_sysex(g_synth, reinterpret_cast<const char*>(&g_midi[e.dataPos]), static_cast<int>(n), nullptr,
                          nullptr, nullptr, 0);
    } else if (e.status == 0xFF && e.metaType == 0x51 && e.dataLength == 3 && !g_seq.smpte) {
        double tempo = Be(e.dataPos, 3);
        if (tempo > 0) g_seq.samplesPerTick = kMixRate * tempo / 1e6 / g_seq.ticksPerQuarter;
    }
}

// Sends every event that is due; at the piece's end the play stops.
void DispatchDue() {
    while (Track* t = NextTrack()) {
        if (static_cast<double>(t->tick) > g_seq.tickPos + 1e-9) return;
        Event e;
        ReadEvent(t, &e);
        Dispatch(e);
    }
    g_seq.playing = false;
    g_seq.atEnd = true;
    if (g_seq.notifyPending) g_seq.ended = true;
}

void SilenceLog(int, const char*, void*) {}

// Runs on the loader thread: the synthesiser with the first soundfont found, or nothing. It owns
// `settings` until it publishes them with the synthesiser.
void LoadSynth(fluid_settings_t* settings, std::vector<std::filesystem::path> candidates) {
    if (candidates.empty()) candidates.assign(std::begin(kInstalledSoundFonts), std::end(kInstalledSoundFonts));
    std::filesystem::path font;
    for (const auto& c : candidates) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(c, ec)) {
            font = c;
            break;
        }
    }
    fluid_synth_t* synth = font.empty() ? nullptr : new_fluid_synth(settings);
    if (!synth || fluid_synth_sfload(synth, font.c_str(), 1) == FLUID_FAILED) {
        if (synth) delete_fluid_synth(synth);
        delete_fluid_settings(settings);
        return;
    }
    g_loadedSettings = settings;
    g_loadedSynth = synth;
}

// Main thread: the settings and the log routing are made here, then the loader runs apart. A thread
// that cannot be started means no music, not the end of the game.
void StartLoader() {
    g_loadTried = true;
    g_loaderDone = false;
    fluid_set_log_function(FLUID_DBG, SilenceLog, nullptr);
    fluid_set_log_function(FLUID_INFO, SilenceLog, nullptr);
    fluid_set_log_function(FLUID_WARN, SilenceLog, nullptr);
    fluid_settings_t* settings = new_fluid_settings();
    if (!settings) return;
    fluid_settings_setnum(settings, "synth.sample-rate", kMixRate);
    fluid_settings_setnum(settings, "synth.gain", 0.5);
    fluid_settings_setint(settings, "synth.lock-memory", 0);
    try {
        if (g_failLoaderThread) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        g_loader = std::thread([settings, candidates = g_soundFonts] {
            LoadSynth(settings, candidates);
            g_loaderDone = true;
        });
    } catch (const std::system_error& e) {
        delete_fluid_settings(settings);
        std::fprintf(stderr, "cannot start the soundfont loader (%s); no music\n", e.what());
    }
}

// Waits for the loader, if it still runs, and takes its synthesiser: under the mixer's lock, which
// the loader never takes.
void JoinLoaderLocked() {
    if (g_loader.joinable()) g_loader.join();
    if (!g_loadedSynth) return;
    g_synth = g_loadedSynth;
    g_settings = g_loadedSettings;
    g_synthAtDefaults = true;
    g_loadedSynth = nullptr;
    g_loadedSettings = nullptr;
}

// The synthesiser, loaded once per opening of the mixer. False when there is no soundfont.
bool EnsureSynth() {
    if (!g_loadTried) StartLoader();
    FinishMusicLoad();
    return g_synth != nullptr;
}

// Reads the whole file into the piece's buffer; false when it is missing, unreadable, too large or
// not a MIDI file.
bool ReadMidiFile(const std::string& file) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 14 &&
              static_cast<std::uintmax_t>(st.st_size) <= kMaxMidiBytes;
    std::size_t size = ok ? static_cast<std::size_t>(st.st_size) : 0;
    g_midi.resize(size);
    std::size_t got = 0;
    while (ok && got < size) {
        ssize_t n = ::read(fd, g_midi.data() + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ok = false;
        else got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return ok && std::equal(g_midi.begin(), g_midi.begin() + 4, "MThd");
}

// open "<file>" type sequencer alias <name>. The file is everything between the first and the
// last double quote, so a quote inside a folder name cannot change the rest of the command.
int Open(std::string_view command) {
    std::size_t first = command.find('"');
    std::size_t last = command.rfind('"');
    if (first == std::string_view::npos || last == first) return MCIERR_UNRECOGNIZED_COMMAND;
    std::string_view tail[kMaxWords];
    if (Words(command.substr(last + 1), tail) != 4 || !SameWord(tail[0], "type") ||
        !SameWord(tail[1], "sequencer") || !SameWord(tail[2], "alias"))
        return MCIERR_UNRECOGNIZED_COMMAND;
    {
        std::lock_guard<std::mutex> lock(AudioMutex());
        if (g_seq.open) return MCIERR_DUPLICATE_ALIAS;
    }
    if (!AudioOpen() || !EnsureSynth()) return MCIERR_CANNOT_LOAD_DRIVER;
    g_midiPath.assign(command.substr(first + 1, last - first - 1));
    // Nothing but an open piece lets the mixer read the piece's buffer, so it is filled unlocked.
    if (!ReadMidiFile(g_midiPath)) return MCIERR_FILE_NOT_FOUND;
    std::lock_guard<std::mutex> lock(AudioMutex());
    if (!LoadPiece()) {
        CloseSequencer();
        // Once per open, which the game does once per piece it starts.
        std::fprintf(stderr, "%s: the MIDI file is damaged; no music\n", g_midiPath.c_str());
        return MCIERR_INVALID_FILE;
    }
    g_seq.open = true;
    g_seq.alias.assign(tail[3]);
    for (char& c : g_seq.alias) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    Rewind();
    return 0;
}

// The commands on an open device, under the mixer's lock.
int OnDevice(const std::string_view* w, int count, std::string* reply, std::size_t replyLength) {
    std::string_view verb = w[0];
    if (!g_seq.open || !SameWord(w[1], g_seq.alias)) return MCIERR_INVALID_DEVICE_NAME;
    if (SameWord(verb, "seek") && count == 4 && SameWord(w[2], "to") && SameWord(w[3], "start")) {
        g_seq.notifyPending = false;
        g_seq.ended = false;
        g_seq.playing = false;
        // Every channel back to its defaults, as at the start of any piece.
        if (!g_synthAtDefaults) ResetSynth();
        g_synthAtDefaults = true;
        Rewind();
        return 0;
    }
    if (SameWord(verb, "play") && (count == 2 || (count == 3 && SameWord(w[2], "notify")))) {
        // A new play supersedes the earlier one's notification; one from the piece's end is done at once.
        bool notify = count == 3;
        g_seq.playing = !g_seq.atEnd;
        g_seq.notifyPending = notify;
        g_seq.ended = notify && g_seq.atEnd;
        return 0;
    }
    if (SameWord(verb, "status") && count == 3 && SameWord(w[2], "mode")) {
        return Reply(reply, replyLength, g_seq.playing ? "playing" : "stopped");
    }
    if (SameWord(verb, "stop") && count == 2) {
        g_seq.notifyPending = false;
        g_seq.ended = false;
        g_seq.playing = false;
        QuietSynth();
        return 0;
    }
    if (SameWord(verb, "close") && count == 2) {
        CloseSequencer();
        return 0;
    }
    return MCIERR_UNRECOGNIZED_COMMAND;
}

}  // namespace

int MciSendString(std::string_view command, std::string* reply, std::size_t replyLength) {
    if (g_recording) g_recorded.emplace_back(command);
    if (reply) reply->clear();
    std::string_view w[kMaxWords];
    int count = Words(command, w);
    if (count == 0) return MCIERR_UNRECOGNIZED_COMMAND;
    if (SameWord(w[0], "open")) return Open(command);
    if (count < 2 || count > kMaxWords) return MCIERR_UNRECOGNIZED_COMMAND;
    std::lock_guard<std::mutex> lock(AudioMutex());
    return OnDevice(w, count, reply, replyLength);
}

void PollMusicNotify() {
    bool post = false;
    {
        std::lock_guard<std::mutex> lock(AudioMutex());
        // A loader that is done is taken in here, between frames, rather than by the first
        // piece's open inside a stage's first frame.
        if (g_loaderDone && g_loader.joinable()) JoinLoaderLocked();
        if (g_seq.ended && g_seq.notifyPending) {
            post = true;
            g_seq.notifyPending = false;
            g_seq.ended = false;
        }
    }
    if (post) PostMsg(MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, kDeviceId);
}

void RenderMusic(float* left, float* right, int frames) {
    if (g_tailPending) TakeTail();
    MixTail(left, right, frames);
    if (!g_synth || !g_seq.open) return;
    if (g_seq.playing) g_synthSilenced = false;
    while (frames > 0) {
        int n = std::min(frames, kChunkFrames);
        if (g_seq.playing) {
            DispatchDue();
            // Up to the next event, so that every event sounds on its own sample.
            if (const Track* t = NextTrack(); t && g_seq.playing) {
                double due = std::ceil((static_cast<double>(t->tick) - g_seq.tickPos) * g_seq.samplesPerTick - 1e-6);
                n = static_cast<int>(std::clamp(due, 1.0, static_cast<double>(n)));
            }
        }
        fluid_synth_write_float(g_synth, n, g_musicLeft, 0, 1, g_musicRight, 0, 1);
        for (int i = 0; i < n; ++i) {
            left[i] += g_musicLeft[i];
            right[i] += g_musicRight[i];
        }
        if (g_seq.playing) g_seq.tickPos += n / g_seq.samplesPerTick;
        left += n;
        right += n;
        frames -= n;
    }
}

void StartMusicSynth() {
    if (g_loadTried) return;
    // Written once here, so that the first piece's read does not fault its pages in mid-frame.
    g_midi.resize(kReservedMidiBytes);
    g_midi.clear();
    g_tracks.reserve(kReservedTracks);
    g_midiPath.reserve(1024);
    StartLoader();
}

bool MusicSynthLoaded() { return !g_loader.joinable() || g_loaderDone; }

void FinishMusicLoad() {
    if (!g_loader.joinable()) return;
    g_loader.join();  // unlocked: the mixer plays on meanwhile
    std::lock_guard<std::mutex> lock(AudioMutex());
    JoinLoaderLocked();
}

void ShutdownMusic() {
    // The device is going: nothing is left to hear a tail.
    g_synthSilenced = true;
    CloseSequencer();
    g_tailFrames = 0;
    g_tailPlayed = 0;
    g_tailPending = false;
    g_resetPending = false;
    g_synthSilenced = false;
    JoinLoaderLocked();
    if (g_synth) delete_fluid_synth(g_synth);
    if (g_settings) delete_fluid_settings(g_settings);
    g_synth = nullptr;
    g_settings = nullptr;
    g_loadTried = false;
}

void RecordMciCommands(bool on) {
    g_recording = on;
    g_recorded.clear();
}

const std::vector<std::string>& RecordedMciCommands() { return g_recorded; }

void SetSoundFontCandidates(const std::vector<std::filesystem::path>& files) { g_soundFonts = files; }

void FailMusicLoaderThread(bool fail) { g_failLoaderThread = fail; }

}  // namespace platform
