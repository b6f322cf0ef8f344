// Text drawn with real fonts into surfaces of both pixel formats.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/text.h"

namespace {

using platform::COLORREF;
using platform::Surface;

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kNavy = 0x800000;     // 0x00BBGGRR: blue 0x80
constexpr COLORREF kMarker = 0x00C040;   // a green that no text run here produces
// Every byte of a new surface starts as this value, and only the pixel bytes of each row are
// overwritten, so the padding past the right edge keeps it unless something writes there.
constexpr std::uint8_t kPad = 0xAB;

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

// Pixel value of a COLORREF in the surface's format.
std::uint32_t Pack(int bpp, COLORREF c) {
    // A COLORREF keeps red in its low byte. At 16 bpp the pixel is 5-6-5: the top 5 bits of red go
    // to bits 11–15, the top 6 of green to bits 5–10 and the top 5 of blue to bits 0–4. For
    // example, kNavy gives 0x0010 at 16 bpp and 0x000080 at 32 bpp.
    int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
    if (bpp == 16) return static_cast<std::uint32_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
    return static_cast<std::uint32_t>((r << 16) | (g << 8) | b);
}

// A surface filled with `fill`, with `padBytes` of padding at the end of each row.
Surface MakeSurface(int w, int h, int bpp, COLORREF fill, int padBytes = 0) {
    Surface s;
    s.width = w;
    s.height = h;
    s.bitsPerPixel = bpp;
    // Bytes per row are the pixel bytes plus the padding: 50 pixels at 16 bpp with 6 bytes of
    // padding gives 106.
    s.pitch = w * bpp / 8 + padBytes;
    s.pixels.assign(static_cast<std::size_t>(s.pitch) * h, kPad);
    std::uint32_t v = Pack(bpp, fill);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) std::memcpy(&s.pixels[y * s.pitch + x * bpp / 8], &v, bpp / 8);
    return s;
}

std::uint32_t Raw(const Surface& s, int x, int y) {
    // Starting from zero means a 16-bit pixel reads back with its upper bits clear, so it compares
    // equal to what Pack returns.
    std::uint32_t v = 0;
    std::memcpy(&v, &s.pixels[y * s.pitch + x * s.bitsPerPixel / 8], s.bitsPerPixel / 8);
    return v;
}

Rgb At(const Surface& s, int x, int y) {
    std::uint32_t v = Raw(s, x, y);
    if (s.bitsPerPixel == 16) {
        int r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
        // Widens 5 and 6 bits to 8 by repeating the top bits in the low ones: 31 gives 255, and
        // navy's blue of 16 gives 132 rather than 128.
        return {(r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2)};
    }
    return {static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF)};
}

platform::LogFont Font(const char* face, int height) {
    platform::LogFont f;
    f.height = height;
    f.weight = platform::FW_NORMAL;
    std::strncpy(f.faceName, face, sizeof f.faceName - 1);
    return f;
}

platform::TextDC Dc(Surface& s, int font, COLORREF fg, COLORREF bg, int mode) {
    platform::TextDC dc;
    dc.surface = &s;
    dc.font = font;
    dc.textColor = fg;
    dc.bkColor = bg;
    dc.bkMode = mode;
    return dc;
}

// The bounding box of every pixel that differs from `fill`.
struct Box {
    // Starts inverted, so an untouched surface leaves right below left. right and bottom are one
    // past the last changed pixel.
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};
Box Changed(const Surface& s, COLORREF fill) {
    Box b;
    // Compares raw pixel values, so any difference counts as changed, including faint smoothed
    // edges.
    std::uint32_t v = Pack(s.bitsPerPixel, fill);
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            if (Raw(s, x, y) != v) {
                b.left = std::min(b.left, x);
                b.top = std::min(b.top, y);
                b.right = std::max(b.right, x + 1);
                b.bottom = std::max(b.bottom, y + 1);
            }
    return b;
}

class TextFormats : public ::testing::TestWithParam<int> {};
// Runs each TEST_P once with 16 bpp and once with 32 bpp surfaces, with the bpp in the test name.
INSTANTIATE_TEST_SUITE_P(Bpp, TextFormats, ::testing::Values(16, 32), ::testing::PrintToStringParamName());

TEST(TextFonts, RequestedHeightIsTheCellHeightForEveryFace) {
    // The empty face name must also yield a nonzero font whose cell height is the requested one.
    for (const char* face : {"標準ゴシック", "標準明朝", ""}) {
        for (int height : {12, 16, 20}) {
            int font = platform::CreateTextFont(Font(face, height));
            ASSERT_NE(font, 0) << face;
            EXPECT_EQ(platform::TextFontCellHeight(font), height) << face;
            // The glyphs fill the cell: a font much smaller than asked for would also pass above.
            Surface s = MakeSurface(200, 40, 32, kMarker);
            platform::TextDC dc = Dc(s, font, kWhite, kNavy, platform::TRANSPARENT);
            platform::TextOutUtf8(dc, 0, 0, "Hgjy漢");
            Box ink = Changed(s, kMarker);
            // Ink stays inside rows 0 to height-1 and spans at least two thirds of them: 8 rows
            // for a height of 12.
            EXPECT_LE(ink.bottom, height) << face << " " << height;
            EXPECT_GE(ink.bottom - ink.top, height * 2 / 3) << face << " " << height;
        }
    }
    // Opened once: the same request gives the same font.
    EXPECT_EQ(platform::CreateTextFont(Font("標準ゴシック", 12)), platform::CreateTextFont(Font("標準ゴシック", 12)));
    EXPECT_NE(platform::CreateTextFont(Font("標準ゴシック", 12)), platform::CreateTextFont(Font("標準明朝", 12)));
    platform::CloseTextFonts();
}

TEST_P(TextFormats, OpaqueTextIsWhiteInkOnANavyCellAtThePosition) {
    const int bpp = GetParam();
    Surface s = MakeSurface(160, 60, bpp, kMarker);
    int font = platform::CreateTextFont(Font("標準ゴシック", 12));
    platform::TextDC dc = Dc(s, font, kWhite, kNavy, platform::OPAQUE);
    int width = platform::TextOutUtf8(dc, 30, 20, "Score 123");
    int w = 0, h = 0;
    // Measuring must agree with drawing: the same width, and the 12-pixel cell height as the
    // height.
    platform::MeasureTextUtf8(font, "Score 123", &w, &h);
    EXPECT_EQ(width, w);
    EXPECT_EQ(h, 12);
    ASSERT_GT(width, 30);

    // Opaque mode paints the whole cell, so the changed box is exactly the cell: from x 30 to 30 +
    // width and from y 20 to 20 + 12.
    Box cell = Changed(s, kMarker);
    EXPECT_EQ(cell.left, 30);
    EXPECT_EQ(cell.top, 20);
    EXPECT_EQ(cell.right, 30 + width);
    EXPECT_EQ(cell.bottom, 32);

    // Navy is read back through a surface of the same format, so 16 bpp rounding (blue 132) is
    // matched exactly.
    const Rgb navy = At(MakeSurface(1, 1, bpp, kNavy), 0, 0);
    int whitePixels = 0, navyPixels = 0;
    for (int y = 20; y < 32; ++y) {
        for (int x = 30; x < 30 + width; ++x) {
            Rgb p = At(s, x, y);
            // Smoothed edges blend toward navy, so white is accepted a little short of 0xFF, and
            // blue keeps a higher floor since navy already carries blue.
            if (p.r >= 0xC0 && p.g >= 0xC0 && p.b >= 0xE0) ++whitePixels;  // glyph edges are smoothed
            if (p == navy) ++navyPixels;
            // Every cell pixel lies between navy and white: red and green rise together with blue.
            EXPECT_NEAR(p.r, p.g, 8) << x << "," << y;
            EXPECT_GE(p.b, navy.b) << x << "," << y;
        }
    }
    EXPECT_GT(whitePixels, 20);
    // More than half of the 12 × width cell pixels must remain exactly navy.
    EXPECT_GT(navyPixels, width * 12 / 2);
    platform::CloseTextFonts();
}

TEST_P(TextFormats, TransparentTextLeavesTheBackgroundBetweenGlyphs) {
    const int bpp = GetParam();
    Surface s = MakeSurface(160, 40, bpp, kMarker);
    int font = platform::CreateTextFont(Font("標準ゴシック", 12));
    platform::TextDC dc = Dc(s, font, kWhite, kNavy, platform::TRANSPARENT);
    int width = platform::TextOutUtf8(dc, 10, 10, "I I I");
    ASSERT_GT(width, 0);
    // The pixel at 0,0 lies outside the run drawn at 10,10, so it holds the marker colour as this
    // format stores it.
    const Rgb marker = At(s, 0, 0);
    int untouched = 0, ink = 0;
    for (int y = 10; y < 22; ++y) {
        for (int x = 10; x < 10 + width; ++x) {
            Rgb p = At(s, x, y);
            // Much blue with little red would be the navy background colour. The marker has no
            // blue, and white ink has red, so only a painted background trips this.
            EXPECT_FALSE(p.b >= 0x70 && p.r < 0x20) << "navy at " << x << "," << y;
            if (p == marker) ++untouched;
            if (p.r >= 0xC0 && p.b >= 0xC0) ++ink;
        }
    }
    // More than half of the cell keeps the marker, so spaces and the gaps beside glyphs are left
    // as they were.
    EXPECT_GT(untouched, width * 12 / 2);
    EXPECT_GT(ink, 5);
    platform::CloseTextFonts();
}

TEST_P(TextFormats, TextIsClippedToTheSurfaceOnly) {
    const int bpp = GetParam();
    // A 50 × 20 surface with 6 padding bytes per row, to catch writes past the right edge.
    Surface s = MakeSurface(50, 20, bpp, kMarker, 6);
    int font = platform::CreateTextFont(Font("標準ゴシック", 12));
    platform::TextDC dc = Dc(s, font, kWhite, kNavy, platform::OPAQUE);
    const char* text = "WWWWWWWWWW";
    // Overhanging every edge; the row padding past the right edge is never written.
    platform::TextOutUtf8(dc, 30, 14, text);
    platform::TextOutUtf8(dc, -40, -6, text);
    platform::TextOutUtf8(dc, 1000, 1000, text);
    platform::TextOutUtf8(dc, -1000, -1000, text);
    for (int y = 0; y < s.height; ++y)
        for (int i = s.width * bpp / 8; i < s.pitch; ++i) ASSERT_EQ(s.pixels[y * s.pitch + i], kPad);
    // The point 25,10 is below the second run (rows up to 5) and left of the first (from x 30), so
    // it keeps the marker.
    const Rgb marker = At(s, 25, 10);
    EXPECT_NE(At(s, 49, 19), marker);  // bottom right corner covered by the first run
    EXPECT_NE(At(s, 0, 0), marker);    // top left by the second
    // The point 0,19 also lies under neither run, so clipping must not spread ink or background
    // there.
    EXPECT_EQ(At(s, 0, 19), marker);
    platform::CloseTextFonts();
}

// Each character of a Japanese line drawn on its own: with real Japanese glyphs every one has ink
// and distinct characters look different; a face without them draws one and the same box.
std::vector<std::uint32_t> Glyph(int font, const std::string& ch) {
    // Black ground and a black opaque background, so any nonzero pixel is ink.
    Surface s = MakeSurface(16, 12, 32, 0);
    platform::TextDC dc = Dc(s, font, kWhite, 0, platform::OPAQUE);
    platform::TextOutUtf8(dc, 0, 0, ch.c_str());
    std::vector<std::uint32_t> px;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x) px.push_back(Raw(s, x, y));
    return px;
}

TEST(TextFonts, JapaneseFacesHaveRealJapaneseGlyphs) {
    const std::vector<std::string> chars = {"制", "作", "著", "ゲ", "ム", "ー", "開", "発"};
    for (const char* face : {"標準ゴシック", "標準明朝"}) {
        int font = platform::CreateTextFont(Font(face, 12));
        std::vector<std::vector<std::uint32_t>> glyphs;
        for (const std::string& ch : chars) {
            glyphs.push_back(Glyph(font, ch));
            int ink = 0;
            // Counts the nonzero pixels of the 16 × 12 cell.
            for (std::uint32_t p : glyphs.back()) ink += p != 0;
            EXPECT_GE(ink, 6) << face << " " << ch;
        }
        // Every pair of the eight characters must differ, which a face drawing one box for all
        // would fail.
        for (std::size_t i = 0; i < glyphs.size(); ++i)
            for (std::size_t j = i + 1; j < glyphs.size(); ++j)
                EXPECT_NE(glyphs[i], glyphs[j]) << face << " " << chars[i] << " " << chars[j];
    }
    // The check above tells real glyphs from the missing-glyph box.
    int latin = platform::CreateTextFont(Font("", 12));
    EXPECT_EQ(Glyph(latin, "制"), Glyph(latin, "作"));
    // Gothic and mincho are different faces.
    EXPECT_NE(Glyph(platform::CreateTextFont(Font("標準ゴシック", 12)), "永"),
              Glyph(platform::CreateTextFont(Font("標準明朝", 12)), "永"));
    platform::CloseTextFonts();
}

TEST(TextFonts, BoldIsHeavierAndUnknownSurfacesAreLeftAlone) {
    platform::LogFont bold = Font("標準ゴシック", 12);
    bold.weight = platform::FW_BOLD;
    // The ink of one glyph at 12 pixels, counted as nonzero pixels on black.
    auto count = [](int font) {
        int ink = 0;
        for (std::uint32_t p : Glyph(font, "国")) ink += p != 0;
        return ink;
    };
    EXPECT_GT(count(platform::CreateTextFont(bold)), count(platform::CreateTextFont(Font("標準ゴシック", 12))));

    Surface odd = MakeSurface(10, 10, 32, 0);
    // The pixel buffer is unchanged but the format is now one TextOutUtf8 does not draw into, so
    // it returns width 0.
    odd.bitsPerPixel = 24;
    platform::TextDC dc = Dc(odd, 0, kWhite, kNavy, platform::OPAQUE);
    EXPECT_EQ(platform::TextOutUtf8(dc, 0, 0, "A"), 0);
    Surface small = MakeSurface(10, 10, 32, 0);
    // Half the bytes that pitch × height needs; drawing must again return 0.
    small.pixels.resize(small.pixels.size() / 2);  // pixels do not cover pitch x height
    dc.surface = &small;
    EXPECT_EQ(platform::TextOutUtf8(dc, 0, 0, "A"), 0);
    platform::CloseTextFonts();
}

TEST(FontFaces, EnumerationListsInstalledFamiliesWithJapaneseCoverage) {
    // Static so that the captureless visitor lambdas can reach it. It is cleared first because it
    // outlives each run.
    static std::vector<std::pair<std::string, std::uint8_t>> seen;
    seen.clear();
    platform::EnumFontFaces([](const platform::FontFace& f) {
        seen.emplace_back(f.faceName, f.charSet);
        return true;
    });
    auto find = [](const std::string& name) {
        for (const auto& [n, c] : seen)
            if (n == name) return static_cast<int>(c);
        return -1;
    };
    EXPECT_EQ(find("IPAGothic"), platform::SHIFTJIS_CHARSET);
    EXPECT_EQ(find("IPAMincho"), platform::SHIFTJIS_CHARSET);
    EXPECT_EQ(find("DejaVu Sans"), platform::ANSI_CHARSET);
    // Strictly increasing names: the families come sorted, with none listed twice.
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_LT(seen[i - 1].first, seen[i].first);

    // Stops when the visitor says so.
    static int calls = 0;
    // The visitor returns false on its second call, so enumeration stops after two faces, or
    // sooner if fewer are installed.
    platform::EnumFontFaces([](const platform::FontFace&) { return ++calls < 2; });
    EXPECT_EQ(calls, std::min<int>(2, static_cast<int>(seen.size())));
}

}  // namespace
