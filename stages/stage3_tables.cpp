/*
 * Holds stage 3's own constant data: the power-up windows, the order the boss pools run in each
 * frame, the spawn rows, two stream call lists and the attack timeline. The slots and shot styles
 * come from stage 2's tables. The timeline moves from mixed streams, volleys, chains and hook guns
 * to a run of fan windows that widen in steps, first centred and then in left and right pairs.
 * Windows built from the same calls share one template call array.
 */
#include "stages/stage3_tables.h"

#include "stages/bosses.h"

using P = BossPool;

// Five windows. At 16 units per second each one lasts 3.125 seconds, and DropPowerUpItem is called
// on every frame inside it.
const ClockWindow kStage3PowerUpDrops[5] = {
    {100.0f, 150.0f}, {300.0f, 350.0f}, {500.0f, 550.0f}, {800.0f, 850.0f}, {1000.0f, 1050.0f}};

// All 61 pools appear once: the 21 fans (seven sizes, each centre, left and right), the 14 streams
// in the same order as kFourteenStreams, the arc volleys, the six fast streams, the small fans,
// the pairs, the six hook guns and the four chains.
const BossPool kStage3PoolOrder[61] = {
    P::RunStage3FanVolleys3C,       P::RunStage3FanVolleys3L,       P::RunStage3FanVolleys3R,
    P::RunStage3FanVolleys5C,       P::RunStage3FanVolleys5L,       P::RunStage3FanVolleys5R,
    P::RunStage3FanVolleys7C,       P::RunStage3FanVolleys7L,       P::RunStage3FanVolleys7R,
    P::RunStage3FanVolleys9C,       P::RunStage3FanVolleys9L,       P::RunStage3FanVolleys9R,
    P::RunStage3FanVolleys11C,      P::RunStage3FanVolleys11L,      P::RunStage3FanVolleys11R,
    P::RunStage3FanVolleys13C,      P::RunStage3FanVolleys13L,      P::RunStage3FanVolleys13R,
    P::RunStage3FanVolleys15C,      P::RunStage3FanVolleys15L,      P::RunStage3FanVolleys15R,
    P::SpawnStage3StreamLP90,       P::SpawnStage3StreamLP60,       P::SpawnStage3StreamLP30,
    P::SpawnStage3StreamL0,         P::SpawnStage3StreamLM30,       P::SpawnStage3StreamLM60,
    P::SpawnStage3StreamLM90,       P::SpawnStage3StreamRM90,       P::SpawnStage3StreamRM60,
    P::SpawnStage3StreamRM30,       P::SpawnStage3StreamR0,         P::SpawnStage3StreamRP30,
    P::SpawnStage3StreamRP60,       P::SpawnStage3StreamRP90,       P::RunStage3SlowArcVolleysL,
    P::RunStage3SlowArcVolleysR,    P::RunStage3ArcVolleysL,        P::RunStage3ArcVolleysR,
    P::RunStage3ArcVolleys,         P::SpawnStage3FastStreamL100x8, P::SpawnStage3FastStreamR100x8,
    P::SpawnStage3FastStreamL100,   P::SpawnStage3FastStreamR100,   P::SpawnStage3FastStreamL130,
    P::SpawnStage3FastStreamR130,   P::RunStage3SmallFanVolleysL,   P::RunStage3SmallFanVolleysR,
    P::RunStage3PairVolleys80,      P::RunStage3PairVolleys100,     P::RunStage3PairVolleys120,
    P::TickHookGun1,                P::TickHookGun2,                P::TickHookGun3,
    P::TickHookGun4,                P::TickHookGun5,                P::TickHookGun6,
    P::SpawnStage3ChainCentreL,     P::SpawnStage3ChainCentreR,     P::SpawnStage3ChainL,
    P::SpawnStage3ChainR,
};

namespace {

// The first six rows equal stage 2's. The big enemies' windows here end much later (450 to 620,
// against 250 to 400 in stage 2). Slots 5 to 10, 0 and 1 also get rows from 300 on, so slots 5 to
// 10 each have two rows.
const SpawnWindow kRows[] = {
    {5, 80, 150, 80, true, false},    {6, 90, 160, 80, true, false},    {7, 100, 180, 80, true, true},
    {8, 105, 180, 80, true, true},    {9, 120, 200, 80, true, true},    {10, 130, 200, 80, true, true},
    {15, 180, 450, 300, true, true},  {16, 180, 450, 300, true, true},  {17, 240, 550, 300, true, true},
    {18, 260, 550, 300, true, true},  {19, 280, 550, 440, true, true},  {20, 300, 620, 440, true, true},
    {0, 300, 620, 80, true, false},   {1, 300, 600, 80, true, false},   {5, 300, 550, 80, true, false},
    {6, 300, 550, 80, true, false},   {7, 400, 600, 80, true, true},    {8, 400, 600, 80, true, true},
    {9, 400, 650, 80, true, true},    {10, 400, 650, 80, true, true},
};

// This list leaves out LM90 and RP90. Of the quarter turns it keeps only LP90 (plus half pi) and
// RM90 (minus half pi).
const P kTwelveStreams[] = {
    P::SpawnStage3StreamLP90, P::SpawnStage3StreamLP60, P::SpawnStage3StreamLP30, P::SpawnStage3StreamL0,
    P::SpawnStage3StreamLM30, P::SpawnStage3StreamLM60, P::SpawnStage3StreamRM90, P::SpawnStage3StreamRM60,
    P::SpawnStage3StreamRM30, P::SpawnStage3StreamR0,   P::SpawnStage3StreamRP30, P::SpawnStage3StreamRP60,
};
// The twelve with LM90 after LM60 and RP90 at the end.
const P kFourteenStreams[] = {
    P::SpawnStage3StreamLP90, P::SpawnStage3StreamLP60, P::SpawnStage3StreamLP30, P::SpawnStage3StreamL0,
    P::SpawnStage3StreamLM30, P::SpawnStage3StreamLM60, P::SpawnStage3StreamLM90, P::SpawnStage3StreamRM90,
    P::SpawnStage3StreamRM60, P::SpawnStage3StreamRM30, P::SpawnStage3StreamR0,   P::SpawnStage3StreamRP30,
    P::SpawnStage3StreamRP60, P::SpawnStage3StreamRP90,
};

// The windows are not in time order (400 to 500 follows 510 to 540). From 1920 on, the fan windows
// are 180 units long and start 200 apart, leaving a 20-unit gap between neighbours: 1920 to 2100,
// 2120 to 2300, and so on up to 4700. The final window repeats the 5L/5R pair of 3520 to 3700 and
// shares its call array. Its upper bound, 4900, is the timeline's second figure below.
const TimelineWindow kWindows[] = {
    TimelineWindowOf<P::RunStage3SmallFanVolleysL, P::RunStage3SmallFanVolleysR>(30, 60),
    TimelineWindowOf<P::RunStage3PairVolleys80, P::RunStage3PairVolleys100, P::RunStage3PairVolleys120>(60, 80),
    TimelineWindowOf<P::SpawnStage3FastStreamL100x8, P::SpawnStage3FastStreamR100x8>(100, 200),
    TimelineWindowOf<P::SpawnStage3FastStreamL100, P::SpawnStage3FastStreamR100>(160, 200),
    TimelineWindowOf<P::RunStage3SlowArcVolleysL, P::RunStage3SlowArcVolleysR>(200, 300),
    {250, 280, kTwelveStreams},
    TimelineWindowOf<P::SpawnStage3FastStreamL130, P::SpawnStage3FastStreamR130>(300, 500),
    TimelineWindowOf<P::SpawnStage3FastStreamL100, P::SpawnStage3FastStreamR100>(380, 500),
    TimelineWindowOf<P::RunStage3PairVolleys80, P::RunStage3PairVolleys100, P::RunStage3PairVolleys120>(450, 500),
    {510, 540, kTwelveStreams},
    TimelineWindowOf<P::RunStage3ArcVolleysL, P::RunStage3ArcVolleysR>(400, 500),
    TimelineWindowOf<P::RunStage3SmallFanVolleysL, P::RunStage3SmallFanVolleysR>(500, 550),
    TimelineWindowOf<P::RunStage3ArcVolleysL, P::RunStage3ArcVolleysR>(550, 800),
    TimelineWindowOf<P::SpawnStage3ChainCentreL, P::SpawnStage3ChainCentreR>(600, 750),
    TimelineWindowOf<P::RunStage3ArcVolleys>(800, 950),
    TimelineWindowOf<P::SpawnStage3FastStreamL100x8, P::SpawnStage3FastStreamR100x8>(950, 1200),
    TimelineWindowOf<P::SpawnStage3FastStreamL130, P::SpawnStage3FastStreamR130>(1000, 1200),
    TimelineWindowOf<P::SpawnStage3FastStreamL100, P::SpawnStage3FastStreamR100>(1050, 1200),
    {1200, 1250, kFourteenStreams},
    TimelineWindowOf<P::SpawnStage3ChainCentreL, P::SpawnStage3ChainCentreR, P::SpawnStage3ChainL,
                     P::SpawnStage3ChainR>(1250, 1500),
    TimelineWindowOf<P::TickHookGun1, P::TickHookGun2, P::TickHookGun3, P::TickHookGun4, P::TickHookGun5,
                     P::TickHookGun6>(1510, 1900),
    TimelineWindowOf<P::RunStage3FanVolleys3C>(1920, 2100),
    TimelineWindowOf<P::RunStage3FanVolleys5C>(2120, 2300),
    TimelineWindowOf<P::RunStage3FanVolleys7C>(2320, 2500),
    TimelineWindowOf<P::RunStage3FanVolleys9C>(2520, 2700),
    TimelineWindowOf<P::RunStage3FanVolleys11C>(2720, 2900),
    TimelineWindowOf<P::RunStage3FanVolleys13C>(2920, 3100),
    TimelineWindowOf<P::RunStage3FanVolleys15C>(3120, 3300),
    TimelineWindowOf<P::RunStage3FanVolleys3L, P::RunStage3FanVolleys3R>(3320, 3500),
    TimelineWindowOf<P::RunStage3FanVolleys5L, P::RunStage3FanVolleys5R>(3520, 3700),
    TimelineWindowOf<P::RunStage3FanVolleys7L, P::RunStage3FanVolleys7R>(3720, 3900),
    TimelineWindowOf<P::RunStage3FanVolleys9L, P::RunStage3FanVolleys9R>(3920, 4100),
    TimelineWindowOf<P::RunStage3FanVolleys11L, P::RunStage3FanVolleys11R>(4120, 4300),
    TimelineWindowOf<P::RunStage3FanVolleys13L, P::RunStage3FanVolleys13R>(4320, 4500),
    TimelineWindowOf<P::RunStage3FanVolleys15L, P::RunStage3FanVolleys15R>(4520, 4700),
    TimelineWindowOf<P::RunStage3FanVolleys5L, P::RunStage3FanVolleys5R>(4720, 4900),
};

}  // namespace

const SpawnSchedule kStage3Schedule = {kRows};
// The boss starts with 1000 hit points: it attacks only once it has lost more than 220.
const AttackTimeline kStage3Timeline = {&g_Stage3AttackFrame, 780, 4900, kWindows};
