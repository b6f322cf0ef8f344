// Pictures of every kind a BMP may be load and show their pixels, from memory and from a file, at
// both display depths; whatever its kind, a picture over the pixel limit is refused from its
// headers, before the rest of its file is read; a limit lowered for a test bounds pictures and
// files alike, and the real one cannot be raised; a picture goes from its file onto its surface
// without a decoded copy in between.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/bmp.h"
#include "platform/graphics.h"
#include "platform/system.h"
#include "tests/harness/alloc_count.h"
#include "tests/platform/bmp_fixtures.h"

using namespace platform;
using bmpfix::BmpFile;
using bmpfix::Rgb;
namespace fs = std::filesystem;

namespace {

class BmpFormats : public ::testing::Test {
protected:
    void SetUp() override {
        InitSystem(true);
        dir_ = fixtures::MakeTempDir();
    }
    void TearDown() override {
        SetDesktopBitsPerPixelForTest(0);
        SetMaxPicturePixelsForTest(0);
        fs::remove_all(dir_);
    }
    fs::path dir_;
};

const std::vector<Rgb> kPalette = {{0, 0, 0},     {200, 16, 40},  {16, 200, 99}, {40, 60, 250},
                                   {255, 255, 255}, {128, 64, 32}, {90, 180, 30}, {250, 250, 20}};

// A channel of `n` bits widened to 8 the way SDL widens it: scaled to 255, rounded down.
int Widen(std::uint32_t v, int n) { return static_cast<int>(v * 255 / ((1u << n) - 1)); }

// Green in steps of 8: SDL widens the 6-bit channel in two parts, each rounded on its own.
std::uint32_t Packed565(int x, int y) { return ((x * 9 + 3) & 31) << 11 | ((y * 3 + x) * 8 & 63) << 5 | ((x + y * 7) & 31); }
Rgb Colour565(int x, int y) {
    const std::uint32_t v = Packed565(x, y);
    return {Widen(v >> 11, 5), Widen((v >> 5) & 63, 6), Widen(v & 31, 5)};
}
std::uint32_t Packed555(int x, int y) { return ((x * 9 + 3) & 31) << 10 | ((y * 13 + x) & 31) << 5 | ((x + y * 7) & 31); }
Rgb Colour555(int x, int y) {
    const std::uint32_t v = Packed555(x, y);
    return {Widen(v >> 10, 5), Widen((v >> 5) & 31, 5), Widen(v & 31, 5)};
}
Rgb TrueColour(int x, int y) { return {(x * 37 + y) & 0xFF, (y * 91 + 5) & 0xFF, (x * y * 13 + 7) & 0xFF}; }
std::uint32_t Bgr(int x, int y) {
    const Rgb c = TrueColour(x, y);
    return static_cast<std::uint32_t>(c.b | c.g << 8 | c.r << 16);
}

BmpFile Uncompressed(int infoSize, int w, int h, int bits, std::vector<Rgb> palette,
                     const std::function<std::uint32_t(int, int)>& value) {
    BmpFile f;
    f.infoSize = infoSize;
    f.width = w;
    f.height = h;
    f.bits = bits;
    f.palette = std::move(palette);
    f.data = bmpfix::Rows(w, h, bits, value);
    return f;
}

BmpFile WithFields(BmpFile f, std::vector<std::uint32_t> masks) {
    f.compression = 3;
    f.masks = std::move(masks);
    return f;
}

BmpFile WithTail(BmpFile f, std::size_t bytes) {
    f.data.resize(f.data.size() + bytes, 0xAB);
    return f;
}

BmpFile RunLength(int w, int h, int bits, std::vector<std::uint8_t> codes) {
    BmpFile f;
    f.width = w;
    f.height = h;
    f.bits = bits;
    f.compression = bits == 8 ? 1 : 2;
    f.palette = kPalette;
    f.data = std::move(codes);
    return f;
}

// 6 x 2 at 4 bits: the bottom row a run alternating colours 1 and 2; the top row four pixels
// given one by one (3, 4, 5, 6) and a run of two 7s.
BmpFile Rle4() { return RunLength(6, 2, 4, {6, 0x12, 0, 0, 0, 4, 0x34, 0x56, 2, 0x77, 0, 1}); }
Rgb Rle4Colour(int x, int y) {
    if (y == 1) return kPalette[1 + x % 2];
    return kPalette[x < 4 ? 3 + x : 7];
}

// 8 x 6 at 8 bits, codes from the bottom row up: three 1s; a delta 2 right and 1 up, two 2s; an
// end of line; 3, 4, 5 given one by one (padded to a word); an end of line; a delta 1 right and 2
// up, one 6; the end of the picture. Pixels no code reaches are colour 0.
BmpFile Rle8Escapes() {
    return RunLength(8, 6, 8, {3, 1, 0, 2, 2, 1, 2, 2, 0, 0, 0, 3, 3, 4, 5, 0, 0, 0, 0, 2, 1, 2, 1, 6, 0, 1});
}
Rgb Rle8EscapesColour(int x, int y) {
    const int row = 5 - y;  // from the bottom
    if (row == 0 && x < 3) return kPalette[1];
    if (row == 1 && (x == 5 || x == 6)) return kPalette[2];
    if (row == 2 && x < 3) return kPalette[3 + x];
    if (row == 5 && x == 1) return kPalette[6];
    return kPalette[0];
}

// 360 x 480 at 8 bits, mostly blank: three bars of ten rows, from x 40 to 319, in colours 1, 2 and
// 3 (top to bottom), reached with delta escapes over the blank rows and, between the upper two
// bars, with end-of-line escapes on blank rows as well; nothing after the top bar but the end.
constexpr int kBarTop[3] = {100, 240, 380};
std::vector<std::uint8_t> BlankRowsCodes() {
    std::vector<std::uint8_t> c;
    int row = 0;  // from the bottom, where the codes start at x 0
    for (int bar = 2; bar >= 0; --bar) {
        const int first = 479 - (kBarTop[bar] + 9);  // the bar's bottom row, counted from the bottom
        if (bar == 0) {
            for (int i = 0; i < 10; ++i, ++row) c.insert(c.end(), {0, 0});  // blank rows, one code each
        }
        while (first - row > 255) {
            c.insert(c.end(), {0, 2, 0, 255});
            row += 255;
        }
        c.insert(c.end(), {0, 2, 40, static_cast<std::uint8_t>(first - row)});
        row = first;
        for (int i = 0; i < 10; ++i, ++row) {
            if (i > 0) c.insert(c.end(), {0, 2, 40, 0});
            const auto colour = static_cast<std::uint8_t>(bar + 1);
            c.insert(c.end(), {255, colour, 25, colour, 0, 0});  // 280 pixels, then the end of the row
        }
    }
    c.insert(c.end(), {0, 1});
    return c;
}
Rgb BlankRowsColour(int x, int y) {
    for (int bar = 0; bar < 3; ++bar)
        if (y >= kBarTop[bar] && y < kBarTop[bar] + 10 && x >= 40 && x < 320) return kPalette[bar + 1];
    return kPalette[0];
}

struct Case {
    const char* what;
    BmpFile file;
    std::function<Rgb(int, int)> colour;
};

std::vector<Case> ValidPictures() {
    auto index = [](int modulo) {
        return [modulo](int x, int y) { return static_cast<std::uint32_t>((x * 3 + y) % modulo); };
    };
    auto colourOf = [](int modulo) { return [modulo](int x, int y) { return kPalette[(x * 3 + y) % modulo]; }; };
    const std::vector<Rgb> two = {kPalette[1], kPalette[2]};
    const std::vector<Rgb> four(kPalette.begin(), kPalette.begin() + 4);
    auto twoColours = [two](int x, int y) { return two[(x * 3 + y) % 2]; };
    auto withJunkAlpha = [](int x, int y) { return Bgr(x, y) | 0x80000000u; };
    auto rgbx = [](int x, int y) {
        const Rgb c = TrueColour(x, y);
        return static_cast<std::uint32_t>(c.r | c.g << 8 | c.b << 16);
    };
    return {
        // Odd widths, so that rows carry padding.
        {"1-bit palette", Uncompressed(40, 9, 3, 1, two, index(2)), twoColours},
        {"2-bit palette", Uncompressed(40, 5, 3, 2, four, index(4)), colourOf(4)},
        {"4-bit palette", Uncompressed(40, 7, 3, 4, kPalette, index(8)), colourOf(8)},
        {"8-bit palette", Uncompressed(40, 7, 5, 8, kPalette, index(8)), colourOf(8)},
        {"16-bit 5-5-5", Uncompressed(40, 3, 2, 16, {}, Packed555), Colour555},
        {"16-bit bit fields 5-6-5", WithFields(Uncompressed(40, 3, 2, 16, {}, Packed565), {0xF800, 0x07E0, 0x001F}),
         Colour565},
        {"24-bit", Uncompressed(40, 7, 5, 24, {}, Bgr), TrueColour},
        {"32-bit, the fourth byte ignored", Uncompressed(40, 3, 2, 32, {}, withJunkAlpha), TrueColour},
        {"32-bit bit fields, red lowest", WithFields(Uncompressed(40, 3, 2, 32, {}, rgbx), {0xFF, 0xFF00, 0xFF0000}),
         TrueColour},
        {"V4 header, 24-bit", Uncompressed(108, 5, 3, 24, {}, Bgr), TrueColour},
        {"V4 header, 8-bit palette", Uncompressed(108, 5, 3, 8, kPalette, index(8)), colourOf(8)},
        {"V5 header, 16-bit bit fields", WithFields(Uncompressed(124, 3, 2, 16, {}, Packed565), {0xF800, 0x07E0, 0x001F}),
         Colour565},
        {"V5 header, 32-bit", Uncompressed(124, 3, 2, 32, {}, Bgr), TrueColour},
        {"rows top to bottom, 24-bit", Uncompressed(40, 5, -3, 24, {}, Bgr), TrueColour},
        {"rows top to bottom, 32-bit", Uncompressed(40, 5, -3, 32, {}, Bgr), TrueColour},
        {"rows top to bottom, 8-bit palette", Uncompressed(40, 5, -3, 8, kPalette, index(8)), colourOf(8)},
        {"core header, 24-bit", Uncompressed(12, 5, 3, 24, {}, Bgr), TrueColour},
        // The whole file shorter than the bytes the check reads, and longer than its rows.
        {"core header, 24-bit 2 x 2 and bytes after its rows", WithTail(Uncompressed(12, 2, 2, 24, {}, Bgr), 3),
         TrueColour},
        {"core header, 8-bit palette of 3-byte colours", Uncompressed(12, 5, 3, 8, kPalette, index(8)), colourOf(8)},
        {"OS/2 2.x header, 8-bit palette", Uncompressed(64, 5, 3, 8, kPalette, index(8)), colourOf(8)},
        {"OS/2 2.x header, 24-bit", Uncompressed(64, 5, 3, 24, {}, Bgr), TrueColour},
        {"RLE4", Rle4(), Rle4Colour},
        {"RLE8 with delta, end-of-line and end-of-picture escapes", Rle8Escapes(), Rle8EscapesColour},
        // Run-length codes are not checked against the palette: colours 5 and 6 of four are black.
        {"RLE8 with indices past its palette",
         [&] {
             BmpFile f = RunLength(4, 1, 8, {1, 1, 1, 5, 1, 3, 1, 6, 0, 1});
             f.palette = four;
             return f;
         }(),
         [](int x, int) { return x % 2 == 0 ? kPalette[1 + x] : Rgb{0, 0, 0}; }},
        {"360 x 480 RLE8, delta escapes over blank rows", RunLength(360, 480, 8, BlankRowsCodes()), BlankRowsColour},
    };
}

// Every pixel of `s` against the case's colours, on the surface's own pixel values.
void ExpectPixels(const Surface* s, const Case& c) {
    const int h = c.file.height < 0 ? -c.file.height : c.file.height;
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->width, c.file.width);
    ASSERT_EQ(s->height, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < c.file.width; ++x) {
            const Rgb want = c.colour(x, y);
            ASSERT_EQ(ReadPixel(s, x, y), PixelFromRgb(s, want.r, want.g, want.b)) << "at " << x << "," << y;
        }
}

TEST_F(BmpFormats, ValidPicturesOfEveryKindLoadWithTheirPixels) {
    for (const Case& c : ValidPictures()) {
        SCOPED_TRACE(c.what);
        const std::vector<std::uint8_t> bytes = bmpfix::Encode(c.file);
        ASSERT_TRUE(CheckBmpHeader(bytes.data(), bytes.size()));
        const fs::path file = dir_ / "P.BMP";
        fixtures::WriteFile(file, bytes);
        for (int bits : {32, 16}) {
            SCOPED_TRACE(bits);
            SetDesktopBitsPerPixelForTest(bits);
            Surface* fromMemory = LoadBitmapMemorySurface(bytes.data(), bytes.size(), false);
            ExpectPixels(fromMemory, c);
            Surface* fromFile = LoadBitmapFileSurface(file, false);
            ExpectPixels(fromFile, c);
            ReleaseSurface(fromMemory);
            ReleaseSurface(fromFile);
        }
        Bitmap bmp;
        ASSERT_TRUE(LoadBitmapMemory(bytes.data(), bytes.size(), &bmp));
        const Rgb last = c.colour(bmp.width - 1, bmp.height - 1);
        EXPECT_EQ(bmp.pixels.back(), static_cast<std::uint32_t>(last.r << 16 | last.g << 8 | last.b));
    }
    // The blank rows picture has more than 256 pixels for each byte of its file.
    EXPECT_GT(360u * 480u / bmpfix::Encode(ValidPictures().back().file).size(), 256u);
}

// The headers of a w x h picture of the given kind, and the size of a file holding all its rows.
struct Header {
    std::vector<std::uint8_t> head;
    std::uint64_t fileSize;
};
Header HeaderOf(int infoSize, int w, int h, int bits, int compression) {
    BmpFile f;
    f.infoSize = infoSize;
    f.width = w;
    f.height = h;
    f.bits = bits;
    f.compression = compression;
    if (bits <= 8) f.palette.assign(std::size_t{1} << bits, Rgb{9, 9, 9});
    if (compression == 3) f.masks = {0xF800, 0x07E0, 0x001F};
    std::vector<std::uint8_t> head = bmpfix::Encode(f);
    const int rows = h < 0 ? -h : h;
    const std::uint64_t body = compression == 1 || compression == 2
                                   ? 2
                                   : (static_cast<std::uint64_t>(w) * bits + 31) / 32 * 4 * static_cast<std::uint64_t>(rows);
    return {head, head.size() + body};
}

TEST_F(BmpFormats, EveryKindOfPictureIsBoundedByItsPixels) {
    struct Kind {
        const char* what;
        int infoSize, bits, compression;
    };
    const Kind kinds[] = {
        {"1-bit", 40, 1, 0},        {"4-bit", 40, 4, 0},         {"8-bit", 40, 8, 0},
        {"16-bit", 40, 16, 0},      {"16-bit bit fields", 40, 16, 3}, {"24-bit", 40, 24, 0},
        {"32-bit", 40, 32, 0},      {"RLE8", 40, 8, 1},          {"RLE4", 40, 4, 2},
        {"core header, 24-bit", 12, 24, 0}, {"OS/2 2.x header, RLE8", 64, 8, 1}, {"V5 header, 32-bit", 124, 32, 0},
    };
    // At the limit, in many shapes; a row or a column more is too much.
    struct Shape {
        int w, h;
        bool accepted;
    };
    const Shape shapes[] = {{2048, 2048, true},  {2048, -2048, true}, {16384, 256, true}, {256, 16384, true},
                            {2048, 2049, false}, {2049, -2048, false}, {16384, 257, false}, {16385, 1, false},
                            {16384, 16384, false}};
    for (const Kind& k : kinds) {
        for (const Shape& s : shapes) {
            if (k.infoSize == 12 && s.h < 0) continue;  // a core header has no top-down rows
            SCOPED_TRACE(std::string(k.what) + " " + std::to_string(s.w) + " x " + std::to_string(s.h));
            const Header h = HeaderOf(k.infoSize, s.w, s.h, k.bits, k.compression);
            EXPECT_EQ(BmpBytesNeeded(h.head.data(), h.head.size(), h.fileSize) != 0, s.accepted);
            // Never because the file is too short: one byte less is refused for uncompressed rows.
            if (s.accepted && k.compression != 1 && k.compression != 2) {
                EXPECT_EQ(BmpBytesNeeded(h.head.data(), h.head.size(), h.fileSize - 4), 0u);
            }
        }
    }
    // A run-length picture at the limit loads from a few bytes; one row more does not.
    for (auto [h, loads] : {std::pair{2048, true}, std::pair{2049, false}}) {
        SCOPED_TRACE(h);
        BmpFile f = RunLength(2048, h, 8, {1, 3, 0, 1});
        const std::vector<std::uint8_t> bytes = bmpfix::Encode(f);
        Surface* s = LoadBitmapMemorySurface(bytes.data(), bytes.size(), false);
        EXPECT_EQ(s != nullptr, loads);
        if (s) {
            EXPECT_EQ(ReadPixel(s, 0, h - 1), PixelFromRgb(s, kPalette[3].r, kPalette[3].g, kPalette[3].b));
            EXPECT_EQ(ReadPixel(s, 1, h - 1), 0u);
            ReleaseSurface(s);
        }
    }
}

TEST_F(BmpFormats, ALoweredLimitBoundsPixelsAndFilesLikeTheRealOneWhichIsNeverRaised) {
    // The limit asked for, and the one in force.
    const std::pair<std::uint64_t, std::uint64_t> limits[] = {
        {512 * 512, 512 * 512}, {4 * kMaxPicturePixels, kMaxPicturePixels}, {0, kMaxPicturePixels}};
    for (auto [asked, limit] : limits) {
        SCOPED_TRACE(asked);
        SetMaxPicturePixelsForTest(asked);
        const int rows = static_cast<int>(limit / kMaxSurfaceSide);
        for (auto [h, accepted] : {std::pair{rows, true}, std::pair{rows + 1, false}}) {
            const Header at = HeaderOf(40, kMaxSurfaceSide, h, 24, 0);
            EXPECT_EQ(BmpBytesNeeded(at.head.data(), at.head.size(), at.fileSize) != 0, accepted) << h << " rows";
        }
        // A run-length file is read whole, up to 4 bytes for each pixel of the limit and 64 KB.
        const Header rle = HeaderOf(40, 1, 1, 8, 1);
        EXPECT_NE(BmpBytesNeeded(rle.head.data(), rle.head.size(), 4 * limit + 65536), 0u);
        EXPECT_EQ(BmpBytesNeeded(rle.head.data(), rle.head.size(), 4 * limit + 65537), 0u);
    }
}

TEST_F(BmpFormats, AFileOverTheLimitIsRefusedFromItsHeadersAlone) {
    // 1-bit pictures with every row there, so their headers are honest: 32 MB, and one a row over
    // the limit. Neither is read beyond its headers.
    struct Big {
        int w, h;
    };
    for (const Big b : {Big{16384, 16384}, Big{2048, 2049}}) {
        SCOPED_TRACE(std::to_string(b.w) + " x " + std::to_string(b.h));
        const fs::path file = dir_ / "BIG.BMP";
        bmpfix::WriteSparseOneBit(file, b.w, b.h);
        const long long before = bmpfix::BytesRead();
        ASSERT_GE(before, 0);
        EXPECT_EQ(LoadBitmapFileSurface(file, false), nullptr);
        Bitmap bmp;
        EXPECT_FALSE(LoadBitmapFile(file, &bmp));
        EXPECT_LT(bmpfix::BytesRead() - before, 64 * 1024);
    }
    // The same at the limit is read and loads.
    const fs::path file = dir_ / "LIMIT.BMP";
    bmpfix::WriteSparseOneBit(file, 2048, 2048);
    Surface* s = LoadBitmapFileSurface(file, false);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->width * s->height, 2048 * 2048);
    ReleaseSurface(s);
}

TEST_F(BmpFormats, APictureGoesFromItsFileOntoItsSurfaceWithNothingInBetween) {
    // A 24-bit picture, as every picture of the game is. After the first load the file's buffer
    // has its room; loading it again makes the surface and nothing else: no decoded copy, no
    // fresh buffer for the file.
    const fs::path file = dir_ / "P.BMP";
    fixtures::WriteFile(file, bmpfix::Encode(Uncompressed(40, 480, 480, 24, {}, Bgr)));
    Surface* first = LoadBitmapFileSurface(file, false);
    ASSERT_NE(first, nullptr);
    alloc_count::CountThisThread();
    const long before = alloc_count::Count();
    Surface* again = LoadBitmapFileSurface(file, false);
    const long allocations = alloc_count::Count() - before;
    ASSERT_NE(again, nullptr);
    EXPECT_LE(allocations, 3) << "the surface's record, its pixels, and room in the list of surfaces";
    EXPECT_TRUE(again->pixels == first->pixels);
    ReleaseSurface(first);
    ReleaseSurface(again);
}

}  // namespace
