// Damaged data files beside the program: start-up and play go on without a crash, the images and
// sounds coming from the built-in resources where a file cannot be read.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/objects.h"
#include "game/assets.h"
#include "platform/audio.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/resources.h"
#include "platform/winapi.h"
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

}  // namespace
