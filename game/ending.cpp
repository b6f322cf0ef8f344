#include "game/ending.h"

#include <cstdio>

#include "engine/app.h"
#include "engine/blit.h"
#include "engine/game_hooks.h"
#include "engine/input.h"
#include "engine/music.h"
#include "engine/profile.h"
#include "engine/random.h"
#include "engine/text.h"
#include "engine/timing.h"
#include "game/assets.h"
#include "game/collisions.h"
#include "game/flow.h"
#include "game/play_state.h"
#include "game/powerup.h"
#include "game/score.h"
#include "game/ship.h"
#include "game/weapons.h"
#include "platform/clock.h"
#include "stages/pools.h"

EndingStreak g_EndingStreaks[kEndingStreakCount] = {};
int g_RankingTable[kRankingSize] = {};

namespace {

constexpr float kEndingClockRate = 18.0f;  // ending time per second
constexpr float kEndingLength = 1101.0f;   // about 61 seconds
constexpr int kFrameCountWrap = 100999999;
constexpr int kSpaceKey = 32;
constexpr int kReturnTransitionSteps = 60;

constexpr int kRankingDefaults[kRankingSize] = {100000000, 70000000, 30000000, 20000000, 1000000, 700000, 50000};

// The credits: a year (the build's credit year where it is 0) and a line of text.
struct CreditLine {
    int year;
    const char* text;
};
constexpr CreditLine kCredits[kCreditLineCount] = {
    {0, "ZODOZAVADER SF SHOOTING GAME"},
    {2010, "ZODOZAVADER NIGHT CONVOY"},
    {2009, "ZODOZAVADER PUZZLE ORBIT"},
    {2008, "ZODOZAVADER RAIL BLASTER"},
    {2007, "ZODOZAVADER FIRST CONTACT"},
    {0, "ZODOZAVADER GAME SERIES"},
    {-1, "制作・プログラム・グラフィック：開発チーム"},
};
constexpr int kCreditY[kCreditLineCount] = {180, 200, 220, 240, 260, 280, 300};

// The credit lines' font: face 1 (gothic), 12 pixels, normal weight, upright.
constexpr int kCreditFace = 1;
constexpr int kCreditHeight = 12;

constexpr platform::COLORREF kCreditForeground = 0xFFFFFF;
constexpr platform::COLORREF kCreditBackground = 0x800000;  // navy

// The short flight under the caption: the ship flies and fires, there are no enemies.
void RunPlayScene() {
    DrawRingShots();
    DrawPlayerShots();
    UpdateSpecialBeam();
    UpdatePlayer();
    DrawScoreLine();
    Blit(g_Profile.left + 30, 100, g_ImgMYGOODN, 0, 0, 300, 100);
    UpdatePlayerMovement();
    RunCollisions();
    UpdateRingShots();
}

void DrawCredits() {
    char text[kCreditLineSize];
    for (int i = 0; i < kCreditLineCount; ++i) {
        FormatCreditLine(i, text);
        DrawTextLine(g_Profile.left + 60, kCreditY[i], text);
    }
}

// A new game's start values (the high score stays), then the title uncovers from the last frame.
void ReturnToTitle() {
    ResetStage();
    ResetObjectPools();
    ResetPlayerAndScroll();
    StartUncoverTransition(kReturnTransitionSteps);
    ChangeGameState(1);
}

}  // namespace

void FormatCreditLine(int line, char (&text)[kCreditLineSize]) {
    text[0] = '\0';
    if (line < 0 || line >= kCreditLineCount) return;
    const CreditLine& c = kCredits[line];
    const int year = c.year == 0 ? g_Profile.creditYear : c.year;
    if (year < 0) {
        std::snprintf(text, sizeof text, "%s", c.text);
    } else {
        std::snprintf(text, sizeof text, "%d %s", year, c.text);
    }
}

void PrepareCredits() {
    char text[kCreditLineSize];
    for (int i = 0; i < kCreditLineCount; ++i) {
        FormatCreditLine(i, text);
        PrepareText(kCreditFace, kCreditHeight, 0, 0, 0, 0, text);
    }
}

void DrawTextLine(int x, int y, const char* text) {
    BeginText(kCreditFace, kCreditHeight, 0, 0, 0, 0);
    SetTextColors(kCreditForeground, kCreditBackground, 0);
    TextOutAt(x, y, text);
    EndText();
}

void DrawEndingStreaks(int range, int base) {
    for (EndingStreak& s : g_EndingStreaks) {
        const int c = s.colour;
        Blit(static_cast<int>(s.x), static_cast<int>(s.y), g_ImgMYMY, 139 + 3 * c, 70, 142 + 3 * c, 80);
        s.y += s.vy * g_FrameSeconds;
        s.x += s.vx * g_FrameSeconds;
        s.vx = 0.0f;
        if (s.y > static_cast<float>(g_Profile.height)) {
            // The same x range in every profile; only what falls inside the playfield shows.
            s.colour = Rand() % 7;
            s.x = static_cast<float>(Rand() % 640);
            s.y = static_cast<float>(-(Rand() % 50));
            const int speed = Rand();
            s.vy = static_cast<float>(base + (range > 0 ? speed % range : 0));
        }
    }
}

void DrawRanking() {
    for (int i = 0; i < kRankingSize; ++i) g_RankingTable[i] = kRankingDefaults[i];
    // The first default reached gives way to the high score; the rest stay where they are.
    for (int i = 0; i < kRankingSize; ++i) {
        if (g_HighScore >= g_RankingTable[i] || g_Score >= g_RankingTable[i]) {
            g_RankingTable[i] = g_HighScore;
            break;
        }
    }

    const int L = g_Profile.left;
    const int H = g_Profile.height;
    Blit(L - 20, H / 2 - 200, g_ImgRANKING1, 0, 0, 400, 100);
    for (int r = 0; r < kRankingSize; ++r) {
        const int y = H / 2 - 75 + 40 * r;
        Blit(L + 10, y, g_ImgSUJI09_2, 20 * (r + 1), 0, 20 * (r + 2), 25);
        FormatNumberString(g_ScoreDigits, "%09d", g_RankingTable[r]);
        for (int i = 0; i < 9 && g_ScoreDigits[i] >= '0' && g_ScoreDigits[i] <= '9'; ++i) {
            const int d = g_ScoreDigits[i] - '0';
            Blit(L + 90 + 20 * i, y, g_ImgSUJI09_2, 20 * d, 0, 20 * d + 20, 25);
        }
    }
}

void RunEnding() {
    if (g_StateEntered) g_StageTime = 0.0f;

    // The ending's piece starts on its first frame and loops on into the title.
    g_StageFrameCount += 1;
    if (g_StageFrameCount == 1) PlayMidi("MIDI/FLYEND1.MID", 1);
    if (g_StageFrameCount >= kFrameCountWrap) g_StageFrameCount = 0;

    ClearBackBuffer();
    g_StageTime += g_FrameSeconds * kEndingClockRate;
    const float t = g_StageTime;
    DrawEndingStreaks(80, 80);

    // Between the phases (300 < T < 301 and so on) only the streaks show.
    const int L = g_Profile.left;
    const int H = g_Profile.height;
    if (t >= 0.0f && t <= 300.0f) RunPlayScene();
    if (t >= 301.0f && t <= 500.0f) DrawRanking();
    if (t >= 501.0f && t <= 700.0f) DrawCredits();
    if (t >= 701.0f && t <= 900.0f) Blit(L, H - 480, g_ImgQMCG1, 0, 0, 360, 480);
    if (t >= 901.0f && t <= 1100.0f) Blit(L, H - 480, g_ImgQMCG2, 0, 0, 360, 480);

    SetWaitVBlank(1);
    PresentFrame();
    platform::SleepMs(10);

    if (t >= kEndingLength) ReturnToTitle();
    if (g_CurrentKey == kSpaceKey) ReturnToTitle();
}
