// Damaged data files beside the program: start-up and play go on without a crash, the images and
// sounds coming from the built-in resources where a file cannot be read.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/objects.h"
#include "game/assets.h"
#include "platform/audio.h"
#include "platform/bmp.h"
#include "platform/graphics.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/resources.h"
#include "platform/winapi.h"
#include "tests/engine/objects_fixtures.h"
#include "tests/platform/bmp_fixtures.h"
#include "tests/harness/harness.h"

namespace fs = std::filesystem;

namespace {

void Write(const fs::path& path, const std::vector<char>& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<char> Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(DamagedData, StartUpAndStageOneGoOnWithDamagedFiles) {
    const fs::path dir = fs::temp_directory_path() / ("shooter-damaged-" + std::to_string(getpid()));
    const fs::path real = harness::DataDir();
    // A picture cut in half, one that is only noise, one with a header that promises too much,
    // and sounds and music that are not what their names say.
    std::vector<char> title = Read(real / "IMAGE/TITLEC.BMP");
    title.resize(title.size() / 2);
    Write(dir / "IMAGE/TITLEC.BMP", title);
    Write(dir / "IMAGE/COIN1.BMP", std::vector<char>(37, '\x5a'));
    std::vector<char> coin2 = Read(real / "IMAGE/COIN2.BMP");
    coin2[18] = '\x7f';  // width far beyond the pixels there
    coin2[19] = '\x7f';
    Write(dir / "IMAGE/COIN2.BMP", coin2);
    std::vector<char> shot = Read(real / "SOUND/SHOT.WAV");
    shot.resize(60);
    Write(dir / "SOUND/SHOT.WAV", shot);
    Write(dir / "SOUND/BOM.WAV", std::vector<char>(44, '\0'));
    Write(dir / "MIDI/DUDA1.MID", std::vector<char>{'M', 'T', 'h', 'd', '\0', '\0', '\0', '\x06', '\0'});

    harness::SetUpHeadless(kProfileWin600);
    platform::SetProgramDir(dir);
    platform::SetAudioOutput(platform::AudioOutput::kMixerOnly);
    RegisterGameResources();
    ASSERT_EQ(StartProgram(10), 1);
    EXPECT_EQ(g_ImgCOIN1, 4);
    EXPECT_EQ(g_ImgCONTINU1, 241);
    EXPECT_NE(g_ObjectTable[g_ImgTITLEC].surface, nullptr);  // from the resource
    EXPECT_NE(g_ObjectTable[g_ImgCOIN1].surface, nullptr);

    ASSERT_TRUE(harness::StepFrame());
    harness::PostKeyDown(platform::VK_RETURN);
    for (int i = 0; i < 600; ++i) ASSERT_TRUE(harness::StepFrame());
    EXPECT_EQ(g_GameState, 2);
    fs::remove_all(dir);
}

long PeakResidentKb() {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return use.ru_maxrss;
}

struct Bomb {
    const char* name;
    const int* handle;
};

// Starts the program from `dir`, where the bombs lie, and checks that each bomb's entry holds the
// built-in picture, as for any file that cannot be read, and that the start-up took no more
// memory than a start without them does.
void StartWithBombs(const fs::path& dir, const std::vector<Bomb>& bombs) {
    const long before = PeakResidentKb();
    harness::SetUpHeadless(kProfileWin600);
    platform::SetProgramDir(dir);
    platform::SetAudioOutput(platform::AudioOutput::kMixerOnly);
    RegisterGameResources();
    ASSERT_EQ(StartProgram(10), 1);
    for (const Bomb& b : bombs) {
        SCOPED_TRACE(b.name);
        const platform::Resource* res = platform::FindResource(b.name);
        ASSERT_NE(res, nullptr);
        platform::Surface* want = platform::LoadBitmapMemorySurface(res->data, res->size, false);
        const platform::Surface* got = g_ObjectTable[*b.handle].surface;
        ASSERT_NE(want, nullptr);
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(got->width, want->width);
        EXPECT_EQ(got->height, want->height);
        EXPECT_TRUE(got->pixels == want->pixels);
        platform::ReleaseSurface(want);
    }
    // Decoding any of them would have taken gigabytes; the whole start-up takes a few dozen MB.
    EXPECT_LT(PeakResidentKb() - before, 256 * 1024) << "peak resident growth in KB";
    ASSERT_TRUE(harness::StepFrame());
    EXPECT_EQ(g_GameState, 1);
    for (const auto& box : platform::RecordedBoxes()) ADD_FAILURE() << box.text;
}

TEST(DamagedData, ImageBombsAreRefusedAndTheBuiltInPicturesStandIn) {
    const fs::path dir = fs::temp_directory_path() / ("shooter-bombs-" + std::to_string(getpid()));
    const std::vector<Bomb> bombs = {
        {"IMAGE/TITLEC.BMP", &g_ImgTITLEC}, {"IMAGE/BACK/BBACK1S.BMP", &g_ImgBBACK1S}, {"IMAGE/COIN1.BMP", &g_ImgCOIN1}};
    const std::vector<std::uint8_t> bytes[] = {fixtures::HugeBmp(), fixtures::HugeRle8(),
                                               fixtures::NoisyRle8(9000, 7000, 1024 - 54)};
    for (std::size_t i = 0; i < bombs.size(); ++i) {
        EXPECT_FALSE(platform::CheckBmpHeader(bytes[i].data(), bytes[i].size())) << bombs[i].name;
        fixtures::WriteFile(dir / bombs[i].name, bytes[i]);
    }
    StartWithBombs(dir, bombs);
    fs::remove_all(dir);
}

// Honest pictures far too large: 1-bit, 16384 x 16384, every row there (32 MB each). Their
// headers alone refuse them: the start-up reads a few kilobytes of them, not 96 MB. (It reads some
// MB of fonts besides, so the bound is one of the files.)
TEST(DamagedData, HugeHonestPicturesAreRefusedFromTheirHeaders) {
    const fs::path dir = fs::temp_directory_path() / ("shooter-huge-" + std::to_string(getpid()));
    const std::vector<Bomb> bombs = {
        {"IMAGE/TITLEC.BMP", &g_ImgTITLEC}, {"IMAGE/COIN1.BMP", &g_ImgCOIN1}, {"IMAGE/BACK/BBACK1S.BMP", &g_ImgBBACK1S}};
    for (const Bomb& b : bombs) {
        bmpfix::WriteSparseOneBit(dir / b.name, 16384, 16384);
        EXPECT_EQ(fs::file_size(dir / b.name), 62u + 2048u * 16384u);
    }
    const long long readBefore = bmpfix::BytesRead();
    ASSERT_GE(readBefore, 0);
    StartWithBombs(dir, bombs);
    EXPECT_LT(bmpfix::BytesRead() - readBefore, 32 << 20) << "bytes read by the start-up";
    fs::remove_all(dir);
}

}  // namespace
