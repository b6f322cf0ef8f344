#include "stages/boss_pools.h"

#include "stages/call_trace.h"

namespace {

const char* const kBossPoolNames[kBossPoolCount] = {
#define BOSS_POOL(name) #name,
#include "stages/boss_pool_list.inc"
#undef BOSS_POOL
};

}  // namespace

const char* BossPoolName(BossPool pool) {
    const int i = static_cast<int>(pool);
    return (i >= 0 && i < kBossPoolCount) ? kBossPoolNames[i] : "";
}

// The pools' kinds come with the shot-pattern kit; until a kind is built its pools do nothing.
void RunBossPoolLauncher(BossPool pool) {
    switch (pool) {
        default:
            TraceCall("RunBossPoolLauncher", static_cast<int>(pool));  // stand-in
            break;
    }
}

void MoveAndDrawBossPool(BossPool pool) {
    switch (pool) {
        default:
            TraceCall("MoveAndDrawBossPool", static_cast<int>(pool));  // stand-in
            break;
    }
}
