// The display set-up: every failing step with its own message, the device choice, colour depths
// and pixel formats, the internal objects, the restore after a surface loss and the release.
#include <gtest/gtest.h>

#include "engine/blit.h"
#include "engine/objects.h"
#include "engine/timing.h"
#include "platform/present.h"
#include "tests/engine/objects_fixtures.h"

using namespace platform;

namespace {

namespace fs = std::filesystem;

// Each case fails one graphics operation and expects Screen to return 0, record one message box
// whose text is "elDraw::Screen : " followed by that step's text, and leave the back buffer
// present or absent as the table says.
TEST(Screen, EachFailingStepShowsItsOwnText) {
    struct Case {
        const DisplayProfile* profile;
        GfxOp op;
        // Calls of the operation that succeed before the failure starts, so CreateSurface with
        // skip 0 to 5 reaches six different creation steps, each with its own text.
        int skip;
        // Consecutive calls that fail once the skip is used up; only the CreateDevice case fails
        // two calls, the rest one.
        int times;
        const char* text;
        bool backBuffer;  // whether the back buffer exists after the failure
    };
    const Case cases[] = {
        {&kProfileWin600, GfxOp::CreateDevice, 0, 2, "DirectDrawが使用できません", false},
        {&kProfileFs800, GfxOp::CooperativeLevel, 0, 1, "フルスクリーン化できません", false},
        {&kProfileWin600, GfxOp::CooperativeLevel, 0, 1, "フルスクリーン化できません", false},
        {&kProfileFs800, GfxOp::SetDisplayMode, 0, 1, "解像度が変更できません", false},
        {&kProfileFs800, GfxOp::CreateSurface, 0, 1, "表画面が生成できません", false},
        {&kProfileFs800, GfxOp::CreateSurface, 1, 1, "裏画面が生成できません", false},
        {&kProfileWin600, GfxOp::CreateClipper, 0, 1, "クリップが生成できません", true},
        {&kProfileWin600, GfxOp::BindClipper, 0, 1, "クリップにウィンドウハンドルを設定できません", true},
        {&kProfileWin600, GfxOp::AttachClipper, 0, 1, "表画面をクリップできません", true},
        {&kProfileFs800, GfxOp::CreateSurface, 2, 1, "Bufferスプライトが生成できません", true},
        {&kProfileFs800, GfxOp::CreateSurface, 3, 1, "Screenスプライトが生成できません", true},
        {&kProfileWin600, GfxOp::CreateSurface, 4, 1, "Fontスプライトが生成できません", true},
        {&kProfileWin600, GfxOp::CreateSurface, 5, 1, "Fontバッファスプライトが生成できません", true},
        {&kProfileFs800Sys, GfxOp::PixelFormat, 0, 1, "ピクセル情報が取得できません", true},
    };
    for (const Case& c : cases) {
        // The step's text labels any failing expectation, so a broken case can be told apart from
        // the other thirteen.
        SCOPED_TRACE(c.text);
        // Each case starts from a fresh headless set-up with cleared frame globals, boxes and
        // failures, so nothing from the previous case's failure carries over.
        harness::SetUpHeadless(*c.profile);
        ResetFrameGlobals();
        ClearRecordedBoxes();
        ClearGfxFailures();
        // Armed after the headless set-up, so only calls made by Screen itself can hit the
        // injected failure.
        FailGfxOp(c.op, c.skip, c.times);
        EXPECT_EQ(elDraw::Screen(c.profile->width, c.profile->height, c.profile->surfaceMode), 0);
        EXPECT_EQ(fixtures::OnlyBoxText(), std::string("elDraw::Screen : ") + c.text);
        EXPECT_EQ(GetBackBufferSurface() != nullptr, c.backBuffer);
        // Cleared before ReleaseDisplay so the release runs without an injected failure.
        ClearGfxFailures();
        ReleaseDisplay();
    }
}

// Without a back buffer every draw, capture and present does nothing.
TEST(Screen, AfterAFailureNothingDrawsOrPresents) {
    // CreateDevice failing twice leaves no back buffer, the same state as the first table case.
    harness::SetUpHeadless(kProfileWin600);
    ResetFrameGlobals();
    FailGfxOp(GfxOp::CreateDevice, 0, 2);
    ASSERT_EQ(elDraw::Screen(360, 600, 1), 0);
    ASSERT_EQ(GetBackBufferSurface(), nullptr);
    ClearBackBuffer();
    // Blit, BlitOpaque and CaptureScreen report failure with a nonzero result, while
    // BlitTranslucent returns 0, so callers cannot rely on one convention.
    EXPECT_NE(Blit(0, 0, 0, 0, 0, 10, 10), 0);
    EXPECT_NE(BlitOpaque(0, 0, 1, 0, 0, 10, 10), 0);
    EXPECT_EQ(BlitTranslucent(0, 0, 0, 0, 0, 10, 10), 0);
    EXPECT_NE(CaptureScreen(1, 0, 0, 360, 600), 0);
    // An active transition with the vertical-blank wait on gives PresentFrame as much work as it
    // can have, yet no frame is presented and no surface exists.
    g_Transition = {3, 26, -1, 26};
    SetWaitVBlank(1);
    PresentFrame();
    EXPECT_EQ(PresentedFrameCount(), 0);
    EXPECT_EQ(LiveSurfaceCount(), 0);
    // Resets the global so later tests start without a transition.
    g_Transition = {};
}

// Within each device's caps pair, the pick is the first device with both flags set, getting handle
// index + 2; e.g. {plain, threeD, threeD} picks index 1, handle 3, and a list with no such device
// falls back to the default handle 1.
TEST(Screen, TheFirstThreeDimensionalDeviceIsChosen) {
    const DisplayDeviceCaps plain = {false, true};
    const DisplayDeviceCaps threeD = {true, true};
    const DisplayDeviceCaps noTexture = {true, false};
    struct Case {
        std::vector<DisplayDeviceCaps> devices;
        int handle;  // device i is handle i + 2, the default device handle 1
    };
    const Case cases[] = {
        {{plain, threeD, threeD}, 3},
        {{threeD}, 2},
        {{plain, noTexture}, 1},
    };
    for (const Case& c : cases) {
        // Installs the fake device list that the display set-up enumerates.
        SetDisplayDevicesForTest(c.devices.data(), static_cast<int>(c.devices.size()));
        ASSERT_EQ(fixtures::OpenDisplay(kProfileWin600), 1);
        EXPECT_EQ(g_DirectDraw, c.handle);
        ReleaseDisplay();
        EXPECT_FALSE(DisplayDeviceOpen());  // the devices passed over were released too
    }
    // Empties the list so later tests see the default enumeration again.
    SetDisplayDevicesForTest(nullptr, 0);
}

// Fullscreen profiles set a display mode at their own size, while windowed ones set none and keep
// the desktop's depth; kProfileFs800Sys drops a 32-bit desktop to 16 bits. Blend tables are built
// only when the result is 16 bits.
TEST(Screen, ColourDepthOfEveryProfile) {
    struct Case {
        const DisplayProfile* profile;
        int desktop;
        int depth;         // of the display and every surface
        bool modeSet;
        bool blendTables;  // built on a 16-bit display only
    };
    const Case cases[] = {
        {&kProfileFs800, 32, 32, true, false},    {&kProfileFs800, 16, 16, true, true},
        {&kProfileFs800Sys, 32, 16, true, true},  {&kProfileFs640, 32, 32, true, false},
        {&kProfileWin600, 32, 32, false, false},  {&kProfileWin600Sys, 16, 16, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.profile->name << " on " << c.desktop);
        // Cleared first so g_BlendTablesBuilt shows whether this case's set-up built them, not an
        // earlier one.
        ClearBlendTables();
        ASSERT_EQ(fixtures::OpenDisplay(*c.profile, c.desktop), 1);
        EXPECT_EQ(g_DisplayDepth, c.depth);
        EXPECT_EQ(GetBackBufferSurface()->bitsPerPixel, c.depth);
        // Object 1 is one of the internal objects made during set-up, so its surface shows the
        // depth the objects get.
        EXPECT_EQ(g_ObjectTable[1].surface->bitsPerPixel, c.depth);
        DisplayModeRecord mode = CurrentDisplayMode();
        EXPECT_EQ(mode.set, c.modeSet);
        if (c.modeSet) {
            EXPECT_EQ(mode.width, c.profile->width);
            EXPECT_EQ(mode.height, c.profile->height);
            EXPECT_EQ(mode.bitsPerPixel, c.depth);
        }
        EXPECT_EQ(g_BlendTablesBuilt, c.blendTables ? 1 : 0);
        // Green's reduced mask is 63 on a 16-bit display and 255 at 32 bits, as the pixel format
        // derived from the surface masks gives.
        EXPECT_EQ(g_PixelFormat.green.reducedMask, c.depth == 16 ? 63u : 255u);
        ReleaseDisplay();
        EXPECT_FALSE(CurrentDisplayMode().set);  // the desktop's mode is back
    }
}

// FillPixelFormat turns each channel mask into a shift and a reduced mask; e.g. 565 green 0x07E0
// gives shift 5 and reduced mask 63. Shift5 equals the shift except for that 6-bit green, where it
// is 6; zero masks give all zeros.
TEST(Screen, PixelFormatOfEachLayout) {
    struct Channel {
        std::uint32_t mask;
        int shift;
        std::uint32_t reduced;
        int shift5;
    };
    struct Case {
        const char* layout;
        Channel r, g, b;
    };
    const Case cases[] = {
        {"565", {0xF800, 11, 31, 11}, {0x07E0, 5, 63, 6}, {0x001F, 0, 31, 0}},
        {"555", {0x7C00, 10, 31, 10}, {0x03E0, 5, 31, 5}, {0x001F, 0, 31, 0}},
        {"x888", {0xFF0000, 16, 255, 16}, {0xFF00, 8, 255, 8}, {0xFF, 0, 255, 0}},
        {"none", {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        FillPixelFormat(c.r.mask, c.g.mask, c.b.mask);
        const std::pair<const ChannelFormat*, const Channel*> pairs[] = {
            {&g_PixelFormat.red, &c.r}, {&g_PixelFormat.green, &c.g}, {&g_PixelFormat.blue, &c.b}};
        for (auto [got, want] : pairs) {
            EXPECT_EQ(got->mask, want->mask);
            EXPECT_EQ(got->shift, want->shift);
            EXPECT_EQ(got->reducedMask, want->reduced);
            EXPECT_EQ(got->shift5, want->shift5);
        }
    }
}

TEST(Screen, InternalObjectsClipAndClientRectangle) {
    harness::SetUpHeadless(kProfileWin480);
    ResetFrameGlobals();
    // Set before Screen so the client rectangle is this position plus the screen size: left 100,
    // bottom 50 + 480 = 530.
    g_ClientX = 100;
    g_ClientY = 50;
    g_ObjectTable[9].name[0] = 'X';  // left over: start-up frees it
    // Surface mode 2 puts all four internal objects in system memory, each colour-keyed with key 0
    // and sized to the screen.
    ASSERT_EQ(elDraw::Screen(360, 480, 2), 1);
    const char* names[] = {"内部用１", "内部用２", "内部用３", "内部用４"};
    for (int i = 0; i < 4; ++i) {
        const SurfaceObject& e = g_ObjectTable[i];
        EXPECT_STREQ(e.name, names[i]);
        EXPECT_EQ(e.width, 360);
        EXPECT_EQ(e.height, 480);
        EXPECT_EQ(e.kind, 2);
        EXPECT_EQ(e.colorKey, 0);
        ASSERT_NE(e.surface, nullptr);
        EXPECT_TRUE(e.surface->hasColorKey);
        EXPECT_TRUE(e.surface->systemMemory);  // surface mode 2
    }
    // The stray name placed in entry 9 is gone after start-up.
    EXPECT_EQ(g_ObjectTable[9].name[0], '\0');
    EXPECT_EQ(g_ClipRect.left, 0);
    EXPECT_EQ(g_ClipRect.right, 360);
    EXPECT_EQ(g_ClipRect.bottom, 480);
    EXPECT_EQ(g_ClientRect.left, 100);
    EXPECT_EQ(g_ClientRect.bottom, 530);
    ReleaseDisplay();

    // Mode 1 leaves objects 0 and 1 to the driver; 2 and 3 are always in system memory.
    ASSERT_EQ(elDraw::Screen(360, 480, 1), 1);
    // Second Screen after the release, with mode 1, to compare where the four internal objects end
    // up.
    EXPECT_FALSE(g_ObjectTable[0].surface->systemMemory);
    EXPECT_FALSE(g_ObjectTable[1].surface->systemMemory);
    EXPECT_TRUE(g_ObjectTable[2].surface->systemMemory);
    EXPECT_TRUE(g_ObjectTable[3].surface->systemMemory);
}

// ---------------------------------------------------------------------------------------------
// Surface loss.

class SurfaceLoss : public ::testing::Test {
protected:
    // Builds the table the loss tests rely on: A.BMP in entry 4, the failed GONE.BMP load still
    // holding entry 5, a created object in 6, TL.BMP with a top-left key in 7 and B.BMP in 8.
    void SetUp() override {
        ASSERT_EQ(fixtures::OpenDisplay(kProfileFs800, 32), 1);
        dir_ = ProgramDir();
        Put("A.BMP", 4, 4, {255, 0, 0});
        Put("B.BMP", 3, 3, {0, 255, 0});
        // Only pixel (0, 0) has a different colour, so a key taken from the top-left pixel differs
        // from the body colour.
        fixtures::WriteFile(dir_ / "TL.BMP",
                            fixtures::MakeBmp(2, 2, [](int x, int y) { return x + y == 0 ? fixtures::Rgb{9, 9, 200} : fixtures::Rgb{1, 2, 3}; }));
        ASSERT_EQ(elDraw::LoadObject("A.BMP", 1), 4);
        ASSERT_EQ(elDraw::LoadObject("GONE.BMP", 1), 0);  // entry 5: named, no surface
        ASSERT_EQ(elDraw::CreateObject(5, 5, 1), 6);
        // The flag is raised only around the TL.BMP load, so entries 4 and 8 keep key 0.
        g_KeyFromTopLeft = 1;
        ASSERT_EQ(elDraw::LoadObject("TL.BMP", 1), 7);
        g_KeyFromTopLeft = 0;
        ASSERT_EQ(elDraw::LoadObject("B.BMP", 1), 8);
        // The created object is filled with a nonzero colour, so reading 0 after the restore shows
        // it was restored empty rather than refilled.
        FillRect(g_ObjectTable[6].surface, GfxRect{0, 0, 5, 5}, 0x123456);
        // Drops the box raised by the GONE.BMP load, so later checks see only boxes raised while
        // handling the loss.
        ClearRecordedBoxes();
    }
    void Put(const char* name, int w, int h, fixtures::Rgb c) { fixtures::WriteFile(dir_ / name, fixtures::SolidBmp(w, h, c)); }
    fs::path dir_;
};

TEST_F(SurfaceLoss, EveryImageComesBackInItsEntryWithItsKey) {
    Surface* tlKeyBefore = g_ObjectTable[7].surface;
    // Kept to check the restored surface gets the same top-left key back.
    const std::uint32_t tlKey = tlKeyBefore->colorKey;
    MarkAllSurfacesLost();
    // A lost surface reads as 0 until it is restored.
    EXPECT_EQ(ReadPixel(g_ObjectTable[4].surface, 0, 0), 0u);

    Blit(220, 0, 4, 0, 0, 4, 4);  // finds the loss: everything is restored and reloaded
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(IsSurfaceLost(g_ObjectTable[i].surface)) << i;
    EXPECT_FALSE(IsSurfaceLost(GetBackBufferSurface()));
    for (int i : {4, 7, 8}) {
        const SurfaceObject& e = g_ObjectTable[i];
        ASSERT_NE(e.surface, nullptr) << i;
        EXPECT_FALSE(IsSurfaceLost(e.surface)) << i;
        EXPECT_TRUE(e.surface->hasColorKey) << i;
    }
    EXPECT_STREQ(g_ObjectTable[4].name, "A.BMP");
    EXPECT_EQ(ReadPixel(g_ObjectTable[4].surface, 1, 1), PixelFromRgb(g_ObjectTable[4].surface, 255, 0, 0));
    EXPECT_EQ(ReadPixel(g_ObjectTable[8].surface, 2, 2), PixelFromRgb(g_ObjectTable[8].surface, 0, 255, 0));
    // An entry key of -1 marks a key taken from the top-left pixel; the reload takes it from the
    // image again.
    EXPECT_EQ(g_ObjectTable[7].colorKey, -1);
    EXPECT_EQ(g_ObjectTable[7].surface->colorKey, tlKey);  // the top-left pixel again
    EXPECT_EQ(g_ObjectTable[4].colorKey, 0);
    EXPECT_EQ(g_ObjectTable[4].surface->colorKey, 0u);

    // The created object is restored but not reloaded; the failed load stays without a surface.
    EXPECT_STREQ(g_ObjectTable[6].name, "*");
    EXPECT_FALSE(IsSurfaceLost(g_ObjectTable[6].surface));
    EXPECT_EQ(ReadPixel(g_ObjectTable[6].surface, 0, 0), 0u);
    EXPECT_EQ(g_ObjectTable[5].surface, nullptr);
    EXPECT_STREQ(g_ObjectTable[5].name, "GONE.BMP");
    EXPECT_TRUE(RecordedBoxes().empty());
    // Counted as 2 + 4 + 4: two more surfaces besides the four internal ones and the four in
    // entries 4, 6, 7 and 8; entry 5 adds none.
    EXPECT_EQ(LiveSurfaceCount(), 2 + 4 + 4);
}

// Restoring is limited to one attempt per frame. A frame boundary comes from PresentFrame or from
// a change of g_FrameStampMs.
TEST_F(SurfaceLoss, RestoredAtMostOncePerFrame) {
    MarkAllSurfacesLost();
    Blit(220, 0, 4, 0, 0, 4, 4);
    ASSERT_FALSE(IsSurfaceLost(g_ObjectTable[4].surface));
    // Lost again in the same frame: the blits of this frame leave it to the next one.
    MarkAllSurfacesLost();
    Blit(220, 0, 4, 0, 0, 4, 4);
    Blit(220, 0, 8, 0, 0, 3, 3);
    CaptureScreen(1, 0, 0, 800, 600);
    EXPECT_TRUE(IsSurfaceLost(g_ObjectTable[4].surface));
    PresentFrame();
    EXPECT_TRUE(IsSurfaceLost(g_ObjectTable[4].surface));
    // The next frame's first blit repairs it.
    Blit(220, 0, 4, 0, 0, 4, 4);
    EXPECT_FALSE(IsSurfaceLost(g_ObjectTable[4].surface));
    EXPECT_EQ(ReadPixel(g_ObjectTable[4].surface, 0, 0), PixelFromRgb(g_ObjectTable[4].surface, 255, 0, 0));
    // A frame that presents nothing (a paused stage) still counts as a frame of its own.
    MarkAllSurfacesLost();
    // Moving the stamp alone, with no PresentFrame, starts the new frame that lets this blit
    // restore.
    g_FrameStampMs += 17;
    Blit(220, 0, 4, 0, 0, 4, 4);
    EXPECT_FALSE(IsSurfaceLost(g_ObjectTable[4].surface));
}

// Each of three frames loses everything again, and the reload of entry 8 fails every time, yet
// only one box is recorded.
TEST_F(SurfaceLoss, AFailedReloadShowsItsBoxOnce) {
    fs::remove(dir_ / "B.BMP");
    for (int frame = 0; frame < 3; ++frame) {
        MarkAllSurfacesLost();
        Blit(220, 0, 8, 0, 0, 3, 3);
        Blit(220, 0, 4, 0, 0, 4, 4);
        PresentFrame();
    }
    EXPECT_EQ(fixtures::OnlyBoxText(), "elDraw::SwapObject : BMPファイルを読み込めません");
    // The failed entry keeps its name with a null surface, and entry 4 is still reloaded, so one
    // failure does not stop the others.
    EXPECT_STREQ(g_ObjectTable[8].name, "B.BMP");
    EXPECT_EQ(g_ObjectTable[8].surface, nullptr);
    EXPECT_EQ(ReadPixel(g_ObjectTable[4].surface, 0, 0), PixelFromRgb(g_ObjectTable[4].surface, 255, 0, 0));
}

TEST_F(SurfaceLoss, PackImagesAreReloadedFromThePack) {
    std::vector<std::uint8_t> pack = {1, 0, 1, 0, 'P', 0, 0x00, 0x7C};  // 1 x 1 "P", pure red
    fixtures::WriteFile(dir_ / "X.PAK", pack);
    g_ImagePackPath = dir_ / "X.PAK";
    // Loads pack image "P" into entry 9 and returns that entry's index.
    ASSERT_EQ(elDraw::SwapPack("P", 9, 1), 9);
    MarkAllSurfacesLost();
    PresentFrame();  // the present finds the loss
    // The entry stays marked as coming from the pack, so the reload reads g_ImagePackPath rather
    // than a file.
    EXPECT_EQ(g_ObjectTable[9].fromPack, 1);
    ASSERT_NE(g_ObjectTable[9].surface, nullptr);
    EXPECT_EQ(ReadPixel(g_ObjectTable[9].surface, 0, 0), PixelFromRgb(g_ObjectTable[9].surface, 255, 0, 0));
    EXPECT_TRUE(RecordedBoxes().empty());
}

TEST(Release, EverythingGoesAndFullscreenGetsItsModeBack) {
    ASSERT_EQ(fixtures::OpenDisplay(kProfileFs800Sys, 32), 1);
    fixtures::WriteFile(ProgramDir() / "A.BMP", fixtures::SolidBmp(2, 2, {1, 1, 1}));
    // A loaded object is added so the release must also free a surface outside the internal set.
    ASSERT_EQ(elDraw::LoadObject("A.BMP", 1), 4);
    ASSERT_TRUE(CurrentDisplayMode().set);
    ReleaseDisplay();
    EXPECT_EQ(LiveSurfaceCount(), 0);
    EXPECT_FALSE(CurrentDisplayMode().set);
    EXPECT_FALSE(DisplayDeviceExists());
    EXPECT_FALSE(DisplayDeviceOpen());
    EXPECT_EQ(GetBackBufferSurface(), nullptr);
    // Every table entry loses its surface and its name, not only those that were in use.
    for (const SurfaceObject& e : g_ObjectTable) {
        EXPECT_EQ(e.surface, nullptr);
        EXPECT_EQ(e.name[0], '\0');
    }
    ReleaseDisplay();  // twice is harmless
}

}  // namespace
