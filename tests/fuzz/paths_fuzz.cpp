// A relative name resolved case-insensitively against a small tree of mixed-case names.
#include <cstdlib>
#include <string_view>

#include "platform/paths.h"
#include "tests/fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path base = [] {
        const std::filesystem::path& dir = fuzz::ScratchDir();
        std::filesystem::create_directories(dir / "Image" / "Back");
        std::filesystem::create_directories(dir / "SOUND");
        std::filesystem::create_directories(dir / "midi");
        fuzz::WriteFile(dir / "Image" / "Back" / "Kiti01.bmp", "BM", 2);
        fuzz::WriteFile(dir / "Image" / "MYMY.BMP", "BM", 2);
        fuzz::WriteFile(dir / "SOUND" / "bom.Wav", "RIFF", 4);
        fuzz::WriteFile(dir / "midi" / "\xE6\x9B\xB2.MID", "MThd", 4);  // a name beyond ASCII
        return dir;
    }();
    std::string_view relative(reinterpret_cast<const char*>(data), size);
    std::filesystem::path resolved = platform::ResolvePath(base, relative);
    // Whatever the name, the result is a path under the base given.
    if (resolved.native().compare(0, base.native().size(), base.native()) != 0) std::abort();
    std::string folded = platform::FoldCase(relative);
    if (folded.size() != size || platform::FoldCase(folded) != folded) std::abort();
    return 0;
}
