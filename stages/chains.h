// Boss shot pools: curving chains. Seven shots launched together string out along one direction
// that bends for the first moments of flight, each drifting at a rate of its own.
#pragma once
#include "stages/boss_pools.h"
#include "stages/bosses.h"
#include "stages/shot_kit.h"

inline constexpr int kChainLength = 7;

// A left chain starts down and to the left and moves against its angle; a right chain mirrors it.
enum class ChainSide { Left, Right };

// One curving-chain pool.
struct CurvingChainPool {
    BossPool pool;
    ChainBullet* records;  // kChainLength records; record 6 is the head
    BossRecord* boss;
    ChainSide side;
    float startAngle;  // -pi/5 left, +pi/5 right
    float turn;        // radians per frame while the bend lasts
    float launchX[2];  // offset terms from the boss x, added in this order
    float launchY;
    const int* bodyImage;  // records 0 to 5
    const int* headImage;  // record 6
};

const CurvingChainPool* FindCurvingChainPool(BossPool pool);

// Fires every free record of the chain from the launch point.
void LaunchCurvingChain(const CurvingChainPool& p);
// One frame of flight, bend and drift; the chain is retired as a whole once record 0 leaves the
// screen. Only records in flight are tested against the ship.
void MoveCurvingChain(const CurvingChainPool& p);
void DrawCurvingChain(const CurvingChainPool& p);

// The launcher of one of this family's pools (an attack timeline window calls it).
void RunChainLauncher(BossPool pool);
// The pool's mover, then its draw loop.
void MoveAndDrawChainPool(BossPool pool);
// Every pool of the family back to its start values (part of ResetObjectPools).
void ResetChainPools();
