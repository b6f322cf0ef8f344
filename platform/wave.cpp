#include "platform/wave.h"

#include <cstring>

namespace platform {
namespace {

std::uint32_t Le32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t Le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

struct Chunk {
    std::size_t body;  // offset of the chunk's data
    std::size_t size;  // its stated size, checked to lie within [begin, end)
};

// Finds the first chunk `id` among the chunks in [begin, end). Each chunk must fit in the range.
bool FindChunk(const unsigned char* data, std::size_t begin, std::size_t end, const char* id, Chunk* out) {
    std::size_t pos = begin;
    while (end - pos >= 8) {
        std::size_t size = Le32(data + pos + 4);
        std::size_t body = pos + 8;
        if (size > end - body) return false;
        if (std::memcmp(data + pos, id, 4) == 0) {
            *out = Chunk{body, size};
            return true;
        }
        // Chunks are padded to an even length.
        std::size_t advance = size + (size & 1);
        if (advance > end - body) return false;
        pos = body + advance;
    }
    return false;
}

}  // namespace

bool DecodeWaveFormat(const unsigned char* block, std::size_t size, WaveFormat* out) {
    if (block == nullptr || size < 16) return false;
    out->formatTag = Le16(block);
    out->channels = Le16(block + 2);
    out->samplesPerSec = Le32(block + 4);
    out->avgBytesPerSec = Le32(block + 8);
    out->blockAlign = Le16(block + 12);
    out->bitsPerSample = Le16(block + 14);
    return true;
}

bool ParseWave(const unsigned char* data, std::size_t size, WaveData* out) {
    out->format.clear();
    out->samples.clear();
    if (data == nullptr || size < 12) return false;
    if (std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) return false;
    // The RIFF's stated size is not trusted: its chunks are searched within the bytes there are.
    std::size_t riffEnd = size;
    std::size_t stated = Le32(data + 4);
    if (stated >= 4 && stated - 4 < size - 12) riffEnd = 12 + (stated - 4);

    Chunk fmt{};
    if (!FindChunk(data, 12, riffEnd, "fmt ", &fmt) || fmt.size < 16) return false;
    const unsigned char* f = data + fmt.body;
    std::uint16_t tag = Le16(f);
    std::size_t extra = 0;
    if (tag != WAVE_FORMAT_PCM) {
        if (fmt.size < 18) return false;
        extra = Le16(f + 16);
        if (extra > fmt.size - 18) return false;
    }
    Chunk samples{};
    if (!FindChunk(data, 12, riffEnd, "data", &samples)) return false;

    out->format.assign(18 + extra, 0);
    std::memcpy(out->format.data(), f, 16);
    out->format[16] = static_cast<unsigned char>(extra & 0xFF);
    out->format[17] = static_cast<unsigned char>(extra >> 8);
    if (extra) std::memcpy(out->format.data() + 18, f + 18, extra);
    out->samples.assign(data + samples.body, data + samples.body + samples.size);
    return true;
}

}  // namespace platform
