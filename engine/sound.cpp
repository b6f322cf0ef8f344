#include "engine/sound.h"

void ReleaseSounds() {}
