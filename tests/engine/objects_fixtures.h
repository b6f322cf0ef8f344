// Small fixtures for the display tests: BMP files made in memory, temporary program folders and a
// display opened headless in a chosen profile and desktop depth.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/display.h"
#include "engine/profile.h"
#include "platform/graphics.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/resources.h"
#include "tests/harness/harness.h"

namespace fixtures {

struct Rgb {
    int r, g, b;
};

// A 24-bit bottom-up BMP whose pixel (x, y) is colour(x, y).
inline std::vector<std::uint8_t> MakeBmp(int w, int h, const std::function<Rgb(int, int)>& colour) {
    const int rowBytes = (w * 3 + 3) & ~3;
    const std::uint32_t dataSize = static_cast<std::uint32_t>(rowBytes * h);
    std::vector<std::uint8_t> b(54 + dataSize, 0);
    auto put16 = [&](int at, unsigned v) {
        b[at] = static_cast<std::uint8_t>(v);
        b[at + 1] = static_cast<std::uint8_t>(v >> 8);
    };
    auto put32 = [&](int at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, 54 + dataSize);
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(w));
    put32(22, static_cast<std::uint32_t>(h));
    put16(26, 1);
    put16(28, 24);
    put32(34, dataSize);
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = b.data() + 54 + static_cast<std::size_t>(h - 1 - y) * rowBytes;
        for (int x = 0; x < w; ++x) {
            Rgb c = colour(x, y);
            row[x * 3] = static_cast<std::uint8_t>(c.b);
            row[x * 3 + 1] = static_cast<std::uint8_t>(c.g);
            row[x * 3 + 2] = static_cast<std::uint8_t>(c.r);
        }
    }
    return b;
}

inline std::vector<std::uint8_t> SolidBmp(int w, int h, Rgb c) {
    return MakeBmp(w, h, [c](int, int) { return c; });
}

inline void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::filesystem::path MakeTempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "shooter_display_XXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    return std::filesystem::path(mkdtemp(buf.data()));
}

// Headless display in `profile` on a desktop of `desktopBpp`, with an empty program folder and no
// built-in resources. Returns elDraw::Screen's result.
inline int OpenDisplay(const DisplayProfile& profile, int desktopBpp = 32) {
    harness::SetUpHeadless(profile);
    ResetFrameGlobals();
    platform::ClearResources();
    platform::SetProgramDir(MakeTempDir());
    platform::SetDesktopBitsPerPixelForTest(desktopBpp);
    platform::ClearRecordedBoxes();
    int r = elDraw::Screen(profile.width, profile.height, profile.surfaceMode);
    return r;
}

inline std::string OnlyBoxText() {
    const auto& boxes = platform::RecordedBoxes();
    return boxes.size() == 1 ? boxes[0].text : "(" + std::to_string(boxes.size()) + " boxes)";
}

}  // namespace fixtures
