#include "game/coins.h"

#include "engine/blit.h"
#include "engine/profile.h"
#include "engine/random.h"
#include "engine/timing.h"
#include "game/assets.h"
#include "game/enemies.h"
#include "stages/call_trace.h"
#include "stages/shot_kit.h"

CoinRecord g_EnemyCoins[kCoinCount] = {};

namespace {

constexpr int kCoinSize = 30;
constexpr int kBurstSize = 80;
constexpr int kBurstOffset = 25;  // centres the 80 x 80 burst on the 30 x 30 coin

void ParkCoin(CoinRecord& c) {
    c.x = ParkPosition.x;
    c.y = ParkPosition.y;
}

}  // namespace

void DropEnemyCoin(int slot) {
    CoinRecord& c = g_EnemyCoins[slot];
    // A coin that left the screen during its burst is parked but not free until the burst ends.
    if (c.active != 0 || c.burst != 0) return;
    const EnemyRecord& e = g_Enemies[slot];
    c.x = e.x + 20.0f;
    c.y = e.y + 20.0f;
    c.fallSpeed = static_cast<float>(Rand() % 160 + 110);
    c.active = 1;
    c.taken = 0;
    c.burst = 0;
    c.burstFrame = 0;
}

void DrawEnemyCoin(int slot) {
    TraceCall("DrawEnemyCoin", slot);
    CoinRecord& c = g_EnemyCoins[slot];
    if (c.burst == 0) {
        // A free coin is parked off screen and drawn all the same.
        Blit(static_cast<int>(c.x), static_cast<int>(c.y), g_ImgCOIN1, 0, 0, kCoinSize, kCoinSize);
        return;
    }
    const int left = kBurstSize * c.burstFrame;
    const float offset = static_cast<float>(kBurstOffset);
    Blit(static_cast<int>(c.x - offset), static_cast<int>(c.y - offset), g_ImgCOINBK1, left, 0, left + kBurstSize,
         kBurstSize);
    c.burstFrame += 1;
    if (c.burstFrame > 9) {
        c.burstLoops += 1;
        c.burstFrame = 0;
    }
    if (c.burstLoops > 1) {
        c.active = 0;
        c.burst = 0;
        c.taken = 0;
        c.burstFrame = 0;
        c.burstLoops = 0;
        ParkCoin(c);
    }
}

void MoveEnemyCoin(int slot) {
    TraceCall("MoveEnemyCoin", slot);
    CoinRecord& c = g_EnemyCoins[slot];
    // A collected coin keeps falling while its burst plays.
    if (c.active != 0) c.y = c.y + c.fallSpeed * g_FrameSeconds;
    if (c.y > static_cast<float>(g_Profile.height)) {
        c.active = 0;
        ParkCoin(c);
    }
}
