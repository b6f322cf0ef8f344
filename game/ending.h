// The ending: its falling streaks (their start values come from the stage reset), the ranking
// table and the credit lines.
#pragma once

struct EndingStreak {
    int colour;  // 0 to 6
    float x, y;
    float vx, vy;  // px/s
};

inline constexpr int kEndingStreakCount = 100;

extern EndingStreak g_EndingStreaks[kEndingStreakCount];

inline constexpr int kRankingSize = 7;
// Rebuilt from the defaults on every DrawRanking.
extern int g_RankingTable[kRankingSize];

inline constexpr int kCreditLineCount = 7;
inline constexpr int kCreditLineSize = 128;

// Draws every streak, then moves it; one that has fallen below the screen starts again above it
// with a fall speed of base to base + range - 1.
void DrawEndingStreaks(int range, int base);
// The high score takes the place of the first default it reaches; then the table is drawn.
void DrawRanking();
// Opens the credit lines' font and renders them, at start-up: the ending's frames then draw them
// without allocating.
void PrepareCredits();
// One credit line: 12-pixel gothic, white on navy, not clipped to the playfield.
void DrawTextLine(int x, int y, const char* text);
// Credit line `line` (0 to 6) as this build shows it; the first and the sixth carry the profile's
// credit year. An empty string for a line outside the list.
void FormatCreditLine(int line, char (&text)[kCreditLineSize]);
