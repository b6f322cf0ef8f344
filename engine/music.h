// MIDI music: one piece at a time on the sequencer under the alias "midi", driven by command
// strings; the end of a piece comes back as MM_MCINOTIFY to the window.
#pragma once
#include <string>
#include <string_view>

extern int g_MidiPlaying;  // 1 while a piece is open under "midi"
extern int g_MidiLoop;     // 1 when the open piece starts again at its end

void InitMidiState();
// Once per start, when the first frame has shown: starts loading the synthesiser, if there is a
// sound device. The soundfont is large and the title needs no music, so the start-up does not
// wait for it or touch its memory; the first piece's open waits for it if it is not done by then.
void StartMusicLoad();
// `file` is relative to the program folder ("MIDI/DUDA1.MID").
void PlayMidi(std::string_view file, int loop);
void StopMidi();
// The window procedure calls this when a piece has ended (its status answered "stopped").
void OnMusicNotify();
// Sends one command string to the sequencer; the reply (at most replyLength - 1 characters).
// The result is the sequencer's (0 on success); the music code ignores it.
int SendMciString(std::string_view command, std::string* reply, int replyLength);
