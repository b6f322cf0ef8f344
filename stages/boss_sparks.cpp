/*
 * Keeps the missile-hit sparks of each boss record in one group per missile, of which only
 * particles 0 to 2 are used. A hit arms every free spark at its missile's position. Each frame the
 * stage routine draws all sparks of its boss's array, then moves the armed ones and parks those
 * that fall far enough below the boss. Parking puts a spark off the screen, so drawing needs no
 * check.
 */
#include "stages/boss_sparks.h"

#include "engine/blit.h"
#include "engine/random.h"
#include "game/assets.h"
#include "stages/bosses.h"
#include "stages/call_trace.h"

FragmentGroup g_Stage1BossSparks[kMissileCount] = {};
FragmentGroup g_Stage2BossSparks[kMissileCount] = {};
FragmentGroup g_Stage3BossSparks[kMissileCount] = {};
FragmentGroup g_SpareBossASparks[kMissileCount] = {};
FragmentGroup g_SpareBossBSparks[kMissileCount] = {};

namespace {

constexpr int kSparksPerMissile = 3;  // particles 0 to 2 of each group
constexpr int kSparkSize = 14;

// Which boss an instance belongs to, for the call trace.
int SparkStage(const FragmentGroup* sparks) {
    // Compared by address, so only the three stage arrays give a stage; the spare arrays give 0.
    if (sparks == g_Stage1BossSparks) return 1;
    if (sparks == g_Stage2BossSparks) return 2;
    return sparks == g_Stage3BossSparks ? 3 : 0;
}
int BossStage(const BossRecord* boss) {
    return boss == &g_Stage1Boss ? 1 : boss == &g_Stage2Boss ? 2 : boss == &g_Stage3Boss ? 3 : 0;
}

}  // namespace

void EmitMissileSparks(FragmentGroup (&sparks)[kMissileCount]) {
    for (int i = 0; i < kMissileCount; ++i) {
        for (int p = 0; p < kSparksPerMissile; ++p) {
            FragmentGroup::Particle& s = sparks[i].particles[p];
            if (s.active) continue;
            s.active = 1;
            // Armed sparks are skipped, so a second hit refills only the ones the mover has
            // already parked.
            s.x = static_cast<float>(g_Missiles[i].x + 23);
            s.y = static_cast<float>(g_Missiles[i].y);
        }
    }
}
void EmitStage1BossSparks() { EmitMissileSparks(g_Stage1BossSparks); }
void EmitSpareBossASparks() { EmitMissileSparks(g_SpareBossASparks); }
void EmitStage3BossSparks() { EmitMissileSparks(g_Stage3BossSparks); }
void EmitSpareBossBSparks() { EmitMissileSparks(g_SpareBossBSparks); }
void EmitStage2BossSparks() { EmitMissileSparks(g_Stage2BossSparks); }

void DrawMissileSparks(FragmentGroup (&sparks)[kMissileCount]) {
    TraceCall("DrawMissileSparks", SparkStage(sparks));
    // Inactive sparks lie off the screen, so every one is simply blitted.
    for (const FragmentGroup& group : sparks) {
        for (int p = 0; p < kSparksPerMissile; ++p) {
            const FragmentGroup::Particle& s = group.particles[p];
            BlitUnlessClippedAway(static_cast<int>(s.x), static_cast<int>(s.y), g_ImgHAHEN2, 0, 0, kSparkSize,
                                  kSparkSize);
        }
    }
}

void MoveMissileSparks(FragmentGroup (&sparks)[kMissileCount], const BossRecord& boss) {
    TraceCall("MoveMissileSparks", SparkStage(sparks), BossStage(&boss));
    for (FragmentGroup& group : sparks) {
        for (int p = 0; p < kSparksPerMissile; ++p) {
            FragmentGroup::Particle& s = group.particles[p];
            if (s.active) {
                // Jitter sideways, drift down by 4 px a frame on average.
                const int right = Rand() % 5;
                const int left = Rand() % 5;
                s.x = s.x + static_cast<float>(right) - static_cast<float>(left);
                const int down = Rand() % 20;
                const int up = Rand() % 12;
                s.y = s.y + static_cast<float>(down) - static_cast<float>(up);
            }
            // Gone somewhere 320 to 359 px below the boss's top edge, drawn anew each time.
            if (s.y >= boss.y + 320.0f + static_cast<float>(Rand() % 40)) {
                s.x = kSparkParkX;
                s.y = kSparkParkY;
                s.active = 0;
            }
        }
    }
}
