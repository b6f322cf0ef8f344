// Program folder and file names: names are looked up as spelled first, then case-insensitively,
// so the data's mixed-case names work on a case-sensitive file system.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

std::string FoldCase(std::string_view s);
// Folder of the running executable (from /proc/self/exe), unless a test has set another.
std::filesystem::path ProgramDir();
void SetProgramDir(const std::filesystem::path& dir);  // empty: back to the real one
// base / relative, with each component matched case-insensitively when the exact one is missing.
// Relative names use '/' or '\\'. Returns the exact join when nothing matches.
std::filesystem::path ResolvePath(const std::filesystem::path& base, std::string_view relative);
// The same into `out` (replacing it), from the program folder. Allocates nothing once `out` and the
// program folder's name (see ProgramDirName) have room, unless a component has to be searched for
// case-insensitively.
void ResolveProgramPath(std::string_view relative, std::string* out);
// The program folder's name, kept from the first call until SetProgramDir changes it.
const std::string& ProgramDirName();

}  // namespace platform
