// Sound output: one device at 44100 Hz, 16-bit stereo, fed by our own mixer of static PCM
// buffers and the music synthesiser. The mixer runs on the device's thread; every call here
// takes the mixer's lock, so the game may call it at any time.
#pragma once
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "platform/wave.h"

namespace platform {

constexpr int kMixRate = 44100;
constexpr int kMixChannels = 2;

// Where the mixer's output goes. The default is the SDL device, except in headless mode, where
// there is no sound device unless a test chooses one.
enum class AudioOutput { kDefault, kSdlDevice, kNoDevice, kMixerOnly };
void SetAudioOutput(AudioOutput output);

// Opens the device (once); false when there is no sound device. With kMixerOnly the mixer
// exists without a device and only RenderAudio drives it. The music's synthesiser is not loaded
// here: StartMusicSynth starts that, or else the first piece's open.
bool OpenAudio();
// Releases every buffer and closes the device.
void CloseAudio();
bool AudioOpen();

// Renders `frames` stereo frames of everything playing into `out` (interleaved, 2 per frame).
// The device's callback calls this; tests call it directly.
void RenderAudio(std::int16_t* out, int frames);

// The mixer's lock, for the music code that renders inside the mixer.
std::mutex& AudioMutex();

// Static sound buffers. Ids are 1 and up; 0 is never a buffer. A buffer is created only for a
// format the mixer can play (PCM, 8-bit unsigned or 16-bit signed, 1 or 2 channels, 100 to
// 200000 Hz, at least one whole frame); otherwise the result is 0.
int CreateSoundBuffer(const WaveFormat& format, const void* samples, std::size_t bytes);
void ReleaseSoundBuffer(int id);
// Copies bytes into the buffer from its start (at most its size); the count copied.
std::size_t WriteSoundBuffer(int id, const void* data, std::size_t bytes);
// The results follow the sound service's convention: 0 on success, non-zero on failure.
int PlaySoundBuffer(int id, bool looping);
int StopSoundBuffer(int id);
int SetSoundBufferPosition(int id, std::uint32_t bytes);
int SetSoundBufferFrequency(int id, int hz);  // 0: the samples' own rate
int SetSoundBufferPan(int id, int pan);        // hundredths of a dB, -10000 (left) to 10000 (right)
int SetSoundBufferVolume(int id, int volume);  // hundredths of a dB, -10000 to 0
int GetSoundBufferFrequency(int id);           // 0 for no buffer
// Play position in bytes and whether the buffer is playing (false for no buffer).
std::uint32_t GetSoundBufferPosition(int id);
bool SoundBufferPlaying(int id);
int SoundBufferCount();  // buffers that exist

// Test hook: what the device's callback has cost since the last reset, at most in one block. Kept
// in processor time, which a busy machine does not stretch as it does the wall clock.
struct CallbackCosts {
    int blocks;               // blocks rendered
    int mostFrames;           // frames in the longest block
    int mostEvents;           // MIDI events one block sent
    double mostSeconds;       // the callback's own processor time for one block
    double mostWaitSeconds;   // the game's processor time while one block waited for the mixer's lock
};
void ResetCallbackCosts();
CallbackCosts GetCallbackCosts();

}  // namespace platform
