/*
 * Mixes static PCM sound buffers and the music synthesiser into 16-bit stereo, either for an SDL
 * device callback or for direct RenderAudio calls. Buffers live in a fixed table of slots, and a
 * buffer's id is one more than its slot index. The callback and every buffer call take g_mutex, so
 * the game thread and the device thread never touch the slots or the mix arrays at the same time.
 * OpenAudio must succeed before CreateSoundBuffer hands out ids. CloseAudio waits for the music
 * loader, closes the device, and then clears every slot under the lock. The callback also records
 * its processor costs in g_costs for tests.
 */
#include "platform/audio.h"

#include <SDL.h>
#include <alsa/asoundlib.h>
#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/mci.h"
#include "platform/system.h"

namespace platform {
namespace {

// Enough for every mix buffer of every sound slot (70 x 10).
constexpr int kMaxBuffers = 1024;
// The mixer renders in chunks of at most this many frames, the size of g_mixLeft and g_mixRight. A
// 1024-frame request is therefore mixed as two chunks.
constexpr int kChunkFrames = 512;
// Buffer creation and SetSoundBufferFrequency both check against this range.
constexpr int kMinFrequency = 100;
constexpr int kMaxFrequency = 200000;
constexpr std::size_t kMaxBufferBytes = 0x0FFFFFFF;

// One slot of the table: exists marks a live buffer, and a released slot is reset to a
// value-initialised SoundBuffer.
struct SoundBuffer {
    bool exists;
    std::vector<unsigned char> samples;
    int channels;
    int bytesPerSample;  // 1: 8-bit unsigned, 2: 16-bit signed
    // The bytes in one frame, which creation requires to equal channels times bytes per sample.
    int blockAlign;
    std::size_t frames;
    int sampleRate;
    // The playback rate, which differs from sampleRate only after SetSoundBufferFrequency. Their
    // ratio sets the resampling step.
    int frequency;  // playback rate
    float gainLeft;
    float gainRight;
    // volume and pan are in hundredths of a dB; UpdateGains turns them into gainLeft and
    // gainRight.
    int volume;
    int pan;
    bool playing;
    bool looping;
    // Fractional, so resampling can advance it by steps that are not whole frames.
    double position;  // in frames
};

// Guards g_buffers, g_open, g_costs and the mix arrays.
std::mutex g_mutex;
SoundBuffer g_buffers[kMaxBuffers];
AudioOutput g_output = AudioOutput::kDefault;
bool g_open = false;
// 0 when no device is open, which includes kMixerOnly and a failed open.
SDL_AudioDeviceID g_device = 0;
bool g_exitHookSet = false;

float g_mixLeft[kChunkFrames];
float g_mixRight[kChunkFrames];

// The callback's costs for the tests, under the mixer's lock; and the processor clock of the
// thread that opened the device, the game's, to see what it did while the callback waited.
CallbackCosts g_costs{};
// Starts as the caller's own thread clock; OpenSdlDevice replaces it with the clock of the thread
// that opens the device.
clockid_t g_gameClock = CLOCK_THREAD_CPUTIME_ID;

// Maps ids 1 to 1024 to index id-1. It returns null for an id out of range or a released slot, and
// the callers turn that into -1 or 0.
SoundBuffer* Find(int id) {
    if (id < 1 || id > kMaxBuffers) return nullptr;
    SoundBuffer* b = &g_buffers[id - 1];
    return b->exists ? b : nullptr;
}

// Hundredths of a decibel to a linear factor; the floor of the range is silence.
float Gain(int hundredthsDb) {
    // Gain is 10^(x/2000) because hundredths of a dB give 2000 per factor of ten. For example,
    // -600 gives about 0.501.
    if (hundredthsDb <= -10000) return 0.0f;
    return static_cast<float>(std::pow(10.0, hundredthsDb / 2000.0));
}

void UpdateGains(SoundBuffer* b) {
    float v = Gain(b->volume);
    // Pan only attenuates the opposite side. With pan 1000, the right channel keeps v and the left
    // gets about 0.316v.
    b->gainLeft = v * (b->pan > 0 ? Gain(-b->pan) : 1.0f);
    b->gainRight = v * (b->pan < 0 ? Gain(b->pan) : 1.0f);
}

// The byte offset is frame*blockAlign + channel*bytesPerSample. 8-bit data is centred on 128, so 0
// maps to -1.0. 16-bit data is assembled little-endian from two bytes, whatever the host's byte
// order.
float SampleAt(const SoundBuffer& b, std::size_t frame, int channel) {
    std::size_t at = frame * static_cast<std::size_t>(b.blockAlign) +
                     static_cast<std::size_t>(channel) * static_cast<std::size_t>(b.bytesPerSample);
    const unsigned char* p = b.samples.data() + at;
    if (b.bytesPerSample == 1) return (static_cast<int>(p[0]) - 128) / 128.0f;
    auto v = static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
    return v / 32768.0f;
}

// Adds one buffer to the chunk, resampled linearly to the mix rate.
void MixBuffer(SoundBuffer* b, int frames) {
    // At 22050 Hz the step is 0.5, so each source frame spans two output frames.
    double step = static_cast<double>(b->frequency) / kMixRate;
    std::size_t count = b->frames;
    for (int i = 0; i < frames; ++i) {
        // This catches a position already at or past the end, such as one set by
        // SetSoundBufferPosition.
        if (b->position >= static_cast<double>(count)) {
            if (!b->looping) {
                b->playing = false;
                b->position = static_cast<double>(count);
                return;
            }
            // fmod keeps the overshoot: with 100 frames, position 101.5 wraps to 1.5.
            b->position = std::fmod(b->position, static_cast<double>(count));
        }
        auto frame = static_cast<std::size_t>(b->position);
        auto frac = static_cast<float>(b->position - static_cast<double>(frame));
        // The last frame interpolates towards frame 0 when looping, and towards itself otherwise.
        std::size_t following = frame + 1 < count ? frame + 1 : (b->looping ? 0 : frame);
        // A mono buffer reads channel 0 for both sides.
        int rightChannel = b->channels == 2 ? 1 : 0;
        float l = SampleAt(*b, frame, 0) * (1.0f - frac) + SampleAt(*b, following, 0) * frac;
        float r = SampleAt(*b, frame, rightChannel) * (1.0f - frac) + SampleAt(*b, following, rightChannel) * frac;
        g_mixLeft[i] += l * b->gainLeft;
        g_mixRight[i] += r * b->gainRight;
        b->position += step;
        // position is pinned to the frame count, so GetSoundBufferPosition reports the end.
        if (!b->looping && b->position >= static_cast<double>(count)) {
            b->playing = false;
            b->position = static_cast<double>(count);
            return;
        }
    }
}

// Several buffers can sum past 1.0, which is why the result is clamped: 1.2 gives 39321.6, which
// becomes 32767.
std::int16_t ToS16(float v) {
    float s = v * 32768.0f;
    if (s > 32767.0f) return 32767;
    if (s < -32768.0f) return -32768;
    return static_cast<std::int16_t>(std::lrint(s));
}

// The number of the music's events sent.
int RenderLocked(std::int16_t* out, int frames) {
    // The caller must hold g_mutex. While the mixer is closed, it writes silence and returns 0.
    int events = 0;
    while (frames > 0) {
        int n = std::min(frames, kChunkFrames);
        std::fill(g_mixLeft, g_mixLeft + n, 0.0f);
        std::fill(g_mixRight, g_mixRight + n, 0.0f);
        if (g_open) {
            for (auto& b : g_buffers) {
                if (b.exists && b.playing) MixBuffer(&b, n);
            }
            // The music is added into the same arrays after the buffers, and its event counts are
            // summed over all chunks.
            events += RenderMusic(g_mixLeft, g_mixRight, n);
        }
        for (int i = 0; i < n; ++i) {
            out[2 * i] = ToS16(g_mixLeft[i]);
            out[2 * i + 1] = ToS16(g_mixRight[i]);
        }
        // The output is interleaved, so the pointer moves two samples per frame.
        out += 2 * n;
        frames -= n;
    }
    return events;
}

double CpuSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Four reads of a processor clock a block keep its costs: a microsecond in every 23 ms.
void SDLCALL AudioCallback(void*, Uint8* stream, int len) {
    // The game clock is read around the lock wait, so the difference is the game thread's
    // processor time during that wait.
    double gameBefore = CpuSeconds(g_gameClock);
    std::lock_guard<std::mutex> lock(g_mutex);
    double waited = CpuSeconds(g_gameClock) - gameBefore;
    double before = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    // len is in bytes, at two 16-bit channels per frame: 4096 bytes gives 1024 frames.
    int frames = len / (2 * kMixChannels);
    int events = RenderLocked(reinterpret_cast<std::int16_t*>(stream), frames);
    double took = CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - before;
    // Apart from the block count, only maxima are kept, until ResetCallbackCosts.
    ++g_costs.blocks;
    g_costs.mostFrames = std::max(g_costs.mostFrames, frames);
    g_costs.mostEvents = std::max(g_costs.mostEvents, events);
    g_costs.mostSeconds = std::max(g_costs.mostSeconds, took);
    g_costs.mostWaitSeconds = std::max(g_costs.mostWaitSeconds, waited);
}

// The sound library's own complaints (a machine with no sound card gets a screenful of them at
// start-up) are kept out of the player's terminal: the game says what it means once itself.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

bool OpenSdlDevice() {
    // The handler is set before SDL starts ALSA, so its start-up messages are already silenced.
    snd_lib_error_set_handler(QuietAlsa);
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    want.freq = kMixRate;
    want.format = AUDIO_S16SYS;
    want.channels = kMixChannels;
    // 1024 frames at 44100 Hz is about 23.2 ms per callback.
    want.samples = 1024;
    want.callback = AudioCallback;
    SDL_AudioSpec have{};
    // (Without it, the callback reads its own clock, which stands still while it waits.)
    if (pthread_getcpuclockid(pthread_self(), &g_gameClock) != 0) g_gameClock = CLOCK_THREAD_CPUTIME_ID;
    // No changes allowed: SDL converts to whatever the hardware wants.
    g_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    // A failed open undoes the subsystem start.
    if (g_device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

void CloseSdlDevice() {
    // Nothing to close in kMixerOnly mode or after a failed open.
    if (g_device == 0) return;
    SDL_CloseAudioDevice(g_device);  // waits for the callback to finish
    g_device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// The device thread must be gone before the buffers are destroyed at exit.
void CloseAtExit() { CloseAudio(); }

}  // namespace

std::mutex& AudioMutex() { return g_mutex; }

// This takes effect only at the next OpenAudio; an open mixer keeps its output.
void SetAudioOutput(AudioOutput output) { g_output = output; }

bool OpenAudio() {
    // A second call keeps the open mixer as it is.
    if (g_open) return true;
    AudioOutput output = g_output;
    // Headless, a test that does not choose an output runs silent, and nothing needs saying.
    if (output == AudioOutput::kDefault && IsHeadless()) return false;
    if (output == AudioOutput::kDefault) output = AudioOutput::kSdlDevice;
    // kMixerOnly passes both tests, which leaves the mixer open with g_device 0.
    if (output == AudioOutput::kNoDevice || (output == AudioOutput::kSdlDevice && !OpenSdlDevice())) {
        // Once per run: the game opens its sound once, at start-up.
        std::fprintf(stderr, "no sound device: the game plays silent\n");
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // RenderAudio and the callback read g_open under the lock.
        g_open = true;
    }
    // The exit hook is registered once per process, however often the audio is reopened.
    if (!g_exitHookSet) {
        std::atexit(CloseAtExit);
        g_exitHookSet = true;
    }
    // SDL opens devices paused. Unpausing only after g_open is set means the first blocks already
    // mix.
    if (g_device != 0) SDL_PauseAudioDevice(g_device, 0);
    return true;
}

void CloseAudio() {
    // The soundfont loader is waited for before any of the device goes.
    FinishMusicLoad();
    // This runs without the lock: closing waits for the callback, which itself takes g_mutex.
    CloseSdlDevice();
    std::lock_guard<std::mutex> lock(g_mutex);
    ShutdownMusic();
    // Ids issued before the close stop resolving in Find until a slot is reused.
    for (auto& b : g_buffers) b = SoundBuffer{};
    g_open = false;
}

bool AudioOpen() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_open;
}

void RenderAudio(std::int16_t* out, int frames) {
    // A null pointer or a non-positive count does nothing.
    if (out == nullptr || frames <= 0) return;
    std::lock_guard<std::mutex> lock(g_mutex);
    RenderLocked(out, frames);
}

int CreateSoundBuffer(const WaveFormat& f, const void* samples, std::size_t bytes) {
    // The frame size must be consistent: stereo 16-bit needs blockAlign 4. bytes >= blockAlign
    // requires at least one whole frame.
    bool playable = f.formatTag == WAVE_FORMAT_PCM && (f.channels == 1 || f.channels == 2) &&
                    (f.bitsPerSample == 8 || f.bitsPerSample == 16) &&
                    f.blockAlign == f.channels * f.bitsPerSample / 8 && f.samplesPerSec >= kMinFrequency &&
                    f.samplesPerSec <= kMaxFrequency && bytes >= f.blockAlign && bytes <= kMaxBufferBytes &&
                    samples != nullptr;
    if (!playable) return 0;
    std::lock_guard<std::mutex> lock(g_mutex);
    // No buffers are created while the mixer is closed.
    if (!g_open) return 0;
    // The first free slot is used; with all 1024 in use the result is 0.
    for (int i = 0; i < kMaxBuffers; ++i) {
        SoundBuffer& b = g_buffers[i];
        if (b.exists) continue;
        b = SoundBuffer{};
        b.exists = true;
        // Only whole frames are kept.
        b.frames = bytes / f.blockAlign;
        auto* p = static_cast<const unsigned char*>(samples);
        b.samples.assign(p, p + b.frames * f.blockAlign);
        b.channels = f.channels;
        b.bytesPerSample = f.bitsPerSample / 8;
        b.blockAlign = f.blockAlign;
        b.sampleRate = static_cast<int>(f.samplesPerSec);
        // The step starts at sampleRate/44100, and volume 0 with pan 0 gives both gains 1.
        b.frequency = b.sampleRate;
        UpdateGains(&b);
        // The id is i+1, so 0 never names a buffer.
        return i + 1;
    }
    return 0;
}

void ReleaseSoundBuffer(int id) {
    std::lock_guard<std::mutex> lock(g_mutex);
    // A buffer released while playing is simply absent from the next block.
    if (SoundBuffer* b = Find(id)) *b = SoundBuffer{};
}

std::size_t WriteSoundBuffer(int id, const void* data, std::size_t bytes) {
    std::lock_guard<std::mutex> lock(g_mutex);
    SoundBuffer* b = Find(id);
    if (!b || data == nullptr) return 0;
    // The buffer is never resized; frames stays as created.
    std::size_t n = std::min(bytes, b->samples.size());
    std::memcpy(b->samples.data(), data, n);
    return n;
}

int PlaySoundBuffer(int id, bool looping) {
    std::lock_guard<std::mutex> lock(g_mutex);
    SoundBuffer* b = Find(id);
    if (!b) return -1;
    // Play does not rewind. A finished non-looping buffer stops again at once unless its position
    // is reset to 0 first.
    b->playing = true;
    b->looping = looping;
    return 0;
}

int StopSoundBuffer(int id) {
    std::lock_guard<std::mutex> lock(g_mutex);
    SoundBuffer* b = Find(id);
    if (!b) return -1;
    b->playing = false;
    return 0;
}

int SetSoundBufferPosition(int id, std::uint32_t bytes) {
    std::lock_guard<std::mutex> lock(g_mutex);
    SoundBuffer* b = Find(id);
    if (!b) return -1;
    // The byte count is rounded down to a whole frame and clamped to the end: 10 bytes at
    // blockAlign 4 gives frame 2.
    std::size_t frame = bytes / static_cast<std::uint32_t>(b->blockAlign);
    b->position = static_cast<double>(std::min(frame, b->frames));
    return 0;
}

int SetSoundBufferFrequency(int id, int hz) {
    std::lock_guard<std::mutex> lock(g_mutex);
    SoundBuffer* b = Find(id);
    if (!b) return -1;
    // 0 restores the data's own rate. A rate out of range returns -1 and leaves the old rate in
    // place.
    if (hz == 0) hz = b->sampleRate;
    if (hz < kMinFrequency || hz > kMaxFrequency) return -1;
    b->frequency = hz;
    return 0;
}

int SetSoundBufferPan(int id, int pan) {
    std::lock_guard<std::mutex> lock(g_mutex);
    SoundBuffer* b = Find(id);
    // A rejected pan leaves both gains unchanged.
    if (!b || pan < -10000 || pan > 10000) return -1;
    b->pan = pan;
    UpdateGains(b);
    return 0;
}

int SetSoundBufferVolume(int id, int volume) {
    std::lock_guard<std::mutex> lock(g_mutex);
    SoundBuffer* b = Find(id);
    if (!b || volume < -10000 || volume > 0) return -1;
    b->volume = volume;
    UpdateGains(b);
    return 0;
}

int GetSoundBufferFrequency(int id) {
    std::lock_guard<std::mutex> lock(g_mutex);
    SoundBuffer* b = Find(id);
    return b ? b->frequency : 0;
}

std::uint32_t GetSoundBufferPosition(int id) {
    std::lock_guard<std::mutex> lock(g_mutex);
    SoundBuffer* b = Find(id);
    if (!b) return 0;
    // The position is truncated to a whole frame before it is converted to bytes.
    return static_cast<std::uint32_t>(static_cast<std::size_t>(b->position) * static_cast<std::size_t>(b->blockAlign));
}

bool SoundBufferPlaying(int id) {
    std::lock_guard<std::mutex> lock(g_mutex);
    SoundBuffer* b = Find(id);
    return b && b->playing;
}

int SoundBufferCount() {
    std::lock_guard<std::mutex> lock(g_mutex);
    int n = 0;
    for (const auto& b : g_buffers) n += b.exists ? 1 : 0;
    return n;
}

void ResetCallbackCosts() {
    std::lock_guard<std::mutex> lock(g_mutex);
    // Every maximum and the block count restart from zero.
    g_costs = CallbackCosts{};
}

CallbackCosts GetCallbackCosts() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_costs;
}

}  // namespace platform
