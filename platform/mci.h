// The sequencer device behind the multimedia command strings: standard MIDI files, read and timed
// by the sequencer (sequencer.h) on the rendered samples, played by fluidsynth's synthesiser inside
// the sound mixer. A file that is damaged, lasts no time or holds more than a piece may does not
// open. Understood: open "<file>" type sequencer alias <a>, seek <a> to start, play <a> [notify],
// status <a> mode, stop <a>, close <a>.
#pragma once
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Error results (0 is success), as the command service numbers them.
constexpr int MCIERR_UNRECOGNIZED_COMMAND = 261;
constexpr int MCIERR_INVALID_DEVICE_NAME = 263;
constexpr int MCIERR_CANNOT_LOAD_DRIVER = 266;
constexpr int MCIERR_FILE_NOT_FOUND = 275;
constexpr int MCIERR_DUPLICATE_ALIAS = 289;
constexpr int MCIERR_INVALID_FILE = 304;

// Runs one command; the reply (at most replyLength - 1 characters) goes to `reply`.
// A play with notify posts MM_MCINOTIFY (MCI_NOTIFY_SUCCESSFUL) to the window when the piece ends;
// a stop, seek, close or new play cancels it.
int MciSendString(std::string_view command, std::string* reply, std::size_t replyLength);

// Main thread: posts the end-of-piece notification the mixer recorded. The message pump calls it.
void PollMusicNotify();

// Mixer thread, under the mixer's lock: adds the music, and what a stop left fading, to the stereo
// float mix. The number of the piece's events sent.
int RenderMusic(float* left, float* right, int frames);
// Starts loading the synthesiser and its soundfont on a thread of its own (the mixer has opened).
// The first piece opened waits for it, if it is not done by then.
void StartMusicSynth();
// Waits for the synthesiser's loader, if it runs, and takes what it loaded. Unlocked: the closing
// device calls it first, before anything the loader might need goes.
void FinishMusicLoad();
// Releases the open piece and the synthesiser (the device is closing; the loader is done).
void ShutdownMusic();

// Test hooks: record every command sent; use other soundfont files (empty: the installed one).
void RecordMciCommands(bool on);
const std::vector<std::string>& RecordedMciCommands();
void SetSoundFontCandidates(const std::vector<std::filesystem::path>& files);
// The next soundfont loader's thread fails to start, as when the system has no thread to give.
void FailMusicLoaderThread(bool fail);
// False while the synthesiser is still being loaded.
bool MusicSynthLoaded();
// What the synthesiser was last told: a channel's program, pitch bend (0 to 16383) or controller
// `number`, or how many voices sound. -1 with no synthesiser.
enum class SynthProbe { kProgram, kPitchBend, kController, kVoices };
int ProbeMusicSynth(SynthProbe what, int channel = 0, int number = 0);

}  // namespace platform
