#include "game/enemy_shots.h"

StreamBullet g_EnemyShots[kEnemySlots] = {};
StreamBullet g_EnemyStreams[kEnemySlots][kEnemyStreamLength] = {};
FanBullet g_LargeEnemyVolleys[kLargeEnemyCount][kLargeEnemyVolleyLength] = {};
