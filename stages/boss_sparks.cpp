#include "stages/boss_sparks.h"

FragmentGroup g_Stage1BossSparks[kMissileCount] = {};
FragmentGroup g_Stage2BossSparks[kMissileCount] = {};
FragmentGroup g_Stage3BossSparks[kMissileCount] = {};
FragmentGroup g_SpareBossASparks[kMissileCount] = {};
FragmentGroup g_SpareBossBSparks[kMissileCount] = {};
