#include "stages/pools.h"

// Always called right after ResetStage, which has seeded the random generator. The boss records,
// counters and shot pools add their start values here as they come.
void ResetObjectPools() {}
