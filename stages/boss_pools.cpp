/*
 * Gives each boss shot pool its name and family from two tables built from the same list file as
 * the BossPool enum, so entry i of each table belongs to the enumerator with value i. Both
 * operations look up the pool's family and pass the pool itself to that family's routine, so one
 * routine can serve several pools of its kind.
 */
#include "stages/boss_pools.h"

#include "stages/chains.h"
#include "stages/drops.h"
#include "stages/fans.h"
#include "stages/hooks.h"
#include "stages/spirals.h"
#include "stages/streams.h"
#include "stages/volleys.h"

namespace {

// One string per list entry, the entry's name spelled by the preprocessor, in list order.
const char* const kBossPoolNames[kBossPoolCount] = {
#define BOSS_POOL(name, family) #name,
#include "stages/boss_pool_list.inc"
#undef BOSS_POOL
};

const BossPoolFamily kBossPoolFamilies[kBossPoolCount] = {
#define BOSS_POOL(name, family) BossPoolFamily::family,
#include "stages/boss_pool_list.inc"
#undef BOSS_POOL
};

}  // namespace

const char* BossPoolName(BossPool pool) {
    const int i = static_cast<int>(pool);
    // The range check lets any integer converted to BossPool, Count included, get an answer.
    return (i >= 0 && i < kBossPoolCount) ? kBossPoolNames[i] : "";
}

// pool must be a listed value: the table is indexed directly, with no range check.
BossPoolFamily BossPoolFamilyOf(BossPool pool) { return kBossPoolFamilies[static_cast<int>(pool)]; }

void RunBossPoolLauncher(BossPool pool) {
    switch (BossPoolFamilyOf(pool)) {
        case BossPoolFamily::Stream: RunStreamLauncher(pool); break;
        case BossPoolFamily::Volley: RunVolleyScheduler(pool); break;
        case BossPoolFamily::Fan: RunFanScheduler(pool); break;
        case BossPoolFamily::Spiral: RunSpiralArm(pool); break;
        case BossPoolFamily::Chain: RunChainLauncher(pool); break;
        case BossPoolFamily::Hook: TickHookGun(pool); break;
        case BossPoolFamily::Drop: RunDropLauncher(pool); break;
    }
}

void MoveAndDrawBossPool(BossPool pool) {
    switch (BossPoolFamilyOf(pool)) {
        case BossPoolFamily::Stream: MoveAndDrawStreamPool(pool); break;
        case BossPoolFamily::Volley: MoveAndDrawVolleyPool(pool); break;
        case BossPoolFamily::Fan: MoveAndDrawFanPool(pool); break;
        case BossPoolFamily::Spiral: MoveAndDrawSpiralPool(pool); break;
        case BossPoolFamily::Chain: MoveAndDrawChainPool(pool); break;
        case BossPoolFamily::Hook: MoveAndDrawHookPool(pool); break;
        case BossPoolFamily::Drop: MoveAndDrawDropPool(pool); break;
    }
}
