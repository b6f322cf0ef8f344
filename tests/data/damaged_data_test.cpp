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

TEST(DamagedData, ImageBombsAreRefusedAndTheBuiltInPicturesStandIn) {
    const fs::path dir = fs::temp_directory_path() / ("shooter-bombs-" + std::to_string(getpid()));
    struct Bomb {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const int* handle;
    };
    const Bomb bombs[] = {
        {"IMAGE/TITLEC.BMP", fixtures::HugeBmp(), &g_ImgTITLEC},
        {"IMAGE/BACK/BBACK1S.BMP", fixtures::HugeRle8(), &g_ImgBBACK1S},
        {"IMAGE/COIN1.BMP", fixtures::NoisyRle8(9000, 7000, 1024 - 54), &g_ImgCOIN1},
    };
    for (const Bomb& b : bombs) {
        EXPECT_FALSE(platform::CheckBmpHeader(b.bytes.data(), b.bytes.size())) << b.name;
        fixtures::WriteFile(dir / b.name, b.bytes);
    }

    const long before = PeakResidentKb();
    harness::SetUpHeadless(kProfileWin600);
    platform::SetProgramDir(dir);
    platform::SetAudioOutput(platform::AudioOutput::kMixerOnly);
    RegisterGameResources();
    ASSERT_EQ(StartProgram(10), 1);
    // Each bomb's entry holds the built-in picture, as for any file that cannot be read.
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
    fs::remove_all(dir);
}

}  // namespace
