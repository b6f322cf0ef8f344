#include "game/large_enemies.h"

LargeEnemyRecord g_LargeEnemies[kLargeEnemyCount] = {};
LargeEnemyRecord g_LargeEnemySparks[kLargeEnemyCount][kLargeEnemySparkCount] = {};
