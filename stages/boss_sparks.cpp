#include "stages/boss_sparks.h"

#include "stages/bosses.h"
#include "stages/call_trace.h"

FragmentGroup g_Stage1BossSparks[kMissileCount] = {};
FragmentGroup g_Stage2BossSparks[kMissileCount] = {};
FragmentGroup g_Stage3BossSparks[kMissileCount] = {};
FragmentGroup g_SpareBossASparks[kMissileCount] = {};
FragmentGroup g_SpareBossBSparks[kMissileCount] = {};

namespace {

// Which stage's boss an instance belongs to, for the stand-ins' log.
int SparkStage(const FragmentGroup* sparks) {
    if (sparks == g_Stage1BossSparks) return 1;
    if (sparks == g_Stage2BossSparks) return 2;
    return sparks == g_Stage3BossSparks ? 3 : 0;
}
int BossStage(const BossRecord* boss) {
    return boss == &g_Stage1Boss ? 1 : boss == &g_Stage2Boss ? 2 : boss == &g_Stage3Boss ? 3 : 0;
}

}  // namespace

void DrawMissileSparks(FragmentGroup (&sparks)[kMissileCount]) {  // stand-in
    TraceCall("DrawMissileSparks", SparkStage(sparks));
}
void MoveMissileSparks(FragmentGroup (&sparks)[kMissileCount], const BossRecord& boss) {  // stand-in
    TraceCall("MoveMissileSparks", SparkStage(sparks), BossStage(&boss));
}
