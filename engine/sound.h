// Sound objects. (Stand-in until the sound objects land.)
#pragma once

int InitDirectSound();
// The reset of the sound table that the display set-up runs after InitDirectSound.
void ResetSoundTable();
void ReleaseSounds();
