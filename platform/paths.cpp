/*
 * Joins relative names onto a folder one component at a time. A component that exists as spelled
 * is kept; otherwise its parent folder is scanned for an entry equal to it under ASCII
 * upper-casing. Once a component finds no match, the rest are appended as spelled, unchecked. The
 * program folder's name is cached in a string that SetProgramDir marks stale.
 */
#include "platform/paths.h"

#include <dirent.h>
#include <sys/stat.h>

#include <system_error>

namespace platform {
namespace {
std::filesystem::path g_programDirOverride;
std::string g_programDirName;
bool g_programDirNamed = false;

bool Exists(const std::string& file) {
    struct stat st;
    return ::stat(file.c_str(), &st) == 0;
}

// Only a to z are folded and the lengths must match, so "coin1.bmp" equals "COIN1.BMP" but other
// bytes must match exactly.
bool SameFolded(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i] >= 'a' && a[i] <= 'z' ? static_cast<char>(a[i] - 'a' + 'A') : a[i];
        char y = b[i] >= 'a' && b[i] <= 'z' ? static_cast<char>(b[i] - 'a' + 'A') : b[i];
        if (x != y) return false;
    }
    return true;
}

void AppendComponent(std::string* out, std::string_view part) {
    if (!out->empty() && out->back() != '/') out->push_back('/');
    out->append(part);
}

// base / relative as in ResolvePath, on plain strings.
void Resolve(std::string_view base, std::string_view relative, std::string* out) {
    out->assign(base);
    bool ok = true;
    std::size_t start = 0;
    // The `<=` lets the part after the last separator be taken; empty parts from "a//b" or a
    // trailing separator are skipped.
    while (start <= relative.size()) {
        std::size_t end = relative.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = relative.size();
        std::string_view part = relative.substr(start, end - start);
        start = end + 1;
        if (part.empty()) continue;
        std::size_t folder = out->size();
        AppendComponent(out, part);
        if (!ok || Exists(*out)) continue;
        ok = false;
        // The folder searched is `out` before this component, or "." when that is empty.
        std::string dirName(out->data(), folder);
        if (DIR* dir = ::opendir(dirName.empty() ? "." : dirName.c_str())) {
            while (dirent* entry = ::readdir(dir)) {
                if (SameFolded(entry->d_name, part)) {
                    // Cutting back to `folder` drops the separator too; AppendComponent puts it
                    // back before the found name.
                    out->resize(folder);
                    AppendComponent(out, entry->d_name);
                    ok = true;
                    break;
                }
            }
            ::closedir(dir);
        }
    }
}

}  // namespace

// Backslashes become '/' as well, so "image\\coin1.bmp" and "IMAGE/COIN1.BMP" fold alike.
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
    // Where the link cannot be read, the working folder stands in; current_path gives an empty
    // path if that fails too.
    if (ec) return std::filesystem::current_path(ec);
    return exe.parent_path();
}

void SetProgramDir(const std::filesystem::path& dir) {
    g_programDirOverride = dir;
    g_programDirNamed = false;
}

const std::string& ProgramDirName() {
    if (!g_programDirNamed) {
        g_programDirName = ProgramDir().string();
        g_programDirNamed = true;
    }
    return g_programDirName;
}

void ResolveProgramPath(std::string_view relative, std::string* out) { Resolve(ProgramDirName(), relative, out); }

std::filesystem::path ResolvePath(const std::filesystem::path& base, std::string_view relative) {
    std::string out;
    Resolve(base.string(), relative, &out);
    return out;
}

}  // namespace platform
