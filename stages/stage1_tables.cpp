/*
 * Holds stage 1's constant data: the small-enemy slots, the order the boss pools run in each
 * frame, the shot and stream draw styles, the power-up drop windows, the spawn rows and the boss's
 * attack timeline. Each timeline window points at one of the small call lists of boss pools
 * defined here. The rows, call lists and windows sit in an unnamed namespace, so other files reach
 * them only through kStage1Schedule and kStage1Timeline. Nothing here is computed at run time:
 * changing the stage means editing these rows.
 */
#include "stages/stage1_tables.h"

#include "stages/bosses.h"

using P = BossPool;

// Each row is slot, movement pattern, sprite kind and the 80 by 80 exit-test size, walked in this
// order every frame. Slots 11 to 14 reuse patterns 5 to 8 of slots 5 to 8; 13 and 14 also change
// kind from 0 to 4.
const EnemySlot kStage1EnemySlots[15] = {
    {0, 1, 1, 80, 80},  {1, 2, 1, 80, 80},   {2, 2, 1, 80, 80},  {3, 3, 2, 80, 80},  {4, 4, 2, 80, 80},
    {5, 5, 0, 80, 80},  {6, 6, 0, 80, 80},   {7, 7, 0, 80, 80},  {8, 8, 0, 80, 80},  {9, 9, 5, 80, 80},
    {10, 10, 6, 80, 80}, {11, 5, 0, 80, 80}, {12, 6, 0, 80, 80}, {13, 7, 4, 80, 80}, {14, 8, 4, 80, 80},
};

// All 25 pools appear once: the eight stream pools first, then the volley and spiral pools. Every
// pool named in a timeline window below is in this list.
const BossPool kStage1PoolOrder[25] = {
    P::SpawnStage1FastStreamLP18, P::SpawnStage1FastStreamL0,  P::SpawnStage1FastStreamLM18,
    P::SpawnStage1FastStreamRP18, P::SpawnStage1FastStreamR0,  P::SpawnStage1FastStreamRM18,
    P::SpawnStage1FastStreamL100, P::SpawnStage1FastStreamR100, P::RunStage1FanVolleys5A,
    P::RunStage1FanVolleys5B,     P::RunStage1FanVolleys7A,    P::RunStage1PairVolleys100,
    P::RunStage1PairVolleys135,   P::RunStage1PairVolleys80B,  P::RunStage1PairVolleys80A,
    P::RunStage1ColumnVolleysL,   P::RunStage1ColumnVolleysR,  P::RunStage1ArcVolleys7,
    P::RunStage1FanVolleys7B,     P::RunStage1SpiralCentreA,   P::RunStage1SpiralCentreB,
    P::RunStage1SpiralLeftA,      P::RunStage1SpiralRightB,    P::RunStage1SpiralLeftB,
    P::RunStage1SpiralRightA,
};

const ShotStyle kStage1ShotStyles[9] = {{0, 0}, {1, 1}, {2, 1}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 1}, {8, 1}};
const ShotStyle kStage1StreamStyles[6] = {{1, 0}, {2, 0}, {3, 1}, {4, 1}, {7, 0}, {8, 0}};

// At 20 stage-time units per second each 50-unit window lasts 2.5 seconds, and
// DropPowerUpInWindows calls DropPowerUpItem on every frame inside it, bounds included.
const ClockWindow kStage1PowerUpDrops[3] = {{500.0f, 550.0f}, {800.0f, 850.0f}, {950.0f, 1000.0f}};

namespace {

// Slots 9 and 10 have two rows each: an early long one (120 to 700) with both flags false, and a
// later short one with both flags true.
const SpawnWindow kRows[] = {
    {9, 120, 700, 80, false, false},   {10, 120, 700, 80, false, false},  {0, 250, 500, 80, true, false},
    {1, 300, 600, 80, true, true},     {2, 350, 600, 80, true, true},     {3, 600, 900, 80, true, true},
    {4, 700, 900, 80, true, true},     {5, 800, 1200, 80, true, false},   {6, 900, 1250, 80, true, false},
    {7, 1050, 1200, 80, true, true},   {8, 1050, 1200, 80, true, true},   {9, 1200, 1300, 80, true, true},
    {10, 1300, 1400, 80, true, true},  {11, 1300, 1450, 80, true, false}, {12, 1300, 1450, 80, true, false},
    {13, 1350, 1500, 80, true, true},  {14, 1350, 1500, 80, true, true},
};

const P kFan5B[] = {P::RunStage1FanVolleys5B};
const P kStreams100[] = {P::SpawnStage1FastStreamL100, P::SpawnStage1FastStreamR100};
const P kSixStreamChain[] = {P::SpawnStage1FastStreamLP18, P::SpawnStage1FastStreamL0,
                             P::SpawnStage1FastStreamLM18, P::SpawnStage1FastStreamRP18,
                             P::SpawnStage1FastStreamR0,   P::SpawnStage1FastStreamRM18};
const P kSpiralsLeftARightB[] = {P::RunStage1SpiralLeftA, P::RunStage1SpiralRightB};
const P kSpiralsCentre[] = {P::RunStage1SpiralCentreA, P::RunStage1SpiralCentreB};
const P kSpiralsLeftBRightA[] = {P::RunStage1SpiralLeftB, P::RunStage1SpiralRightA};
const P kFan5A[] = {P::RunStage1FanVolleys5A};
const P kFan7A[] = {P::RunStage1FanVolleys7A};
const P kFan7B[] = {P::RunStage1FanVolleys7B};
const P kPairs80[] = {P::RunStage1PairVolleys80B, P::RunStage1PairVolleys80A};
const P kPairs100And135[] = {P::RunStage1PairVolleys100, P::RunStage1PairVolleys135};
const P kColumnsAndPairs80[] = {P::RunStage1ColumnVolleysL, P::RunStage1ColumnVolleysR,
                                P::RunStage1PairVolleys80B, P::RunStage1PairVolleys80A};
const P kArc7[] = {P::RunStage1ArcVolleys7};

// Windows overlap and are not in time order: 1 to 200 lies in both the first fan window and the
// first spiral window, and some windows meet at a shared bound (170, 720). The largest upper
// bound, 4300, is also the timeline's last figure below.
const TimelineWindow kWindows[] = {
    {1, 200, kFan5B},
    {600, 900, kFan5B},
    {1400, 1900, kFan5B},
    {2300, 2800, kStreams100},
    {3300, 3600, kStreams100},
    {3600, 4250, kSixStreamChain},
    {1, 3000, kSpiralsLeftARightB},
    {1400, 4300, kSpiralsCentre},
    {2000, 4300, kSpiralsLeftBRightA},
    {100, 170, kStreams100},
    {170, 200, kSixStreamChain},
    {200, 300, kFan5A},
    {250, 460, kFan7A},
    {400, 580, kFan7B},
    {500, 600, kPairs80},
    {600, 800, kPairs100And135},
    {600, 720, kStreams100},
    {720, 760, kSixStreamChain},
    {800, 900, kColumnsAndPairs80},
    {900, 1100, kArc7},
    {1100, 1400, kSixStreamChain},
};

}  // namespace

const SpawnSchedule kStage1Schedule = {kRows};
// The boss starts with 1020 hit points: it attacks only once it has lost more than 10.
const AttackTimeline kStage1Timeline = {&g_Stage1AttackFrame, 1010, 4300, kWindows};
