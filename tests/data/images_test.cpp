// The generated pictures: every file the game loads, in the size and frame layout its draws use,
// readable by the game's BMP path, the same bytes on every run, and built into the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/bmp.h"
#include "platform/resources.h"
#include "tools/datagen/datagen.h"
#include "tests/data/file_bytes.h"

namespace {

namespace fs = std::filesystem;

const fs::path kBin = GAME_BIN_DIR;

platform::Bitmap Load(const std::string& name) {
    platform::Bitmap bmp;
    EXPECT_TRUE(platform::LoadBitmapFile(kBin / name, &bmp)) << name;
    return bmp;
}

std::uint32_t At(const platform::Bitmap& b, int x, int y) {
    return b.pixels[static_cast<std::size_t>(y) * b.width + x];
}

int MaxChannel(std::uint32_t p) { return std::max({(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF}); }

int OpaqueIn(const platform::Bitmap& b, int x0, int y0, int w, int h) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) n += At(b, x, y) != 0;
    return n;
}

TEST(Images, EveryLoadHasItsFileIn24BitsWithExactlyItsSize) {
    const auto assets = ImageAssets();
    ASSERT_EQ(assets.size(), 238u);
    EXPECT_STREQ(assets[0].path, "IMAGE/COIN1.BMP");
    EXPECT_STREQ(assets[177].path, "IMAGE/VAL402.BMP");  // loaded twice: objects 181 and 182
    EXPECT_STREQ(assets[178].path, "IMAGE/VAL402.BMP");
    EXPECT_STREQ(assets[237].path, "IMAGE/CONTINU1.BMP");
    for (const AssetDef& a : assets) {
        SCOPED_TRACE(a.path);
        const std::vector<std::uint8_t> bytes = ReadBytes(kBin / a.path);
        ASSERT_GE(bytes.size(), 54u);
        EXPECT_EQ(bytes[0], 'B');
        EXPECT_EQ(bytes[1], 'M');
        EXPECT_EQ(Le(bytes, 14, 4), 40u);  // BITMAPINFOHEADER
        EXPECT_EQ(Le(bytes, 28, 2), 24u);  // 24 bits per pixel
        EXPECT_EQ(Le(bytes, 30, 4), 0u);   // uncompressed
        const platform::Bitmap bmp = Load(a.path);
        EXPECT_EQ(bmp.width, a.w);
        EXPECT_EQ(bmp.height, a.h);
        // Black is the colour key: a dark pixel must be exactly black or bright enough to stay
        // visible on a 16-bit display; and no picture is blank.
        int visible = 0, nearBlack = 0;
        for (std::uint32_t p : bmp.pixels) {
            visible += p != 0;
            nearBlack += p != 0 && MaxChannel(p) < 16;
        }
        EXPECT_GT(visible, 0);
        EXPECT_EQ(nearBlack, 0);
    }
}

TEST(Images, MixedCaseNamesAreKept) {
    std::set<std::string> names;
    for (const AssetDef& a : ImageAssets()) names.insert(a.path);
    for (const char* n : {"IMAGE/BACK/Kiti01.BMP", "IMAGE/VAL20w.BMP", "IMAGE/VAL21w.BMP", "IMAGE/VAL30w.BMP"}) {
        EXPECT_TRUE(names.count(n)) << n;
        EXPECT_TRUE(fs::exists(kBin / n)) << n;
    }
}

// Every frame the game can show holds a picture, in the cell its source rectangles address.
TEST(Images, AnimationFramesSitInTheirCells) {
    struct Strip {
        const char* name;
        int cellW, cellH, cols, rows;
    };
    const Strip strips[] = {
        {"IMAGE/COINBK1.BMP", 80, 80, 10, 1},  {"IMAGE/ZBAK1B.BMP", 60, 60, 10, 1},
        {"IMAGE/ZBAK2B.BMP", 80, 80, 10, 1},   {"IMAGE/ZBAK3B.BMP", 80, 80, 10, 1},
        {"IMAGE/ZBAK6B.BMP", 40, 40, 10, 1},   {"IMAGE/BBAK1B.BMP", 160, 160, 4, 1},
        {"IMAGE/GFBAK1.BMP", 60, 60, 8, 2},    {"IMAGE/MYME1.BMP", 60, 70, 4, 1},
        {"IMAGE/MYME1F1.BMP", 60, 80, 3, 1},   {"IMAGE/SFLHV1.BMP", 60, 60, 3, 1},
        {"IMAGE/SFLHV2.BMP", 60, 60, 5, 1},    {"IMAGE/VAL1.BMP", 16, 16, 16, 1},
        {"IMAGE/VAL16241.BMP", 16, 16, 24, 1}, {"IMAGE/VAL20241.BMP", 20, 20, 24, 1},
        {"IMAGE/VAL402.BMP", 40, 40, 5, 1},    {"IMAGE/VAL404.BMP", 40, 40, 7, 1},
        {"IMAGE/VAL405.BMP", 40, 40, 5, 1},    {"IMAGE/ZFIRE1.BMP", 20, 70, 20, 1},
        {"IMAGE/ZFIRE2.BMP", 20, 70, 20, 1},   {"IMAGE/SUJI09_2.BMP", 20, 25, 10, 1},
        {"IMAGE/MYRCL51G.BMP", 120, 280, 2, 1}, {"IMAGE/MYRCL66G.BMP", 120, 280, 2, 1},
    };
    for (const Strip& s : strips) {
        SCOPED_TRACE(s.name);
        const platform::Bitmap b = Load(s.name);
        ASSERT_EQ(b.width, s.cellW * s.cols);
        ASSERT_EQ(b.height, s.cellH * s.rows);
        for (int r = 0; r < s.rows; ++r)
            for (int c = 0; c < s.cols; ++c) EXPECT_GT(OpaqueIn(b, c * s.cellW, r * s.cellH, s.cellW, s.cellH), 0) << c << "," << r;
    }
    // The score line's strip: small digits at x 8 + 7d, streak slivers at x 139 + 3c, the lives icon.
    const platform::Bitmap mymy = Load("IMAGE/MYMY.BMP");
    for (int d = 0; d < 10; ++d) EXPECT_GT(OpaqueIn(mymy, 8 + 7 * d, 70, 7, 10), 0) << "digit " << d;
    std::set<std::uint32_t> streakColours;
    for (int c = 0; c < 7; ++c) {
        EXPECT_EQ(OpaqueIn(mymy, 139 + 3 * c, 70, 3, 10), 30) << "sliver " << c;
        streakColours.insert(At(mymy, 140 + 3 * c, 76));
    }
    EXPECT_EQ(streakColours.size(), 7u);
    EXPECT_GT(OpaqueIn(mymy, 200, 70, 24, 10), 0);
}

TEST(Images, ShipCockpitSitsWhereTheHitBoxesCentre) {
    const platform::Bitmap ship = Load("IMAGE/MYME1.BMP");
    const std::uint32_t p = At(ship, 180 + 30, 34);  // frame 3, the one in play
    EXPECT_NE(p, 0u);
    EXPECT_GT(p & 0xFF, (p >> 16) & 0xFF) << "the canopy is blue";
}

// The enemy flames are drawn before the body: the body leaves them room.
TEST(Images, BigEnemiesLeaveTheirFlamesVisible) {
    struct Gap {
        const char* name;
        int x0, x1;
    };
    for (const Gap& g : {Gap{"IMAGE/ZAKU/SZAK9.BMP", 80, 100}, Gap{"IMAGE/ZAKU/SZAK9.BMP", 140, 160},
                         Gap{"IMAGE/ZAKU/SZAK10.BMP", 70, 90}, Gap{"IMAGE/ZAKU/SZAK10.BMP", 150, 170}}) {
        const platform::Bitmap b = Load(g.name);
        EXPECT_EQ(OpaqueIn(b, g.x0, 0, g.x1 - g.x0, 60), 0) << g.name << " x " << g.x0;
    }
}

TEST(Images, BackgroundTilesRepeatWithoutASeam) {
    for (const char* name : {"IMAGE/BACK/BBACK1S.BMP", "IMAGE/BACK/BBACK2S.BMP", "IMAGE/BACK/BBACK3S.BMP"}) {
        SCOPED_TRACE(name);
        const platform::Bitmap b = Load(name);
        auto rowDiff = [&](int ya, int yb) {
            double sum = 0;
            for (int x = 0; x < b.width; ++x) {
                const std::uint32_t p = At(b, x, ya), q = At(b, x, yb);
                for (int s = 0; s < 24; s += 8) sum += std::abs(static_cast<int>((p >> s) & 0xFF) - static_cast<int>((q >> s) & 0xFF));
            }
            return sum / b.width;
        };
        double typical = 0;
        for (int y = 0; y + 1 < b.height; ++y) typical += rowDiff(y, y + 1);
        typical /= b.height - 1;
        EXPECT_LE(rowDiff(b.height - 1, 0), typical * 2.5 + 1.0);
        // and there is detail that shows the scrolling
        EXPECT_GT(typical, 0.5);
    }
    // the opaque tiles have no see-through holes, even on a 16-bit display
    for (const char* name : {"IMAGE/BACK/BBACK1S.BMP", "IMAGE/BACK/BBACK2S.BMP", "IMAGE/TITLEC.BMP"}) {
        const platform::Bitmap b = Load(name);
        EXPECT_EQ(std::count_if(b.pixels.begin(), b.pixels.end(), [](std::uint32_t p) { return MaxChannel(p) < 16; }), 0) << name;
    }
    // the stage 3 overlay is mostly see-through, or it would hide the tile below
    const platform::Bitmap overlay = Load("IMAGE/BACK/BBACK3S.BMP");
    EXPECT_GT(std::count(overlay.pixels.begin(), overlay.pixels.end(), 0u), static_cast<long>(overlay.pixels.size() * 6 / 10));
}

TEST(Images, TheGeneratorWritesTheSameBytesEveryRun) {
    ASSERT_TRUE(OpenFonts());
    const fs::path dir = fs::temp_directory_path() / ("datagen_rerun_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    ASSERT_TRUE(WriteImages(dir));
    CloseFonts();
    std::set<std::string> seen;
    for (const AssetDef& a : ImageAssets()) {
        if (!seen.insert(a.path).second) continue;
        EXPECT_TRUE(ReadBytes(dir / a.path) == ReadBytes(kBin / a.path)) << a.path;
    }
    fs::remove_all(dir);
}

TEST(Images, BuiltInResourcesHoldTheSameBytesAsTheFiles) {
    platform::ClearResources();
    RegisterGameResources();
    const std::vector<std::string> names = ResourceNames();
    EXPECT_EQ(names.size(), 237u + 2u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const platform::Resource* r = platform::FindResource(name);
        ASSERT_NE(r, nullptr);
        const std::vector<std::uint8_t> file = ReadBytes(kBin / name);
        ASSERT_EQ(r->size, file.size());
        EXPECT_TRUE(std::equal(file.begin(), file.end(), r->data));
    }
    // and they decode like the files
    const platform::Resource* coin = platform::FindResource("IMAGE/COIN1.BMP");
    ASSERT_NE(coin, nullptr);
    platform::Bitmap bmp;
    ASSERT_TRUE(platform::LoadBitmapMemory(coin->data, coin->size, &bmp));
    EXPECT_EQ(bmp.width, 30);
    EXPECT_EQ(bmp.height, 30);
    EXPECT_EQ(platform::FindResource("MIDI/DUDA1.MID"), nullptr);  // music stays file-only
    platform::ClearResources();
}

// The program's icon is built in beside the data files: drawn the same on every run, a picture on
// a see-through ground that the game's BMP path reads.
TEST(Images, TheIconIsBuiltInTheSameOnEveryRun) {
    platform::ClearResources();
    RegisterGameResources();
    const platform::Resource* r = platform::FindResource(kIconResource);
    ASSERT_NE(r, nullptr);
    const std::vector<std::uint8_t> now = EncodeBmp(DrawIcon());
    ASSERT_EQ(r->size, now.size());
    EXPECT_TRUE(std::equal(now.begin(), now.end(), r->data));
    platform::Bitmap icon;
    ASSERT_TRUE(platform::LoadBitmapMemory(r->data, r->size, &icon));
    EXPECT_EQ(icon.width, kIconSize);
    EXPECT_EQ(icon.height, kIconSize);
    const int opaque = OpaqueIn(icon, 0, 0, icon.width, icon.height);
    EXPECT_GT(opaque, kIconSize * kIconSize / 4);
    EXPECT_GT(kIconSize * kIconSize - opaque, kIconSize * kIconSize / 10);
    platform::ClearResources();
}

}  // namespace
