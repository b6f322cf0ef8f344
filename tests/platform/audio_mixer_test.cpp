#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "platform/audio.h"
#include "platform/system.h"
#include "tests/platform/audio_fixtures.h"

using namespace audio_fixtures;

namespace {

platform::WaveFormat Format(int channels, int bits, int rate) {
    platform::WaveFormat f{};
    f.formatTag = platform::WAVE_FORMAT_PCM;
    f.channels = static_cast<std::uint16_t>(channels);
    f.samplesPerSec = static_cast<std::uint32_t>(rate);
    f.bitsPerSample = static_cast<std::uint16_t>(bits);
    f.blockAlign = static_cast<std::uint16_t>(channels * bits / 8);
    f.avgBytesPerSec = f.samplesPerSec * f.blockAlign;
    return f;
}

class Mixer : public ::testing::Test {
protected:
    void SetUp() override {
        platform::InitSystem(true);
        platform::SetAudioOutput(platform::AudioOutput::kMixerOnly);
        ASSERT_TRUE(platform::OpenAudio());
    }
    void TearDown() override {
        platform::CloseAudio();
        platform::SetAudioOutput(platform::AudioOutput::kDefault);
    }
    // Renders `frames` frames and returns them.
    std::vector<std::int16_t> Render(int frames) {
        std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * 2, 0x5555);
        platform::RenderAudio(out.data(), frames);
        return out;
    }
};

}  // namespace

TEST(MixerDevice, HeadlessHasNoSoundDeviceUnlessATestChoosesOne) {
    platform::InitSystem(true);
    EXPECT_FALSE(platform::OpenAudio());
    EXPECT_FALSE(platform::AudioOpen());
    std::vector<unsigned char> s = Constant16(8, 1, 100);
    EXPECT_EQ(platform::CreateSoundBuffer(Format(1, 16, 22050), s.data(), s.size()), 0);
    platform::SetAudioOutput(platform::AudioOutput::kNoDevice);
    EXPECT_FALSE(platform::OpenAudio());
}

// Without a sound device the game says so once, in its own words, and nothing of the sound
// library's own complaints reaches stderr: the hook, a driver SDL does not have, and the real ALSA
// driver with a device no machine has (which makes the library complain, as on a machine with no
// sound card). Headless, with no output chosen, nothing is said.
TEST(MixerDevice, NoSoundDeviceIsSaidOnceInTheGamesWords) {
    struct Case {
        const char* what;
        platform::AudioOutput output;
        const char* driver;
    };
    const Case cases[] = {
        {"the hook", platform::AudioOutput::kNoDevice, "dummy"},
        {"a driver SDL lacks", platform::AudioOutput::kSdlDevice, "no_such_driver"},
        {"ALSA with no such device", platform::AudioOutput::kSdlDevice, "alsa"},
        {"headless, no output chosen", platform::AudioOutput::kDefault, "dummy"},
    };
    platform::InitSystem(true);
    setenv("AUDIODEV", "shooter_no_such_device", 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setenv("SDL_AUDIODRIVER", c.driver, 1);
        platform::SetAudioOutput(c.output);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(platform::OpenAudio());
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, c.output == platform::AudioOutput::kDefault ? "" : "no sound device: the game plays silent\n");
    }
    unsetenv("AUDIODEV");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    platform::SetAudioOutput(platform::AudioOutput::kDefault);
}

TEST_F(Mixer, RefusesBuffersItCannotPlay) {
    std::vector<unsigned char> s(64, 0);
    struct Case {
        const char* what;
        platform::WaveFormat format;
        std::size_t bytes;
        bool accepted;
    };
    platform::WaveFormat nonPcm = Format(1, 16, 22050);
    nonPcm.formatTag = 2;
    platform::WaveFormat badAlign = Format(2, 16, 22050);
    badAlign.blockAlign = 2;
    const Case cases[] = {
        {"8-bit mono", Format(1, 8, 11025), 64, true},
        {"16-bit stereo", Format(2, 16, 48000), 64, true},
        {"one frame", Format(2, 16, 44100), 4, true},
        {"non-PCM", nonPcm, 64, false},
        {"3 channels", Format(3, 16, 22050), 64, false},
        {"24-bit", Format(1, 24, 22050), 64, false},
        {"block align", badAlign, 64, false},
        {"rate too low", Format(1, 16, 50), 64, false},
        {"rate too high", Format(1, 16, 400000), 64, false},
        {"less than a frame", Format(2, 16, 44100), 3, false},
    };
    for (const Case& c : cases) {
        int id = platform::CreateSoundBuffer(c.format, s.data(), c.bytes);
        EXPECT_EQ(id != 0, c.accepted) << c.what;
        platform::ReleaseSoundBuffer(id);
    }
    EXPECT_EQ(platform::SoundBufferCount(), 0);
}

// 8-bit unsigned and 16-bit signed samples at full volume reach the output unchanged, mono on
// both channels; a buffer played once stops at its end and the output is silent after it.
TEST_F(Mixer, PlaysSamplesOnceAtTheMixRate) {
    std::vector<unsigned char> s16 = Constant16(100, 1, 16384);
    std::vector<unsigned char> u8(100, 192);  // (192 - 128) / 128 = 0.5
    int a = platform::CreateSoundBuffer(Format(1, 16, 44100), s16.data(), s16.size());
    int b = platform::CreateSoundBuffer(Format(1, 8, 44100), u8.data(), u8.size());
    ASSERT_NE(a, 0);
    ASSERT_NE(b, 0);
    EXPECT_EQ(platform::GetSoundBufferFrequency(a), 44100);

    ASSERT_EQ(platform::PlaySoundBuffer(a, false), 0);
    auto out = Render(150);
    EXPECT_EQ(out[0], 16384);
    EXPECT_EQ(out[1], 16384);
    EXPECT_EQ(out[2 * 99], 16384);
    EXPECT_EQ(Peak(out.data() + 200, 100), 0);
    EXPECT_FALSE(platform::SoundBufferPlaying(a));
    EXPECT_EQ(platform::GetSoundBufferPosition(a), 200u);

    platform::SetSoundBufferPosition(b, 0);
    platform::PlaySoundBuffer(b, false);
    out = Render(10);
    EXPECT_EQ(out[0], 16384);
    EXPECT_EQ(out[19], 16384);

    // Two buffers add up and clip at full scale.
    platform::SetSoundBufferPosition(a, 0);
    platform::PlaySoundBuffer(a, false);
    out = Render(10);
    EXPECT_EQ(out[0], 32767);
}

TEST_F(Mixer, VolumeAndPanAreHundredthsOfADecibel) {
    std::vector<unsigned char> s = Constant16(1000, 1, 20000);
    int id = platform::CreateSoundBuffer(Format(1, 16, 44100), s.data(), s.size());
    ASSERT_NE(id, 0);
    struct Case {
        int volume, pan;
        double left, right;  // expected gains
    };
    const Case cases[] = {
        {0, 0, 1.0, 1.0},
        {-600, 0, std::pow(10.0, -0.3), std::pow(10.0, -0.3)},
        {0, 2000, 0.1, 1.0},
        {0, -2000, 1.0, 0.1},
        {0, 10000, 0.0, 1.0},
        {-10000, 0, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(platform::SetSoundBufferVolume(id, c.volume), 0);
        ASSERT_EQ(platform::SetSoundBufferPan(id, c.pan), 0);
        platform::SetSoundBufferPosition(id, 0);
        platform::PlaySoundBuffer(id, false);
        auto out = Render(1);
        EXPECT_NEAR(out[0], 20000 * c.left, 1.0) << c.volume << " " << c.pan;
        EXPECT_NEAR(out[1], 20000 * c.right, 1.0) << c.volume << " " << c.pan;
    }
    EXPECT_NE(platform::SetSoundBufferVolume(id, 1), 0);
    EXPECT_NE(platform::SetSoundBufferPan(id, 10001), 0);
}

// A buffer at half the mix rate lasts twice as many output frames; a frequency of 0 is the
// samples' own rate; stereo samples keep their sides; a looping buffer starts over.
TEST_F(Mixer, FrequencyStereoAndLooping) {
    std::vector<unsigned char> mono = Constant16(100, 1, 1000);
    int id = platform::CreateSoundBuffer(Format(1, 16, 22050), mono.data(), mono.size());
    platform::PlaySoundBuffer(id, false);
    auto out = Render(199);
    EXPECT_TRUE(platform::SoundBufferPlaying(id));
    Render(2);
    EXPECT_FALSE(platform::SoundBufferPlaying(id));

    ASSERT_EQ(platform::SetSoundBufferFrequency(id, 88200), 0);
    platform::SetSoundBufferPosition(id, 0);
    platform::PlaySoundBuffer(id, false);
    Render(50);
    EXPECT_FALSE(platform::SoundBufferPlaying(id));
    ASSERT_EQ(platform::SetSoundBufferFrequency(id, 0), 0);
    EXPECT_EQ(platform::GetSoundBufferFrequency(id), 22050);
    EXPECT_NE(platform::SetSoundBufferFrequency(id, 99), 0);

    std::vector<unsigned char> stereo;
    for (int i = 0; i < 10; ++i) {
        Put16(&stereo, 3000);
        Put16(&stereo, static_cast<std::uint16_t>(-5000));
    }
    int st = platform::CreateSoundBuffer(Format(2, 16, 44100), stereo.data(), stereo.size());
    platform::PlaySoundBuffer(st, true);
    out = Render(35);
    EXPECT_EQ(out[2 * 34], 3000);
    EXPECT_EQ(out[2 * 34 + 1], -5000);
    EXPECT_TRUE(platform::SoundBufferPlaying(st));
    EXPECT_EQ(platform::StopSoundBuffer(st), 0);
    EXPECT_EQ(Peak(Render(10).data(), 20), 0);
}

// The device's own thread drives the mixer: with SDL's dummy driver a short buffer plays out
// in real time while the main thread keeps using the mixer.
TEST(MixerDevice, SdlDeviceThreadPlaysBuffers) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    platform::InitSystem(true);
    platform::SetAudioOutput(platform::AudioOutput::kSdlDevice);
    ASSERT_TRUE(platform::OpenAudio());
    std::vector<unsigned char> s = Constant16(4410, 1, 1000);  // 0.1 s
    int id = platform::CreateSoundBuffer(Format(1, 16, 44100), s.data(), s.size());
    platform::PlaySoundBuffer(id, false);
    // Only a hang guard: a busy machine may give the device's thread little time.
    auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (platform::SoundBufferPlaying(id) && std::chrono::steady_clock::now() < until) {
        platform::SetSoundBufferVolume(id, -100);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(platform::SoundBufferPlaying(id));
    platform::CloseAudio();
    EXPECT_FALSE(platform::AudioOpen());
    EXPECT_EQ(platform::SoundBufferCount(), 0);
    platform::SetAudioOutput(platform::AudioOutput::kDefault);
}
