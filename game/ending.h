// The ending: its falling streaks (their start values come from the stage reset).
#pragma once

struct EndingStreak {
    int colour;  // 0 to 6
    float x, y;
    float vx, vy;  // px/s
};

inline constexpr int kEndingStreakCount = 100;

extern EndingStreak g_EndingStreaks[kEndingStreakCount];
