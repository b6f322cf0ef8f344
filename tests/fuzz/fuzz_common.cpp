#include <stdlib.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/system.h"
#include "tests/fuzz/fuzz.h"

// A reader of outside data must refuse what it cannot hold rather than ask for it: any single
// allocation over 256 MB is a failure of the input's run (libFuzzer's -malloc_limit_mb, as a
// sanitizer option so that the replay sees it too).
extern "C" const char* __asan_default_options() { return "max_allocation_size_mb=256:allocator_may_return_null=0"; }

namespace fuzz {
namespace {

std::filesystem::path g_scratch;

void RemoveScratch() {
    std::error_code ec;
    std::filesystem::remove_all(g_scratch, ec);
}

}  // namespace

const std::filesystem::path& ScratchDir() {
    if (g_scratch.empty()) {
        char tmpl[] = "/tmp/shooter-fuzz-XXXXXX";
        if (!mkdtemp(tmpl)) std::abort();
        g_scratch = tmpl;
        std::atexit(RemoveScratch);
    }
    return g_scratch;
}

void WriteFile(const std::filesystem::path& path, const void* data, std::size_t size) {
    // Removed rather than truncated: ext4 writes a file that was truncated and written again out to
    // the disk when it is closed, which cost every input milliseconds.
    std::error_code ec;
    std::filesystem::remove(path, ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) std::abort();
}

void UseHeadlessPlatform() {
    static const bool ready = [] {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("XDG_RUNTIME_DIR", ScratchDir().c_str(), 1);
        return platform::InitSystem(true);
    }();
    if (!ready) std::abort();
}

}  // namespace fuzz
