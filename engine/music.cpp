#include "engine/music.h"

int g_MidiPlaying = 0;
int g_MidiLoop = 0;

void InitMidiState() {
    g_MidiPlaying = 0;
    g_MidiLoop = 1;
}
void StopMidi() {}
void OnMusicNotify() {}
int SendMciString(const std::string&, std::string* reply, int) {
    if (reply) reply->clear();
    return 0;
}
