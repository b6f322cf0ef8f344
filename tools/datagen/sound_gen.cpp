// SOUND/SHOT.WAV and SOUND/BOM.WAV, synthesised from scratch.
//
// Both are played by restarting one buffer, often every few frames, so each starts at full strength on
// its first sample: no silent lead-in, the peak right at the front. The files are 16-bit mono PCM with the
// canonical 44-byte header and nothing else, so the same bytes serve as a file and as a built-in resource.
#include "tools/datagen/audio_gen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace {

constexpr int kSampleRate = 44100;
constexpr double kPi = 3.14159265358979323846;

// Our own generator: the bytes must not depend on the C library's rand().
struct NoiseSource {
    uint32_t state;
};

double NextNoise(NoiseSource& n)
{
    // xorshift32
    n.state ^= n.state << 13;
    n.state ^= n.state >> 17;
    n.state ^= n.state << 5;
    return static_cast<double>(n.state >> 8) / 8388608.0 - 1.0;  // -1 .. 1
}

void PutU16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

void PutTag(std::vector<uint8_t>& out, const char* tag)
{
    out.insert(out.end(), tag, tag + 4);
}

// Scales the peak to `peak` of full scale and writes a 16-bit mono WAV.
void WriteWav(const std::filesystem::path& file, std::vector<double> samples, double peak)
{
    double maxAbs = 0.0;
    for (double s : samples)
        maxAbs = std::max(maxAbs, std::fabs(s));
    const double gain = maxAbs > 0.0 ? peak / maxAbs : 0.0;

    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    PutU32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, 16);
    PutU16(out, 1);                // PCM
    PutU16(out, 1);                // mono
    PutU32(out, kSampleRate);
    PutU32(out, kSampleRate * 2);  // bytes per second
    PutU16(out, 2);                // block align
    PutU16(out, 16);               // bits per sample
    PutTag(out, "data");
    PutU32(out, dataBytes);
    for (double s : samples) {
        const long v = std::lround(std::clamp(s * gain, -1.0, 1.0) * 32767.0);
        PutU16(out, static_cast<uint32_t>(static_cast<uint16_t>(static_cast<int16_t>(v))));
    }
    WriteAudioFile(file, out);
}

// A short ramp at the very end so the buffer stops without a click.
void FadeOutTail(std::vector<double>& samples, int rampSamples)
{
    const int n = static_cast<int>(samples.size());
    for (int i = 0; i < rampSamples && i < n; ++i)
        samples[n - 1 - i] *= static_cast<double>(i) / rampSamples;
}

// The player's shot: a bright band-limited square falling in pitch, with a crack of high noise on top.
// Fire repeats every 4 frames (67 ms) and cuts the previous play, so almost all energy sits in the first
// tens of milliseconds.
std::vector<double> MakeShot()
{
    const int length = kSampleRate * 110 / 1000;
    std::vector<double> s(length);
    NoiseSource noise{0x5EED5407u};
    double phase = 0.0;
    double prevNoise = 0.0;
    for (int i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double freq = 600.0 + 1900.0 * std::exp(-t / 0.025);
        phase += 2.0 * kPi * freq / kSampleRate;
        if (phase > 2.0 * kPi)
            phase -= 2.0 * kPi;
        // Odd harmonics below 16 kHz only, so the sweep does not alias.
        double tone = 0.0;
        for (int k = 1; k * freq < 16000.0; k += 2)
            tone += std::sin(k * phase) / k;
        // First difference of white noise: a thin, bright crack.
        const double white = NextNoise(noise);
        const double crack = (white - prevNoise) * 0.5;
        prevNoise = white;

        const double attack = std::min(1.0, t / 0.0008);
        const double body = std::exp(-t / 0.030);
        const double crackEnv = std::exp(-t / 0.006);
        s[i] = attack * (0.8 * tone * body + 0.7 * crack * crackEnv);
    }
    FadeOutTail(s, kSampleRate * 8 / 1000);
    return s;
}

// The explosion: a low thump under noise whose brightness closes down as it decays. Restarted every frame
// during deaths and boss damage, where only its first 17 ms is heard, so it starts loud and stays dense
// for that long; isolated explosions hear the half-second rumble.
std::vector<double> MakeBom()
{
    const int length = kSampleRate * 600 / 1000;
    std::vector<double> s(length);
    NoiseSource noise{0xB0B0CAFEu};
    double low = 0.0;      // one-pole low-pass state of the rumble
    double lowest = 0.0;   // a second pole for the deep part
    double phase = 0.0;
    for (int i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double white = NextNoise(noise);

        const double cutoff = 250.0 + 7000.0 * std::exp(-t / 0.05);
        const double a = 1.0 - std::exp(-2.0 * kPi * cutoff / kSampleRate);
        low += a * (white - low);
        const double b = 1.0 - std::exp(-2.0 * kPi * 180.0 / kSampleRate);
        lowest += b * (low - lowest);

        const double freq = 38.0 + 90.0 * std::exp(-t / 0.06);
        phase += 2.0 * kPi * freq / kSampleRate;
        const double thump = std::sin(phase) * std::exp(-t / 0.09);

        const double attack = std::min(1.0, t / 0.0005);
        const double rumble = (1.2 * low + 2.5 * lowest) * std::exp(-t / 0.11);
        const double crackle = white * std::exp(-t / 0.012);
        const double mix = attack * (rumble + 0.9 * thump + 0.5 * crackle);
        s[i] = std::tanh(1.8 * mix);  // soft saturation keeps the front dense and loud
    }
    FadeOutTail(s, kSampleRate * 30 / 1000);
    return s;
}

}  // namespace

void WriteAudioFile(const std::filesystem::path& file, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
}

void WriteSounds(const std::filesystem::path& outDir)
{
    const std::filesystem::path dir = outDir / "SOUND";
    std::filesystem::create_directories(dir);
    // The mixer adds the sounds to the music with no headroom, and the music alone peaks near 0.9. A shot
    // starts about 15 times a second with every fire key held, so it stays well under the music; an
    // explosion may stand out a little more. With these peaks a minute of stage 1 at full fire clips
    // almost nowhere and the music is still heard over the guns.
    WriteWav(dir / "SHOT.WAV", MakeShot(), 0.30);
    WriteWav(dir / "BOM.WAV", MakeBom(), 0.40);
}
