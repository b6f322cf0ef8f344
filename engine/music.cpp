#include "engine/music.h"

#include "platform/audio.h"
#include "platform/mci.h"
#include "platform/paths.h"

int g_MidiPlaying = 0;
int g_MidiLoop = 0;

namespace {
// The open command is built in place: a piece starts inside a stage frame, which must not allocate.
std::string g_openCommand;
std::string g_pieceFile;
bool g_musicLoadStarted = false;
}  // namespace

void InitMidiState() {
    g_MidiPlaying = 0;
    g_MidiLoop = 1;
    g_musicLoadStarted = false;
    g_openCommand.reserve(1024);
    g_pieceFile.reserve(1024);
    platform::ProgramDirName();
}

void StartMusicLoad() {
    if (g_musicLoadStarted) return;
    g_musicLoadStarted = true;
    if (platform::AudioOpen()) platform::StartMusicSynth();
}

int SendMciString(std::string_view command, std::string* reply, int replyLength) {
    return platform::MciSendString(command, reply, replyLength > 0 ? static_cast<std::size_t>(replyLength) : 0);
}

void PlayMidi(std::string_view file, int loop) {
    // Built as a string: a long program folder fits, and the sequencer takes the file name
    // between the first and the last quote, so a quote in the folder name changes nothing else.
    platform::ResolveProgramPath(file, &g_pieceFile);
    g_openCommand.assign("open \"");
    g_openCommand.append(g_pieceFile);
    g_openCommand.append("\" type sequencer alias midi");
    if (g_MidiPlaying) StopMidi();
    // The results are ignored: a missing file or sequencer just means no music.
    SendMciString(g_openCommand, nullptr, 0);
    SendMciString("seek midi to start", nullptr, 0);
    SendMciString("play midi notify", nullptr, 0);
    g_MidiPlaying = 1;
    g_MidiLoop = loop;
}

void StopMidi() {
    if (!g_MidiPlaying) return;
    SendMciString("stop midi", nullptr, 0);
    SendMciString("close midi", nullptr, 0);
    g_MidiPlaying = 0;
}

void OnMusicNotify() {
    if (g_MidiLoop) {
        SendMciString("seek midi to start", nullptr, 0);
        SendMciString("play midi notify", nullptr, 0);
    } else {
        StopMidi();
    }
}
