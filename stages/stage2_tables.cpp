/*
 * Holds stage 2's constant data, plus the small-enemy slots and shot styles that stage 3 also
 * uses: the slot list, the single-shot and stream styles, the power-up windows, the order the boss
 * pools run in each frame, the spawn rows and the attack timeline. Most timeline windows are built
 * with TimelineWindowOf. Its call arrays are template constants, so two windows with the same
 * calls in the same order point at one shared array.
 */
#include "stages/stage2_tables.h"

#include "stages/bosses.h"

using P = BossPool;

// Slots 0 to 10 use the 80 by 80 exit size. The big enemies 15 to 20 are 240 wide and 450 or 660
// high, with kinds 7, 9 and 10 in pairs.
const EnemySlot kStage23EnemySlots[17] = {
    {0, 1, 4, 80, 80},    {1, 2, 4, 80, 80},    {2, 2, 4, 80, 80},    {3, 3, 2, 80, 80},   {4, 4, 2, 80, 80},
    {5, 5, 0, 80, 80},    {6, 6, 0, 80, 80},    {7, 7, 0, 80, 80},    {8, 8, 0, 80, 80},   {9, 9, 5, 80, 80},
    {10, 10, 6, 80, 80},  {15, 0, 7, 240, 450}, {16, 0, 7, 240, 450}, {17, 3, 9, 240, 450}, {18, 4, 9, 240, 450},
    {19, 0, 10, 240, 660}, {20, 0, 10, 240, 660},
};

// Nine single shots by slot, then twelve stream groups. The last six are the big enemies' groups
// 15 to 20, styled 1 except 19 and 20.
const ShotStyle kStage23ShotStyles[9] = {{0, 0}, {1, 1}, {2, 1}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 1}, {8, 1}};
const ShotStyle kStage23StreamStyles[12] = {{1, 0},  {2, 0},  {3, 1},  {4, 1},  {7, 0},  {8, 0},
                                            {15, 1}, {16, 1}, {17, 1}, {18, 1}, {19, 0}, {20, 0}};

// At 18 units per second each 50-unit window lasts about 2.8 seconds.
const ClockWindow kStage2PowerUpDrops[4] = {
    {300.0f, 350.0f}, {500.0f, 550.0f}, {800.0f, 850.0f}, {1000.0f, 1050.0f}};

// All 41 pools appear once: the twelve streams first, in the same order as kTwelveStreams below,
// then the volleys, the nine drop pools, the fans and the two chains.
const BossPool kStage2PoolOrder[41] = {
    P::SpawnStage2StreamLP54,   P::SpawnStage2StreamLP36,    P::SpawnStage2StreamLP18,
    P::SpawnStage2StreamL0,     P::SpawnStage2StreamLM18,    P::SpawnStage2StreamLM36,
    P::SpawnStage2StreamRM54,   P::SpawnStage2StreamRM36,    P::SpawnStage2StreamRM18,
    P::SpawnStage2StreamR0,     P::SpawnStage2StreamRP18,    P::SpawnStage2StreamRP36,
    P::RunStage2RingVolleysL,   P::RunStage2RingVolleysR,    P::RunStage2ArcVolleysL,
    P::RunStage2ArcVolleysR,    P::RunStage2ChevronVolleysL, P::RunStage2ChevronVolleysR,
    P::RunStage2SlowArcVolleysL, P::RunStage2SlowArcVolleysR, P::RunStage2ArcVolleys,
    P::RunStage2PairVolleysB,   P::RunStage2PairVolleysA,    P::SpawnStage2Drop2C,
    P::SpawnStage2Drop2L,       P::SpawnStage2Drop2R,        P::SpawnStage2Drop3C,
    P::SpawnStage2Drop3L50,     P::SpawnStage2Drop3R50,      P::SpawnStage2Drop3L80,
    P::SpawnStage2Drop3R80,     P::SpawnStage2Drop4C,        P::RunStage2FanVolleys3L,
    P::RunStage2FanVolleys3R,   P::RunStage2FanVolleys7L,    P::RunStage2FanVolleys7R,
    P::RunStage2FanVolleys11C,  P::RunStage2FanVolleys11L,   P::RunStage2FanVolleys11R,
    P::SpawnStage2ChainL,       P::SpawnStage2ChainR,
};

namespace {

// Height 80 rows are the small enemies; 300 and 440 the big ones.
const SpawnWindow kRows[] = {
    {5, 80, 150, 80, true, false},    {6, 90, 160, 80, true, false},    {7, 100, 180, 80, true, true},
    {8, 105, 180, 80, true, true},    {9, 120, 200, 80, true, true},    {10, 130, 200, 80, true, true},
    {15, 180, 250, 300, true, true},  {16, 180, 250, 300, true, true},  {17, 240, 300, 300, true, true},
    {18, 240, 300, 300, true, true},  {19, 280, 350, 440, true, true},  {20, 340, 400, 440, true, true},
    {0, 300, 400, 80, true, false},   {1, 300, 400, 80, true, false},
};

// All twelve stage 2 stream pools. Both the 350 to 380 window and the 800 to 900 window use this
// list.
const P kTwelveStreams[] = {
    P::SpawnStage2StreamLP54, P::SpawnStage2StreamLP36, P::SpawnStage2StreamLP18, P::SpawnStage2StreamL0,
    P::SpawnStage2StreamLM18, P::SpawnStage2StreamLM36, P::SpawnStage2StreamRM54, P::SpawnStage2StreamRM36,
    P::SpawnStage2StreamRM18, P::SpawnStage2StreamR0,   P::SpawnStage2StreamRP18, P::SpawnStage2StreamRP36,
};

// The first two windows carry the same four calls and meet at 250, so together they cover 200 to
// 400 with one shared call array. The drop window (1 to 30) is listed last although it is the
// earliest, so the order of this list is not time order. The highest upper bound, 2300, is also
// the timeline's second figure below.
const TimelineWindow kWindows[] = {
    TimelineWindowOf<P::RunStage2ArcVolleysL, P::RunStage2ArcVolleysR, P::RunStage2SlowArcVolleysL,
                     P::RunStage2SlowArcVolleysR>(200, 250),
    TimelineWindowOf<P::RunStage2ArcVolleysL, P::RunStage2ArcVolleysR, P::RunStage2SlowArcVolleysL,
                     P::RunStage2SlowArcVolleysR>(250, 400),
    TimelineWindowOf<P::SpawnStage2ChainL, P::SpawnStage2ChainR>(300, 500),
    {350, 380, kTwelveStreams},
    TimelineWindowOf<P::RunStage2RingVolleysL, P::RunStage2RingVolleysR>(400, 500),
    TimelineWindowOf<P::RunStage2ArcVolleys>(450, 500),
    TimelineWindowOf<P::RunStage2SlowArcVolleysL, P::RunStage2SlowArcVolleysR>(500, 700),
    TimelineWindowOf<P::RunStage2PairVolleysB, P::RunStage2PairVolleysA>(480, 580),
    TimelineWindowOf<P::RunStage2ChevronVolleysL, P::RunStage2ChevronVolleysR>(580, 700),
    {800, 900, kTwelveStreams},
    TimelineWindowOf<P::SpawnStage2ChainL, P::SpawnStage2ChainR>(700, 900),
    TimelineWindowOf<P::RunStage2SlowArcVolleysL, P::RunStage2SlowArcVolleysR>(700, 1000),
    TimelineWindowOf<P::RunStage2ArcVolleysL, P::RunStage2ArcVolleysR>(750, 1100),
    TimelineWindowOf<P::RunStage2ChevronVolleysL, P::RunStage2ChevronVolleysR>(1050, 1300),
    TimelineWindowOf<P::RunStage2FanVolleys3L, P::RunStage2FanVolleys3R>(1320, 1500),
    TimelineWindowOf<P::RunStage2FanVolleys7L, P::RunStage2FanVolleys7R>(1520, 1800),
    TimelineWindowOf<P::RunStage2FanVolleys11C>(1820, 2000),
    TimelineWindowOf<P::RunStage2FanVolleys11L, P::RunStage2FanVolleys11R>(2020, 2300),
    TimelineWindowOf<P::SpawnStage2Drop2C, P::SpawnStage2Drop2L, P::SpawnStage2Drop2R, P::SpawnStage2Drop3C,
                     P::SpawnStage2Drop3L50, P::SpawnStage2Drop3R50, P::SpawnStage2Drop3L80,
                     P::SpawnStage2Drop3R80, P::SpawnStage2Drop4C>(1, 30),
};

}  // namespace

const SpawnSchedule kStage2Schedule = {kRows};
// The boss starts with 1000 hit points: it attacks only once it has lost more than 20.
const AttackTimeline kStage2Timeline = {&g_Stage2AttackFrame, 980, 2300, kWindows};
