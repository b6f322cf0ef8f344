// MIDI music. (Stand-in until the music lands.)
#pragma once
#include <string>

extern int g_MidiPlaying;
extern int g_MidiLoop;

void InitMidiState();
void StopMidi();
void OnMusicNotify();
// Sends one command string to the sequencer; the reply (at most replyLength - 1 characters).
int SendMciString(const std::string& command, std::string* reply, int replyLength);
