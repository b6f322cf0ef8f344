#include "game/ship.h"

int g_RespawnTimer = 0;
int g_FlameFrame = 0;
int g_ShipFrame = 0;
PlayerFragment g_PlayerFragments[kPlayerFragmentCount] = {};
