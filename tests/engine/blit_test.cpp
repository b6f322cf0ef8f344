// Blits: clipping, colour keys, the fill and the capture; the transitions and the present, read
// back from the presented frame.
#include <gtest/gtest.h>

#include <climits>

#include "engine/blit.h"
#include "engine/input.h"
#include "engine/objects.h"
#include "engine/random.h"
#include "platform/messages.h"
#include "platform/present.h"
#include "tests/engine/objects_fixtures.h"

using namespace platform;

namespace {

// A pixel value that tells where it came from: column and row of its source, never 0 (the key).
std::uint32_t Tag(int x, int y) { return (static_cast<std::uint32_t>(x + 1) << 12) | static_cast<std::uint32_t>(y + 1); }
// Inverts Tag's column half: Tag(219, 5) is (220 << 12) | 6, and shifting right by 12 drops the
// row to leave 220, so the result is 219; rows up to 600 stay below 4096 and never spill into it.
int TagX(std::uint32_t v) { return static_cast<int>(v >> 12) - 1; }

// An object of w x h whose every pixel is its Tag.
ObjectHandle TaggedObject(int w, int h) {
    // The handle indexes g_ObjectTable, whose surface is then written pixel by pixel.
    int handle = elDraw::CreateObject(w, h, 1);
    Surface* s = g_ObjectTable[handle].surface;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) WritePixel(s, x, y, Tag(x, y));
    return handle;
}

struct Box {
    // Right and bottom are exclusive, so a 10 x 4 drawing at 400,100 is {400, 100, 410, 104}.
    int left, top, right, bottom;  // empty when right == left
    bool operator==(const Box&) const = default;
};

// Bounding box of the non-black pixels of a surface, and their number.
Box DrawnBox(const Surface* s, int* count) {
    // Starts inverted so the first drawn pixel sets all four edges through min and max.
    Box b = {INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    *count = 0;
    for (int y = 0; y < s->height; ++y)
        for (int x = 0; x < s->width; ++x)
            if (ReadPixel(s, x, y) != 0) {
                ++*count;
                b = {std::min(b.left, x), std::min(b.top, y), std::max(b.right, x + 1), std::max(b.bottom, y + 1)};
            }
    // With nothing drawn, the box is the all-zero one, matching how the cases write "nothing".
    return *count ? b : Box{0, 0, 0, 0};
}

class BlitTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(fixtures::OpenDisplay(kProfileFs800, 32), 1);
        // The clip rectangle is the playfield: columns 220 to 580, all 600 rows.
        SetClipRect(220, 0, 580, 600);
        back_ = GetBackBufferSurface();
    }
    Surface* back_ = nullptr;
};

TEST_F(BlitTest, ClippingToThePlayfield) {
    ObjectHandle wide = TaggedObject(360, 600);
    ObjectHandle small = TaggedObject(20, 20);
    struct Case {
        const char* what;
        int x, y;
        ObjectHandle obj;
        int l, t, r, b;
        Box drawn;
        int srcX, srcY;  // source of the drawn box's top-left pixel
    };
    // For "half on the left edge", the 20-wide object at x 210 loses its first 10 columns to the
    // clip at 220, so it draws 220 to 230 and its first pixel comes from source column 10. A
    // source rectangle reaching outside the picture draws nothing, not a clipped part.
    const Case cases[] = {
        {"whole at 220", 220, 0, wide, 0, 0, 360, 600, {220, 0, 580, 600}, 0, 0},
        {"one column cut at 221", 221, 0, wide, 0, 0, 360, 600, {221, 0, 580, 600}, 0, 0},
        {"20 wide at 200: nothing", 200, 0, small, 0, 0, 20, 20, {0, 0, 0, 0}, 0, 0},
        {"half on the left edge", 210, 5, small, 0, 0, 20, 20, {220, 5, 230, 25}, 10, 0},
        {"right of the playfield", 600, 5, small, 0, 0, 20, 20, {0, 0, 0, 0}, 0, 0},
        {"far left", -100, 5, small, 0, 0, 20, 20, {0, 0, 0, 0}, 0, 0},
        {"cut by the right edge", 570, 5, small, 0, 0, 20, 20, {570, 5, 580, 25}, 0, 0},
        {"negative y", 300, -10, small, 0, 0, 20, 20, {300, 0, 320, 10}, 0, 10},
        {"above the screen", 300, -30, small, 0, 0, 20, 20, {0, 0, 0, 0}, 0, 0},
        {"bottom cut", 300, 590, small, 0, 0, 20, 20, {300, 590, 320, 600}, 0, 0},
        {"below the screen", 300, 650, small, 0, 0, 20, 20, {0, 0, 0, 0}, 0, 0},
        {"a part of the picture", 400, 100, small, 5, 6, 15, 10, {400, 100, 410, 104}, 5, 6},
        {"source outside the picture", 400, 100, small, 20, 0, 40, 20, {0, 0, 0, 0}, 0, 0},
        {"source partly outside", 400, 100, small, 10, 10, 30, 30, {0, 0, 0, 0}, 0, 0},
        {"inverted source", 400, 100, small, 10, 0, 5, 20, {0, 0, 0, 0}, 0, 0},
        {"no such object", 400, 100, 450, 0, 0, 20, 20, {0, 0, 0, 0}, 0, 0},
        {"handle out of range", 400, 100, 9999, 0, 0, 20, 20, {0, 0, 0, 0}, 0, 0},
        {"wild position", INT_MAX - 5, INT_MIN + 5, small, 0, 0, 20, 20, {0, 0, 0, 0}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearBackBuffer();
        Blit(c.x, c.y, c.obj, c.l, c.t, c.r, c.b);
        int count = 0;
        Box got = DrawnBox(back_, &count);
        EXPECT_EQ(got, c.drawn) << got.left << "," << got.top << "," << got.right << "," << got.bottom;
        // Tags are never 0, so the count equals the box area only if every pixel of the box was
        // drawn.
        EXPECT_EQ(count, (c.drawn.right - c.drawn.left) * (c.drawn.bottom - c.drawn.top));
        if (count) {
            // The top-left pixel's tag shows that the source start moved by the same amount the
            // clip cut off.
            EXPECT_EQ(ReadPixel(back_, c.drawn.left, c.drawn.top), Tag(c.srcX, c.srcY));
        }
    }
}

TEST_F(BlitTest, KeyedAndOpaqueBlitsFillAndCapture) {
    ObjectHandle h = elDraw::CreateObject(2, 1, 1);
    Surface* s = g_ObjectTable[h].surface;
    WritePixel(s, 0, 0, 0);  // black: the key
    WritePixel(s, 1, 0, PixelFromRgb(s, 10, 20, 30));
    const std::uint32_t under = PixelFromRgb(back_, 200, 200, 200);
    FillRect(back_, GfxRect{0, 0, 800, 600}, under);

    Blit(300, 10, h, 0, 0, 2, 1);
    EXPECT_EQ(ReadPixel(back_, 300, 10), under);
    EXPECT_EQ(ReadPixel(back_, 301, 10), PixelFromRgb(s, 10, 20, 30));
    BlitOpaque(300, 11, h, 0, 0, 2, 1);
    // The opaque blit copies the black key pixel instead of skipping it.
    EXPECT_EQ(ReadPixel(back_, 300, 11), 0u);

    // The capture ignores the clip rectangle; the fill covers the whole screen.
    CaptureScreen(1, 0, 0, 800, 600);
    EXPECT_EQ(ReadPixel(g_ObjectTable[1].surface, 5, 5), under);
    // The capture ran after the opaque blit, so it holds that black pixel too.
    EXPECT_EQ(ReadPixel(g_ObjectTable[1].surface, 300, 11), 0u);
    ClearBackBuffer();
    int count = 0;
    DrawnBox(back_, &count);
    EXPECT_EQ(count, 0);
}

TEST_F(BlitTest, PresentedFrameIsReadableAndRecordsTheWait) {
    const std::uint32_t red = PixelFromRgb(back_, 255, 0, 0);
    FillRect(back_, GfxRect{220, 0, 580, 600}, red);
    SetWaitVBlank(1);
    PresentFrame();
    const Surface* shown = PresentedFrame();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->width, 800);
    EXPECT_EQ(shown->height, 600);
    EXPECT_EQ(ReadPixel(shown, 219, 300), 0u);
    EXPECT_EQ(ReadPixel(shown, 220, 300), red);
    EXPECT_EQ(ReadPixel(shown, 579, 0), red);
    // Column 580 and row 599 lie outside the red fill, since its right edge is exclusive.
    EXPECT_EQ(ReadPixel(shown, 580, 599), 0u);
    EXPECT_EQ(PresentedFrameCount(), 1);
    EXPECT_TRUE(LastPresentWaitedForVBlank());
    EXPECT_EQ(LastPresentTarget().right, 800);
    EXPECT_EQ(g_PresentCount, 1u);
    // Drawing afterwards changes the back buffer only.
    ClearBackBuffer();
    // The presented frame stays apart from the back buffer until the next present replaces it.
    EXPECT_EQ(ReadPixel(shown, 220, 300), red);
    SetWaitVBlank(0);
    PresentFrame();
    EXPECT_FALSE(LastPresentWaitedForVBlank());
    EXPECT_EQ(ReadPixel(shown, 220, 300), 0u);
}

// ---------------------------------------------------------------------------------------------
// Transitions. The capture holds Tags, so every shown pixel tells which capture pixel it is.

class TransitionTest : public BlitTest {
protected:
    // The tags are written over the whole screen, outside the clip too, and captured into object
    // 1, which the transitions draw from.
    void Capture() {
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x) WritePixel(back_, x, y, Tag(x, y));
        CaptureScreen(1, 0, 0, 800, 600);
    }
    // One frame of the new state (black) presented over the transition.
    const Surface* PresentBlack() {
        ClearBackBuffer();
        PresentFrame();
        return PresentedFrame();
    }
};

TEST_F(TransitionTest, KindThreeShakesRowsAwayOverNPresents) {
    const int N = 60;
    SeedRand(1);
    Capture();
    // The fields are kind, step, direction and total steps; with direction -1 the step counts down
    // from N by one per present.
    g_Transition = {3, N, -1, N};
    for (int present = 1; present <= N; ++present) {
        // The step before each present: 60 at the first, 1 at the last.
        const int s = N - present + 1;
        ASSERT_EQ(g_Transition.step, s);
        const Surface* shown = PresentBlack();
        int minX = INT_MAX, maxX = INT_MIN;
        for (int y = 0; y < 600; ++y) {
            std::uint32_t v = ReadPixel(shown, 300, y);
            // Rows whose index is a multiple of the step are black: at 60 they are rows 0, 60 up
            // to 540; at 1 every row, so the last present shows nothing.
            if (y % s == 0) {
                ASSERT_EQ(v, 0u) << "s " << s << " row " << y;
                continue;
            }
            ASSERT_NE(v, 0u) << "s " << s << " row " << y;
            // The capture column seen at the playfield's left edge gives the row's x.
            int x = 220 - TagX(ReadPixel(shown, 220, y));
            ASSERT_GE(x, s - N - 1) << "s " << s;
            // At step 2 the shift may run from -59 to 58; at step N only from -1 to 0.
            ASSERT_LE(x, N - s) << "s " << s;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            // Column 219 stays black whatever the row's shift.
            EXPECT_EQ(ReadPixel(shown, 219, y), 0u);  // only inside the clip rectangle
        }
        if (s == N) {
            EXPECT_EQ(minX, -1);
            EXPECT_EQ(maxX, 0);
        }
        if (s == 2) {
            EXPECT_LT(minX, -20);
            EXPECT_GT(maxX, 20);
        }
    }
    EXPECT_EQ(g_Transition.step, 0);
    EXPECT_EQ(g_Transition.direction, 0);
    int count = 0;
    DrawnBox(PresentBlack(), &count);
    EXPECT_EQ(count, 0);
}

TEST_F(TransitionTest, KeysReadAsUpWhileATransitionRuns) {
    PostMsg(WM_KEYDOWN, VK_LEFT, 1);
    Message m;
    while (PeekMsg(&m)) {
    }
    // The queue was drained so the key-down reached the key state, whose bit 0x80 marks the key
    // down.
    ASSERT_TRUE(GetKeyState(VK_LEFT) & 0x80);
    Capture();
    g_Transition = {3, 3, -1, 3};
    int frames = 0;
    KeyState state = 0;
    while (g_Transition.step != 0) {
        PollKey(VK_LEFT, &state);
        EXPECT_EQ(state, 0);
        PresentBlack();
        ++frames;
    }
    // A transition of 3 steps ends after three presents, and only then does the held key read as
    // down.
    EXPECT_EQ(frames, 3);
    PollKey(VK_LEFT, &state);
    EXPECT_EQ(state, 1);
}

TEST_F(TransitionTest, EveryOtherKindAtOneStep) {
    // The whole screen is clipped in, so probes can sit anywhere.
    SetClipRect(0, 0, 800, 600);
    struct Probe {
        int x, y;
        int srcX, srcY;  // -1: black
    };
    struct Case {
        int kind, N, s;
        std::vector<Probe> probes;
    };
    // Kind 5 at step 10 of 10 moves the capture up by 60 rows, screen row 0 showing capture row 60
    // and rows from 540 black; kind 9 moves the top half up by 30 and the bottom down by 30,
    // leaving rows 270 to 329 black.
    const Case cases[] = {
        {1, 10, 3, {{5, 1, 5, 1}, {5, 2, 5, 2}, {5, 3, -1, -1}, {5, 0, -1, -1}}},
        {2, 10, 2, {{7, 0, 7, 0}, {7, 2, 7, 2}, {7, 3, -1, -1}, {7, 12, 7, 12}, {7, 13, -1, -1}}},
        {5, 10, 10, {{0, 0, 0, 60}, {0, 539, 0, 599}, {0, 540, -1, -1}}},
        {6, 10, 10, {{0, 59, -1, -1}, {0, 60, 0, 0}}},
        {7, 10, 10, {{0, 0, 80, 0}, {719, 0, 799, 0}, {720, 0, -1, -1}}},
        {8, 10, 9, {{159, 0, -1, -1}, {160, 0, 0, 0}}},
        {9, 10, 10, {{0, 0, 0, 30}, {0, 269, 0, 299}, {0, 270, -1, -1}, {0, 329, -1, -1}, {0, 330, 0, 300}}},
        {10, 10, 10, {{0, 0, 40, 0}, {359, 0, 399, 0}, {360, 0, -1, -1}, {440, 0, 400, 0}}},
        {11, 10, 3, {{239, 9, 239, 9}, {240, 9, -1, -1}}},
        {12, 10, 3, {{639, 9, -1, -1}, {640, 9, 640, 9}, {799, 599, 799, 599}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind);
        Capture();
        g_Transition = {c.kind, c.s, -1, c.N};
        const Surface* shown = PresentBlack();
        for (const Probe& p : c.probes) {
            std::uint32_t want = p.srcX < 0 ? 0u : Tag(p.srcX, p.srcY);
            EXPECT_EQ(ReadPixel(shown, p.x, p.y), want) << "at " << p.x << "," << p.y;
        }
        // Each present lowers a downward step by one.
        EXPECT_EQ(g_Transition.step, c.s - 1);
    }
}

TEST_F(TransitionTest, ACoverTransitionCountsUpToTen) {
    Capture();
    // Direction 1 counts the step up from 1; after step 10 the transition ends with step and
    // direction 0, after ten presents.
    g_Transition = {11, 1, 1, 10};
    int presents = 0;
    while (g_Transition.step != 0 && presents < 100) {
        PresentBlack();
        ++presents;
    }
    EXPECT_EQ(presents, 10);
    EXPECT_EQ(g_Transition.direction, 0);
    // Kind 0 needs a tile object that nothing loads: it draws nothing and does no harm.
    g_Transition = {0, 3, -1, 3};
    int count = 0;
    DrawnBox(PresentBlack(), &count);
    EXPECT_EQ(count, 0);
}

// ---------------------------------------------------------------------------------------------

TEST(Translucent, AddsChannelsOnASixteenBitDisplayOnly) {
    ASSERT_EQ(fixtures::OpenDisplay(kProfileWin600, 16), 1);
    ASSERT_EQ(g_BlendTablesBuilt, 1);
    Surface* back = GetBackBufferSurface();
    ObjectHandle h = elDraw::CreateObject(3, 1, 1);
    Surface* s = g_ObjectTable[h].surface;
    // Packs a 16-bit 5-6-5 pixel.
    auto p565 = [](int r5, int g6, int b5) { return static_cast<std::uint32_t>((r5 << 11) | (g6 << 5) | b5); };
    WritePixel(s, 0, 0, 0);                    // black: the destination stays
    WritePixel(s, 1, 0, p565(4, 10, 1));       // green halved to 5
    WritePixel(s, 2, 0, p565(30, 63, 31));     // saturates
    for (int x = 0; x < 3; ++x) WritePixel(back, 10 + x, 10, p565(3, 20, 2));
    EXPECT_EQ(BlitTranslucent(10, 10, h, 0, 0, 3, 1), 1);
    EXPECT_EQ(ReadPixel(back, 10, 10), p565(3, 20, 2));
    // Channels add at 5-bit depth: red 4 + 3 = 7, blue 1 + 2 = 3, green 10 and 20 halved to 5 and
    // 10, summed to 15 and doubled back to 30.
    EXPECT_EQ(ReadPixel(back, 11, 10), p565(7, 15 << 1, 3));
    // Sums clamp: red 30 + 3 and blue 31 + 2 become 31, green 31 + 10 becomes 31, doubled to 62.
    EXPECT_EQ(ReadPixel(back, 12, 10), p565(31, 31 << 1, 31));

    // Rectangles outside either surface and a failed lock draw nothing.
    const std::uint32_t before = ReadPixel(back, 11, 10);
    EXPECT_EQ(BlitTranslucent(10, 10, h, 1, 0, 9, 1), 1);
    EXPECT_EQ(BlitTranslucent(10, 10, h, 0, 0, 3, 4), 1);
    // Both out-of-range rectangles return 1 yet leave the pixel as it was.
    EXPECT_EQ(ReadPixel(back, 11, 10), before);
    FailGfxOp(GfxOp::Lock, 1);
    // A failed lock returns 0, draws nothing and leaves the source unlocked.
    EXPECT_EQ(BlitTranslucent(10, 10, h, 0, 0, 3, 1), 0);
    EXPECT_EQ(ReadPixel(back, 11, 10), before);
    EXPECT_FALSE(s->locked);
    ReleaseDisplay();

    // A 32-bit display has no tables: nothing is drawn.
    ClearBlendTables();
    ASSERT_EQ(fixtures::OpenDisplay(kProfileWin600, 32), 1);
    ASSERT_EQ(g_BlendTablesBuilt, 0);
    h = elDraw::CreateObject(3, 1, 1);
    FillRect(g_ObjectTable[h].surface, GfxRect{0, 0, 3, 1}, 0xFFFFFF);
    // With no tables the white source returns 0 and the back buffer stays black.
    EXPECT_EQ(BlitTranslucent(10, 10, h, 0, 0, 3, 1), 0);
    EXPECT_EQ(ReadPixel(GetBackBufferSurface(), 11, 10), 0u);
}

}  // namespace
