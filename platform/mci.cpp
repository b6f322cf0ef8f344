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
#include "platform/sequencer.h"
#include "platform/winapi.h"

namespace platform {
namespace {

constexpr int kDeviceId = 1;  // the notification's lParam names the device
constexpr int kChunkFrames = 512;
constexpr int kMaxWords = 8;
// Room kept for a piece's bytes and events, so that opening one inside a frame does not allocate:
// the game's pieces hold 24 KB and 5,644 events at most. A larger piece grows the room once, when
// it is opened, and the room is kept for the next ones.
constexpr std::size_t kReservedMidiBytes = 256u << 10;
constexpr std::size_t kReservedMidiEvents = 64u << 10;

// Everything below is shared with the mixer thread and guarded by the mixer's lock.
struct Sequencer {
    bool open;
    std::string alias;
    bool playing;
    bool notifyPending;  // a "play ... notify" waits for the end
    bool ended;          // the end came while a notify was pending; the main thread posts it
};

Sequencer g_seq{};
// The open piece and the room the next one is read into, unlocked, by the main thread, which alone
// opens pieces; an open swaps them. The old piece's room is kept for the next.
MidiPiece g_pieces[2];
MidiPiece* g_piece = &g_pieces[0];
MidiPiece* g_spare = &g_pieces[1];
MidiPlay g_play{};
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

void CloseSequencer() {
    QuietSynth();
    g_seq = Sequencer{};
    RewindMidi(&g_play);
}

// The sink of the piece's events: the synthesiser.
void SendToSynth(void*, const MidiEvent& e, const unsigned char* sysex, std::size_t sysexLength) {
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
    if (e.status == 0xF0 && sysexLength > 0)
        fluid_synth_sysex(g_synth, reinterpret_cast<const char*>(sysex), static_cast<int>(sysexLength), nullptr,
                          nullptr, nullptr, 0);
}

// Where the synthesiser's sound goes: the mix, one stretch after the other.
struct MusicOut {
    float* left;
    float* right;
};

void Synthesize(void* context, int frames) {
    auto* out = static_cast<MusicOut*>(context);
    while (frames > 0) {
        int n = std::min(frames, kChunkFrames);
        fluid_synth_write_float(g_synth, n, g_musicLeft, 0, 1, g_musicRight, 0, 1);
        for (int i = 0; i < n; ++i) {
            out->left[i] += g_musicLeft[i];
            out->right[i] += g_musicRight[i];
        }
        out->left += n;
        out->right += n;
        frames -= n;
    }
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
    if (!g_loadTried) StartMusicSynth();  // the pieces' room too, as the game's start-up keeps it
    FinishMusicLoad();
    return g_synth != nullptr;
}

// Reads the whole file into `bytes`: 0, MCIERR_FILE_NOT_FOUND when it is missing, unreadable or not
// a MIDI file, MCIERR_INVALID_FILE when it is larger than a piece may be.
int ReadMidiFile(const std::string& file, std::vector<unsigned char>* bytes) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return MCIERR_FILE_NOT_FOUND;
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 14;
    if (ok && static_cast<std::uintmax_t>(st.st_size) > kMaxMidiBytes) {
        ::close(fd);
        return MCIERR_INVALID_FILE;
    }
    std::size_t size = ok ? static_cast<std::size_t>(st.st_size) : 0;
    bytes->resize(size);
    std::size_t got = 0;
    while (ok && got < size) {
        ssize_t n = ::read(fd, bytes->data() + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ok = false;
        else got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return ok && std::equal(bytes->begin(), bytes->begin() + 4, "MThd") ? 0 : MCIERR_FILE_NOT_FOUND;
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
    // The spare piece is the main thread's alone: it is read and checked without the mixer's lock,
    // which only the swap that opens it takes.
    int result = ReadMidiFile(g_midiPath, &g_spare->bytes);
    if (result == MCIERR_FILE_NOT_FOUND) return result;
    MidiRead read = result == 0 ? ReadMidiPiece(g_spare, kMixRate) : MidiRead::kTooLarge;
    if (read != MidiRead::kOk) {
        // Once per open, which the game does once per piece it starts.
        std::fprintf(stderr, "%s: %s; no music\n", g_midiPath.c_str(),
                     read == MidiRead::kTooLarge ? "the MIDI file holds more than a piece may" : "the MIDI file is damaged");
        return MCIERR_INVALID_FILE;
    }
    std::lock_guard<std::mutex> lock(AudioMutex());
    std::swap(g_piece, g_spare);
    g_seq.open = true;
    g_seq.alias.assign(tail[3]);
    for (char& c : g_seq.alias) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    RewindMidi(&g_play);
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
        RewindMidi(&g_play);
        return 0;
    }
    if (SameWord(verb, "play") && (count == 2 || (count == 3 && SameWord(w[2], "notify")))) {
        // A new play supersedes the earlier one's notification; one from the piece's end is done at once.
        bool notify = count == 3;
        g_seq.playing = !g_play.ended;
        g_seq.notifyPending = notify;
        g_seq.ended = notify && g_play.ended;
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

int RenderMusic(float* left, float* right, int frames) {
    if (g_tailPending) TakeTail();
    MixTail(left, right, frames);
    if (!g_synth || !g_seq.open) return 0;
    if (g_seq.playing) g_synthSilenced = false;
    MusicOut out{left, right};
    if (!g_seq.playing) {
        Synthesize(&out, frames);
        return 0;
    }
    int sent = RenderMidi(*g_piece, &g_play, frames, MidiSink{&out, SendToSynth, Synthesize});
    // At the piece's end the play stops.
    if (g_play.ended) {
        g_seq.playing = false;
        if (g_seq.notifyPending) g_seq.ended = true;
    }
    return sent;
}

void StartMusicSynth() {
    if (g_loadTried) return;
    // Written once here, so that the first pieces' reads do not fault their pages in mid-frame.
    for (MidiPiece& piece : g_pieces) {
        piece.bytes.resize(kReservedMidiBytes);
        piece.bytes.clear();
        piece.events.resize(kReservedMidiEvents);
        piece.events.clear();
    }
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

int ProbeMusicSynth(SynthProbe what, int channel, int number) {
    std::lock_guard<std::mutex> lock(AudioMutex());
    if (!g_synth) return -1;
    int value = -1;
    int font = 0;
    int bank = 0;
    switch (what) {
        case SynthProbe::kProgram: fluid_synth_get_program(g_synth, channel, &font, &bank, &value); break;
        case SynthProbe::kPitchBend: fluid_synth_get_pitch_bend(g_synth, channel, &value); break;
        case SynthProbe::kController: fluid_synth_get_cc(g_synth, channel, number, &value); break;
        case SynthProbe::kVoices: value = fluid_synth_get_active_voice_count(g_synth); break;
    }
    return value;
}

}  // namespace platform
