#include "game/powerup.h"

PowerUpItem g_PowerUpItem = {};
BeamSegment g_BeamSegments[kBeamSegmentCount] = {};
int g_BeamCycle = 0;
