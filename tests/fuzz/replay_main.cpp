// Replays a fuzz target's corpus without libFuzzer: every file named on the command line (every
// file in a named folder) goes to LLVMFuzzerTestOneInput once, in name order, in a buffer of
// exactly its size so that the sanitizers see any read past its end.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "tests/fuzz/fuzz.h"

int main(int argc, char** argv) {
    std::vector<std::filesystem::path> inputs;
    for (int i = 1; i < argc; ++i) {
        // Absolute: a target may change the working folder.
        std::filesystem::path arg = std::filesystem::absolute(argv[i]);
        if (std::filesystem::is_directory(arg)) {
            for (const auto& entry : std::filesystem::directory_iterator(arg))
                if (entry.is_regular_file()) inputs.push_back(entry.path());
        } else {
            inputs.push_back(arg);
        }
    }
    std::sort(inputs.begin(), inputs.end());
    if (inputs.empty()) {
        std::fprintf(stderr, "no inputs: give corpus folders or files\n");
        return 2;
    }
    for (const auto& path : inputs) {
        std::size_t size = std::filesystem::file_size(path);
        auto bytes = std::make_unique<std::uint8_t[]>(size);
        std::ifstream in(path, std::ios::binary);
        if (!in.read(reinterpret_cast<char*>(bytes.get()), static_cast<std::streamsize>(size))) {
            std::fprintf(stderr, "cannot read %s\n", path.c_str());
            return 2;
        }
        std::printf("%s (%zu bytes)\n", path.c_str(), size);
        std::fflush(stdout);
        LLVMFuzzerTestOneInput(bytes.get(), size);
    }
    std::printf("%zu inputs replayed\n", inputs.size());
    return 0;
}
