#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include "engine/app.h"
#include "engine/music.h"
#include "engine/sound.h"
#include "platform/audio.h"
#include "platform/mci.h"
#include "platform/messages.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/winapi.h"
#include "tests/harness/alloc_count.h"
#include "tests/harness/harness.h"
#include "tests/platform/audio_fixtures.h"

using namespace audio_fixtures;

namespace {

// Polls until `done`; false only when it never came (a hang guard: a busy machine may give the
// device's thread and the soundfont's loader little time).
template <typename Done>
bool WaitFor(Done done) {
    auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace


// The sound and the music reach a real audio device: SDL's disk driver writes what it is given to
// a file, and both files hold sound, not silence.
TEST(DiskAudio, ASoundAndAPieceWriteAudibleOutput) {
    harness::SetUpHeadless(kProfileWin600);
    auto dir = FreshDir("disk");
    platform::SetProgramDir(dir);
    WavSpec shot;
    shot.samples = Constant16(2205, 1, 12000);
    WriteFile(dir / "SOUND/SHOT.WAV", MakeWav(shot));
    WriteFile(dir / "MIDI/TINY.MID", MakeMidi());

    UseDiskDevice(dir / "sound.raw");
    ASSERT_EQ(InitDirectSound(), 1);
    ResetSoundTable();
    int slot = elSound::LoadObject("SOUND/SHOT.WAV", 1);
    ASSERT_EQ(slot, 0);
    PlaySoundObject(slot, -1);
    int buffer = g_SoundTable[slot].mix[0].buffer;
    EXPECT_TRUE(WaitFor([&] { return !platform::SoundBufferPlaying(buffer); }));
    ReleaseSounds();
    EXPECT_GT(FilePeak(dir / "sound.raw"), 8000);

    // The music, on a device of its own, until the window hears that the piece ended.
    UseDiskDevice(dir / "music.raw");
    ASSERT_TRUE(platform::OpenAudio());
    platform::SetWindowProc(MainWindowProc);
    platform::ClearMessages();
    InitMidiState();
    PlayMidi("MIDI/TINY.MID", 0);
    EXPECT_TRUE(WaitFor([] {
        platform::Message m{};
        while (platform::PeekMsg(&m)) platform::DispatchMsg(m);
        return g_MidiPlaying == 0;
    }));
    platform::CloseAudio();
    EXPECT_GT(FilePeak(dir / "music.raw"), 1000);

    platform::SetAudioOutput(platform::AudioOutput::kDefault);
    platform::SetProgramDir({});
    std::filesystem::remove_all(dir);
}

// The synthesiser and its soundfont load while the title shows, not inside stage 1's first frame:
// with a sound device, starting the stage and its music allocates nothing on the main thread, and
// the music is heard.
TEST(DiskAudio, TheFirstStageFrameAllocatesNothing) {
    auto dir = FreshDir("first_frame");
    harness::SetUpHeadless(kProfileWin600);
    UseDiskDevice(dir / "sound.raw");
    ASSERT_EQ(StartProgram(10), 1);
    ASSERT_TRUE(platform::AudioOpen());
    // The title runs while the soundfont loads.
    EXPECT_TRUE(WaitFor([] { return harness::StepFrame() && platform::MusicSynthLoaded(); }));

    harness::PostKeyDown(platform::VK_RETURN);
    long allocations = alloc_count::AllocationsIn([] { ASSERT_TRUE(harness::StepFrame()); });
    harness::PostKeyUp(platform::VK_RETURN);
    ASSERT_EQ(g_GameState, 2);
    allocations += alloc_count::AllocationsIn([] {
        for (int i = 0; i < 5; ++i) ASSERT_TRUE(harness::StepFrame());
    });
    EXPECT_EQ(g_MidiPlaying, 1);
    EXPECT_EQ(allocations, 0);
    EXPECT_TRUE(WaitFor([&] {
        harness::StepFrame();
        return FilePeak(dir / "sound.raw") > 1000;
    }));

    platform::CloseAudio();
    platform::SetAudioOutput(platform::AudioOutput::kDefault);
    std::filesystem::remove_all(dir);
}

// Without a soundfont the loader finds nothing: the title shows with no error box, and stage 1 starts
// and plays on without music.
TEST(DiskAudio, NoSoundFontMeansNoMusicAndNoErrorBox) {
    auto dir = FreshDir("no_font");
    harness::SetUpHeadless(kProfileWin600);
    platform::SetSoundFontCandidates({dir / "none.sf2"});
    UseDiskDevice(dir / "sound.raw");
    platform::ClearRecordedBoxes();
    ASSERT_EQ(StartProgram(10), 1);
    EXPECT_TRUE(WaitFor([] { return harness::StepFrame() && platform::MusicSynthLoaded(); }));
    harness::PostKeyDown(platform::VK_RETURN);
    ASSERT_TRUE(harness::StepFrame());
    harness::PostKeyUp(platform::VK_RETURN);
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(harness::StepFrame());
    EXPECT_EQ(g_GameState, 2);
    EXPECT_EQ(g_MidiPlaying, 1);
    EXPECT_TRUE(platform::RecordedBoxes().empty());

    platform::CloseAudio();
    platform::SetSoundFontCandidates({});
    platform::SetAudioOutput(platform::AudioOutput::kDefault);
    std::filesystem::remove_all(dir);
}
