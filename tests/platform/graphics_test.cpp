// Surfaces and copies: rectangles outside a surface are refused, keyed copies, fills, losses and
// the failure hooks; pixel formats; BMP decoding and its conversion to 16 bits; the headless
// presenter.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/bmp.h"
#include "platform/graphics.h"
#include "platform/present.h"
#include "platform/system.h"
#include "tests/engine/objects_fixtures.h"

using namespace platform;
using fixtures::Rgb;
namespace fs = std::filesystem;

namespace {

// Fixture for every test below; each test starts at a 32-bit desktop because several tests switch
// the depth to 16 and would otherwise leave it there for the next one.
class Graphics : public ::testing::Test {
protected:
    void SetUp() override {
        InitSystem(true);
        SetDesktopBitsPerPixelForTest(32);
    }
};

TEST_F(Graphics, CopiesOutsideEitherSurfaceAreRefused) {
    Surface* src = CreateSurface(10, 10, false);
    Surface* dst = CreateSurface(20, 20, false);
    FillRect(src, GfxRect{0, 0, 10, 10}, 0x00AA00);
    struct Case {
        const char* what;
        int x, y;
        GfxRect r;
        GfxResult result;
    };
    // Each refused case must leave the destination untouched, so a copy with any edge outside
    // either surface is rejected as a whole rather than clipped.
    const Case cases[] = {
        {"inside", 5, 5, {0, 0, 10, 10}, kGfxOk},
        {"empty", 5, 5, {3, 3, 3, 8}, kGfxOk},
        {"source right of the picture", 0, 0, {5, 0, 15, 10}, kGfxInvalidRect},
        {"source left of it", 0, 0, {-1, 0, 4, 10}, kGfxInvalidRect},
        {"source below it", 0, 0, {0, 8, 10, 11}, kGfxInvalidRect},
        {"inverted source", 0, 0, {6, 0, 4, 10}, kGfxInvalidRect},
        {"destination past the right", 15, 0, {0, 0, 10, 10}, kGfxInvalidRect},
        {"destination above", 0, -1, {0, 0, 10, 10}, kGfxInvalidRect},
        {"destination far away", 0x7FFFFFF0, 0, {0, 0, 10, 10}, kGfxInvalidRect},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The destination is cleared to 0 before each case and the source holds a non-zero colour,
        // so the count of changed pixels is exactly the area this one copy wrote.
        FillRect(dst, GfxRect{0, 0, 20, 20}, 0);
        EXPECT_EQ(FastCopy(dst, c.x, c.y, src, c.r, false), c.result);
        int changed = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) changed += ReadPixel(dst, x, y) != 0;
        // For "inside" that is 10 x 10 = 100 pixels; the empty case is 0 x 5, so it succeeds yet
        // changes nothing.
        int want = c.result == kGfxOk ? (c.r.right - c.r.left) * (c.r.bottom - c.r.top) : 0;
        EXPECT_EQ(changed, want);
    }
    // A fill one column past the right edge is refused entirely: pixel (0, 0) keeps its 0, so
    // nothing is partly filled.
    EXPECT_EQ(FillRect(dst, GfxRect{0, 0, 21, 20}, 1), kGfxInvalidRect);
    EXPECT_EQ(ReadPixel(dst, 0, 0), 0u);
    ReleaseSurface(src);
    ReleaseSurface(dst);
}

// Source pixel 0 is plain, pixel 1 is the key and pixel 2 is left at the new surface's black,
// which is not the key and so is copied.
TEST_F(Graphics, KeyedCopySkipsTheKeyAndFormatsMustMatch) {
    Surface* src = CreateSurface(3, 1, false);
    Surface* dst = CreateSurface(3, 1, false);
    WritePixel(src, 0, 0, 0x010203);
    WritePixel(src, 1, 0, 0x0000FF);
    SetSourceColorKey(src, 0x0000FF);
    FillRect(dst, GfxRect{0, 0, 3, 1}, 0x777777);
    EXPECT_EQ(FastCopy(dst, 0, 0, src, GfxRect{0, 0, 3, 1}, true), kGfxOk);
    EXPECT_EQ(ReadPixel(dst, 0, 0), 0x010203u);
    EXPECT_EQ(ReadPixel(dst, 1, 0), 0x777777u);
    EXPECT_EQ(ReadPixel(dst, 2, 0), 0u);
    EXPECT_EQ(FastCopy(dst, 0, 0, src, GfxRect{0, 0, 3, 1}, false), kGfxOk);
    EXPECT_EQ(ReadPixel(dst, 1, 0), 0x0000FFu);

    // Surfaces made after the depth change are 16-bit, with a pitch of 3 pixels x 2 bytes = 6;
    // copying the 32-bit source into one fails instead of converting.
    SetDesktopBitsPerPixelForTest(16);
    Surface* s16 = CreateSurface(3, 1, false);
    EXPECT_EQ(s16->bitsPerPixel, 16);
    EXPECT_EQ(s16->pitch, 6);
    EXPECT_EQ(FastCopy(s16, 0, 0, src, GfxRect{0, 0, 3, 1}, false), kGfxFailed);
    ReleaseSurface(src);
    ReleaseSurface(dst);
    ReleaseSurface(s16);
}

// Pixels of a few values, with runs of the key long and short, so that the copy's blocks meet
// every mix of keyed and plain pixels; the last row holds no key.
std::uint32_t Pattern(int x, int y, std::uint32_t key) {
    // The row is cut into blocks of 11 columns whose run type shifts by one each row: type 0
    // blocks are wholly key, type 2 blocks hold scattered single keyed pixels; for example (0, 0)
    // is key and (11, 0) is plain. Rows from 6 down hold no key.
    const int run = (x / 11 + y) % 4;
    if (y < 6 && (run == 0 || (run == 2 && (x * 7 + y) % 3 == 0))) return key;
    // Plain pixels vary with position, so a pixel copied to the wrong place shows up as a
    // mismatch.
    return 0x00102030u + static_cast<std::uint32_t>(x * 977 + y * 131);
}

TEST_F(Graphics, KeyedCopiesAndFillsMatchPixelByPixelAtBothDepths) {
    for (int bits : {16, 32}) {
        SCOPED_TRACE(bits);
        SetDesktopBitsPerPixelForTest(bits);
        // The key at each depth is a value the pattern uses only where it places it deliberately.
        const std::uint32_t key = bits == 16 ? 0xF81Fu : 0x00FF00FFu;
        Surface* src = CreateSurface(90, 7, false);
        Surface* dst = CreateSurface(100, 9, false);
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 90; ++x) WritePixel(src, x, y, Pattern(x, y, key));
        SetSourceColorKey(src, key);
        // Widths around the copy's block sizes, at odd offsets on both sides; unscanned, then
        // scanned as a loaded picture is, so that the copy keeps to the rows' stretches.
        for (bool scanned : {false, true}) {
            // Scanning builds the source's key spans; the assert confirms the unscanned pass
            // really runs without them.
            if (scanned) CheckKeyFree(src);
            ASSERT_EQ(src->keySpansReady, scanned);
            for (int w : {1, 7, 8, 9, 15, 16, 17, 31, 33, 90}) {
                for (int left : {0, 3, 12, 40}) {
                    if (left + w > 90) continue;
                    // The destination offset is 5 when left is a multiple of 4 and 2 for left 3,
                    // so source and destination start at differing alignments.
                    const int x = 5 - left % 4;
                    // left 0 and 12 give top 0, left 3 and 40 give top 1; the source runs from top
                    // to row 7, so its height is 7 or 6.
                    const int top = left / 3 % 2;  // from the first row or from the second
                    FillRect(dst, GfxRect{0, 0, 100, 9}, 0x5A5A);
                    ASSERT_EQ(FastCopy(dst, x, 1, src, GfxRect{left, top, left + w, 7}, true), kGfxOk);
                    for (int yy = 0; yy < 9; ++yy)
                        for (int xx = 0; xx < 100; ++xx) {
                            // The copy lands at destination row 1, so it covers rows 1 up to 8 -
                            // top; every pixel outside is treated as key and must keep the 0x5A5A
                            // background.
                            const bool inside = xx >= x && xx < x + w && yy >= 1 && yy < 8 - top;
                            const std::uint32_t s = inside ? ReadPixel(src, xx - x + left, yy - 1 + top) : key;
                            const std::uint32_t want = s == key ? 0x5A5Au : s;
                            ASSERT_EQ(ReadPixel(dst, xx, yy), want)
                                << "w " << w << " left " << left << " at " << xx << "," << yy;
                        }
                }
            }
        }
        // Fills: black, a colour whose bytes repeat, and others (above 16 bits the value is cut).
        for (std::uint32_t value : {0x0u, 0xFFFFFFFFu, 0x12345678u, 0x0000ABCDu}) {
            // The background 0x0101 differs from every fill value, so any pixel written outside
            // the fill rectangle is caught.
            FillRect(dst, GfxRect{0, 0, 100, 9}, 0x0101);
            ASSERT_EQ(FillRect(dst, GfxRect{3, 2, 70, 6}, value), kGfxOk);
            // At 16 bits only the low half is stored, for example 0x12345678 becomes 0x5678 and
            // 0xFFFFFFFF becomes 0xFFFF; at 32 bits the whole value, top byte included, is kept.
            const std::uint32_t want = bits == 16 ? value & 0xFFFF : value;
            for (int yy = 0; yy < 9; ++yy)
                for (int xx = 0; xx < 100; ++xx) {
                    const bool inside = xx >= 3 && xx < 70 && yy >= 2 && yy < 6;
                    ASSERT_EQ(ReadPixel(dst, xx, yy), inside ? want : 0x0101u) << value << " at " << xx << "," << yy;
                }
        }
        ReleaseSurface(src);
        ReleaseSurface(dst);
    }
}

TEST_F(Graphics, ScannedPicturesForgetTheScanWhenWrittenTo) {
    Surface* pic = CreateSurface(4, 1, false);
    Surface* dst = CreateSurface(4, 1, false);
    FillRect(pic, GfxRect{0, 0, 4, 1}, 0x202020);
    CheckKeyFree(pic);
    // With no source key set, the scan cannot find the picture key-free.
    EXPECT_FALSE(pic->keyFree);  // no key yet
    SetSourceColorKey(pic, 0);
    CheckKeyFree(pic);
    EXPECT_TRUE(pic->keyFree);
    // Writing a key-coloured pixel clears keyFree at once, without waiting for a new scan.
    WritePixel(pic, 3, 0, 0);
    EXPECT_FALSE(pic->keyFree);
    CheckKeyFree(pic);
    EXPECT_FALSE(pic->keyFree);  // a keyed pixel is there now

    // Every way of writing into a scanned picture forgets the scan: a key-coloured pixel written
    // into a key-free picture stays transparent, and a drawn pixel written into a long keyed gap
    // (which no stretch of its row covers) shows.
    ReleaseSurface(pic);
    ReleaseSurface(dst);
    // Each writer below changes pixel 1 of a 12-pixel row, given the value for that round.
    pic = CreateSurface(12, 1, false);
    dst = CreateSurface(12, 1, false);
    Surface* other = CreateSurface(12, 1, false);
    struct Writer {
        const char* what;
        void (*write)(Surface* pic, Surface* other, std::uint32_t value);
    };
    const Writer writers[] = {
        {"pixel", [](Surface* p, Surface*, std::uint32_t v) { WritePixel(p, 1, 0, v); }},
        {"fill", [](Surface* p, Surface*, std::uint32_t v) { FillRect(p, GfxRect{1, 0, 2, 1}, v); }},
        {"copy into it",
         [](Surface* p, Surface* o, std::uint32_t) { FastCopy(p, 1, 0, o, GfxRect{0, 0, 1, 1}, false); }},
        {"lock", [](Surface* p, Surface*, std::uint32_t v) {
             LockSurface(p);
             // Byte offset 4 is pixel 1, since the fixture's depth is 32 bits.
             std::memcpy(p->pixels.data() + 4, &v, 4);
             UnlockSurface(p);
         }},
        {"new key", [](Surface* p, Surface*, std::uint32_t) { SetSourceColorKey(p, 0x202020); }},
        {"loss", [](Surface* p, Surface*, std::uint32_t v) {
             // Every surface is marked lost, so this one must be restored before the fill and the
             // write can take effect.
             MarkAllSurfacesLost();
             RestoreSurface(p);
             FillRect(p, GfxRect{0, 0, 12, 1}, 0x303030);
             WritePixel(p, 1, 0, v);
         }},
    };
    // Key-free round: the row is all 0x202020 and writing the key 0 at pixel 1 must become
    // transparent. Keyed-gap round: pixels 1 to 9 are the key 0, and 0x404040 written into that
    // gap must show.
    for (bool keyFree : {true, false}) {
        const std::uint32_t value = keyFree ? 0 : 0x404040;
        for (const Writer& w : writers) {
            SCOPED_TRACE(std::string(w.what) + (keyFree ? " into a key-free picture" : " into a keyed gap"));
            // The loss writer of the previous round left every surface lost, so the helper
            // surfaces are restored before use.
            RestoreSurface(other);  // after the loss
            // The key is reset to 0 each round because the "new key" writer changes it.
            SetSourceColorKey(pic, 0);
            FillRect(pic, GfxRect{0, 0, 12, 1}, 0x202020);
            if (!keyFree) FillRect(pic, GfxRect{1, 0, 10, 1}, 0);
            FillRect(other, GfxRect{0, 0, 12, 1}, value);
            CheckKeyFree(pic);
            ASSERT_EQ(pic->keyFree, keyFree);
            w.write(pic, other, value);
            // Whatever the write, both the key-free flag and the spans must be dropped, or the
            // keyed copy below would use a stale scan.
            EXPECT_FALSE(pic->keyFree);
            EXPECT_FALSE(pic->keySpansReady);
            RestoreSurface(dst);  // after the loss
            FillRect(dst, GfxRect{0, 0, 12, 1}, 0x777777);
            ASSERT_EQ(FastCopy(dst, 0, 0, pic, GfxRect{0, 0, 12, 1}, true), kGfxOk);
            for (int x = 0; x < 12; ++x) {
                const std::uint32_t p = ReadPixel(pic, x, 0);
                // The expectation is built from the picture's current pixels and current key, so
                // it holds for every writer, "new key" included.
                EXPECT_EQ(ReadPixel(dst, x, 0), p == pic->colorKey ? 0x777777u : p) << "at " << x;
            }
        }
    }
    ReleaseSurface(pic);
    ReleaseSurface(dst);
    ReleaseSurface(other);
}

TEST_F(Graphics, LossClearsPixelsUntilRestored) {
    Surface* a = CreateSurface(4, 4, false);
    Surface* b = CreateSurface(4, 4, false);
    FillRect(a, GfxRect{0, 0, 4, 4}, 0x123456);
    MarkAllSurfacesLost();
    EXPECT_TRUE(IsSurfaceLost(a));
    // A lost surface reads as black although it was filled.
    EXPECT_EQ(ReadPixel(a, 2, 2), 0u);
    EXPECT_EQ(FastCopy(b, 0, 0, a, GfxRect{0, 0, 4, 4}, false), kGfxSurfaceLost);
    EXPECT_EQ(FillRect(a, GfxRect{0, 0, 4, 4}, 1), kGfxSurfaceLost);
    EXPECT_EQ(LockSurface(a), kGfxSurfaceLost);
    EXPECT_EQ(RestoreSurface(a), kGfxOk);
    // b was never touched but is lost too, because the marking reaches every surface.
    EXPECT_EQ(RestoreSurface(b), kGfxOk);
    EXPECT_EQ(FastCopy(b, 0, 0, a, GfxRect{0, 0, 4, 4}, false), kGfxOk);
    ReleaseSurface(a);
    ReleaseSurface(b);
    // No surface made in this test survives its release.
    EXPECT_EQ(LiveSurfaceCount(), 0);
}

// A new surface is black even where a released picture left its pixels, at every size and depth.
TEST_F(Graphics, NewSurfacesAreBlackOnMemoryAPictureUsed) {
    // Each rectangle's right and bottom give the width and height.
    const GfxRect sizes[] = {{0, 0, 1, 1}, {0, 0, 64, 64}, {0, 0, 450, 480}};
    for (int depth : {32, 16}) {
        SetDesktopBitsPerPixelForTest(depth);
        for (const GfxRect& r : sizes) {
            Surface* pic = CreatePictureSurface(r.right, r.bottom, false);
            ASSERT_NE(pic, nullptr);
            ASSERT_EQ(FillRect(pic, r, 0xFFFFFFFFu), kGfxOk);
            ReleaseSurface(pic);
            Surface* s = CreateSurface(r.right, r.bottom, false);
            ASSERT_NE(s, nullptr);
            // The buffer is exactly width x height x bytes per pixel with no row padding, for
            // example 450 x 480 x 2 = 432000 bytes at 16 bits.
            ASSERT_EQ(s->pixels.size(), static_cast<std::size_t>(r.right) * r.bottom * depth / 8);
            std::size_t lit = 0;
            // Every byte is counted, so any leftover byte of the all-ones picture fails the test.
            for (std::uint8_t b : s->pixels) lit += b != 0;
            EXPECT_EQ(lit, 0u) << depth << " bits, " << r.right << "x" << r.bottom;
            ReleaseSurface(s);
        }
    }
}

// Making a black surface writes none of its pixels: its pages are first touched when drawn on (or
// read). 16 MB are 4096 pages; the margin leaves room for whatever the allocator itself touches.
TEST_F(Graphics, ABlackSurfaceTouchesItsPagesOnlyWhenDrawnOn) {
    // Minor faults count pages touched for the first time, which shows whether making the surface
    // wrote its memory.
    auto minorFaults = [] {
        rusage use{};
        getrusage(RUSAGE_SELF, &use);
        return use.ru_minflt;
    };
    const long before = minorFaults();
    // 2048 x 2048 x 4 bytes is 16 MB, the 4096 pages of the comment above; the limit of 1024
    // faults is a quarter of them.
    Surface* s = CreateSurface(2048, 2048, false);
    const long made = minorFaults();
    ASSERT_NE(s, nullptr);
    EXPECT_LT(made - before, 1024);
    // Reading the last pixel touches its page, and it still reads black.
    EXPECT_EQ(ReadPixel(s, 2047, 2047), 0u);
    ReleaseSurface(s);
}

TEST_F(Graphics, FailureHooksSkipThenFail) {
    // Arguments 1 and 2 let one creation pass, fail the next two, then let the fourth succeed.
    FailGfxOp(GfxOp::CreateSurface, 1, 2);
    Surface* ok = CreateSurface(1, 1, false);
    EXPECT_NE(ok, nullptr);
    EXPECT_EQ(CreateSurface(1, 1, false), nullptr);
    EXPECT_EQ(CreateSurface(1, 1, false), nullptr);
    Surface* again = CreateSurface(1, 1, false);
    EXPECT_NE(again, nullptr);
    FailGfxOp(GfxOp::Lock);
    // Given only the operation, the hook fails just the next lock; the one after succeeds.
    EXPECT_EQ(LockSurface(ok), kGfxFailed);
    EXPECT_EQ(LockSurface(ok), kGfxOk);
    UnlockSurface(ok);
    FailGfxOp(GfxOp::Lock);
    // Clearing drops the failure still pending, so the following lock succeeds.
    ClearGfxFailures();
    EXPECT_EQ(LockSurface(ok), kGfxOk);
    UnlockSurface(ok);
    // A zero width and an oversized height are both refused with null rather than a surface.
    EXPECT_EQ(CreateSurface(0, 5, false), nullptr);
    EXPECT_EQ(CreateSurface(5, 100000, false), nullptr);
    ReleaseSurface(ok);
    ReleaseSurface(again);
}

TEST_F(Graphics, PixelValuesAndMasksPerDepth) {
    // 16-bit pixels are 5-6-5, so green occupies bits 5 to 10.
    EXPECT_EQ(MasksForDepth(16).green, 0x07E0u);
    EXPECT_EQ(MasksForDepth(32).red, 0xFF0000u);
    Surface s16;
    s16.bitsPerPixel = 16;
    Surface s32;
    s32.bitsPerPixel = 32;
    EXPECT_EQ(PixelFromRgb(&s16, 255, 255, 255), 0xFFFFu);
    // Each channel keeps only its top bits: 7 >> 3, 3 >> 2 and 7 >> 3 are all 0; 8, 4 and 8 give 1
    // in each field.
    EXPECT_EQ(PixelFromRgb(&s16, 7, 3, 7), 0u);  // truncated to black
    EXPECT_EQ(PixelFromRgb(&s16, 8, 4, 8), (1u << 11) | (1u << 5) | 1u);
    EXPECT_EQ(PixelFromRgb(&s32, 7, 3, 7), 0x070307u);
    int r, g, b;
    RgbFromPixel(&s16, 0xF800, &r, &g, &b);
    // Red 31 comes back as 31 << 3 = 248, not rescaled to 255.
    EXPECT_EQ(r, 248);
    EXPECT_EQ(g, 0);
}

TEST_F(Graphics, DesktopDepthAndTheModeSwitch) {
    // Depth 0 removes the test override, so the real desktop depth is reported.
    SetDesktopBitsPerPixelForTest(0);
    EXPECT_EQ(DesktopBitsPerPixel(), 32);  // the dummy desktop has 24 or 32 bits
    int dev = CreateDisplayDevice(-1);
    ASSERT_GT(dev, 0);
    EXPECT_TRUE(SetDisplayMode(dev, 800, 600, 16));
    EXPECT_EQ(DesktopBitsPerPixel(), 16);
    // A surface made while the 16-bit mode is set takes that depth.
    Surface* s = CreateSurface(2, 2, true);
    EXPECT_EQ(s->bitsPerPixel, 16);
    RestoreDisplayMode(dev);
    EXPECT_EQ(DesktopBitsPerPixel(), 32);
    // An 8-bit mode is refused.
    EXPECT_FALSE(SetDisplayMode(dev, 800, 600, 8));
    ReleaseSurface(s);
    ReleaseDisplayDevice(dev);
    // Releasing the only device leaves no display device open.
    EXPECT_FALSE(DisplayDeviceOpen());
}

TEST_F(Graphics, BmpIsDecodedAndTruncatedForSixteenBits) {
    const auto bytes = fixtures::MakeBmp(4, 2, [](int x, int y) {
        const Rgb row0[] = {{0, 0, 0}, {7, 3, 7}, {8, 4, 8}, {255, 128, 64}};
        return y == 0 ? row0[x] : Rgb{10 * x, 20, 30};
    });
    Bitmap bmp;
    ASSERT_TRUE(LoadBitmapMemory(bytes.data(), bytes.size(), &bmp));
    EXPECT_EQ(bmp.width, 4);
    EXPECT_EQ(bmp.height, 2);
    // Pixels are stored row by row from the top: index 3 is (3, 0), the colour 255, 128, 64.
    EXPECT_EQ(bmp.pixels[3], 0xFF8040u);
    // Index 6 is (2, 1), whose colour is 20, 20, 30.
    EXPECT_EQ(bmp.pixels[4 + 2], 0x14141Eu);

    SetDesktopBitsPerPixelForTest(16);
    Surface* s = CreateSurface(4, 2, false);
    // With zeros for the four rectangle arguments the whole bitmap covers the whole surface, as
    // the pixel checks below show.
    ASSERT_TRUE(StretchBitmapToSurface(bmp, 0, 0, 0, 0, s));
    EXPECT_EQ(ReadPixel(s, 0, 0), 0u);
    EXPECT_EQ(ReadPixel(s, 1, 0), 0u);
    // (2, 0) is 8, 4, 8, which becomes 1 in each 5-6-5 field: 0x0821.
    EXPECT_EQ(ReadPixel(s, 2, 0), 0x0821u);
    // (3, 0) is 255, 128, 64, giving 31, 32 and 8.
    EXPECT_EQ(ReadPixel(s, 3, 0), (31u << 11) | (32u << 5) | 8u);
    ReleaseSurface(s);

    // Stretched over a larger surface: nearest pixels.
    SetDesktopBitsPerPixelForTest(32);
    Surface* big = CreateSurface(8, 4, false);
    ASSERT_TRUE(StretchBitmapToSurface(bmp, 0, 0, 0, 0, big));
    // Nearest pixel on an 8 x 4 surface: x 7 maps to 7 x 4 / 8 = 3 and y 1 to 1 x 2 / 4 = 0, the
    // pixel (3, 0).
    EXPECT_EQ(ReadPixel(big, 7, 1), 0xFF8040u);
    // y 2 maps to 2 x 2 / 4 = 1, so (3, 1) with the colour 30, 20, 30 is shown.
    EXPECT_EQ(ReadPixel(big, 7, 2), 0x1E141Eu);
    EXPECT_FALSE(StretchBitmapToSurface(bmp, 2, 0, 4, 2, big));  // a rectangle beyond the bitmap
    ReleaseSurface(big);

    // Damaged data and missing files are no bitmap.
    std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + 40);
    EXPECT_FALSE(LoadBitmapMemory(cut.data(), cut.size(), &bmp));
    EXPECT_FALSE(LoadBitmapFile("/nonexistent/X.BMP", &bmp));
    fs::path dir = fixtures::MakeTempDir();
    // A directory is not a file that can be loaded.
    EXPECT_FALSE(LoadBitmapFile(dir, &bmp));
    fixtures::WriteFile(dir / "A.BMP", bytes);
    EXPECT_TRUE(LoadBitmapFile(dir / "A.BMP", &bmp));
}

// An 8-bit BMP with a palette, w x h, bottom-up, each pixel's index given by `index`.
std::vector<std::uint8_t> MakePaletteBmp(int w, int h, const Rgb (&palette)[4], int (*index)(int, int)) {
    // Rows are padded to a multiple of 4 bytes, so a width of 7 gives 8 bytes per row.
    const int rowBytes = (w + 3) & ~3;
    // Pixel data follows the 54 bytes of headers and a palette of four 4-byte entries, so it
    // begins at 70.
    const int dataAt = 54 + 4 * 4;
    std::vector<std::uint8_t> b =
        fixtures::BmpHeaders(w, h, 8, 0, dataAt, static_cast<std::uint32_t>(dataAt + rowBytes * h));
    b.resize(static_cast<std::size_t>(dataAt + rowBytes * h), 0);
    b[46] = 4;  // colours used
    for (int i = 0; i < 4; ++i) {
        // Palette entries are stored blue, green, red, then an unused byte.
        b[static_cast<std::size_t>(54 + 4 * i)] = static_cast<std::uint8_t>(palette[i].b);
        b[static_cast<std::size_t>(55 + 4 * i)] = static_cast<std::uint8_t>(palette[i].g);
        b[static_cast<std::size_t>(56 + 4 * i)] = static_cast<std::uint8_t>(palette[i].r);
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b[static_cast<std::size_t>(dataAt + (h - 1 - y) * rowBytes + x)] = static_cast<std::uint8_t>(index(x, y));
    return b;
}

TEST_F(Graphics, PicturesGoOntoSurfacesStraightFromTheirRowsAtBothDepths) {
    static const Rgb kPalette[4] = {{0, 0, 0}, {7, 3, 7}, {255, 128, 64}, {16, 200, 99}};
    auto paletteIndex = [](int x, int y) { return (x + 2 * y) % 4; };
    auto trueColour = [](int x, int y) { return Rgb{(x * 37 + y) & 0xFF, (y * 91 + 5) & 0xFF, (x * y * 13) & 0xFF}; };
    struct Picture {
        const char* what;
        std::vector<std::uint8_t> bytes;
        Rgb (*colour)(int, int);
    };
    const Picture pictures[] = {
        // An odd width, so that rows carry padding.
        {"24-bit", fixtures::MakeBmp(7, 5, trueColour), trueColour},
        {"8-bit palette", MakePaletteBmp(7, 5, kPalette, paletteIndex),
         [](int x, int y) { return kPalette[(x + 2 * y) % 4]; }},
    };
    for (int bits : {16, 32}) {
        SetDesktopBitsPerPixelForTest(bits);
        for (const Picture& p : pictures) {
            SCOPED_TRACE(std::string(p.what) + " at " + std::to_string(bits));
            // The pixels are compared with PixelFromRgb at the surface's own depth, so at 16 bits
            // the expected values are the truncated ones.
            Surface* s = LoadBitmapMemorySurface(p.bytes.data(), p.bytes.size(), true);
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s->bitsPerPixel, bits);
            // Passing true for the last argument gives a surface marked as system memory.
            EXPECT_TRUE(s->systemMemory);
            ASSERT_EQ(s->width, 7);
            ASSERT_EQ(s->height, 5);
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 7; ++x) {
                    const Rgb c = p.colour(x, y);
                    ASSERT_EQ(ReadPixel(s, x, y), PixelFromRgb(s, c.r, c.g, c.b)) << x << "," << y;
                }
            ReleaseSurface(s);
        }
    }
    fs::path dir = fixtures::MakeTempDir();
    fixtures::WriteFile(dir / "P.BMP", pictures[1].bytes);
    Surface* fromFile = LoadBitmapFileSurface(dir / "P.BMP", false);
    ASSERT_NE(fromFile, nullptr);
    // (2, 0) has palette index 2, the colour 255, 128, 64.
    EXPECT_EQ(ReadPixel(fromFile, 2, 0), PixelFromRgb(fromFile, 255, 128, 64));
    ReleaseSurface(fromFile);
    EXPECT_EQ(LoadBitmapFileSurface(dir / "NONE.BMP", false), nullptr);
    const auto& cut = pictures[0].bytes;
    // A buffer cut to 40 bytes yields no surface.
    EXPECT_EQ(LoadBitmapMemorySurface(cut.data(), 40, false), nullptr);
    fs::remove_all(dir);
}

void Put32(std::vector<std::uint8_t>& b, int at, std::uint32_t v) {
    // BMP fields are little-endian, lowest byte first.
    for (int i = 0; i < 4; ++i) b[static_cast<std::size_t>(at + i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A 4 x 2 RLE8 picture with a palette of two colours: the top row two of each, the bottom row
// all of the second.
std::vector<std::uint8_t> SmallRle8() {
    const std::vector<std::uint8_t> palette = {0, 0, 255, 0, 0, 255, 0, 0};  // red, green (BGRx)
    // RLE8 pairs of count and index, bottom row first: four of index 1 and end of line; two of 0,
    // two of 1 and end of line; then end of bitmap.
    const std::vector<std::uint8_t> runs = {4, 1, 0, 0, 2, 0, 2, 1, 0, 0, 0, 1};
    // Compression 1 is RLE8.
    auto b = fixtures::BmpHeaders(4, 2, 8, 1, 54 + 8, static_cast<std::uint32_t>(54 + 8 + runs.size()));
    b[46] = 2;  // colours used
    return fixtures::Concat(fixtures::Concat(b, palette), runs);
}

TEST_F(Graphics, BmpHeadersThatPromiseMoreThanTheFileHoldsAreRefused) {
    const auto picture = fixtures::MakeBmp(5, 3, [](int x, int y) { return Rgb{x * 40, y * 60, 99}; });
    auto cut = [&](std::size_t n) {
        return std::vector<std::uint8_t>(picture.begin(), picture.end() - static_cast<long>(n));
    };
    auto withField = [&](int at, std::uint32_t v) {
        auto b = picture;
        Put32(b, at, v);
        return b;
    };
    auto rle8 = fixtures::NoisyRle8;
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        bool accepted;
    };
    const Case cases[] = {
        {"a picture", picture, true},
        {"without its last row's padding", cut(1), true},
        {"a byte short of its rows", cut(2), false},
        {"rows top to bottom", withField(22, static_cast<std::uint32_t>(-3)), true},
        {"the lowest height", withField(22, 0x80000000u), false},
        {"no width", withField(18, 0), false},
        {"46000 x 46000 in 54 bytes", fixtures::HugeBmp(), false},
        {"16384 x 16384 RLE8 in 56 bytes", fixtures::HugeRle8(), false},
        {"a kilobyte of noise claiming 9000 x 7000 RLE8", rle8(9000, 7000, 1024 - 54), false},
        {"a small RLE8 picture", SmallRle8(), true},
        {"RLE8 as wide as a surface", rle8(16384, 1, 200), true},
        {"RLE8 wider than a surface", rle8(16385, 1, 200), false},
        {"RLE8 above the pixel cap", rle8(8192, 4096, 1 << 18), false},
        {"RLE8 at 4 bits", withField(28, 4 | (1u << 16)), false},
        {"a JPEG inside", withField(30, 4), false},
        {"an odd depth", withField(28, 7), false},
        {"not a BMP", withField(0, 0x12345678), false},
        {"cut inside the header", std::vector<std::uint8_t>(picture.begin(), picture.begin() + 30), false},
        {"a header longer than the file", withField(14, 0x7FFFFFFF), false},
        {"pixels said to start inside the headers", withField(10, 40), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case goes through the header check; refused ones must also fail a full load, so
        // the loader accepts nothing the check refuses.
        EXPECT_EQ(CheckBmpHeader(c.bytes.data(), c.bytes.size()), c.accepted);
        Bitmap bmp;
        if (!c.accepted) {
            EXPECT_FALSE(LoadBitmapMemory(c.bytes.data(), c.bytes.size(), &bmp));
        }
    }
    // What passes still decodes: the run-length picture, and the rows top to bottom.
    Bitmap bmp;
    const auto rle = SmallRle8();
    ASSERT_TRUE(LoadBitmapMemory(rle.data(), rle.size(), &bmp));
    // Decoded rows come out top first: red, red, green, green, then four green.
    EXPECT_EQ(bmp.pixels, (std::vector<std::uint32_t>{0xFF0000, 0xFF0000, 0x00FF00, 0x00FF00, 0x00FF00, 0x00FF00,
                                                       0x00FF00, 0x00FF00}));
    const auto topDown = withField(22, static_cast<std::uint32_t>(-3));
    ASSERT_TRUE(LoadBitmapMemory(topDown.data(), topDown.size(), &bmp));
    // With the height negated, the first stored row, which was picture row 2 bottom-up, becomes
    // row 0: red 0, green 2 x 60 = 120, blue 99.
    EXPECT_EQ(bmp.pixels[0], 0x00007863u);  // (0, 2) of the bottom-up picture: red 0, green 120, blue 99
}

TEST_F(Graphics, HeadlessPresenterKeepsTheFrame) {
    Surface* primary = CreateSurface(6, 4, false);
    Surface* back = CreateSurface(6, 4, false);
    // The presenter starts without a renderer, and the primary surface serves as the presented
    // frame.
    ASSERT_TRUE(InitPresenter(primary, true));
    EXPECT_FALSE(HasRenderer());
    EXPECT_EQ(PresentedFrame(), primary);
    FillRect(back, GfxRect{1, 1, 3, 3}, 0xABCDEF);
    int before = PresentedFrameCount();
    // The back surface is copied into the frame; the target rectangle is only recorded, as the
    // check of its left edge shows.
    EXPECT_EQ(PresentSurface(primary, GfxRect{10, 20, 16, 24}, back, GfxRect{0, 0, 6, 4}, true), kGfxOk);
    EXPECT_EQ(PresentedFrameCount(), before + 1);
    EXPECT_EQ(ReadPixel(PresentedFrame(), 2, 2), 0xABCDEFu);
    EXPECT_EQ(LastPresentTarget().left, 10);
    RepresentLastFrame();  // nothing to show headless; no harm
    MarkAllSurfacesLost();
    // Once surfaces are lost, presenting fails and the frame count does not move.
    EXPECT_EQ(PresentSurface(primary, GfxRect{0, 0, 6, 4}, back, GfxRect{0, 0, 6, 4}, true), kGfxSurfaceLost);
    EXPECT_EQ(PresentedFrameCount(), before + 1);
    ShutdownPresenter();
    // After shutdown no frame is held.
    EXPECT_EQ(PresentedFrame(), nullptr);
    ReleaseSurface(primary);
    ReleaseSurface(back);
}

}  // namespace
