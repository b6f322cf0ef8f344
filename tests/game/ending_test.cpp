// The ending: its phases over the stage clock, the ranking, the credit lines with the build's year,
// the falling streaks, Space, and the return to the title with its resets, run headless on the
// generated data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/blit.h"
#include "engine/display.h"
#include "engine/game_hooks.h"
#include "engine/input.h"
#include "engine/random.h"
#include "engine/text.h"
#include "engine/timing.h"
#include "game/ending.h"
#include "game/flow.h"
#include "game/play_state.h"
#include "platform/mci.h"
#include "platform/msgbox.h"
#include "platform/text.h"
#include "platform/winapi.h"
#include "stages/bosses.h"
#include "stages/call_trace.h"
#include "stages/pools.h"
#include "tests/harness/alloc_count.h"
#include "tests/harness/harness.h"
#include "tests/harness/pixels.h"

namespace {

using namespace test_pixels;

std::vector<Rgb> Cut(const platform::Surface& s, int x0, int y0, int x1, int y1) {
    std::vector<Rgb> v;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) v.push_back(At(s, x, y));
    return v;
}

int NotBlack(const std::vector<Rgb>& v) {
    return static_cast<int>(std::count_if(v.begin(), v.end(), [](const Rgb& p) { return !(p == Rgb{0, 0, 0}); }));
}

bool Navy(const Rgb& p) { return p.r == 0 && p.g == 0 && p.b >= 0x80 && p.b <= 0x84; }

std::vector<std::string> Routines() {
    std::vector<std::string> out;
    for (int i = 0; i < g_CallTrace.count; ++i) out.push_back(g_CallTrace.calls[i].routine);
    g_CallTrace.count = 0;
    return out;
}

int FlyendStarts() {
    int n = 0;
    for (const std::string& c : platform::RecordedMciCommands())
        n += c.rfind("open ", 0) == 0 && c.find("MIDI/FLYEND1.MID") != std::string::npos;
    return n;
}

class EndingTest : public ::testing::TestWithParam<const DisplayProfile*> {
protected:
    void SetUp() override { Start(kProfileWin600); }
    void Start(const DisplayProfile& profile) {
        ASSERT_EQ(harness::StartHeadless(profile), 1);
        platform::RecordMciCommands(true);
        ASSERT_TRUE(harness::StepFrame());  // the title
        // As the third boss's defeat leaves it: the stage reset, then the ending.
        ResetStage();
        ResetObjectPools();
        ChangeGameState(4);
        g_CurrentKey = 0;
        g_Transition.step = 0;
        g_Transition.direction = 0;
    }
    void TearDown() override {
        g_CallTrace.enabled = 0;
        platform::RecordMciCommands(false);
    }
    // Streaks out of sight and standing still, so a frame shows only its phase.
    static void ParkStreaks() {
        for (EndingStreak& s : g_EndingStreaks) s = {0, 0.0f, -1000.0f, 0.0f, 0.0f};
    }
    // One ending frame called directly at stage time `t`.
    void FrameAt(float t) {
        g_FrameSeconds = 0.0f;
        g_StateEntered = 0;
        g_StageTime = t;
        g_CallTrace.count = 0;
        RunEnding();
    }
    static std::vector<Rgb> Screen() {
        const platform::Surface& bb = *GetBackBufferSurface();
        return Cut(bb, 0, 0, bb.width, bb.height);
    }
};

// ---------------------------------------------------------------------------------------------

TEST_F(EndingTest, FirstFrameStartsTheClockAndTheMusic) {
    g_StageTime = 5000.0f;  // what the stage left behind
    ASSERT_TRUE(harness::StepFrame());
    EXPECT_EQ(g_GameState, 4);
    EXPECT_GT(g_StageTime, 0.0f);
    EXPECT_FLOAT_EQ(g_StageTime, 18.0f * g_FrameSeconds);
    EXPECT_EQ(g_StageFrameCount, 1);
    EXPECT_EQ(FlyendStarts(), 1);
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(harness::StepFrame());
    EXPECT_EQ(g_StageFrameCount, 21);
    EXPECT_EQ(FlyendStarts(), 1);
    // The frame count wraps, and frame 1 starts the piece again.
    g_StageFrameCount = 100999998;
    ASSERT_TRUE(harness::StepFrame());
    EXPECT_EQ(g_StageFrameCount, 0);
    ASSERT_TRUE(harness::StepFrame());
    EXPECT_EQ(FlyendStarts(), 2);
}

// The play scene: the ship flies and fires under the caption; its calls in their order.
TEST_F(EndingTest, ThePlaySceneRunsTheShipAndItsWeapons) {
    g_CallTrace = {};
    g_CallTrace.enabled = 1;
    FrameAt(150.0f);
    const std::vector<std::string> want = {"DrawRingShots",      "DrawPlayerShots", "UpdateSpecialBeam",
                                           "UpdatePlayer",       "UpdatePlayerMovement", "RunCollisions",
                                           "UpdateRingShots"};
    std::vector<std::string> got = Routines();
    std::erase_if(got, [&](const std::string& r) { return std::find(want.begin(), want.end(), r) == want.end(); });
    EXPECT_EQ(got, want);
    for (float t : {300.2f, 301.0f, 600.0f, 1000.0f}) {
        FrameAt(t);
        bool anyPlayer = false;
        for (const std::string& r : Routines()) anyPlayer |= r == "UpdatePlayer";
        EXPECT_FALSE(anyPlayer) << t;
    }
}

// Each phase draws only inside its window; between them only the streaks show.
TEST_F(EndingTest, PhasesFollowTheClock) {
    ParkStreaks();
    const int L = g_Profile.left;
    const int H = g_Profile.height;
    auto region = [&](int x0, int y0, int x1, int y1) { return Cut(*GetBackBufferSurface(), x0, y0, x1, y1); };

    FrameAt(300.2f);  // T passed 300 between two frames: nothing but the streaks
    EXPECT_EQ(NotBlack(Screen()), 0);
    FrameAt(1100.5f);
    EXPECT_EQ(NotBlack(Screen()), 0);
    EXPECT_EQ(g_GameState, 4);

    FrameAt(100.0f);  // the caption over the score line
    EXPECT_GT(NotBlack(region(L + 30, 100, L + 330, 200)), 1000);

    g_HighScore = 500;
    std::fill(g_RankingTable, g_RankingTable + kRankingSize, -1);
    FrameAt(301.0f);
    EXPECT_EQ(g_RankingTable[0], 100000000);
    EXPECT_GT(NotBlack(region(L, H / 2 - 200, L + 360, H / 2 - 100)), 1000);  // the ranking's title
    // Seven rows of digits.
    for (int r = 0; r < 7; ++r) {
        const int y = H / 2 - 75 + 40 * r;
        EXPECT_GT(NotBlack(region(L + 10, y, L + 270, y + 25)), 100) << r;
    }

    std::fill(g_RankingTable, g_RankingTable + kRankingSize, -1);
    FrameAt(500.5f);
    EXPECT_EQ(g_RankingTable[0], -1);
    EXPECT_EQ(NotBlack(Screen()), 0);

    FrameAt(501.0f);
    const std::vector<Rgb> credits = Screen();
    EXPECT_GT(NotBlack(credits), 5000);

    FrameAt(701.0f);
    const std::vector<Rgb> first = region(L, H - 480, L + 360, H);
    EXPECT_GT(NotBlack(first), 360 * 480 / 5);
    FrameAt(900.0f);
    EXPECT_EQ(region(L, H - 480, L + 360, H), first);
    FrameAt(901.0f);
    const std::vector<Rgb> second = region(L, H - 480, L + 360, H);
    EXPECT_GT(NotBlack(second), 360 * 480 / 5);
    EXPECT_NE(second, first);
}

TEST_F(EndingTest, TheHighScoreTakesThePlaceOfTheFirstDefaultItReaches) {
    const int defaults[7] = {100000000, 70000000, 30000000, 20000000, 1000000, 700000, 50000};
    const struct {
        int high;
        int score;
        int replaced;  // -1: the defaults unchanged
    } cases[] = {
        {500, 500, -1},
        {49999, 0, -1},
        {50000, 0, 6},
        {800000, 0, 5},
        {999999999, 0, 0},
        {70000000, 70000000, 1},
        // The score alone can reach an entry; the high score still goes in.
        {600000, 800000, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.high);
        g_HighScore = c.high;
        g_Score = c.score;
        DrawRanking();
        for (int i = 0; i < 7; ++i) EXPECT_EQ(g_RankingTable[i], i == c.replaced ? c.high : defaults[i]) << i;
    }
}

// Only the row of the replaced entry changes on the screen, at its place in the table.
TEST_F(EndingTest, TheRankingDrawsEachEntryInItsRow) {
    ParkStreaks();
    const int L = g_Profile.left;
    const int H = g_Profile.height;
    g_HighScore = 500;
    FrameAt(400.0f);
    const std::vector<Rgb> before = Screen();
    g_HighScore = 800000;
    FrameAt(400.0f);
    const std::vector<Rgb> after = Screen();
    const int width = GetBackBufferSurface()->width;
    int changedInRow5 = 0, changedElsewhere = 0;
    const int rowTop = H / 2 - 75 + 40 * 5;
    for (size_t i = 0; i < before.size(); ++i) {
        if (before[i] == after[i]) continue;
        const int x = static_cast<int>(i) % width, y = static_cast<int>(i) / width;
        (y >= rowTop && y < rowTop + 25 && x >= L + 90 && x < L + 270 ? changedInRow5 : changedElsewhere)++;
    }
    EXPECT_GT(changedInRow5, 50);
    EXPECT_EQ(changedElsewhere, 0);
}

// The credit lines, white on navy at x L + 60 and their seven rows; the year in lines 1 and 6 is
// the build's.
TEST_P(EndingTest, CreditLinesCarryTheBuildsYear) {
    const DisplayProfile& profile = *GetParam();
    Start(profile);
    ParkStreaks();
    char text[kCreditLineSize];
    const std::string year = std::to_string(profile.creditYear);
    for (int line = 0; line < kCreditLineCount; ++line) {
        FormatCreditLine(line, text);
        EXPECT_GT(std::strlen(text), 10u);
        const bool dated = line < 6;
        if (dated) {
            EXPECT_TRUE(text[4] == ' ' && std::isdigit(static_cast<unsigned char>(text[0]))) << text;
        }
        EXPECT_EQ(std::string(text).rfind(year, 0) == 0, line == 0 || line == 5) << text;
    }
    // Each line fits in the playfield from where it starts.
    BeginText(1, 12, 0, 0, 0, 0);
    for (int line = 0; line < kCreditLineCount; ++line) {
        FormatCreditLine(line, text);
        int w = 0, h = 0;
        platform::MeasureTextUtf8(g_TextFont, text, &w, &h);
        EXPECT_GT(w, 100) << text;
        EXPECT_LE(w, 300) << text;
    }
    EndText();
    FormatCreditLine(7, text);
    EXPECT_STREQ(text, "");
    FormatCreditLine(-1, text);
    EXPECT_STREQ(text, "");

    FrameAt(600.0f);
    const platform::Surface& bb = *GetBackBufferSurface();
    const int L = profile.left;
    for (int y : {180, 200, 220, 240, 260, 280, 300}) {
        SCOPED_TRACE(y);
        // The line's cell starts at L + 60: navy there, black just before it.
        int navy = 0;
        for (int x = L + 60; x < L + 160; ++x) navy += Navy(At(bb, x, y + 1));
        EXPECT_GT(navy, 30);
        EXPECT_EQ(At(bb, L + 58, y + 5), (Rgb{0, 0, 0}));
        EXPECT_TRUE(Navy(At(bb, L + 60, y + 1)));
    }
}

// The two system-memory builds show 2011, the others 2012.
INSTANTIATE_TEST_SUITE_P(Profiles, EndingTest,
                         ::testing::Values(&kProfileWin600, &kProfileWin600Sys, &kProfileFs800Sys),
                         [](const auto& info) { return std::string(info.param->name); });

TEST_F(EndingTest, TheJapaneseCreditLineHasRealGlyphs) {
    ParkStreaks();
    FrameAt(600.0f);
    char line[kCreditLineSize];
    FormatCreditLine(6, line);
    const platform::Surface& bb = *GetBackBufferSurface();
    const int x = g_Profile.left + 60, y = 300;

    // Split the drawn line into its characters by measuring each prefix in the same font.
    BeginText(1, 12, 0, 0, 0, 0);
    const int font = g_TextFont;
    std::vector<std::string> chars;
    for (const char* p = line; *p;) {
        const unsigned char c = static_cast<unsigned char>(*p);
        const int n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        chars.emplace_back(p, n);
        p += n;
    }
    ASSERT_GT(chars.size(), 5u);
    std::string prefix;
    int x0 = 0, h = 0;
    std::vector<std::vector<Rgb>> cells;
    for (const std::string& ch : chars) {
        prefix += ch;
        int x1 = 0;
        platform::MeasureTextUtf8(font, prefix.c_str(), &x1, &h);
        ASSERT_GT(x1, x0);
        cells.push_back(Cut(bb, x + x0, y, std::min(x + x1, bb.width), y + 12));
        int ink = 0;
        for (const Rgb& p : cells.back()) ink += p.r >= 0x80;
        EXPECT_GE(ink, 2) << ch;
        x0 = x1;
    }
    EndText();
    // Real glyphs differ from each other; missing ones would all be the same box.
    for (size_t i = 0; i < chars.size(); ++i)
        for (size_t j = i + 1; j < chars.size(); ++j)
            if (chars[i] != chars[j]) {
                EXPECT_NE(cells[i], cells[j]) << chars[i] << " " << chars[j];
            }
}

// A credit line wider than the playfield runs on past its right edge; the pictures are clipped.
TEST_F(EndingTest, CreditLinesAreNotClippedToThePlayfield) {
    Start(kProfileFs800);
    ParkStreaks();
    ClearBackBuffer();
    DrawTextLine(g_Profile.left + 300, 180, "2012 ZODOZAVADER SF SHOOTING GAME");
    const platform::Surface& bb = *GetBackBufferSurface();
    int beyond = 0;
    for (int x = g_Profile.left + 360; x < g_Profile.left + 460; ++x) beyond += Navy(At(bb, x, 181));
    EXPECT_GT(beyond, 50);
    FrameAt(800.0f);
    EXPECT_EQ(NotBlack(Cut(bb, 0, 0, g_Profile.left, bb.height)), 0);
    EXPECT_EQ(NotBlack(Cut(bb, g_Profile.left + 360, 0, bb.width, bb.height)), 0);
}

TEST_F(EndingTest, AStreakBelowTheScreenStartsAgainAboveIt) {
    ParkStreaks();
    const int H = g_Profile.height;
    EndingStreak& s = g_EndingStreaks[42];
    s = {3, 100.0f, static_cast<float>(H) - 1.0f, 25.0f, 120.0f};
    g_FrameSeconds = 0.02f;  // 2.4 pixels: out past the bottom
    SeedRand(1234);
    const int colour = Rand() % 7, x = Rand() % 640, y = -(Rand() % 50), vy = 80 + Rand() % 80;
    SeedRand(1234);
    DrawEndingStreaks(80, 80);
    EXPECT_EQ(s.colour, colour);
    EXPECT_EQ(s.x, static_cast<float>(x));
    EXPECT_EQ(s.y, static_cast<float>(y));
    EXPECT_EQ(s.vy, static_cast<float>(vy));
    EXPECT_EQ(s.vx, 0.0f);
    // One that has not left keeps falling, sideways drift dropped after one step.
    EndingStreak& t = g_EndingStreaks[7];
    t = {2, 50.0f, 100.0f, 50.0f, 100.0f};
    DrawEndingStreaks(80, 80);
    EXPECT_FLOAT_EQ(t.y, 102.0f);
    EXPECT_FLOAT_EQ(t.x, 51.0f);
    EXPECT_EQ(t.vx, 0.0f);
    // Every respawn lands in its ranges.
    for (int i = 0; i < 500; ++i) {
        t.y = static_cast<float>(H) + 1.0f;
        DrawEndingStreaks(80, 80);
        EXPECT_GE(t.colour, 0);
        EXPECT_LE(t.colour, 6);
        EXPECT_GE(t.x, 0.0f);
        EXPECT_LE(t.x, 639.0f);
        EXPECT_GE(t.y, -49.0f);
        EXPECT_LE(t.y, 0.0f);
        EXPECT_GE(t.vy, 80.0f);
        EXPECT_LE(t.vy, 159.0f);
    }
}

void ExpectBackAtTheTitle(int highScore) {
    EXPECT_EQ(g_GameState, 1);
    // A new game's values; the high score stays.
    EXPECT_EQ(g_Score, 0);
    EXPECT_EQ(g_Lives, g_Profile.newGameLives);
    EXPECT_EQ(g_HighScore, highScore);
    EXPECT_EQ(g_StageTime, 0.0f);
    EXPECT_EQ(g_StageFrameCount, 0);
    EXPECT_EQ(g_Stage3Boss.hitPoints, 1000.0f);
    // The title uncovers from the ending's last frame.
    EXPECT_EQ(g_Transition.kind, 3);
    EXPECT_EQ(g_Transition.steps, 60);
    EXPECT_EQ(g_Transition.step, 60);
    EXPECT_EQ(g_Transition.direction, -1);
}

TEST_F(EndingTest, TheEndingReturnsToTheTitleAtClock1101) {
    g_Score = 1234500;
    g_HighScore = 1234500;
    g_Lives = 3;
    g_Stage3Boss.hitPoints = -5.0f;
    FrameAt(1100.99f);
    EXPECT_EQ(g_GameState, 4);
    FrameAt(1101.0f);
    ExpectBackAtTheTitle(1234500);
    EXPECT_EQ(g_PreviousState, 0);  // the title sees its first frame
}

TEST_F(EndingTest, SpaceHeldWhenTheEndingStartsReturnsAtOnce) {
    g_Score = 777;
    g_HighScore = 9000;
    g_CurrentKey = platform::VK_SPACE;
    const std::uint32_t presented = g_PresentCount;
    ASSERT_TRUE(harness::StepFrame());
    EXPECT_EQ(g_PresentCount, presented + 1);  // the frame is still shown
    ExpectBackAtTheTitle(9000);
    // The title runs next, with its first-frame flag; the ending's piece plays on.
    ASSERT_TRUE(harness::StepFrame());
    EXPECT_EQ(g_GameState, 1);
    EXPECT_EQ(FlyendStarts(), 1);
    for (const std::string& c : platform::RecordedMciCommands()) EXPECT_EQ(c.rfind("stop", 0), std::string::npos) << c;
}

TEST_F(EndingTest, SpaceLaterInTheEndingLeavesToo) {
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(harness::StepFrame());
    EXPECT_EQ(g_GameState, 4);
    harness::PostKeyDown(platform::VK_SPACE);
    ASSERT_TRUE(harness::StepFrame());
    EXPECT_EQ(g_GameState, 1);
}

// The whole ending, headless: about 61 seconds, then the title. No frame allocates, the first one
// that starts the music included: every frame draws from what start-up made (the credit lines'
// font and renderings among it), the return to the title included.
TEST_F(EndingTest, TheWholeEndingPlaysThroughToTheTitle) {
    platform::RecordMciCommands(false);  // the recorder keeps its own copies
    alloc_count::CountThisThread();
    int frames = 0;
    struct Allocating {
        int frame;
        float clock;
        long count;
    } allocating[8];
    int allocatingCount = 0;
    auto step = [&] {
        const long before = alloc_count::Count();
        const float clock = g_StageTime;
        if (!harness::StepFrame()) return false;
        ++frames;
        if (alloc_count::Count() != before && allocatingCount < 8)
            allocating[allocatingCount++] = {frames, clock, alloc_count::Count() - before};
        return true;
    };
    do ASSERT_TRUE(step()) << frames;
    while (g_GameState == 4 && frames < 5000);
    EXPECT_EQ(g_GameState, 1);
    EXPECT_GT(frames, 58 * 60);
    EXPECT_LT(frames, 63 * 60);
    for (int i = 0; i < 70; ++i) ASSERT_TRUE(step());
    EXPECT_EQ(g_GameState, 1);
    EXPECT_TRUE(platform::RecordedBoxes().empty());
    for (int i = 0; i < allocatingCount; ++i)
        ADD_FAILURE() << "frame " << allocating[i].frame << " (clock " << allocating[i].clock << ") allocates "
                      << allocating[i].count << " times";
}

}  // namespace
