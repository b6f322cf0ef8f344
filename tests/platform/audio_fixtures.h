// Sound and music fixtures made in memory: WAV images and a tiny MIDI file.
#pragma once
#include <cstdint>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/audio.h"

namespace audio_fixtures {

inline void Put16(std::vector<unsigned char>* v, unsigned x) {
    v->push_back(static_cast<unsigned char>(x & 0xFF));
    v->push_back(static_cast<unsigned char>((x >> 8) & 0xFF));
}
inline void Put32(std::vector<unsigned char>* v, std::uint32_t x) {
    Put16(v, x & 0xFFFF);
    Put16(v, x >> 16);
}
inline void PutId(std::vector<unsigned char>* v, const char* id) { v->insert(v->end(), id, id + 4); }

struct WavSpec {
    unsigned formatTag = 1;
    unsigned channels = 1;
    std::uint32_t rate = 22050;
    unsigned bits = 16;
    std::vector<unsigned char> samples;
    std::vector<unsigned char> extra;  // non-PCM: extra format bytes (the count is written before them)
};

// A RIFF WAVE image: "fmt " then "data" (the canonical 44-byte header for PCM).
inline std::vector<unsigned char> MakeWav(const WavSpec& s) {
    std::vector<unsigned char> fmt;
    unsigned blockAlign = s.channels * s.bits / 8;
    Put16(&fmt, s.formatTag);
    Put16(&fmt, s.channels);
    Put32(&fmt, s.rate);
    Put32(&fmt, s.rate * blockAlign);
    Put16(&fmt, blockAlign);
    Put16(&fmt, s.bits);
    if (s.formatTag != 1) {
        Put16(&fmt, static_cast<unsigned>(s.extra.size()));
        fmt.insert(fmt.end(), s.extra.begin(), s.extra.end());
    }
    std::vector<unsigned char> v;
    PutId(&v, "RIFF");
    Put32(&v, static_cast<std::uint32_t>(4 + 8 + fmt.size() + 8 + s.samples.size()));
    PutId(&v, "WAVE");
    PutId(&v, "fmt ");
    Put32(&v, static_cast<std::uint32_t>(fmt.size()));
    v.insert(v.end(), fmt.begin(), fmt.end());
    PutId(&v, "data");
    Put32(&v, static_cast<std::uint32_t>(s.samples.size()));
    v.insert(v.end(), s.samples.begin(), s.samples.end());
    return v;
}

// `frames` frames of 16-bit samples, every one `value`.
inline std::vector<unsigned char> Constant16(std::size_t frames, unsigned channels, std::int16_t value) {
    std::vector<unsigned char> v;
    for (std::size_t i = 0; i < frames * channels; ++i) Put16(&v, static_cast<std::uint16_t>(value));
    return v;
}

inline void WriteFile(const std::filesystem::path& file, const std::vector<unsigned char>& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A standard MIDI file (format 0, 96 ticks per quarter, 120 bpm): one loud note of
// `ticks` ticks (96 ticks = half a second), then the end of the track.
inline std::vector<unsigned char> MakeMidi(unsigned ticks = 96) {
    std::vector<unsigned char> track = {
        0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,  // tempo 500000 us per quarter
        0x00, 0xC0, 0x00,                          // program: piano
        0x00, 0x90, 60, 120,                       // note on
    };
    // Delta time as a variable-length number.
    std::vector<unsigned char> delta;
    unsigned t = ticks;
    delta.push_back(static_cast<unsigned char>(t & 0x7F));
    while (t >>= 7) delta.insert(delta.begin(), static_cast<unsigned char>(0x80 | (t & 0x7F)));
    track.insert(track.end(), delta.begin(), delta.end());
    track.insert(track.end(), {0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00});
    std::vector<unsigned char> v;
    PutId(&v, "MThd");
    v.insert(v.end(), {0, 0, 0, 6, 0, 0, 0, 1, 0, 96});
    PutId(&v, "MTrk");
    auto n = static_cast<std::uint32_t>(track.size());  // big-endian, as MIDI files are
    v.insert(v.end(), {static_cast<unsigned char>(n >> 24), static_cast<unsigned char>(n >> 16),
                       static_cast<unsigned char>(n >> 8), static_cast<unsigned char>(n)});
    v.insert(v.end(), track.begin(), track.end());
    return v;
}

// Peak absolute sample value of interleaved 16-bit audio.
inline int Peak(const std::int16_t* s, std::size_t count) {
    int peak = 0;
    for (std::size_t i = 0; i < count; ++i) {
        int a = s[i] < 0 ? -s[i] : s[i];
        if (a > peak) peak = a;
    }
    return peak;
}

// Loudest sample of a raw 16-bit file written by SDL's disk driver.
inline int FilePeak(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return Peak(samples.data(), samples.size());
}

// Opens the real SDL device with the disk driver writing to `file`.
inline void UseDiskDevice(const std::filesystem::path& file) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    // In real time, as a sound card plays: the file stays small however long a busy machine makes
    // the test, and the checks, which read all of it, stay quick.
    unsetenv("SDL_DISKAUDIODELAY");
    platform::SetAudioOutput(platform::AudioOutput::kSdlDevice);
}

// A fresh empty folder under the system's temporary folder.
inline std::filesystem::path FreshDir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("shooter_" + name + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// The command string that opens a MIDI file as the sequencer device "midi".
inline std::string OpenCommand(const std::filesystem::path& file) {
    return "open \"" + file.string() + "\" type sequencer alias midi";
}

}  // namespace audio_fixtures
