// Image objects: where loads go in the table, names, the resource fallback, colour keys at both
// depths, created objects and the image-pack reader.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/blit.h"
#include "engine/objects.h"
#include "tests/engine/objects_fixtures.h"

using namespace platform;

namespace {

namespace fs = std::filesystem;

fs::path Dir() { return ProgramDir(); }

void PutImage(const std::string& name, int w, int h, fixtures::Rgb c) { fixtures::WriteFile(Dir() / name, fixtures::SolidBmp(w, h, c)); }

// Entries are handed out in order, starting at 4, and a failed load still uses up its entry. The
// loads here go COIN1 to 4, MISSING to 5 (the call returns 0), ship to 6 and COIN1 again to 7.
TEST(Objects, LoadsAreNumberedFromFourAndAFailedOneKeepsItsEntry) {
    ASSERT_EQ(fixtures::OpenDisplay(kProfileWin600), 1);
    PutImage("IMAGE/COIN1.BMP", 16, 8, {200, 100, 50});
    PutImage("IMAGE/SHIP.BMP", 32, 32, {20, 40, 60});

    EXPECT_EQ(elDraw::LoadObject("IMAGE/COIN1.BMP", 1), 4);
    // A return of 0 means the load failed. The failure is reported through exactly one recorded
    // message box, whose text and caption are checked next.
    EXPECT_EQ(elDraw::LoadObject("IMAGE/MISSING.BMP", 1), 0);
    EXPECT_EQ(fixtures::OnlyBoxText(), "elDraw::LoadObject : BMPファイルを読み込めません");
    EXPECT_EQ(RecordedBoxes()[0].caption, "エラー発生");
    EXPECT_EQ(elDraw::LoadObject("image/ship.bmp", 1), 6);  // found case-insensitively
    EXPECT_EQ(elDraw::LoadObject("IMAGE/COIN1.BMP", 1), 7);  // the same file twice: two entries

    // For a file loaded with a second argument of 1, these are the field values the entry is
    // expected to hold: kind 2, fromPack 0 and colorKey 0.
    const SurfaceObject& coin = g_ObjectTable[4];
    EXPECT_STREQ(coin.name, "IMAGE/COIN1.BMP");
    EXPECT_EQ(coin.width, 16);
    EXPECT_EQ(coin.height, 8);
    EXPECT_EQ(coin.kind, 2);
    EXPECT_EQ(coin.fromPack, 0);
    EXPECT_EQ(coin.colorKey, 0);
    ASSERT_NE(coin.surface, nullptr);
    // Reading the last pixel, (15, 7), shows the surface covers the whole 16 x 8 image and holds
    // the file's colour.
    EXPECT_EQ(ReadPixel(coin.surface, 15, 7), PixelFromRgb(coin.surface, 200, 100, 50));

    // The failed load stays taken, without a surface.
    EXPECT_STREQ(g_ObjectTable[5].name, "IMAGE/MISSING.BMP");
    EXPECT_EQ(g_ObjectTable[5].surface, nullptr);
    // Loading the same file twice gives two separate surfaces, not one shared surface.
    EXPECT_NE(g_ObjectTable[7].surface, g_ObjectTable[4].surface);
}

// The name limit is checked at the boundary: a 30-character name loads and a 31-character name is
// refused.
TEST(Objects, NamesOfThirtyCharactersLoadAndThirtyOneFail) {
    ASSERT_EQ(fixtures::OpenDisplay(kProfileWin600), 1);
    const std::string name30 = "IMAGE/ABCDEFGHIJKLMNOPQRST.BMP";
    const std::string name31 = "IMAGE/ABCDEFGHIJKLMNOPQRSTU.BMP";
    // These asserts fix the two name lengths, so editing the literals cannot quietly move the
    // boundary being tested.
    ASSERT_EQ(name30.size(), 30u);
    ASSERT_EQ(name31.size(), 31u);
    PutImage(name30, 2, 2, {255, 0, 0});
    PutImage(name31, 2, 2, {255, 0, 0});
    EXPECT_EQ(elDraw::LoadObject(name30.c_str(), 1), 4);
    EXPECT_STREQ(g_ObjectTable[4].name, name30.c_str());
    EXPECT_EQ(elDraw::LoadObject(name31.c_str(), 1), 0);
    EXPECT_EQ(fixtures::OnlyBoxText(), "elDraw::LoadObject : ファイル名またはリソース名が長すぎます");
    // An over-long name is refused before any entry is taken. A missing file behaves differently,
    // since it keeps its entry, so here entry 5 stays blank.
    EXPECT_EQ(g_ObjectTable[5].name[0], '\0');  // no entry taken
    ClearRecordedBoxes();
    // SwapObject applies the same limit and shows its own box. Entry 4 keeps the name it already
    // had.
    EXPECT_EQ(elDraw::SwapObject(name31.c_str(), 4, 2), 0);
    EXPECT_EQ(fixtures::OnlyBoxText(), "elDraw::SwapObject : ファイル名またはリソース名が長すぎます");
    EXPECT_STREQ(g_ObjectTable[4].name, name30.c_str());
}

// The file is absent, so the load reads the built-in resource registered under that name. In this
// profile the surface is 16 bits deep and has black as its colour key.
TEST(Objects, AMissingFileIsTakenFromTheResourceOfTheSameName) {
    ASSERT_EQ(fixtures::OpenDisplay(kProfileFs800Sys), 1);
    static const std::vector<std::uint8_t> bmp =
        fixtures::MakeBmp(5, 3, [](int x, int y) { return fixtures::Rgb{x * 50, y * 100, 255}; });
    AddResource("IMAGE/RES.BMP", bmp.data(), bmp.size());
    EXPECT_EQ(elDraw::LoadObject("IMAGE/RES.BMP", 1), 4);
    EXPECT_TRUE(RecordedBoxes().empty());
    const SurfaceObject& e = g_ObjectTable[4];
    ASSERT_NE(e.surface, nullptr);
    EXPECT_EQ(e.width, 5);
    EXPECT_EQ(e.height, 3);
    EXPECT_EQ(e.surface->bitsPerPixel, 16);
    // Pixel (4, 2) comes from the generator as x*50 = 200, y*100 = 200 and 255. PixelFromRgb
    // builds the expected value in the surface's own format, so the check does not depend on
    // depth.
    EXPECT_EQ(ReadPixel(e.surface, 4, 2), PixelFromRgb(e.surface, 200, 200, 255));
    EXPECT_TRUE(e.surface->hasColorKey);
    EXPECT_EQ(e.surface->colorKey, 0u);
}

// FailGfxOp makes the next surface creation fail. The resource was found, but the load still
// counts as failed: it returns 0, shows the same box as a missing file, and leaves entry 4 without
// a surface.
TEST(Objects, AResourceWhoseSurfaceCannotBeMadeIsAFailedLoad) {
    ASSERT_EQ(fixtures::OpenDisplay(kProfileWin600), 1);
    static const std::vector<std::uint8_t> bmp = fixtures::SolidBmp(4, 4, {9, 9, 9});
    AddResource("IMAGE/RES.BMP", bmp.data(), bmp.size());
    FailGfxOp(GfxOp::CreateSurface);
    EXPECT_EQ(elDraw::LoadObject("IMAGE/RES.BMP", 1), 0);
    EXPECT_EQ(fixtures::OnlyBoxText(), "elDraw::LoadObject : BMPファイルを読み込めません");
    EXPECT_EQ(g_ObjectTable[4].surface, nullptr);
}

TEST(Objects, AFullTableRefusesLoadsAndCreations) {
    ASSERT_EQ(fixtures::OpenDisplay(kProfileWin600), 1);
    PutImage("A.BMP", 1, 1, {1, 2, 3});
    // The loop asserts that loads 4 to 499 each return their own index. After that the next load
    // returns 0.
    for (int i = 4; i < 500; ++i) ASSERT_EQ(elDraw::LoadObject("A.BMP", 1), i);
    EXPECT_EQ(elDraw::LoadObject("A.BMP", 1), 0);
    EXPECT_EQ(fixtures::OnlyBoxText(), "elDraw::LoadObject : オブジェクト数が多過ぎます");
    ClearRecordedBoxes();
    // CreateObject draws from the same full table and is refused with its own box.
    EXPECT_EQ(elDraw::CreateObject(8, 8, 1), 0);
    EXPECT_EQ(fixtures::OnlyBoxText(), "elDraw::CreateObject : オブジェクト数が多過ぎます");
}

// A created object gets the name "*" and the requested size. With a third argument of 1, its
// surface is in system memory and has a colour key.
TEST(Objects, CreatedObjectsAreNamedStar) {
    ASSERT_EQ(fixtures::OpenDisplay(kProfileWin600), 1);
    EXPECT_EQ(elDraw::CreateObject(30, 20, 1), 4);
    EXPECT_STREQ(g_ObjectTable[4].name, "*");
    EXPECT_EQ(g_ObjectTable[4].width, 30);
    EXPECT_TRUE(g_ObjectTable[4].surface->systemMemory);
    EXPECT_TRUE(g_ObjectTable[4].surface->hasColorKey);
    FailGfxOp(GfxOp::CreateSurface);
    // With surface creation forced to fail, CreateObject returns 0 and shows its own box.
    EXPECT_EQ(elDraw::CreateObject(30, 20, 2), 0);
    EXPECT_EQ(fixtures::OnlyBoxText(), "elDraw::CreateObject : スプライトを作成できません");
}

// Which colours a keyed blit leaves out, at both display depths: black always, a near-black
// colour only where 16 bits truncate it to black.
TEST(Objects, BlackIsTransparentAtEveryDepth) {
    // Each case lists a display depth, the colour of the loaded image, and whether a keyed blit
    // should leave the colour underneath showing.
    struct Case {
        int bpp;
        fixtures::Rgb colour;
        bool transparent;
    };
    // At 16 bits (5-6-5), {7,3,7} truncates to 7>>3 = 0, 3>>2 = 0 and 7>>3 = 0, which is black, so
    // it is keyed out. {8,4,8} gives 1,1,1 and is drawn. At 32 bits nothing is truncated, so only
    // exact black is keyed.
    const Case cases[] = {
        {16, {0, 0, 0}, true},   {16, {7, 3, 7}, true},   {16, {8, 4, 8}, false}, {16, {255, 255, 255}, false},
        {32, {0, 0, 0}, true},   {32, {7, 3, 7}, false},  {32, {1, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bpp << " bpp, colour " << c.colour.r << "," << c.colour.g << ","
                                        << c.colour.b);
        // Every case opens a new display at its own depth and releases it at the end of the loop
        // body. This way no case inherits the object table or back buffer of another.
        ASSERT_EQ(fixtures::OpenDisplay(kProfileWin600, c.bpp), 1);
        PutImage("IMAGE/K.BMP", 4, 4, c.colour);
        ObjectHandle h = elDraw::LoadObject("IMAGE/K.BMP", 1);
        ASSERT_EQ(h, 4);
        Surface* back = GetBackBufferSurface();
        ASSERT_EQ(back->bitsPerPixel, c.bpp);
        // The back buffer is first filled with a colour that no case uses. The 4 x 4 object is
        // then blitted at (2, 2), so pixel (3, 3) lies inside it and keeps `under` only when the
        // image's colour was keyed out.
        const std::uint32_t under = PixelFromRgb(back, 0, 128, 255);
        FillRect(back, GfxRect{0, 0, 10, 10}, under);
        Blit(2, 2, h, 0, 0, 4, 4);
        EXPECT_EQ(ReadPixel(back, 3, 3) == under, c.transparent);
        ReleaseDisplay();
    }
}

// The image is one row: red at x = 0, then black. With g_KeyFromTopLeft set, the key comes from
// the top-left pixel.
TEST(Objects, TopLeftKeyAndAFailedLockNeverInstallAWrongKey) {
    ASSERT_EQ(fixtures::OpenDisplay(kProfileWin600), 1);
    fixtures::WriteFile(Dir() / "T.BMP",
                        fixtures::MakeBmp(3, 1, [](int x, int) { return x == 0 ? fixtures::Rgb{255, 0, 0} : fixtures::Rgb{0, 0, 0}; }));
    g_KeyFromTopLeft = 1;
    ASSERT_EQ(elDraw::LoadObject("T.BMP", 1), 4);
    // The entry's own colorKey reads -1, while the key placed on the surface is the red pixel.
    EXPECT_EQ(g_ObjectTable[4].colorKey, -1);
    EXPECT_EQ(g_ObjectTable[4].surface->colorKey, PixelFromRgb(g_ObjectTable[4].surface, 255, 0, 0));

    // The top-left pixel cannot be read: the surface keeps no key rather than a wrong one.
    FailGfxOp(GfxOp::Lock);
    // With the lock made to fail, the load still succeeds in entry 5, just without a key.
    ASSERT_EQ(elDraw::LoadObject("T.BMP", 1), 5);
    EXPECT_FALSE(g_ObjectTable[5].surface->hasColorKey);
    // Passing 0x0000FF yields the same pixel as RGB(255, 0, 0), so MatchSurfaceColor takes red
    // from the low byte.
    EXPECT_EQ(MatchSurfaceColor(g_ObjectTable[4].surface, 0x0000FF), PixelFromRgb(g_ObjectTable[4].surface, 255, 0, 0));

    // A plain colour never needs the lock.
    g_KeyFromTopLeft = 0;
    // The lock is made to fail again. Black is still installed as the key, because a plain colour
    // key needs no pixel read.
    FailGfxOp(GfxOp::Lock, 0, 5);
    ASSERT_EQ(elDraw::LoadObject("T.BMP", 1), 6);
    EXPECT_TRUE(g_ObjectTable[6].surface->hasColorKey);
    EXPECT_EQ(g_ObjectTable[6].surface->colorKey, 0u);
}

TEST(Objects, ALongProgramFolderOverrunsNothing) {
    ASSERT_EQ(fixtures::OpenDisplay(kProfileWin600), 1);
    fs::path deep = fixtures::MakeTempDir();
    // The path is twelve 40-character folders on top of the temporary folder, which comes to more
    // than 480 characters. PutImage follows the new folder because Dir() reads ProgramDir().
    for (int i = 0; i < 12; ++i) deep /= std::string(40, static_cast<char>('a' + i));
    SetProgramDir(deep);
    ASSERT_GT(deep.string().size(), 480u);
    PutImage("IMAGE/COIN1.BMP", 2, 2, {255, 255, 0});
    EXPECT_EQ(elDraw::LoadObject("IMAGE/COIN1.BMP", 1), 4);
    EXPECT_TRUE(RecordedBoxes().empty());
}

// Swapping to B.BMP reloads entry 4: it returns 1 and takes B's name, size and pixels.
TEST(Objects, SwapObjectReloadsTheNamedEntry) {
    ASSERT_EQ(fixtures::OpenDisplay(kProfileWin600), 1);
    PutImage("A.BMP", 2, 2, {255, 0, 0});
    PutImage("B.BMP", 3, 5, {0, 255, 0});
    ASSERT_EQ(elDraw::LoadObject("A.BMP", 1), 4);
    EXPECT_EQ(elDraw::SwapObject("B.BMP", 4, 2), 1);
    EXPECT_STREQ(g_ObjectTable[4].name, "B.BMP");
    EXPECT_EQ(g_ObjectTable[4].height, 5);
    EXPECT_EQ(ReadPixel(g_ObjectTable[4].surface, 0, 0), PixelFromRgb(g_ObjectTable[4].surface, 0, 255, 0));
    // A total of seven live surfaces shows that A's surface was freed and not left alongside B's.
    EXPECT_EQ(LiveSurfaceCount(), 2 + 4 + 1);  // primary, back buffer, 4 internal objects, the image
}

// ---------------------------------------------------------------------------------------------
// Image packs: entries of width, height, NUL-terminated upper-case name and X1R5G5B5 words.

struct PackEntry {
    // Width and height are written as little-endian 16-bit values.
    int w, h;
    std::string nameBytes;  // written as given (a NUL is added only when `terminated`)
    bool terminated;
    // Each pixel takes one X1R5G5B5 word, in row order.
    std::vector<std::uint16_t> words;
};

// The pack is written to IMAGE.PAK in the program folder, with each entry's fields laid out in
// order. cutAtEnd bytes are removed from the end so that truncated packs can be built.
fs::path WritePack(const std::vector<PackEntry>& entries, std::size_t cutAtEnd = 0) {
    std::vector<std::uint8_t> b;
    for (const PackEntry& e : entries) {
        b.push_back(static_cast<std::uint8_t>(e.w));
        b.push_back(static_cast<std::uint8_t>(e.w >> 8));
        b.push_back(static_cast<std::uint8_t>(e.h));
        b.push_back(static_cast<std::uint8_t>(e.h >> 8));
        b.insert(b.end(), e.nameBytes.begin(), e.nameBytes.end());
        if (e.terminated) b.push_back(0);
        for (std::uint16_t v : e.words) {
            b.push_back(static_cast<std::uint8_t>(v));
            b.push_back(static_cast<std::uint8_t>(v >> 8));
        }
    }
    b.resize(b.size() - cutAtEnd);
    fs::path p = Dir() / "IMAGE.PAK";
    fixtures::WriteFile(p, b);
    return p;
}

// Red sits in the high bits. For example, X555(31, 0, 0) = 0x7C00 and X555(0, 0, 31) = 0x001F.
constexpr std::uint16_t X555(int r, int g, int b) { return static_cast<std::uint16_t>((r << 10) | (g << 5) | b); }

TEST(ImagePack, AMatchIsRebuiltInTheEntryTheCallerNamed) {
    for (int bpp : {16, 32}) {
        SCOPED_TRACE(bpp);
        ASSERT_EQ(fixtures::OpenDisplay(kProfileWin600, bpp), 1);
        // SHIP comes after a 2 x 1 COIN entry, so the reader has to skip COIN's 4 + 5 + 4 bytes
        // before it reaches SHIP.
        g_ImagePackPath = WritePack({
            {2, 1, "COIN", true, {X555(31, 0, 0), X555(0, 31, 0)}},
            {2, 2, "SHIP", true, {X555(0, 0, 31), X555(31, 31, 31), X555(1, 2, 3), 0}},
        });
        PutImage("OLD.BMP", 8, 8, {50, 50, 50});
        ASSERT_EQ(elDraw::LoadObject("OLD.BMP", 1), 4);
        ASSERT_EQ(elDraw::LoadObject("OLD.BMP", 1), 5);

        // The pack name SHIP is matched case-insensitively. The entry keeps "ship" as it was
        // passed, and the call returns the entry number, 5.
        EXPECT_EQ(elDraw::SwapPack("ship", 5, 1), 5);
        EXPECT_TRUE(RecordedBoxes().empty());
        const SurfaceObject& e = g_ObjectTable[5];
        EXPECT_STREQ(e.name, "ship");
        EXPECT_EQ(e.fromPack, 1);
        EXPECT_EQ(e.width, 2);
        EXPECT_EQ(e.height, 2);
        Surface* s = e.surface;
        ASSERT_NE(s, nullptr);
        // 16 bits: each 5-bit value at its channel's 5-bit shift (green's low bit stays 0);
        // 32 bits: each 5-bit value widened to 8 bits.
        auto expected = [&](int r5, int g5, int b5) {
            // For example, (31, 31, 31) gives 0xF800 | 0x7C0 | 0x1F = 0xFFDF.
            if (bpp == 16) return static_cast<std::uint32_t>((r5 << 11) | (g5 << 6) | b5);
            // Widening is (v<<3)|(v>>2): 31 becomes 248|7 = 255, 1 becomes 8 and 3 becomes 24.
            return PixelFromRgb(s, (r5 << 3) | (r5 >> 2), (g5 << 3) | (g5 >> 2), (b5 << 3) | (b5 >> 2));
        };
        EXPECT_EQ(ReadPixel(s, 0, 0), expected(0, 0, 31));
        EXPECT_EQ(ReadPixel(s, 1, 0), expected(31, 31, 31));
        EXPECT_EQ(ReadPixel(s, 0, 1), expected(1, 2, 3));
        // A zero word is zero at both depths.
        EXPECT_EQ(ReadPixel(s, 1, 1), 0u);
        EXPECT_STREQ(g_ObjectTable[4].name, "OLD.BMP");  // the first entry is left alone
        EXPECT_EQ(g_ObjectTable[6].name[0], '\0');        // and no other entry was taken
        ReleaseDisplay();
    }
}

TEST(ImagePack, MissesTruncationAndUnterminatedNamesFindNothing) {
    struct Case {
        const char* what;
        std::vector<PackEntry> entries;
        std::size_t cut;
        const char* name;
    };
    // The truncated entry needs 32 bytes of pixels, but 3 are cut. The unterminated name never
    // ends, so even "SSSS" does not match. In the last case the pack has 11 + 4 bytes; cutting 5
    // leaves 10, which ends one byte into COIN's only pixel word.
    const Case cases[] = {
        {"a miss", {{1, 1, "COIN", true, {1}}}, 0, "SHIP"},
        {"a truncated entry", {{4, 4, "SHIP", true, std::vector<std::uint16_t>(16, 5)}}, 3, "SHIP"},
        {"a name without NUL", {{1, 1, std::string(200, 'S'), false, {}}}, 0, "SSSS"},
        {"a truncated header", {{1, 1, "COIN", true, {1}}, {1, 1, "", false, {}}}, 5, "SHIP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(fixtures::OpenDisplay(kProfileWin600, 16), 1);
        g_ImagePackPath = WritePack(c.entries, c.cut);
        PutImage("OLD.BMP", 8, 8, {50, 50, 50});
        ASSERT_EQ(elDraw::LoadObject("OLD.BMP", 1), 4);
        Surface* before = g_ObjectTable[4].surface;
        // A failed swap returns 0, shows one box and leaves the entry's surface as it was.
        EXPECT_EQ(elDraw::SwapPack(c.name, 4, 1), 0);
        EXPECT_EQ(fixtures::OnlyBoxText(), "elDraw::SwapPack : BMPファイルを読み込めません");
        EXPECT_EQ(g_ObjectTable[4].surface, before);  // the entry keeps its image
        ReleaseDisplay();
    }
}

TEST(ImagePack, NoPackAndOverlongNamesAreRefused) {
    ASSERT_EQ(fixtures::OpenDisplay(kProfileWin600, 16), 1);
    g_ImagePackPath.clear();
    // With no pack path set, the swap is refused before any search.
    EXPECT_EQ(elDraw::SwapPack("SHIP", 4, 1), 0);
    EXPECT_EQ(fixtures::OnlyBoxText(), "elDraw::SwapPack : パックファイル名が指定されていません");
    ClearRecordedBoxes();
    g_ImagePackPath = WritePack({{1, 1, std::string(40, 'A'), true, {1}}});
    // A 40-character name is refused as too long, even though the pack contains an entry with that
    // exact name.
    EXPECT_EQ(elDraw::SwapPack(std::string(40, 'A').c_str(), 4, 1), 0);
    EXPECT_EQ(fixtures::OnlyBoxText(), "elDraw::SwapPack : ファイル名またはリソース名が長すぎます");
}

}  // namespace
