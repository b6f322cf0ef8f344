/*
 * Keeps a table of sound slots, each holding up to ten buffers created from the same samples, so
 * one sound can play as overlapping copies. Plays walk the buffers round-robin through `next`
 * unless the caller names one. A load takes the first unloaded slot and reads a WAVE file beside
 * the program, falling back to a built-in resource with a 44-byte header. While g_SoundAvailable
 * is 0, which only a successful InitDirectSound changes, loads return -1 and plays, resets and
 * stream refills return 0.
 */
#include "engine/sound.h"

#include <cstring>
#include <fstream>
#include <system_error>

#include "engine/app.h"
#include "platform/audio.h"
#include "platform/paths.h"
#include "platform/resources.h"
#include "platform/wave.h"

int g_SoundAvailable = 0;
SoundSlot g_SoundTable[kSoundSlotCount];
StreamSlot g_StreamTable[kSoundSlotCount];

namespace {

constexpr const char* kLoadObject = "elSound::LoadObject";
constexpr std::size_t kMaxNameLength = 30;
// A built-in WAVE resource: the format at byte 20, the sample byte count at 40, samples from 44.
constexpr std::size_t kResourceHeaderSize = 44;
// Files over 0x10000000 bytes (256 MiB) are not read.
constexpr std::uintmax_t kMaxWaveFileBytes = 0x10000000;

// Little-endian: bytes E8 03 00 00 give 1000.
std::uint32_t Le32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

bool ValidSlot(int slot) { return slot >= 0 && slot < kSoundSlotCount && g_SoundTable[slot].loaded; }

// The mix buffer a reset or play addresses, or nullptr when it does not exist.
MixBuffer* ExistingMix(int slot, int mix) {
    // The index is checked against mixCount and the array size, then the buffer itself must exist.
    if (!ValidSlot(slot) || mix < 0 || mix >= g_SoundTable[slot].mixCount || mix >= kMixBufferCount) return nullptr;
    MixBuffer* m = &g_SoundTable[slot].mix[mix];
    return m->buffer ? m : nullptr;
}

// The buffers a reset acts on: `mix` 0 to 9 that buffer, -2 the one `next` points to, any other
// negative value all of the slot's buffers.
template <typename Apply>
int ForResetTargets(int slot, int mix, Apply apply) {
    if (!g_SoundAvailable || !ValidSlot(slot)) return 0;
    SoundSlot& s = g_SoundTable[slot];
    int result = 0;
    // The result is the last touched buffer's, or 0 when none exists. With -2, the target is the
    // buffer the next round-robin play will use.
    if (mix >= 0 || mix == -2) {
        int target = mix >= 0 ? mix : s.next;
        if (MixBuffer* m = ExistingMix(slot, target)) result = apply(m);
        return result;
    }
    for (int i = 0; i < s.mixCount && i < kMixBufferCount; ++i) {
        if (MixBuffer* m = ExistingMix(slot, i)) result = apply(m);
    }
    return result;
}

// Stop, back to the start, play once (a streaming slot refills buffer 0 and loops).
int RestartMix(int slot, int mix) {
    MixBuffer* m = ExistingMix(slot, mix);
    if (!m) return 0;
    platform::StopSoundBuffer(m->buffer);
    platform::SetSoundBufferPosition(m->buffer, 0);
    bool streaming = g_StreamTable[slot].streaming != 0;
    if (streaming) elSound::ResetStream(slot);
    return platform::PlaySoundBuffer(m->buffer, streaming);
}

void ReleaseSlotBuffers(SoundSlot* s) {
    // Stops and releases every buffer of the slot and nulls it. loaded and the other fields are
    // left unchanged.
    for (auto& m : s->mix) {
        if (!m.buffer) continue;
        platform::StopSoundBuffer(m.buffer);
        platform::ReleaseSoundBuffer(m.buffer);
        m.buffer = 0;
    }
}

// The samples of a built-in resource with the canonical header; false when it is shorter than
// the header or than the sample count it states.
bool ReadWaveResource(const platform::Resource& res, std::vector<unsigned char>* format,
                      std::vector<unsigned char>* samples) {
    if (res.data == nullptr || res.size < kResourceHeaderSize) return false;
    // Example: a 1044-byte resource stating 1000 takes bytes 44 to 1043, but one stating 1001 is
    // rejected. size is at least 44 here, so the subtraction cannot wrap.
    std::size_t count = Le32(res.data + 40);
    if (count > res.size - kResourceHeaderSize) return false;
    // PCM needs no extra format bytes: the 16 bytes from offset 20 and a zero count.
    format->assign(18, 0);
    std::memcpy(format->data(), res.data + 20, 16);
    samples->assign(res.data + kResourceHeaderSize, res.data + kResourceHeaderSize + count);
    return true;
}

// The error box of a failed load; the load's result is then -1.
SoundHandle LoadFailed(const char* what) {
    ShowEngineError(kLoadObject, what);
    return -1;
}

}  // namespace

int InitDirectSound() {
    if (!platform::OpenAudio()) {
        g_SoundAvailable = 0;
        return 0;
    }
    for (auto& s : g_SoundTable) {
        // All buffer pointers are nulled, so the release loops see only buffers created after
        // this.
        for (auto& m : s.mix) m.buffer = 0;
    }
    g_SoundAvailable = 1;
    return 1;
}

void ResetSoundTable() {
    // Clears names and settings and frees every slot and stream entry, without releasing any
    // buffer.
    for (int i = 0; i < kSoundSlotCount; ++i) {
        SoundSlot& s = g_SoundTable[i];
        s.loaded = 0;
        s.mixCount = 1;
        s.next = 0;
        s.defaultFrequency = 0;
        s.resetOnPlay = -1;
        s.name[0] = '\0';
        for (auto& m : s.mix) {
            m.volume = 0;
            m.frequency = 0;
            m.pan = 0;
        }
        g_StreamTable[i] = StreamSlot{};
    }
}

int ReadWaveFile(const std::filesystem::path& path, std::vector<unsigned char>* format, int* formatSize,
                 std::vector<unsigned char>* samples, int* sampleBytes) {
    std::error_code ec;
    // Any failure returns 1 and success returns 0. Failures are a missing or non-regular path, a
    // size error or a file over the limit, a short read, or a WAVE the parser rejects.
    if (!std::filesystem::is_regular_file(path, ec)) return 1;
    auto size = std::filesystem::file_size(path, ec);
    if (ec || size > kMaxWaveFileBytes) return 1;
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
    std::ifstream in(path, std::ios::binary);
    if (!in) return 1;
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
    if (in.gcount() != static_cast<std::streamsize>(size)) return 1;
    platform::WaveData wave;
    if (!platform::ParseWave(bytes.data(), bytes.size(), &wave)) return 1;
    *formatSize = static_cast<int>(wave.format.size());
    *sampleBytes = static_cast<int>(wave.samples.size());
    *format = std::move(wave.format);
    *samples = std::move(wave.samples);
    return 0;
}

namespace elSound {

SoundHandle LoadObject(const std::string& name, int mix) {
    if (!g_SoundAvailable) return -1;
    // The sign of mix picks the reset rule and its size the buffer count. 3 makes three buffers
    // that a -2 play resets first, -3 makes three that it never resets, and 1 makes one buffer
    // with no reset. 0 makes a loaded slot with no buffers, whose plays return 0.
    int count = mix < 0 ? -mix : mix;
    if (count >= 11) return LoadFailed("ミックス数が多過ぎます");
    // The name is checked before a slot is taken or a path built, so a long name costs no slot.
    if (name.size() > kMaxNameLength) return LoadFailed("ファイル名またはリソース名が長すぎます");
    int slot = -1;
    for (int i = 0; i < kSoundSlotCount; ++i) {
        if (!g_SoundTable[i].loaded) {
            slot = i;
            break;
        }
    }
    if (slot < 0) return LoadFailed("オブジェクト数が多過ぎます");

    std::vector<unsigned char> format;
    std::vector<unsigned char> samples;
    int formatSize = 0;
    int sampleBytes = 0;
    std::filesystem::path path = platform::ResolvePath(platform::ProgramDir(), name);
    // The file beside the program is tried first, then the built-in resource of the same name.
    if (ReadWaveFile(path, &format, &formatSize, &samples, &sampleBytes) != 0) {
        const platform::Resource* res = platform::FindResource(name);
        if (!res || !ReadWaveResource(*res, &format, &samples))
            return LoadFailed("WAVEリソースが見つかりません");
    }
    platform::WaveFormat wf{};
    platform::DecodeWaveFormat(format.data(), format.size(), &wf);

    SoundSlot& s = g_SoundTable[slot];
    s.mixCount = count;
    s.resetOnPlay = mix >= 2 ? 0 : -1;
    s.next = 0;
    for (int k = 0; k < count; ++k) {
        MixBuffer& m = s.mix[k];
        m.buffer = platform::CreateSoundBuffer(wf, samples.data(), samples.size());
        if (!m.buffer) {
            // Buffers 0 to k-1 go with it; the slot stays free.
            ReleaseSlotBuffers(&s);
            return LoadFailed("サウンドバッファが生成できません");
        }
        m.frequency = platform::GetSoundBufferFrequency(m.buffer);
        // Each buffer is created from the same samples, so defaultFrequency ends as the last
        // buffer's frequency.
        s.defaultFrequency = m.frequency;
        m.volume = 0;
        m.pan = 0;
    }
    s.loaded = 1;
    g_StreamTable[slot].streaming = 0;
    // The name is at most 30 characters here, as checked at the top.
    std::memcpy(s.name, name.data(), name.size());
    s.name[name.size()] = '\0';
    return slot;
}

int ResetStream(int slot) {
    if (!g_SoundAvailable || slot < 0 || slot >= kSoundSlotCount) return 0;
    StreamSlot& st = g_StreamTable[slot];
    // The stream's pack is opened afresh on each reset and closed after one block.
    std::ifstream pack(st.packName, std::ios::binary);
    if (st.packName.empty() || !pack) return ShowEngineError("elSound::ResetStream", "パックファイル名が指定されていません");
    pack.seekg(static_cast<std::streamoff>(st.offset));
    if (!pack) return ShowEngineError("elSound::ResetStream", "ストリーミング再生できません");
    // One block of byteCount bytes is read from offset. A short read writes only what arrived, and
    // readPosition ends after it: offset 1000 with 500 bytes read gives 1500.
    std::vector<unsigned char> block(st.byteCount);
    pack.read(reinterpret_cast<char*>(block.data()), static_cast<std::streamsize>(block.size()));
    std::size_t got = static_cast<std::size_t>(pack.gcount());
    st.readPosition = st.offset + static_cast<std::uint32_t>(got);
    pack.close();
    // Only buffer 0 is filled. A slot without it still reports success (1).
    if (MixBuffer* m = ExistingMix(slot, 0)) platform::WriteSoundBuffer(m->buffer, block.data(), got);
    return 1;
}

}  // namespace elSound

int PlaySoundObject(int slot, int mix) {
    if (!g_SoundAvailable || !ValidSlot(slot)) return 0;
    // A named buffer plays directly and leaves the round-robin position alone.
    if (mix >= 0) return RestartMix(slot, mix);
    SoundSlot& s = g_SoundTable[slot];
    // On a slot loaded with mix 2 or more, -2 resets every buffer's frequency, pan and volume
    // before the play. resetOnPlay then reads 1.
    if (mix == -2 && s.resetOnPlay >= 0) {
        ResetSoundFrequency(slot, -1);
        ResetSoundPan(slot, -1);
        ResetSoundVolume(slot, -1);
        s.resetOnPlay = 1;
    }
    // Round-robin: with three buffers and next at 0, plays use 0, 1, 2, then 0 again.
    if (s.next < 0 || s.next >= s.mixCount) s.next = 0;
    int result = RestartMix(slot, s.next);
    s.next = s.next + 1 >= s.mixCount ? 0 : s.next + 1;
    return result;
}

int ResetSoundPan(int slot, int mix) {
    return ForResetTargets(slot, mix, [](MixBuffer* m) {
        m->pan = 0;
        return platform::SetSoundBufferPan(m->buffer, 0);
    });
}

int ResetSoundFrequency(int slot, int mix) {
    // Read before the targets are chosen. An unloaded slot gives 0, and its reset then does
    // nothing.
    int frequency = ValidSlot(slot) ? g_SoundTable[slot].defaultFrequency : 0;
    return ForResetTargets(slot, mix, [frequency](MixBuffer* m) {
        m->frequency = frequency;
        return platform::SetSoundBufferFrequency(m->buffer, frequency);
    });
}

int ResetSoundVolume(int slot, int mix) {
    return ForResetTargets(slot, mix, [](MixBuffer* m) {
        m->volume = 0;
        return platform::SetSoundBufferVolume(m->buffer, 0);
    });
}

void ReleaseSounds() {
    // Buffers of loaded slots are released, then the device is closed. Loaded flags and names stay
    // set.
    if (!g_SoundAvailable) return;
    for (auto& s : g_SoundTable) {
        if (s.loaded) ReleaseSlotBuffers(&s);
    }
    platform::CloseAudio();
}
