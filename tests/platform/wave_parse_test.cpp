#include <gtest/gtest.h>

#include "platform/wave.h"
#include "tests/platform/audio_fixtures.h"

using namespace audio_fixtures;

namespace {

std::vector<unsigned char> SampleWav() {
    WavSpec s;
    s.formatTag = 2;  // non-PCM, so the extra-byte count is read too
    s.extra = {1, 2, 3, 4};
    s.samples = Constant16(16, 1, 1000);
    return MakeWav(s);
}

}  // namespace

// Every cut of a valid file is refused, and the parser never reads past what it was given
// (each prefix is a separate heap block, so the sanitizer sees any overread).
TEST(WaveParse, EveryTruncationIsRefused) {
    std::vector<unsigned char> wav = SampleWav();
    platform::WaveData out;
    ASSERT_TRUE(platform::ParseWave(wav.data(), wav.size(), &out));
    for (std::size_t n = 0; n < wav.size(); ++n) {
        std::vector<unsigned char> prefix(wav.begin(), wav.begin() + static_cast<long>(n));
        EXPECT_FALSE(platform::ParseWave(prefix.data(), prefix.size(), &out)) << "length " << n;
        EXPECT_TRUE(out.samples.empty());
    }
}

// Chunks before "data" are skipped with their padding; an overstated RIFF size is not trusted.
TEST(WaveParse, SkipsPaddedChunksAndIgnoresAnOverstatedRiffSize) {
    WavSpec s;
    s.samples = Constant16(4, 1, 7);
    std::vector<unsigned char> wav = MakeWav(s);
    // Insert an odd-sized "LIST" chunk (3 bytes and a pad byte) after "fmt ".
    std::vector<unsigned char> list = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    wav.insert(wav.begin() + 36, list.begin(), list.end());
    wav[4] = 0xF0;
    wav[5] = 0xFF;  // RIFF size far beyond the file
    platform::WaveData out;
    ASSERT_TRUE(platform::ParseWave(wav.data(), wav.size(), &out));
    EXPECT_EQ(out.format.size(), 18u);
    EXPECT_EQ(out.samples, s.samples);
    platform::WaveFormat f{};
    ASSERT_TRUE(platform::DecodeWaveFormat(out.format.data(), out.format.size(), &f));
    EXPECT_EQ(f.formatTag, 1);
    EXPECT_EQ(f.channels, 1);
    EXPECT_EQ(f.samplesPerSec, 22050u);
    EXPECT_EQ(f.blockAlign, 2);
    EXPECT_EQ(f.bitsPerSample, 16);
}
