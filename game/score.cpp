#include "game/score.h"

#include "engine/blit.h"
#include "engine/profile.h"
#include "engine/text.h"
#include "game/assets.h"
#include "game/play_state.h"

int AddScore(int points) {
    // Wide enough that no sum can overflow before the cap.
    long long score = g_Score;
    if ((g_AttackMode == 1 || g_AttackMode == 2) && (g_SecondPassMode == 0 || g_SecondPassMode == 1)) {
        score += points;
    }
    if (score > kScoreCap) score = kScoreCap;
    if (score > g_HighScore) g_HighScore = static_cast<int>(score);
    g_Score = static_cast<int>(score);
    return g_HighScore;
}

namespace {

// The first `count` characters of g_ScoreDigits as small digits of MYMY, 10 pixels apart.
void DrawSmallDigits(int x, int count) {
    for (int i = 0; i < count && g_ScoreDigits[i] != '\0'; ++i) {
        const int d = g_ScoreDigits[i] - '0';
        Blit(x + 10 * i, 6, g_ImgMYMY, 8 + 7 * d, 70, 15 + 7 * d, 80);
    }
}

}  // namespace

void DrawScoreLine() {
    const int L = g_Profile.left;
    // The first of the nine digits lies left of the playfield and is clipped away.
    FormatNumberString(g_ScoreDigits, "%09d", g_Score);
    for (int i = 0; i < 9 && g_ScoreDigits[i] != '\0'; ++i) {
        const int d = g_ScoreDigits[i] - '0';
        Blit(L - 20 + 20 * i, 0, g_ImgSUJI09_2, 20 * d, 0, 20 * d + 20, 25);
    }
    FormatNumberString(g_ScoreDigits, "%09d", g_HighScore);
    DrawSmallDigits(L + 160, 9);
    if (g_Lives >= 0) {
        FormatNumberString(g_ScoreDigits, "%03d", g_Lives);
        DrawSmallDigits(L + 280, 3);
    }
    Blit(L + 255, 6, g_ImgMYMY, 200, 70, 224, 80);
}
