// The reset of the boss side: boss records, counters and every boss shot pool.
#pragma once

#include "stages/shot_kit.h"

// Puts the boss records, the boss counters and every boss shot pool back to their start values.
void ResetObjectPools();
