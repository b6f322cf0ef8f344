#include "engine/random.h"

#include <cstdint>
#include <cstdlib>

namespace {

// The C library's default state: 128 bytes, its kind (TYPE_3) kept in the first word.
std::int32_t g_RandState[32];
// Zero before initstate_r, which the C library requires.
random_data g_RandData = {};
bool g_RandReady = false;

void InitRand(unsigned seed) {
    initstate_r(seed, reinterpret_cast<char*>(g_RandState), sizeof g_RandState, &g_RandData);
    g_RandReady = true;
}

}  // namespace

void SeedRand(unsigned seed) {
    if (g_RandReady)
        srandom_r(seed, &g_RandData);
    else
        InitRand(seed);
}

int Rand() {
    // The C library starts rand() as if srand(1) had been called.
    if (!g_RandReady) InitRand(1);
    std::int32_t r = 0;
    random_r(&g_RandData, &r);
    return r;
}
