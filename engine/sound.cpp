#include "engine/sound.h"

int InitDirectSound() { return 0; }
void ResetSoundTable() {}
void ReleaseSounds() {}
