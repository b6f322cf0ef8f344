#include "platform/mci.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <mutex>
#include <system_error>

#include "platform/audio.h"
#include "platform/messages.h"
#include "platform/winapi.h"

namespace platform {
namespace {

constexpr int kDeviceId = 1;  // the notification's lParam names the device
constexpr std::uintmax_t kMaxMidiBytes = 16u << 20;
constexpr int kChunkFrames = 512;

// Everything below is shared with the mixer thread and guarded by the mixer's lock, except the
// synthesiser's creation, which happens on the main thread before it is published.
struct Sequencer {
    bool open;
    std::string alias;
    std::vector<unsigned char> midi;  // the file, kept so a rewind rebuilds the player from it
    fluid_player_t* player;
    bool playing;
    bool atEnd;          // the piece ran to its end
    bool notifyPending;  // a "play ... notify" waits for the end
    bool ended;          // the end came while a notify was pending; the main thread posts it
};

Sequencer g_seq{};
fluid_settings_t* g_settings = nullptr;
fluid_synth_t* g_synth = nullptr;
float g_musicLeft[kChunkFrames];
float g_musicRight[kChunkFrames];

bool g_recording = false;
std::vector<std::string> g_recorded;
std::vector<std::filesystem::path> g_soundFonts;

const std::filesystem::path kInstalledSoundFonts[] = {
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/soundfonts/TimGM6mb.sf2",
    "/usr/share/sounds/sf3/TimGM6mb.sf3",
};

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::vector<std::string> Words(std::string_view s) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
        std::size_t start = i;
        while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i]))) ++i;
        if (i > start) words.emplace_back(s.substr(start, i - start));
    }
    return words;
}

int Reply(std::string* reply, std::size_t replyLength, std::string_view text) {
    if (reply) {
        std::size_t n = replyLength > 0 ? std::min(text.size(), replyLength - 1) : 0;
        reply->assign(text.substr(0, n));
    }
    return 0;
}

void QuietSynth() {
    if (g_synth) fluid_synth_all_sounds_off(g_synth, -1);
}

void DeletePlayer() {
    if (g_seq.player) {
        fluid_player_stop(g_seq.player);
        delete_fluid_player(g_seq.player);
        g_seq.player = nullptr;
    }
}

// A fresh player at the start of the piece. Finished players do not restart reliably, so a
// rewind always builds a new one.
void BuildPlayer() {
    DeletePlayer();
    g_seq.atEnd = false;
    g_seq.player = new_fluid_player(g_synth);
    if (g_seq.player && fluid_player_add_mem(g_seq.player, g_seq.midi.data(), g_seq.midi.size()) != FLUID_OK) {
        delete_fluid_player(g_seq.player);
        g_seq.player = nullptr;
    }
}

void CancelNotify() {
    g_seq.notifyPending = false;
    g_seq.ended = false;
}

void CloseSequencer() {
    CancelNotify();
    DeletePlayer();
    QuietSynth();
    g_seq = Sequencer{};
}

// The piece ends with its last event. The player itself reports the end only seconds later,
// once the notes have died away, which would leave a gap before a looping piece starts again.
bool PieceEnded(fluid_player_t* player) {
    if (fluid_player_get_status(player) == FLUID_PLAYER_DONE) return true;
    int total = fluid_player_get_total_ticks(player);  // 0 until the player has read the file
    return total > 0 && fluid_player_get_current_tick(player) >= total;
}

void SilenceLog(int, const char*, void*) {}

// The synthesiser with the installed soundfont, made once. False when there is none.
bool EnsureSynth() {
    if (g_synth) return true;
    std::vector<std::filesystem::path> candidates = g_soundFonts;
    if (candidates.empty()) candidates.assign(std::begin(kInstalledSoundFonts), std::end(kInstalledSoundFonts));
    std::filesystem::path font;
    for (const auto& c : candidates) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(c, ec)) {
            font = c;
            break;
        }
    }
    if (font.empty()) return false;
    fluid_set_log_function(FLUID_DBG, SilenceLog, nullptr);
    fluid_set_log_function(FLUID_INFO, SilenceLog, nullptr);
    fluid_set_log_function(FLUID_WARN, SilenceLog, nullptr);
    fluid_settings_t* settings = new_fluid_settings();
    if (!settings) return false;
    fluid_settings_setnum(settings, "synth.sample-rate", kMixRate);
    fluid_settings_setnum(settings, "synth.gain", 0.5);
    fluid_settings_setint(settings, "synth.lock-memory", 0);
    // MIDI time follows the rendered samples, not the wall clock: the same output every run.
    fluid_settings_setstr(settings, "player.timing-source", "sample");
    fluid_synth_t* synth = new_fluid_synth(settings);
    if (!synth || fluid_synth_sfload(synth, font.c_str(), 1) == FLUID_FAILED) {
        if (synth) delete_fluid_synth(synth);
        delete_fluid_settings(settings);
        return false;
    }
    std::lock_guard<std::mutex> lock(AudioMutex());
    g_settings = settings;
    g_synth = synth;
    return true;
}

bool ReadMidiFile(const std::filesystem::path& file, std::vector<unsigned char>* out) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return false;
    auto size = std::filesystem::file_size(file, ec);
    if (ec || size < 14 || size > kMaxMidiBytes) return false;
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    out->resize(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(out->data()), static_cast<std::streamsize>(size));
    if (in.gcount() != static_cast<std::streamsize>(size)) return false;
    return std::equal(out->begin(), out->begin() + 4, "MThd");
}

// open "<file>" type sequencer alias <name>. The file is everything between the first and the
// last double quote, so a quote inside a folder name cannot change the rest of the command.
int Open(std::string_view command) {
    std::size_t first = command.find('"');
    std::size_t last = command.rfind('"');
    if (first == std::string_view::npos || last == first) return MCIERR_UNRECOGNIZED_COMMAND;
    std::vector<std::string> tail = Words(command.substr(last + 1));
    if (tail.size() != 4 || Lower(tail[0]) != "type" || Lower(tail[1]) != "sequencer" || Lower(tail[2]) != "alias")
        return MCIERR_UNRECOGNIZED_COMMAND;
    std::string alias = Lower(tail[3]);
    std::filesystem::path file(std::string(command.substr(first + 1, last - first - 1)));
    {
        std::lock_guard<std::mutex> lock(AudioMutex());
        if (g_seq.open) return MCIERR_DUPLICATE_ALIAS;
    }
    std::vector<unsigned char> midi;
    if (!ReadMidiFile(file, &midi)) return MCIERR_FILE_NOT_FOUND;
    if (!AudioOpen() || !EnsureSynth()) return MCIERR_CANNOT_LOAD_DRIVER;
    std::lock_guard<std::mutex> lock(AudioMutex());
    g_seq = Sequencer{};
    g_seq.open = true;
    g_seq.alias = alias;
    g_seq.midi = std::move(midi);
    BuildPlayer();
    if (!g_seq.player) {
        g_seq = Sequencer{};
        return MCIERR_CANNOT_LOAD_DRIVER;
    }
    return 0;
}

// The commands on an open device, under the mixer's lock.
int OnDevice(const std::vector<std::string>& w, std::string* reply, std::size_t replyLength) {
    std::string verb = Lower(w[0]);
    if (!g_seq.open || Lower(w[1]) != g_seq.alias) return MCIERR_INVALID_DEVICE_NAME;
    if (verb == "seek" && w.size() == 4 && Lower(w[2]) == "to" && Lower(w[3]) == "start") {
        CancelNotify();
        g_seq.playing = false;
        QuietSynth();
        BuildPlayer();
        return g_seq.player ? 0 : MCIERR_CANNOT_LOAD_DRIVER;
    }
    if (verb == "play" && (w.size() == 2 || (w.size() == 3 && Lower(w[2]) == "notify"))) {
        CancelNotify();  // a new play supersedes the earlier one's notification
        bool notify = w.size() == 3;
        if (!g_seq.player) return MCIERR_CANNOT_LOAD_DRIVER;
        if (g_seq.atEnd) {
            // Played from its end: done at once.
            g_seq.playing = false;
            g_seq.notifyPending = notify;
            g_seq.ended = notify;
            return 0;
        }
        if (fluid_player_play(g_seq.player) != FLUID_OK) return MCIERR_CANNOT_LOAD_DRIVER;
        g_seq.playing = true;
        g_seq.notifyPending = notify;
        return 0;
    }
    if (verb == "status" && w.size() == 3 && Lower(w[2]) == "mode") {
        return Reply(reply, replyLength, g_seq.playing ? "playing" : "stopped");
    }
    if (verb == "stop" && w.size() == 2) {
        CancelNotify();
        if (g_seq.player && g_seq.playing) fluid_player_stop(g_seq.player);
        g_seq.playing = false;
        QuietSynth();
        return 0;
    }
    if (verb == "close" && w.size() == 2) {
        CloseSequencer();
        return 0;
    }
    return MCIERR_UNRECOGNIZED_COMMAND;
}

}  // namespace

int MciSendString(std::string_view command, std::string* reply, std::size_t replyLength) {
    if (g_recording) g_recorded.emplace_back(command);
    if (reply) reply->clear();
    std::vector<std::string> w = Words(command);
    if (w.empty()) return MCIERR_UNRECOGNIZED_COMMAND;
    std::string verb = Lower(w[0]);
    if (verb == "open") return Open(command);
    if (w.size() < 2) return MCIERR_UNRECOGNIZED_COMMAND;
    std::lock_guard<std::mutex> lock(AudioMutex());
    return OnDevice(w, reply, replyLength);
}

void PollMusicNotify() {
    bool post = false;
    {
        std::lock_guard<std::mutex> lock(AudioMutex());
        if (g_seq.ended && g_seq.notifyPending) {
            post = true;
            CancelNotify();
        }
    }
    if (post) PostMsg(MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, kDeviceId);
}

void RenderMusic(float* left, float* right, int frames) {
    if (!g_synth || !g_seq.open) return;
    while (frames > 0) {
        int n = std::min(frames, kChunkFrames);
        fluid_synth_write_float(g_synth, n, g_musicLeft, 0, 1, g_musicRight, 0, 1);
        for (int i = 0; i < n; ++i) {
            left[i] += g_musicLeft[i];
            right[i] += g_musicRight[i];
        }
        left += n;
        right += n;
        frames -= n;
    }
    if (g_seq.playing && g_seq.player && PieceEnded(g_seq.player)) {
        g_seq.playing = false;
        g_seq.atEnd = true;
        if (g_seq.notifyPending) g_seq.ended = true;
    }
}

void ShutdownMusic() {
    CloseSequencer();
    if (g_synth) delete_fluid_synth(g_synth);
    if (g_settings) delete_fluid_settings(g_settings);
    g_synth = nullptr;
    g_settings = nullptr;
}

void RecordMciCommands(bool on) {
    g_recording = on;
    g_recorded.clear();
}

const std::vector<std::string>& RecordedMciCommands() { return g_recorded; }

void SetSoundFontCandidates(const std::vector<std::filesystem::path>& files) { g_soundFonts = files; }

}  // namespace platform
