// A RIFF WAVE file from outside: parsed into its format block and samples.
#include <cstdlib>

#include "platform/wave.h"
#include "tests/fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::WaveData wave;
    if (!platform::ParseWave(data, size, &wave)) return 0;
    // The format block is the 16 leading bytes, the extra-byte count and that many bytes.
    if (wave.format.size() < 18) std::abort();
    std::size_t extra = wave.format[16] | (wave.format[17] << 8);
    if (wave.format.size() != 18 + extra || wave.samples.size() > size) std::abort();
    platform::WaveFormat format{};
    if (!platform::DecodeWaveFormat(wave.format.data(), wave.format.size(), &format)) std::abort();
    return 0;
}
