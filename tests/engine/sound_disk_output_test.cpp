#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <new>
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
#include "tests/harness/harness.h"
#include "tests/platform/audio_fixtures.h"

using namespace audio_fixtures;

namespace {

// Loudest sample of a raw 16-bit file written by SDL's disk driver.
int FilePeak(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return Peak(samples.data(), samples.size());
}

// Opens the real SDL device with the disk driver writing to `file`.
void UseDiskDevice(const std::filesystem::path& file) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    // One millisecond per device buffer: faster than real time, but the file stays small.
    setenv("SDL_DISKAUDIODELAY", "1", 1);
    platform::SetAudioOutput(platform::AudioOutput::kSdlDevice);
}

// Heap allocations made by the main thread while counting is on. Under the address sanitizer its
// allocator reports every malloc and new (the synthesiser's C allocations too); elsewhere the
// replaced operator new counts the C++ ones.
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
pthread_t g_countedThread;

void CountAllocation() {
    if (g_counting.load(std::memory_order_relaxed) && pthread_equal(pthread_self(), g_countedThread))
        g_allocations.fetch_add(1, std::memory_order_relaxed);
}

#if defined(__SANITIZE_ADDRESS__)
}  // namespace
// The sanitizer runtime's own interface (its header is not always installed).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, std::size_t),
                                                         void (*)(const volatile void*));
namespace {
void OnMalloc(const volatile void*, std::size_t) { CountAllocation(); }
void OnFree(const volatile void*) {}
void InstallAllocationCounter() {
    static bool installed = false;
    if (!installed) __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
    installed = true;
}
#else
void InstallAllocationCounter() {}
#endif

// Counts the main thread's allocations while `run` runs.
template <typename Run>
long AllocationsIn(Run run) {
    InstallAllocationCounter();
    g_countedThread = pthread_self();
    g_allocations = 0;
    g_counting = true;
    run();
    g_counting = false;
    return g_allocations;
}

template <typename Done>
bool WaitFor(Done done) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace

#if !defined(__SANITIZE_ADDRESS__)
void* operator new(std::size_t size) {
    CountAllocation();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#endif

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
    long allocations = AllocationsIn([] { ASSERT_TRUE(harness::StepFrame()); });
    harness::PostKeyUp(platform::VK_RETURN);
    ASSERT_EQ(g_GameState, 2);
    allocations += AllocationsIn([] {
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
