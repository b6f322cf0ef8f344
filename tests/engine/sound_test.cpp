/*
 * Tests the sound table: loading WAV files, or built-in resources when the file is missing, into
 * slots of 1 to 10 mix buffers; play, pan, frequency and volume calls on those slots; the -2
 * reset; error boxes paired with -1 returns; the WAV reader; streaming refills; and release. The
 * Sound fixture gives each test a fresh folder holding a one-second SHOT.WAV and an empty table,
 * on a mixer with no device. Tests advance buffers themselves through RenderAudio, so playback
 * positions are exact. SoundNoDevice covers the case where InitDirectSound finds no output at all.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/sound.h"
#include "platform/audio.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/resources.h"
#include "tests/harness/harness.h"
#include "tests/platform/audio_fixtures.h"

using namespace audio_fixtures;

namespace {

// One second of 16-bit mono at 22050 Hz: long enough to be still playing when tested.
std::vector<unsigned char> LongWav() {
    WavSpec s;
    // The 22050 samples are each set to 8000, so the sound is one second long and never silent.
    s.samples = Constant16(22050, 1, 8000);
    return MakeWav(s);
}

class Sound : public ::testing::Test {
protected:
    void SetUp() override {
        harness::SetUpHeadless(kProfileWin600);
        dir_ = FreshDir("sound");
        platform::SetProgramDir(dir_);
        WriteFile(dir_ / "SOUND/SHOT.WAV", LongWav());
        platform::ClearRecordedBoxes();
        platform::ClearResources();
        // With the mixer-only output, audio advances only when RenderAudio is called.
        platform::SetAudioOutput(platform::AudioOutput::kMixerOnly);
        // InitDirectSound returns 1 here, whereas it returns 0 when there is no output.
        ASSERT_EQ(InitDirectSound(), 1);
        ResetSoundTable();
    }
    void TearDown() override {
        // Sounds are released before the output is switched back to the default.
        ReleaseSounds();
        platform::SetAudioOutput(platform::AudioOutput::kDefault);
        platform::SetProgramDir({});
        std::filesystem::remove_all(dir_);
    }
    static std::vector<std::string> Boxes() {
        std::vector<std::string> texts;
        for (const auto& b : platform::RecordedBoxes()) texts.push_back(b.text);
        return texts;
    }
    static void Render(int frames) {
        // The output is stereo, so it holds two 16-bit values per frame.
        std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * 2);
        platform::RenderAudio(out.data(), frames);
    }
    // Position is measured in samples of the buffer being read.
    static std::uint32_t Position(int slot, int mix) {
        return platform::GetSoundBufferPosition(g_SoundTable[slot].mix[mix].buffer);
    }
    static bool Playing(int slot, int mix) { return platform::SoundBufferPlaying(g_SoundTable[slot].mix[mix].buffer); }
    std::filesystem::path dir_;
};

}  // namespace

// When InitDirectSound returns 0, every call returns 0, or -1 for a load, and no box is shown.
TEST(SoundNoDevice, EverythingIsSilentlyNothing) {
    harness::SetUpHeadless(kProfileWin600);
    platform::ClearRecordedBoxes();
    EXPECT_EQ(InitDirectSound(), 0);
    ResetSoundTable();
    EXPECT_EQ(g_SoundAvailable, 0);
    EXPECT_EQ(elSound::LoadObject("SOUND/SHOT.WAV", 1), -1);
    EXPECT_EQ(PlaySoundObject(0, -1), 0);
    EXPECT_EQ(PlaySoundObject(-1, -1), 0);
    EXPECT_EQ(ResetSoundPan(0, -1), 0);
    EXPECT_EQ(ResetSoundFrequency(0, -2), 0);
    EXPECT_EQ(ResetSoundVolume(0, 0), 0);
    EXPECT_EQ(elSound::ResetStream(0), 0);
    ReleaseSounds();
    EXPECT_TRUE(platform::RecordedBoxes().empty());
}

TEST_F(Sound, LoadFillsTheSlotFromTheFile) {
    // The first load takes slot 0. The failed load of bom.wav takes no slot, so the next
    // successful load gets slot 1.
    EXPECT_EQ(elSound::LoadObject("SOUND/SHOT.WAV", 1), 0);
    EXPECT_EQ(elSound::LoadObject("sound/bom.wav", 1), -1);  // no such file or resource
    EXPECT_EQ(elSound::LoadObject("sound/shot.wav", 2), 1);  // matched case-insensitively
    const SoundSlot& s = g_SoundTable[0];
    EXPECT_EQ(s.loaded, 1);
    EXPECT_EQ(s.mixCount, 1);
    EXPECT_EQ(s.next, 0);
    EXPECT_EQ(s.defaultFrequency, 22050);
    EXPECT_EQ(s.resetOnPlay, -1);
    EXPECT_STREQ(s.name, "SOUND/SHOT.WAV");
    EXPECT_EQ(s.mix[0].frequency, 22050);
    // Buffers beyond a slot's mix count stay at 0.
    EXPECT_EQ(s.mix[1].buffer, 0);
    EXPECT_EQ(g_SoundTable[1].resetOnPlay, 0);
    // Slot 1 was loaded with mix 2, so it owns a second buffer and a resetOnPlay of 0. Together
    // with slot 0 that makes three buffers in all.
    EXPECT_NE(g_SoundTable[1].mix[1].buffer, 0);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"elSound::LoadObject : WAVEリソースが見つかりません"});
    // A failed load left slot 1 free for the next one.
    EXPECT_EQ(platform::SoundBufferCount(), 3);
}

TEST_F(Sound, MixThreeRotatesThroughBuffersZeroOneTwoZero) {
    int slot = elSound::LoadObject("SOUND/SHOT.WAV", 3);
    ASSERT_EQ(slot, 0);
    // next advances one step per play and wraps at the mix count: 0, then 1, then 2, then back to
    // 0.
    const int expectedNext[] = {1, 2, 0, 1};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(PlaySoundObject(slot, -1), 0);
        EXPECT_EQ(g_SoundTable[slot].next, expectedNext[i]);
        Render(100);
    }
    // Buffer 0 was started twice: its second start is the most recent (50 samples of 22050 Hz
    // for 100 output frames), while buffers 1 and 2 have run on.
    EXPECT_EQ(Position(slot, 0), 100u);
    // Each Render(100) moves a playing buffer on by 100 samples. Buffer 1 started second and has
    // run through three renders, giving 300. Buffer 2 has run through two, giving 200. Buffer 0
    // was restarted by the fourth play and has one render, giving 100.
    EXPECT_EQ(Position(slot, 1), 300u);
    EXPECT_EQ(Position(slot, 2), 200u);
    EXPECT_TRUE(Playing(slot, 0) && Playing(slot, 1) && Playing(slot, 2));
}

TEST_F(Sound, MixOnePlayedAgainRestartsItsBufferFromTheStart) {
    int slot = elSound::LoadObject("SOUND/SHOT.WAV", 1);
    ASSERT_EQ(slot, 0);
    PlaySoundObject(slot, -1);
    Render(1000);
    // Render(1000) moves the buffer to position 1000.
    EXPECT_EQ(Position(slot, 0), 1000u);
    PlaySoundObject(slot, -1);
    EXPECT_EQ(Position(slot, 0), 0u);
    EXPECT_TRUE(Playing(slot, 0));
    // For a mix-1 slot, next always wraps back to 0.
    EXPECT_EQ(g_SoundTable[slot].next, 0);
    // A fixed buffer number restarts that buffer the same way.
    Render(10);
    // Passing buffer number 0 directly restarts that buffer at position 0, in the same way.
    EXPECT_EQ(PlaySoundObject(slot, 0), 0);
    EXPECT_EQ(Position(slot, 0), 0u);
}

// Slots outside the table, slots not loaded and buffers that do not exist are left alone.
TEST_F(Sound, OutOfRangeSlotsAndBuffersDoNothing) {
    int slot = elSound::LoadObject("SOUND/SHOT.WAV", 2);
    ASSERT_EQ(slot, 0);
    // The bad pairs are: slot -1; slot 70, the first index past the 70 slots; slot 1, which is not
    // loaded; a huge slot; and buffers 2, 9 and 10 of a slot that has only buffers 0 and 1.
    const int badPlays[][2] = {{-1, -1}, {70, -1}, {1, -1}, {1000000, 0}, {slot, 2}, {slot, 9}, {slot, 10}};
    for (const auto& p : badPlays) {
        EXPECT_EQ(PlaySoundObject(p[0], p[1]), 0);
        EXPECT_EQ(ResetSoundPan(p[0], p[1]), 0);
        EXPECT_EQ(ResetSoundFrequency(p[0], p[1]), 0);
        EXPECT_EQ(ResetSoundVolume(p[0], p[1]), 0);
    }
    // None of the bad calls started a buffer or moved next.
    EXPECT_FALSE(Playing(slot, 0) || Playing(slot, 1));
    EXPECT_EQ(g_SoundTable[slot].next, 0);
}

// -2 puts every buffer of a mix-2 slot back to its default frequency, centre pan and full
// volume before the rotating play, once the slot has been loaded with mix 2 or more.
TEST_F(Sound, MixMinusTwoResetsTheSlotBeforePlaying) {
    // Both buffers are set to 11025 Hz, pan 500 and volume -500. This makes each kind of reset
    // visible.
    int slot = elSound::LoadObject("SOUND/SHOT.WAV", 2);
    ASSERT_EQ(slot, 0);
    SoundSlot& s = g_SoundTable[slot];
    for (int k = 0; k < 2; ++k) {
        platform::SetSoundBufferFrequency(s.mix[k].buffer, 11025);
        s.mix[k].frequency = 11025;
        s.mix[k].pan = 500;
        s.mix[k].volume = -500;
    }
    // One buffer only: the one `next` points to.
    s.next = 1;
    // Resetting the pan with -2 touches only the buffer that next points to, which is buffer 1.
    // Buffer 0 keeps its pan of 500.
    ResetSoundPan(slot, -2);
    EXPECT_EQ(s.mix[1].pan, 0);
    EXPECT_EQ(s.mix[0].pan, 500);
    s.next = 0;
    // Playing with -2 resets both buffers, sets resetOnPlay to 1, starts buffer 0 and moves next
    // to 1.
    EXPECT_EQ(PlaySoundObject(slot, -2), 0);
    EXPECT_EQ(s.resetOnPlay, 1);
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(s.mix[k].frequency, 22050);
        EXPECT_EQ(s.mix[k].pan, 0);
        EXPECT_EQ(s.mix[k].volume, 0);
        EXPECT_EQ(platform::GetSoundBufferFrequency(s.mix[k].buffer), 22050);
    }
    EXPECT_TRUE(Playing(slot, 0));
    EXPECT_EQ(s.next, 1);
}

TEST_F(Sound, LoadErrorsShowTheirBoxAndReturnMinusOne) {
    WavSpec adpcm;
    adpcm.formatTag = 2;
    adpcm.extra = {0, 0};
    adpcm.samples = Constant16(16, 1, 0);
    WriteFile(dir_ / "SOUND/ADPCM.WAV", MakeWav(adpcm));
    struct Case {
        std::string name;
        int mix;
        const char* box;
    };
    // Mix counts of 11 and -11 are too many. "SOUND/" plus 25 letters is 31 characters, which is
    // too long. Format tag 2 has a valid header, but with mix 3 no buffer can be created for it.
    const Case cases[] = {
        {"SOUND/SHOT.WAV", 11, "ミックス数が多過ぎます"},
        {"SOUND/SHOT.WAV", -11, "ミックス数が多過ぎます"},
        {"SOUND/" + std::string(25, 'A'), 1, "ファイル名またはリソース名が長すぎます"},  // 31 characters
        {"SOUND/NONE.WAV", 1, "WAVEリソースが見つかりません"},
        {"SOUND/ADPCM.WAV", 3, "サウンドバッファが生成できません"},
    };
    for (const Case& c : cases) {
        platform::ClearRecordedBoxes();
        EXPECT_EQ(elSound::LoadObject(c.name, c.mix), -1) << c.name;
        ASSERT_EQ(platform::RecordedBoxes().size(), 1u) << c.name;
        EXPECT_EQ(platform::RecordedBoxes()[0].text, std::string("elSound::LoadObject : ") + c.box);
        EXPECT_EQ(platform::RecordedBoxes()[0].caption, "エラー発生");
    }
    // None of them took a slot or kept a buffer; a 30-character name is fine.
    EXPECT_EQ(platform::SoundBufferCount(), 0);
    // "SOUND/" plus 20 letters plus ".WAV" is 30 characters, which is accepted.
    WriteFile(dir_ / ("SOUND/" + std::string(20, 'B') + ".WAV"), LongWav());
    EXPECT_EQ(elSound::LoadObject("SOUND/" + std::string(20, 'B') + ".WAV", 1), 0);
    // A negative mix count is taken as its size: -3 gives three buffers and a resetOnPlay of -1.
    EXPECT_EQ(elSound::LoadObject("SOUND/SHOT.WAV", -3), 1);
    EXPECT_EQ(g_SoundTable[1].mixCount, 3);
    EXPECT_EQ(g_SoundTable[1].resetOnPlay, -1);
}

// When buffer k cannot be created, buffers 0 to k-1 of the slot go too and the slot stays free.
TEST_F(Sound, AFailedMixBufferReleasesTheOnesBefore) {
    platform::WaveFormat f{};
    f.formatTag = 1;
    f.channels = 1;
    f.samplesPerSec = 8000;
    f.blockAlign = 1;
    f.bitsPerSample = 8;
    unsigned char one = 128;
    std::vector<int> filler;
    // The pool is filled until CreateSoundBuffer returns 0. Then the two most recent buffers are
    // freed, leaving exactly two free places for the load.
    for (int id = platform::CreateSoundBuffer(f, &one, 1); id != 0; id = platform::CreateSoundBuffer(f, &one, 1))
        filler.push_back(id);
    for (int i = 0; i < 2; ++i) platform::ReleaseSoundBuffer(filler[filler.size() - 1 - i]);
    int before = platform::SoundBufferCount();
    // The mix-3 load gets two buffers and fails on the third. The buffer count returns to its
    // earlier value, showing the first two were released.
    EXPECT_EQ(elSound::LoadObject("SOUND/SHOT.WAV", 3), -1);
    EXPECT_EQ(platform::SoundBufferCount(), before);
    EXPECT_EQ(g_SoundTable[0].loaded, 0);
    for (const auto& m : g_SoundTable[0].mix) EXPECT_EQ(m.buffer, 0);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"elSound::LoadObject : サウンドバッファが生成できません"});
}

TEST_F(Sound, TheSeventyFirstLoadFindsNoSlot) {
    // Loads 0 to 69 fill every slot, using one buffer each.
    for (int i = 0; i < kSoundSlotCount; ++i) ASSERT_EQ(elSound::LoadObject("SOUND/SHOT.WAV", 1), i);
    EXPECT_TRUE(platform::RecordedBoxes().empty());
    EXPECT_EQ(elSound::LoadObject("SOUND/SHOT.WAV", 1), -1);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"elSound::LoadObject : オブジェクト数が多過ぎます"});
    // The refused 71st load created no buffer.
    EXPECT_EQ(platform::SoundBufferCount(), kSoundSlotCount);
}

// Without the file, a built-in resource of the same name is used: a 44-byte header with the
// format at byte 20 and the sample byte count at 40. A resource shorter than its header or
// than the samples it states is refused.
TEST_F(Sound, BuiltInResourceIsTheFallback) {
    WavSpec s;
    s.channels = 2;
    s.rate = 11025;
    s.bits = 8;
    s.samples.assign(400, 192);
    // The resource is stereo, 8-bit, 11025 Hz, with 400 bytes of 192.
    static std::vector<unsigned char> good = MakeWav(s);
    // A file-reader would stop at the missing "data" id; the resource reader goes by offsets.
    std::memcpy(good.data() + 36, "xxxx", 4);
    // shortCount is one byte short of the sample count in its header. shortHeader is 43 bytes,
    // which is shorter than the 44-byte header.
    static std::vector<unsigned char> shortCount = good;
    shortCount.resize(good.size() - 1);
    static std::vector<unsigned char> shortHeader(good.begin(), good.begin() + 43);
    platform::AddResource("SOUND/RES.WAV", good.data(), good.size());
    platform::AddResource("SOUND/CUT.WAV", shortCount.data(), shortCount.size());
    platform::AddResource("SOUND/HDR.WAV", shortHeader.data(), shortHeader.size());

    int slot = elSound::LoadObject("SOUND/RES.WAV", 1);
    ASSERT_EQ(slot, 0);
    EXPECT_EQ(g_SoundTable[slot].defaultFrequency, 11025);
    PlaySoundObject(slot, -1);
    std::vector<std::int16_t> out(8);
    platform::RenderAudio(out.data(), 4);
    // Each unsigned 8-bit value of 192 comes out as (192 - 128) * 256 = 16384 on both channels.
    EXPECT_EQ(out[0], 16384);
    EXPECT_EQ(out[1], 16384);
    EXPECT_EQ(elSound::LoadObject("SOUND/CUT.WAV", 1), -1);
    EXPECT_EQ(elSound::LoadObject("SOUND/HDR.WAV", 1), -1);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"elSound::LoadObject : WAVEリソースが見つかりません",
                                                 "elSound::LoadObject : WAVEリソースが見つかりません"}));
    platform::ClearResources();
}

TEST_F(Sound, ReadWaveFileTable) {
    WavSpec pcm;
    pcm.samples = Constant16(10, 1, 5);
    WavSpec extra;
    extra.formatTag = 0x11;
    extra.extra = {9, 8, 7, 6};
    extra.samples = Constant16(4, 1, 5);
    std::vector<unsigned char> extraBeyondFmt = MakeWav(extra);
    // Byte 36 is the low byte of the extra count inside "fmt ".
    extraBeyondFmt[36] = 200;  // the extra count claims more bytes than "fmt " holds
    std::vector<unsigned char> truncated = MakeWav(pcm);
    truncated.resize(truncated.size() - 3);
    std::vector<unsigned char> dataBeyond = MakeWav(pcm);
    // Byte 40 is the low byte of the data size. Setting it to 0xFF claims 255 bytes, but the file
    // holds 20.
    dataBeyond[40] = 0xFF;  // data size beyond the file
    std::vector<unsigned char> noFmt = MakeWav(pcm);
    std::memcpy(noFmt.data() + 12, "junk", 4);
    std::vector<unsigned char> noData = MakeWav(pcm);
    std::memcpy(noData.data() + 36, "dat_", 4);
    std::vector<unsigned char> notWave = MakeWav(pcm);
    std::memcpy(notWave.data() + 8, "AVI ", 4);
    std::vector<unsigned char> shortFmt = MakeWav(pcm);
    // Byte 16 is the low byte of the fmt chunk size, so this sets it to 14.
    shortFmt[16] = 14;
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
        int result;
        int formatSize;
        int sampleBytes;
    };
    // PCM reports an 18-byte format block: the 16-byte fmt plus a 2-byte extra count. Ten 16-bit
    // samples make 20 bytes. Format tag 0x11 adds its 4 extra bytes, for 22; its four samples make
    // 8 bytes.
    const Case cases[] = {
        {"pcm", MakeWav(pcm), 0, 18, 20},
        {"non-PCM with extra bytes", MakeWav(extra), 0, 22, 8},
        {"extra bytes beyond fmt", extraBeyondFmt, 1, 0, 0},
        {"truncated", truncated, 1, 0, 0},
        {"data size beyond the file", dataBeyond, 1, 0, 0},
        {"no fmt chunk", noFmt, 1, 0, 0},
        {"no data chunk", noData, 1, 0, 0},
        {"not WAVE", notWave, 1, 0, 0},
        {"fmt shorter than 16", shortFmt, 1, 0, 0},
        {"empty", {}, 1, 0, 0},
    };
    for (const Case& c : cases) {
        auto file = dir_ / "table.wav";
        WriteFile(file, c.bytes);
        std::vector<unsigned char> format;
        std::vector<unsigned char> samples;
        int formatSize = 0;
        int sampleBytes = 0;
        EXPECT_EQ(ReadWaveFile(file, &format, &formatSize, &samples, &sampleBytes), c.result) << c.name;
        if (c.result != 0) continue;
        EXPECT_EQ(formatSize, c.formatSize) << c.name;
        EXPECT_EQ(static_cast<int>(format.size()), c.formatSize) << c.name;
        EXPECT_EQ(sampleBytes, c.sampleBytes) << c.name;
        EXPECT_EQ(static_cast<int>(samples.size()), c.sampleBytes) << c.name;
    }
    std::vector<unsigned char> format;
    std::vector<unsigned char> samples;
    int formatSize = 0;
    int sampleBytes = 0;
    WriteFile(dir_ / "x.wav", MakeWav(extra));
    ASSERT_EQ(ReadWaveFile(dir_ / "x.wav", &format, &formatSize, &samples, &sampleBytes), 0);
    // In the format block, offset 16 holds the extra count (4), and offsets 18 to 21 hold the
    // extra bytes 9 to 6.
    EXPECT_EQ(format[16], 4);
    EXPECT_EQ(format[18], 9);
    EXPECT_EQ(format[21], 6);
    EXPECT_EQ(ReadWaveFile(dir_ / "missing.wav", &format, &formatSize, &samples, &sampleBytes), 1);
    // Both a missing file and a folder return 1.
    EXPECT_EQ(ReadWaveFile(dir_, &format, &formatSize, &samples, &sampleBytes), 1);
}

TEST_F(Sound, ReleaseSoundsFreesEveryBufferAndTheDevice) {
    elSound::LoadObject("SOUND/SHOT.WAV", 4);
    elSound::LoadObject("SOUND/SHOT.WAV", 1);
    PlaySoundObject(0, -1);
    // Playing buffers are freed along with the others, and the device is closed. After that, a
    // play finds nothing and returns 0.
    ReleaseSounds();
    EXPECT_EQ(platform::SoundBufferCount(), 0);
    EXPECT_FALSE(platform::AudioOpen());
    for (const auto& m : g_SoundTable[0].mix) EXPECT_EQ(m.buffer, 0);
    EXPECT_EQ(PlaySoundObject(0, -1), 0);
}

// No slot streams in the game, but the refill reads its bytes from the pack into buffer 0.
TEST_F(Sound, ResetStreamRefillsBufferZeroFromThePack) {
    int slot = elSound::LoadObject("SOUND/SHOT.WAV", 1);
    ASSERT_EQ(slot, 0);
    // With no pack name set, the refill shows a box and returns 0.
    EXPECT_EQ(elSound::ResetStream(slot), 0);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"elSound::ResetStream : パックファイル名が指定されていません"});
    std::vector<unsigned char> pack(100, 0);
    for (int i = 0; i < 8; ++i) pack[50 + i] = 0x40;  // four 16-bit samples of 16448
    WriteFile(dir_ / "SOUND.PAK", pack);
    g_StreamTable[slot].packName = dir_ / "SOUND.PAK";
    g_StreamTable[slot].offset = 50;
    g_StreamTable[slot].byteCount = 8;
    // The refill reads the byteCount bytes that start at offset, so readPosition ends at 50 + 8 =
    // 58.
    EXPECT_EQ(elSound::ResetStream(slot), 1);
    EXPECT_EQ(g_StreamTable[slot].readPosition, 58u);
    PlaySoundObject(slot, 0);
    std::vector<std::int16_t> out(4);
    platform::RenderAudio(out.data(), 2);
    // The refilled bytes 0x40 0x40 play back as the sample 0x4040.
    EXPECT_EQ(out[0], 0x4040);
    // A slot of -1 returns 0.
    EXPECT_EQ(elSound::ResetStream(-1), 0);
}
