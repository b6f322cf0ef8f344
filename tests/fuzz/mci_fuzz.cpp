// Multimedia command strings and the MIDI file they open. The input is the commands, one a line,
// then a NUL byte and the bytes of "piece.mid" in the working folder (no NUL: no such file).
// Between the commands the music plays a little; at the end every alias named is closed.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio.h"
#include "platform/mci.h"
#include "platform/messages.h"
#include "tests/fuzz/fuzz.h"

namespace {

std::vector<std::string_view> Lines(std::string_view s) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = s.find('\n', start)) != std::string_view::npos; start = end + 1)
        lines.push_back(s.substr(start, end - start));
    lines.push_back(s.substr(start));
    return lines;
}

bool SameWord(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// The commands name the piece relative to the scratch folder; libFuzzer reads its corpus relative
// to the folder it started in.
struct InScratchDir {
    std::filesystem::path before = std::filesystem::current_path();
    InScratchDir() { std::filesystem::current_path(fuzz::ScratchDir()); }
    ~InScratchDir() { std::filesystem::current_path(before); }
};

void PlayALittle() {
    std::int16_t out[2 * 256];
    platform::RenderAudio(out, 256);
    platform::PollMusicNotify();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        fuzz::UseHeadlessPlatform();
        platform::SetAudioOutput(platform::AudioOutput::kMixerOnly);
        if (!platform::OpenAudio()) std::abort();
        return true;
    }();
    (void)ready;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::size_t nul = input.find('\0');
    std::string_view commands = input.substr(0, nul);
    std::filesystem::path piece = fuzz::ScratchDir() / "piece.mid";
    if (nul != std::string_view::npos) {
        fuzz::WriteFile(piece, data + nul + 1, size - nul - 1);
    } else {
        std::error_code ec;
        std::filesystem::remove(piece, ec);
    }

    InScratchDir here;
    std::string reply;
    for (std::string_view line : Lines(commands)) {
        platform::MciSendString(line, &reply, 16);
        PlayALittle();
    }
    // The next input starts with no device open.
    std::vector<std::string_view> words;
    for (std::size_t i = 0; i < commands.size();) {
        while (i < commands.size() && std::isspace(static_cast<unsigned char>(commands[i]))) ++i;
        std::size_t start = i;
        while (i < commands.size() && !std::isspace(static_cast<unsigned char>(commands[i]))) ++i;
        if (i > start) words.push_back(commands.substr(start, i - start));
    }
    for (std::size_t i = 0; i + 1 < words.size(); ++i)
        if (SameWord(words[i], "alias")) platform::MciSendString("close " + std::string(words[i + 1]), nullptr, 0);
    platform::ClearMessages();
    return 0;
}
