#include "game/enemies.h"

EnemyRecord g_Enemies[kEnemySlots] = {};
