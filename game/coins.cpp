#include "game/coins.h"

#include "stages/call_log.h"

CoinRecord g_EnemyCoins[kCoinCount] = {};

void DrawEnemyCoin(int slot) { LogStandIn("DrawEnemyCoin", slot); }  // stand-in
void MoveEnemyCoin(int slot) { LogStandIn("MoveEnemyCoin", slot); }  // stand-in
