// AddScore's modes, cap and high score, and the score line drawn from the generated digit pictures.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

#include "engine/blit.h"
#include "engine/display.h"
#include "engine/objects.h"
#include "engine/profile.h"
#include "game/assets.h"
#include "game/play_state.h"
#include "game/score.h"
#include "platform/graphics.h"
#include "tests/harness/harness.h"
#include "tests/harness/pixels.h"

namespace {

using namespace test_pixels;

// AddScore returns the high score as it stands after the call. In the third row, 999999950 + 100 =
// 1000000050 is capped at 999999999. In the fourth row, the sum would pass the int maximum of
// 2147483647, yet the expected score is still the cap. In the last row, nothing is added in mode
// 0, but the stored 1000000005 is still capped and the high score follows it.
TEST(AddScore, ModesCapAndHighScore) {
    const struct {
        int attackMode, secondPass;
        int score, high, points;
        int wantScore, wantHigh;
    } cases[] = {
        {1, 0, 100, 500, 100, 200, 500},
        {2, 1, 450, 500, 100, 550, 550},
        {1, 0, 999999950, 999999950, 100, 999999999, 999999999},
        {1, 1, 999999999, 999999999, 2000000000, 999999999, 999999999},  // no overflow on the way
        // Outside attack modes 1 and 2 (or second-pass modes 0 and 1) nothing is added...
        {0, 0, 100, 500, 1000, 100, 500},
        {3, 0, 100, 500, 1000, 100, 500},
        {1, 2, 100, 500, 1000, 100, 500},
        {2, -1, 100, 500, 1000, 100, 500},
        // ...but the cap and the high score still apply.
        {0, 0, 700, 500, 1000, 700, 700},
        {0, 0, 1000000005, 500, 10, 999999999, 999999999},
    };
    // The score and the high score are set fresh for each row, so no row depends on the one before
    // it.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.attackMode << "/" << c.secondPass << " " << c.score << "+" << c.points);
        g_AttackMode = c.attackMode;
        g_SecondPassMode = c.secondPass;
        g_Score = c.score;
        g_HighScore = c.high;
        // The return value and the global must agree: both equal the expected high score.
        EXPECT_EQ(AddScore(c.points), c.wantHigh);
        EXPECT_EQ(g_Score, c.wantScore);
        EXPECT_EQ(g_HighScore, c.wantHigh);
    }
}

// ---------------------------------------------------------------------------------------------

class ScoreLineTest : public ::testing::TestWithParam<DisplayProfile> {
protected:
    // The headless start loads the digit pictures for the profile under test. L() is that
    // profile's left edge, and every score line position below is measured from it.
    void SetUp() override { ASSERT_EQ(harness::StartHeadless(GetParam()), 1); }
    int L() const { return GetParam().left; }
    // The number's digits as small MYMY digits, 10 pixels apart from x.
    bool ShowsSmallNumber(int x, const std::string& digits) {
        // Digit d is read from the MYMY sheet at x 8 + 7 * d, row 70, 7 by 10. Digit 3, for
        // example, starts at x 29. On screen, the digits are drawn 10 pixels apart.
        for (size_t i = 0; i < digits.size(); ++i) {
            const int d = digits[i] - '0';
            if (!ShowsBlock(x + 10 * static_cast<int>(i), 6, g_ImgMYMY, 8 + 7 * d, 70, 7, 10)) return false;
        }
        return true;
    }
};

TEST_P(ScoreLineTest, TheDigitPicturesDifferFromEachOther) {
    // Otherwise the comparisons below would prove nothing.
    platform::Surface* big = g_ObjectTable[g_ImgSUJI09_2].surface;
    platform::Surface* small = g_ObjectTable[g_ImgMYMY].surface;
    // Each of digits 0 to 8 is compared with the digit after it, in both the 20 by 25 big set and
    // the 7 by 10 small set. A block check then cannot pass with one digit shown in place of the
    // next.
    for (int d = 0; d < 9; ++d) {
        bool bigDiffers = false, smallDiffers = false;
        for (int y = 0; y < 25; ++y)
            for (int x = 0; x < 20; ++x)
                bigDiffers |= platform::ReadPixel(big, 20 * d + x, y) != platform::ReadPixel(big, 20 * d + 20 + x, y);
        for (int y = 70; y < 80; ++y)
            for (int x = 0; x < 7; ++x)
                smallDiffers |=
                    platform::ReadPixel(small, 8 + 7 * d + x, y) != platform::ReadPixel(small, 15 + 7 * d + x, y);
        EXPECT_TRUE(bigDiffers) << d;
        EXPECT_TRUE(smallDiffers) << d;
    }
}

// The lives row shows at most three digits, zero-padded. 5 shows 005, 1000 shows 100, and a
// negative count draws nothing.
TEST_P(ScoreLineTest, ScoreHighScoreAndLives) {
    const struct {
        int score, high, lives;
        const char* lifeDigits;  // nullptr: none drawn
    } cases[] = {
        {0, 500, 999, "999"},
        {123456789, 123456789, 5, "005"},
        {40721, 999999999, 0, "000"},
        {999999999, 999999999, 1000, "100"},  // only the first three digits
        {2005, 2005, -1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.score);
        g_Score = c.score;
        g_HighScore = c.high;
        g_Lives = c.lives;
        ClearBackBuffer();
        DrawScoreLine();
        char score[16], high[16];
        // %09d pads to nine digits, so 40721 becomes 000040721 and each position maps to one drawn
        // digit.
        std::snprintf(score, sizeof score, "%09d", c.score);
        std::snprintf(high, sizeof high, "%09d", c.high);
        // The first digit lies left of the playfield and is clipped away.
        for (int i = 1; i < 9; ++i) {
            const int d = score[i] - '0';
            EXPECT_TRUE(ShowsBlock(L() - 20 + 20 * i, 0, g_ImgSUJI09_2, 20 * d, 0, 20, 25)) << i;
        }
        // The black check needs the 20 columns left of the playfield to exist on the back buffer,
        // which holds only when L is at least 20.
        if (L() >= 20) {
            EXPECT_TRUE(IsBlack(L() - 20, 0, 20, 25));
        }
        // The high score is always drawn as nine small digits from L + 160.
        EXPECT_TRUE(ShowsSmallNumber(L() + 160, high));
        EXPECT_TRUE(ShowsBlock(L() + 255, 6, g_ImgMYMY, 200, 70, 24, 10));  // the lives icon
        if (c.lifeDigits) {
            EXPECT_TRUE(ShowsSmallNumber(L() + 280, c.lifeDigits));
        } else {
            EXPECT_TRUE(IsBlack(L() + 280, 6, 30, 10));
        }
    }
}

// The two profiles give two different left edges. Each instance is named after its profile.
INSTANTIATE_TEST_SUITE_P(Profiles, ScoreLineTest, ::testing::Values(kProfileFs800, kProfileWin480),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
