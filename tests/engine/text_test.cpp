// Text runs on the back buffer, the font record and list, and the number formatting.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "engine/blit.h"
#include "engine/display.h"
#include "engine/text.h"
#include "tests/harness/harness.h"
#include "tests/harness/pixels.h"

namespace {

using namespace test_pixels;

constexpr platform::COLORREF kWhite = 0xFFFFFF;
// A COLORREF keeps red in the low byte and blue in the third, so 0x800000 is blue 0x80 with no red
// or green, the navy read back below.
constexpr platform::COLORREF kNavy = 0x800000;
// A Japanese credit line of the length the ending shows.
const char* const kJapaneseLine = "制作・プログラム・グラフィック：開発チーム";

// Every byte gets the same value, so 0 is black in both the 16-bit and the desktop-depth format.
void Fill(platform::Surface& s, std::uint8_t byte) { std::fill(s.pixels.begin(), s.pixels.end(), byte); }

// What DrawTextLine does for one credit line.
void CreditLine(int x, int y, const char* text) {
    // Arguments are face, cell height, escapement, weight, italic and underline, as the font
    // record test below shows: face 1, a 12-pixel cell, upright, weight 0.
    BeginText(1, 12, 0, 0, 0, 0);
    // The last argument 0 paints the navy background behind the glyphs; 1 leaves it out, as the
    // transparent test shows.
    SetTextColors(kWhite, kNavy, 0);
    TextOutAt(x, y, text);
    EndText();
}

// The start values are impossible on purpose: right stays -1 when no pixel is found, which the
// tests use to mean an untouched band.
struct InkBox {
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
};
// Scans rows top up to bottom, excluded, across the whole width; right and bottom end one past the
// last inked pixel, so a 12-row line at 300 gives bottom 312.
InkBox NotBlack(const platform::Surface& s, int top, int bottom) {
    InkBox b;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < s.width; ++x)
            if (!(At(s, x, y) == Rgb{0, 0, 0})) {
                b.left = std::min(b.left, x);
                b.top = std::min(b.top, y);
                b.right = std::max(b.right, x + 1);
                b.bottom = std::max(b.bottom, y + 1);
            }
    return b;
}

class TextOnBackBuffer : public ::testing::TestWithParam<const DisplayProfile*> {
protected:
    void SetUp() override {
        ASSERT_EQ(harness::StartHeadless(*GetParam()), 1);
        ASSERT_NE(GetBackBufferSurface(), nullptr);
    }
};
// Both pixel formats: the 16-bit profile and a desktop-depth one.
INSTANTIATE_TEST_SUITE_P(Profiles, TextOnBackBuffer, ::testing::Values(&kProfileFs800, &kProfileFs800Sys),
                         [](const auto& info) { return std::string(info.param->name); });

TEST_P(TextOnBackBuffer, CreditLineIsWhiteOnNavyAtItsPositionAndNotClippedToThePlayfield) {
    platform::Surface& bb = *GetBackBufferSurface();
    if (GetParam()->fullscreenDepth == 16) {
        EXPECT_EQ(bb.bitsPerPixel, 16);
    }
    const int L = GetParam()->left;
    // The clip rectangle is the 360-pixel playfield from the profile's left edge; the lines below
    // are drawn across and outside it.
    ASSERT_EQ(g_ClipRect.left, L);
    ASSERT_EQ(g_ClipRect.right, L + 360);
    Fill(bb, 0);

    // Wider than the playfield from x = L + 60, and a second line left of the playfield.
    CreditLine(L + 60, 300, "2012 A CREDIT LINE THAT RUNS WELL PAST THE PLAYFIELD EDGE");
    CreditLine(10, 180, "LEFT");

    // The band 290 to 320 leaves ten rows of margin around the cell, so ink above or below it
    // would move top or bottom.
    InkBox line = NotBlack(bb, 290, 320);
    EXPECT_EQ(line.left, L + 60);
    EXPECT_EQ(line.top, 300);
    EXPECT_EQ(line.bottom, 312);  // a 12-pixel cell
    // Ink beyond the playfield's right edge shows the text ignores the clip rectangle.
    EXPECT_GT(line.right, L + 360);
    InkBox left = NotBlack(bb, 170, 200);
    EXPECT_EQ(left.left, 10);
    EXPECT_EQ(left.top, 180);
    EXPECT_EQ(left.bottom, 192);
    // Nothing else was touched.
    EXPECT_EQ(NotBlack(bb, 0, 180).right, -1);
    EXPECT_EQ(NotBlack(bb, 192, 300).right, -1);
    EXPECT_EQ(NotBlack(bb, 312, bb.height).right, -1);

    // The 16-bit format keeps blue in five bits, so the navy reads back there as 0x84 instead of
    // 0x80.
    const Rgb navy = bb.bitsPerPixel == 16 ? Rgb{0, 0, 0x84} : Rgb{0, 0, 0x80};
    int navyPixels = 0, whitePixels = 0;
    for (int y = 300; y < 312; ++y)
        for (int x = line.left; x < line.right; ++x) {
            Rgb p = At(bb, x, y);
            navyPixels += p == navy;
            // Counts only near-white pixels of the glyphs, whatever the format.
            whitePixels += p.r >= 0xC0 && p.g >= 0xC0 && p.b >= 0xE0;
        }
    EXPECT_GT(navyPixels, (line.right - line.left) * 12 / 2);
    EXPECT_GT(whitePixels, 40);
    EXPECT_EQ(g_TextDC, nullptr);  // EndText gave the context back
}

TEST_P(TextOnBackBuffer, TransparentTextKeepsWhatIsUnderIt) {
    platform::Surface& bb = *GetBackBufferSurface();
    // Every byte set to 0x42 gives a known colour that is not black in either format, with red
    // above zero.
    Fill(bb, 0x42);
    // The corner lies outside the text, so it reads the untouched background.
    const Rgb under = At(bb, 0, 0);
    BeginText(1, 12, 0, 0, 0, 0);
    SetTextColors(kWhite, kNavy, 1);
    TextOutAt(100, 100, "I I I I");
    EndText();
    int unchanged = 0, changed = 0;
    for (int y = 95; y < 120; ++y)
        for (int x = 95; x < 200; ++x) {
            Rgb p = At(bb, x, y);
            if (p == under) {
                ++unchanged;
            } else {
                ++changed;
                // Any changed pixel must lie in the 12-row cell that starts at (100, 100).
                EXPECT_TRUE(y >= 100 && y < 112 && x >= 100) << x << "," << y;
                // Navy has no red, so a drawn background would read darker than the grey here and
                // fail.
                EXPECT_GE(p.r, under.r);  // only lighter, never the navy background
            }
        }
    EXPECT_GT(changed, 10);
    EXPECT_GT(unchanged, changed * 4);
}

// Pixels of a rectangle of the back buffer.
std::vector<Rgb> Cut(const platform::Surface& s, int x0, int y0, int x1, int y1) {
    std::vector<Rgb> v;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) v.push_back(At(s, x, y));
    return v;
}

TEST(TextJapanese, CreditLineIsDrawnWithRealJapaneseGlyphs) {
    ASSERT_EQ(harness::StartHeadless(kProfileFs800), 1);
    platform::Surface& bb = *GetBackBufferSurface();
    Fill(bb, 0);
    CreditLine(280, 300, kJapaneseLine);

    // Split the drawn line into its characters by measuring each prefix in the same font.
    const int font = g_TextFont;
    std::vector<std::string> chars;
    for (const char* p = kJapaneseLine; *p;) {
        // A lead byte of 0xE0 or more starts a three-byte UTF-8 character, as every character of
        // this line is; any other byte is taken alone.
        int n = (static_cast<unsigned char>(*p) >= 0xE0) ? 3 : 1;
        chars.emplace_back(p, n);
        p += n;
    }
    std::string prefix;
    int x0 = 0, h = 0;
    std::vector<std::vector<Rgb>> cells;
    for (const std::string& ch : chars) {
        prefix += ch;
        int x1 = 0;
        // Measuring the growing prefix, not each character alone, puts each cell between the end
        // of the previous prefix and this one, spacing included.
        platform::MeasureTextUtf8(font, prefix.c_str(), &x1, &h);
        // Every character must add width; a zero-width step would give an empty cell.
        ASSERT_GT(x1, x0);
        cells.push_back(Cut(bb, 280 + x0, 300, 280 + x1, 312));
        int ink = 0;
        // The navy background has no red, so only glyph pixels pass the red threshold.
        for (const Rgb& p : cells.back()) ink += p.r >= 0x80;
        EXPECT_GE(ink, 2) << ch;  // the middle dot is small
        x0 = x1;
    }
    // Every pair of different characters must differ in pixels; a font without these glyphs draws
    // them alike and fails here, while repeated characters such as the middle dot are skipped.
    for (std::size_t i = 0; i < chars.size(); ++i)
        for (std::size_t j = i + 1; j < chars.size(); ++j)
            if (chars[i] != chars[j]) {
                EXPECT_NE(cells[i], cells[j]) << chars[i] << " " << chars[j];
            }
}

TEST(TextJapanese, FaceTwoKeepsTheFaceOfTheRunBefore) {
    ASSERT_EQ(harness::StartHeadless(kProfileWin600), 1);
    platform::Surface& bb = *GetBackBufferSurface();
    // Returns the 12-row band at y 50 across the whole width, after drawing the line in the given
    // face.
    auto draw = [&](int face) {
        Fill(bb, 0);
        BeginText(face, 12, 0, 0, 0, 0);
        SetTextColors(kWhite, kNavy, 0);
        TextOutAt(20, 50, kJapaneseLine);
        EndText();
        return Cut(bb, 0, 50, bb.width, 62);
    };
    // At first the record holds the empty face: the default font, which has no Japanese glyphs.
    std::vector<Rgb> initial = draw(2);
    EXPECT_STREQ(g_FontBuffer.faceName, "");
    std::vector<Rgb> gothic = draw(1);
    EXPECT_NE(initial, gothic);
    // Face 2 after face 1 reproduces the gothic run pixel for pixel.
    EXPECT_EQ(draw(2), gothic);
    EXPECT_STREQ(g_FontBuffer.faceName, "標準ゴシック");
    std::vector<Rgb> mincho = draw(0);
    EXPECT_STREQ(g_FontBuffer.faceName, "標準明朝");
    EXPECT_NE(mincho, gothic);
}

TEST(TextRecord, BeginTextFillsTheFontRecord) {
    struct Case {
        int weight, escapement, italic, underline;
        int wantWeight;
    };
    // Weight 1 gives 700 and weight 0 gives 400; any other value, 5 or -1 here, gives 0.
    const Case cases[] = {{1, 0, 0, 0, 700}, {0, 90, 1, 0, 400}, {5, -45, 0, 1, 0}, {-1, 0, 1, 1, 0}};
    for (const Case& c : cases) {
        BeginText(1, 12, c.escapement, c.weight, c.italic, c.underline);
        EXPECT_EQ(g_FontBuffer.height, 12);
        EXPECT_EQ(g_FontBuffer.weight, c.wantWeight);
        // The escapement is kept ten times larger, so 90 becomes 900 and -45 becomes -450.
        EXPECT_EQ(g_FontBuffer.escapement, c.escapement * 10);
        EXPECT_EQ(g_FontBuffer.width, 0);
        EXPECT_EQ(g_FontBuffer.italic, c.italic);
        EXPECT_EQ(g_FontBuffer.underline, c.underline);
        EXPECT_EQ(g_FontBuffer.charSet, platform::SHIFTJIS_CHARSET);
        EndText();
    }
}

TEST(TextRecord, WithoutABackBufferEveryTextCallDoesNothing) {
    // Sets up without starting, so there is no back buffer.
    harness::SetUpHeadless(kProfileWin600);
    ASSERT_EQ(GetBackBufferSurface(), nullptr);
    // Still reports 1 with an empty list, and slot 0 is marked -1 as empty.
    EXPECT_EQ(InitFontList(), 1);
    EXPECT_EQ(g_FontCount, 0);
    EXPECT_EQ(g_FontTable[0].charsetClass, -1);
    BeginText(1, 12, 0, 0, 0, 0);
    EXPECT_EQ(g_TextDC, nullptr);
    SetTextColors(kWhite, kNavy, 0);
    TextOutAt(0, 0, "text");
    EndText();
    // The colours and the face still reach the record, though nothing is drawn.
    EXPECT_EQ(g_TextForeground, kWhite);
    EXPECT_STREQ(g_FontBuffer.faceName, "標準ゴシック");
}

TEST(TextRecord, TextStillDrawsAfterTheFontBufferIsFreed) {
    ASSERT_EQ(harness::StartHeadless(kProfileWin600), 1);
    platform::Surface& bb = *GetBackBufferSurface();
    // Freed before drawing; the line below must still draw a full 12-row cell.
    FreeFontBuffer();
    Fill(bb, 0);
    CreditLine(0, 0, kJapaneseLine);
    EXPECT_EQ(NotBlack(bb, 0, 20).bottom, 12);
    EXPECT_STREQ(g_FontBuffer.faceName, "標準ゴシック");
}

TEST(FontList, InitFontListListsTheInstalledFamilies) {
    ASSERT_EQ(harness::StartHeadless(kProfileWin600), 1);  // the display set-up lists them
    ASSERT_GT(g_FontCount, 0);
    ASSERT_LE(g_FontCount, kFontTableSize);
    auto classOf = [](const char* name) {
        for (int i = 0; i < g_FontCount; ++i)
            if (std::strcmp(g_FontTable[i].faceName, name) == 0) return g_FontTable[i].charsetClass;
        return 0;
    };
    // The lookup returns 0 for a family that is missing, so a missing family fails these checks
    // instead of matching.
    EXPECT_EQ(classOf("IPAGothic"), 1);
    EXPECT_EQ(classOf("IPAMincho"), 1);
    EXPECT_EQ(classOf("DejaVu Sans"), 2);
    // Unused slots stay marked -1.
    for (int i = g_FontCount; i < kFontTableSize; ++i) EXPECT_EQ(g_FontTable[i].charsetClass, -1);
}

TEST(FontList, TableKeepsTheFirstTwoHundredFamilies) {
    // Resetting the count makes the table empty again for this test.
    g_FontCount = 0;
    std::vector<std::string> names;
    for (int i = 0; i < 250; ++i) names.push_back("Family " + std::to_string(i));
    int taken = 0;
    for (int i = 0; i < 250; ++i) {
        // The character sets cycle 128, 2, 0, which the checks below map to classes 1, 3 and 2.
        const std::uint8_t charSet = i % 3 == 0 ? 128 : i % 3 == 1 ? 2 : 0;
        // Returns false once the table holds 200 families, which ends the loop.
        if (!CollectFontFace({names[i].c_str(), charSet})) break;
        ++taken;
    }
    EXPECT_EQ(taken, 200);
    EXPECT_EQ(g_FontCount, 200);
    EXPECT_STREQ(g_FontTable[0].faceName, "Family 0");
    EXPECT_STREQ(g_FontTable[199].faceName, "Family 199");
    EXPECT_EQ(g_FontTable[0].charsetClass, 1);
    EXPECT_EQ(g_FontTable[1].charsetClass, 3);
    EXPECT_EQ(g_FontTable[2].charsetClass, 2);
    EXPECT_EQ(g_FontTable[1].charSet, 2);

    // A long name keeps at most 32 bytes and never half a character.
    g_FontCount = 0;
    // The 12 characters take 36 bytes; a 32-byte limit keeps 10 whole characters, 30 bytes, since
    // 11 would need 33.
    CollectFontFace({"ＡＢＣＤＥＦＧＨＩＪＫＬ", 128});  // 12 characters of 3 bytes
    EXPECT_STREQ(g_FontTable[0].faceName, "ＡＢＣＤＥＦＧＨＩＪ");
}

TEST(NumberFormat, FormatsIntoThirtyTwoBytesAndNeverPast) {
    struct Case {
        const char* format;
        int value;
        const char* want;
    };
    // The width is a minimum only: 1000 under %03d keeps four digits, and INT_MIN needs 11
    // characters, the minus sign included.
    const Case cases[] = {{"%09d", 1234, "000001234"},         {"%03d", 999, "999"},
                          {"%03d", 1000, "1000"},              {"%03d", 7, "007"},
                          {"%09d", 999999999, "999999999"},    {"%09d", INT_MIN, "-2147483648"},
                          {"%09d", 0, "000000000"}};
    for (const Case& c : cases) {
        // The count returned leaves out the terminating NUL.
        EXPECT_EQ(FormatNumberString(g_ScoreDigits, c.format, c.value), static_cast<int>(std::strlen(c.want)));
        EXPECT_STREQ(g_ScoreDigits, c.want);
    }

    // A result that does not fit is refused, and nothing past the buffer is written.
    struct {
        char buffer[kScoreDigitsSize];
        char guard[8];
    } b;
    std::memset(&b, '#', sizeof b);
    // Forty digits and a NUL exceed the 32-byte buffer, so the call returns -1 and leaves the
    // buffer empty.
    EXPECT_EQ(FormatNumberString(b.buffer, "%040d", 5), -1);
    EXPECT_STREQ(b.buffer, "");
    EXPECT_EQ(std::string(b.guard, 8), "########");
    EXPECT_EQ(FormatNumberString(b.buffer, "%031d", 5), 31);  // exactly fits with its NUL

    char command[kCommandStringSize];
    EXPECT_EQ(FormatCommandString(command, "play %s from %d notify", "music", 0), 24);
    EXPECT_STREQ(command, "play music from 0 notify");
    // Three hundred characters do not fit the command buffer, so the call returns -1 and leaves an
    // empty string.
    EXPECT_EQ(FormatCommandString(command, "open \"%s\"", std::string(300, 'x').c_str()), -1);
    EXPECT_STREQ(command, "");
}

}  // namespace
