#include "stages/pools.h"

#include "stages/bosses.h"
#include "stages/chains.h"
#include "stages/drops.h"
#include "stages/fans.h"
#include "stages/hooks.h"
#include "stages/spirals.h"
#include "stages/streams.h"
#include "stages/volleys.h"

// Always called right after ResetStage, which has seeded the random generator: each shot record
// draws its animation counter here, pool by pool in this order.
void ResetObjectPools() {
    ResetBossSide();
    ResetStreamPools();
    ResetVolleyPools();
    ResetFanPools();
    ResetSpiralPools();
    ResetChainPools();
    ResetHookPools();
    ResetDropPools();
}
