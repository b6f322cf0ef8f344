// Fuzz targets for the readers of outside data. Each target file defines LLVMFuzzerTestOneInput;
// libFuzzer drives it in a fuzz build (scripts/fuzz.sh), replay_main.cpp replays its seed corpus
// in every test run.
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fuzz {

// A folder of this process's own, made on first use and removed at exit.
const std::filesystem::path& ScratchDir();
void WriteFile(const std::filesystem::path& path, const void* data, std::size_t size);
// The headless platform (recorded message boxes, no window), set up once.
void UseHeadlessPlatform();

}  // namespace fuzz
