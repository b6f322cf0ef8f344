// Sound objects: 70 slots of 1 to 10 static mix buffers holding the same samples, so a sound can
// start again while an earlier start still plays. Without a sound device every call does nothing.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

using SoundHandle = int;  // slot 0 to 69; -1 means "not loaded"

constexpr int kSoundSlotCount = 70;
constexpr int kMixBufferCount = 10;

struct MixBuffer {
    int buffer;  // the platform buffer, 0 when none exists
    int volume;
    int frequency;
    int pan;
};

struct SoundSlot {
    int loaded;
    int mixCount;
    int next;
    int defaultFrequency;
    char name[31];
    int resetOnPlay;
    MixBuffer mix[kMixBufferCount];
};

// A slot filled from a sound pack. Nothing sets `streaming`, so no slot streams.
struct StreamSlot {
    std::uint32_t offset;
    std::uint32_t byteCount;
    std::uint32_t readPosition;
    std::filesystem::path packName;
    int streaming;
};

extern int g_SoundAvailable;
extern SoundSlot g_SoundTable[kSoundSlotCount];
extern StreamSlot g_StreamTable[kSoundSlotCount];

int InitDirectSound();
// The reset of the sound table that the display set-up runs right after InitDirectSound.
void ResetSoundTable();

namespace elSound {
SoundHandle LoadObject(const std::string& name, int mix);
int ResetStream(int slot);
}  // namespace elSound

int PlaySoundObject(int slot, int mix);
int ResetSoundPan(int slot, int mix);
int ResetSoundFrequency(int slot, int mix);
int ResetSoundVolume(int slot, int mix);

// Reads a RIFF WAVE file: the format block (16 bytes of the "fmt " chunk, a 16-bit extra-byte
// count and the extra bytes) and the samples. 0 on success, 1 on failure.
int ReadWaveFile(const std::filesystem::path& path, std::vector<unsigned char>* format, int* formatSize,
                 std::vector<unsigned char>* samples, int* sampleBytes);

void ReleaseSounds();
