#include "game/coins.h"

#include "stages/call_trace.h"

CoinRecord g_EnemyCoins[kCoinCount] = {};

void DrawEnemyCoin(int slot) { TraceCall("DrawEnemyCoin", slot); }  // stand-in
void MoveEnemyCoin(int slot) { TraceCall("MoveEnemyCoin", slot); }  // stand-in
