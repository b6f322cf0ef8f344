#include "game/coins.h"

CoinRecord g_EnemyCoins[kCoinCount] = {};
