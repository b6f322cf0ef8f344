// With no data files beside the program, start-up takes every image and sound from the
// resources built into it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/objects.h"
#include "engine/sound.h"
#include "game/assets.h"
#include "platform/audio.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/resources.h"
#include "tests/harness/harness.h"

namespace {

// Start-up runs from an empty directory with only the built-in resources registered, so every
// image and sound has to come from those resources.
TEST(BuiltInData, StartUpWithoutDataFilesFindsEverythingInTheResources) {
    // The process id in the name keeps concurrent runs from sharing the directory.
    auto empty = std::filesystem::temp_directory_path() / ("shooter-nodata-" + std::to_string(getpid()));
    std::filesystem::create_directories(empty);
    harness::SetUpHeadless(kProfileFs800);
    platform::SetProgramDir(empty);
    platform::SetAudioOutput(platform::AudioOutput::kMixerOnly);
    RegisterGameResources();
    ASSERT_EQ(StartProgram(10), 1);
    // Each recorded message box fails the test with its text, so no load problem reported that way
    // passes.
    for (const auto& box : platform::RecordedBoxes()) ADD_FAILURE() << box.text;
    EXPECT_EQ(g_ImgCOIN1, 4);
    EXPECT_EQ(g_ImgVAL402, 181);
    EXPECT_EQ(g_ImgVAL402b, 182);
    EXPECT_EQ(g_ImgCONTINU1, 241);
    EXPECT_EQ(g_SndSHOT, 0);
    EXPECT_EQ(g_SndBOM, 1);
    // Entries 4 to 241 are 238 image slots, with VAL402 loaded twice into 181 and 182, and each
    // needs a surface.
    for (int entry = 4; entry <= 241; ++entry) {
        EXPECT_NE(g_ObjectTable[entry].surface, nullptr) << entry;
    }
    std::filesystem::remove_all(empty);
}

}  // namespace
