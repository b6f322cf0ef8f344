// RIFF WAVE reading. Every size in the data is checked against the bytes actually there.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// The leading fields of a format block (the layout of the "fmt " chunk).
struct WaveFormat {
    std::uint16_t formatTag;
    std::uint16_t channels;
    std::uint32_t samplesPerSec;
    std::uint32_t avgBytesPerSec;
    std::uint16_t blockAlign;
    std::uint16_t bitsPerSample;
};

constexpr std::uint16_t WAVE_FORMAT_PCM = 1;

struct WaveData {
    // 18 + extra bytes: the first 16 bytes of "fmt ", the 16-bit extra count, the extra bytes.
    std::vector<unsigned char> format;
    std::vector<unsigned char> samples;
};

// Parses a whole RIFF WAVE image. False when it is not one, a chunk is missing or anything it
// states runs past the data.
bool ParseWave(const unsigned char* data, std::size_t size, WaveData* out);

// Decodes the first 16 bytes of a format block; false when there are fewer.
bool DecodeWaveFormat(const unsigned char* block, std::size_t size, WaveFormat* out);

}  // namespace platform
