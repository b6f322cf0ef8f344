// The score, the high score that follows it, and the score line at the top of the playfield.
#pragma once

inline constexpr int kScoreCap = 999999999;

// Adds the points (only in attack modes 1 and 2), caps the score and lets the high score follow.
// Returns the high score.
int AddScore(int points);
// The score in large digits, the high score and the lives in small ones, and the lives icon.
void DrawScoreLine();
