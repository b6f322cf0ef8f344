#include "platform/paths.h"

#include <system_error>

namespace platform {
namespace {
std::filesystem::path g_programDirOverride;
}

std::string FoldCase(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c == '\\') c = '/';
    }
    return out;
}

std::filesystem::path ProgramDir() {
    if (!g_programDirOverride.empty()) return g_programDirOverride;
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return std::filesystem::current_path(ec);
    return exe.parent_path();
}

void SetProgramDir(const std::filesystem::path& dir) { g_programDirOverride = dir; }

std::filesystem::path ResolvePath(const std::filesystem::path& base, std::string_view relative) {
    std::filesystem::path exact = base;
    std::filesystem::path found = base;
    bool ok = true;
    std::size_t start = 0;
    while (start <= relative.size()) {
        std::size_t end = relative.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = relative.size();
        std::string_view part = relative.substr(start, end - start);
        start = end + 1;
        if (part.empty()) continue;
        exact /= std::string(part);
        if (!ok) continue;
        std::error_code ec;
        std::filesystem::path next = found / std::string(part);
        if (std::filesystem::exists(next, ec)) {
            found = next;
            continue;
        }
        ok = false;
        std::string want = FoldCase(part);
        for (std::filesystem::directory_iterator it(found, ec), e; !ec && it != e; it.increment(ec)) {
            if (FoldCase(it->path().filename().string()) == want) {
                found = it->path();
                ok = true;
                break;
            }
        }
    }
    return ok ? found : exact;
}

}  // namespace platform
