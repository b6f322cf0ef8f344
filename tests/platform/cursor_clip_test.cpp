// The fullscreen cursor clip: where the picture lies in a window of any shape, and which window
// pixels show a rectangle of the picture.
#include <gtest/gtest.h>

#include "platform/window.h"

namespace {

using platform::GfxRect;

void ExpectRect(const GfxRect& got, const GfxRect& want) {
    EXPECT_EQ(got.left, want.left);
    EXPECT_EQ(got.top, want.top);
    EXPECT_EQ(got.right, want.right);
    EXPECT_EQ(got.bottom, want.bottom);
}

// The picture pixel the renderer reports for a window pixel inside the letterbox.
int PicturePixel(int windowPixel, int boxStart, int boxSize, int pictureSize) {
    return (windowPixel - boxStart) * pictureSize / boxSize;
}

TEST(CursorClip, TheLetterboxFitsThePictureAndCentresIt) {
    const struct {
        int pw, ph, ww, wh;
        GfxRect box;
    } cases[] = {
        {800, 600, 800, 600, {0, 0, 800, 600}},
        {800, 600, 1024, 768, {0, 0, 1024, 768}},      // the same shape, scaled by 1.28
        {800, 600, 1280, 720, {160, 0, 1120, 720}},    // bars left and right
        {640, 480, 1280, 720, {160, 0, 1120, 720}},
        {640, 480, 1365, 768, {170, 0, 1194, 768}},    // an odd bar width: the extra pixel goes right
        {800, 600, 1280, 1024, {0, 32, 1280, 992}},    // bars above and below
        {640, 480, 1080, 1920, {0, 555, 1080, 1365}},  // a portrait desktop
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pw << "x" << c.ph << " in " << c.ww << "x" << c.wh);
        ExpectRect(platform::LetterboxRect(c.pw, c.ph, c.ww, c.wh), c.box);
    }
}

TEST(CursorClip, TheWholePictureCoversTheLetterbox) {
    const GfxRect box = platform::LetterboxRect(800, 600, 1280, 720);
    ExpectRect(platform::PictureRectInWindow(box, 800, 600, {0, 0, 800, 600}), box);
    // The playfield alone: x 220 to 580 at 1.2 from the bar's edge.
    ExpectRect(platform::PictureRectInWindow(box, 800, 600, {220, 0, 580, 600}), {424, 0, 856, 720});
}

// On every desktop at least the picture's size the clip holds exactly the window pixels that report
// a picture pixel inside the rectangle: each pixel inside does, and the first pixel past each edge
// does not.
TEST(CursorClip, TheClipHoldsExactlyThePixelsOfTheRectangle) {
    const struct {
        int pw, ph;
    } pictures[] = {{800, 600}, {640, 480}};
    const struct {
        int ww, wh;
    } windows[] = {{800, 600}, {1024, 768}, {1280, 720}, {1366, 768}, {1920, 1080}, {1280, 1024}, {1080, 1920},
                   {1000, 1000}, {1001, 751}};
    const GfxRect rects[] = {{0, 0, 800, 600}, {0, 0, 640, 480}, {140, 0, 500, 480}, {221, 17, 579, 433}};
    for (const auto& p : pictures) {
        for (const auto& w : windows) {
            const GfxRect box = platform::LetterboxRect(p.pw, p.ph, w.ww, w.wh);
            const int bw = box.right - box.left;
            const int bh = box.bottom - box.top;
            for (GfxRect r : rects) {
                if (r.right > p.pw || r.bottom > p.ph) continue;
                SCOPED_TRACE(testing::Message() << p.pw << "x" << p.ph << " in " << w.ww << "x" << w.wh << ", rect "
                                                << r.left << "," << r.top << "," << r.right << "," << r.bottom);
                const GfxRect c = platform::PictureRectInWindow(box, p.pw, p.ph, r);
                EXPECT_GE(c.left, box.left);
                EXPECT_GE(c.top, box.top);
                EXPECT_LE(c.right, box.right);
                EXPECT_LE(c.bottom, box.bottom);
                EXPECT_EQ(PicturePixel(c.left, box.left, bw, p.pw), r.left);
                EXPECT_EQ(PicturePixel(c.right - 1, box.left, bw, p.pw), r.right - 1);
                EXPECT_EQ(PicturePixel(c.top, box.top, bh, p.ph), r.top);
                EXPECT_EQ(PicturePixel(c.bottom - 1, box.top, bh, p.ph), r.bottom - 1);
                if (c.left > box.left) {
                    EXPECT_LT(PicturePixel(c.left - 1, box.left, bw, p.pw), r.left);
                }
                if (c.top > box.top) {
                    EXPECT_LT(PicturePixel(c.top - 1, box.top, bh, p.ph), r.top);
                }
                if (c.right < box.right) {
                    EXPECT_GE(PicturePixel(c.right, box.left, bw, p.pw), r.right);
                }
                if (c.bottom < box.bottom) {
                    EXPECT_GE(PicturePixel(c.bottom, box.top, bh, p.ph), r.bottom);
                }
            }
        }
    }
}

}  // namespace
