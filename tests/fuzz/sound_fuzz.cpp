// A sound file from outside beside the program: loaded into a sound slot with 1 to 3 mix buffers
// (the count taken from the file's size), played, reset and mixed.
#include <cstdint>
#include <vector>

#include "engine/sound.h"
#include "platform/audio.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "tests/fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        fuzz::UseHeadlessPlatform();
        platform::SetAudioOutput(platform::AudioOutput::kMixerOnly);
        platform::SetProgramDir(fuzz::ScratchDir());
        return true;
    }();
    (void)ready;
    fuzz::WriteFile(fuzz::ScratchDir() / "FUZZ.WAV", data, size);
    if (!InitDirectSound()) return 0;
    ResetSoundTable();
    int mix = static_cast<int>(size % 7) - 3;  // -3 to 3: negative counts and 0 too
    SoundHandle slot = elSound::LoadObject("fuzz.wav", mix);
    if (slot >= 0) {
        std::vector<std::int16_t> out(2 * 1024);
        PlaySoundObject(slot, -2);
        PlaySoundObject(slot, 0);
        platform::RenderAudio(out.data(), 1024);
        ResetSoundFrequency(slot, -1);
        ResetSoundPan(slot, -2);
        ResetSoundVolume(slot, 0);
        platform::RenderAudio(out.data(), 1024);
    }
    ReleaseSounds();
    platform::ClearRecordedBoxes();
    return 0;
}
