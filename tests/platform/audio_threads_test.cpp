// The soundfont loader's thread against the device's opening and closing: a game closed the moment
// its loader started (Esc as the title first shows), and a system with no thread to give.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "platform/audio.h"
#include "platform/mci.h"
#include "platform/system.h"
#include "tests/platform/audio_fixtures.h"

using namespace audio_fixtures;

namespace {

class AudioThreads : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        platform::InitSystem(true);
        dir_ = FreshDir("audio_threads");
        WriteFile(dir_ / "tiny.mid", MakeMidi());
    }
    void TearDown() override {
        platform::MciSendString("close midi", nullptr, 0);
        platform::CloseAudio();
        platform::FailMusicLoaderThread(false);
        platform::SetAudioOutput(platform::AudioOutput::kDefault);
        std::filesystem::remove_all(dir_);
    }
    // Loudest sample of `frames` frames of the mix.
    static int PeakOf(int frames) {
        std::vector<std::int16_t> block(static_cast<std::size_t>(frames) * 2);
        platform::RenderAudio(block.data(), frames);
        return Peak(block.data(), block.size());
    }
    std::filesystem::path dir_;
};

}  // namespace

// The real device, closed as soon as it opened and its loader started, over and over: each close
// waits for the loader, which touches nothing of the device, and the last opening still loads the
// soundfont and plays.
TEST_F(AudioThreads, TheDeviceClosedAtOnceAfterItOpensManyTimes) {
    platform::SetAudioOutput(platform::AudioOutput::kSdlDevice);
    for (int i = 0; i < 30; ++i) {
        ASSERT_TRUE(platform::OpenAudio()) << i;
        platform::StartMusicSynth();  // as the game does once its first frame has shown
        // From at once to a few milliseconds later, while the loader is starting.
        auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(i * i * 5);
        while (std::chrono::steady_clock::now() < until) {
        }
        platform::CloseAudio();
        ASSERT_FALSE(platform::AudioOpen()) << i;
        ASSERT_TRUE(platform::MusicSynthLoaded()) << i;
    }
    ASSERT_TRUE(platform::OpenAudio());
    EXPECT_EQ(platform::MciSendString(OpenCommand(dir_ / "tiny.mid"), nullptr, 0), 0);
}

// A loader thread that cannot be started: one line on stderr, no music, and the rest of the
// sound plays on. The next opening of the device tries again.
TEST_F(AudioThreads, ALoaderThatCannotStartMeansSilence) {
    platform::SetAudioOutput(platform::AudioOutput::kMixerOnly);
    platform::FailMusicLoaderThread(true);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(platform::OpenAudio());
    platform::StartMusicSynth();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("no music"), std::string::npos) << err;
    EXPECT_TRUE(platform::MusicSynthLoaded());
    EXPECT_EQ(platform::MciSendString(OpenCommand(dir_ / "tiny.mid"), nullptr, 0), platform::MCIERR_CANNOT_LOAD_DRIVER);

    platform::WaveFormat f{};
    f.formatTag = platform::WAVE_FORMAT_PCM;
    f.channels = 1;
    f.samplesPerSec = 44100;
    f.bitsPerSample = 16;
    f.blockAlign = 2;
    f.avgBytesPerSec = 88200;
    std::vector<unsigned char> s = Constant16(4410, 1, 1000);
    int id = platform::CreateSoundBuffer(f, s.data(), s.size());
    ASSERT_NE(id, 0);
    platform::PlaySoundBuffer(id, false);
    EXPECT_GT(PeakOf(1024), 900);
    platform::CloseAudio();

    platform::FailMusicLoaderThread(false);
    ASSERT_TRUE(platform::OpenAudio());
    ASSERT_EQ(platform::MciSendString(OpenCommand(dir_ / "tiny.mid"), nullptr, 0), 0);
    platform::MciSendString("play midi", nullptr, 0);
    EXPECT_GT(PeakOf(8192), 1000);
}
