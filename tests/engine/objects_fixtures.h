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

// The 54 bytes of a BMP's headers: w x h (h below 0: top-down) at `bits` per pixel with
// `compression` (0 none, 1 RLE8, 2 RLE4), the pixels at `dataAt`, `fileSize` bytes in all. The
// file's bytes after the headers are the caller's.
inline std::vector<std::uint8_t> BmpHeaders(int w, int h, int bits, int compression, std::uint32_t dataAt,
                                             std::uint32_t fileSize) {
    std::vector<std::uint8_t> b(54, 0);
    auto put32 = [&](int at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b[static_cast<std::size_t>(at + i)] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, fileSize);
    put32(10, dataAt);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(w));
    put32(22, static_cast<std::uint32_t>(h));
    b[26] = 1;  // planes
    b[28] = static_cast<std::uint8_t>(bits);
    put32(30, static_cast<std::uint32_t>(compression));
    put32(34, fileSize > dataAt ? fileSize - dataAt : 0);
    return b;
}

inline std::vector<std::uint8_t> Concat(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Image bombs: headers that ask the decoder for far more memory than their files hold.
// 54 bytes claiming 46000 x 46000 at 8 bits.
inline std::vector<std::uint8_t> HugeBmp() { return BmpHeaders(46000, 46000, 8, 0, 54, 54); }
// 56 bytes of RLE8 claiming 16384 x 16384: one end-of-picture code.
inline std::vector<std::uint8_t> HugeRle8() { return Concat(BmpHeaders(16384, 16384, 8, 1, 54, 56), {0, 1}); }
// RLE8 headers claiming w x h, followed by `bytes` bytes of noise (the same on every run).
inline std::vector<std::uint8_t> NoisyRle8(int w, int h, std::size_t bytes) {
    std::vector<std::uint8_t> noise(bytes);
    std::uint32_t x = 12345;
    for (auto& b : noise) {
        x = x * 1103515245u + 12345u;
        b = static_cast<std::uint8_t>(x >> 16);
    }
    return Concat(BmpHeaders(w, h, 8, 1, 54, static_cast<std::uint32_t>(54 + bytes)), noise);
}

// A 24-bit bottom-up BMP whose pixel (x, y) is colour(x, y).
inline std::vector<std::uint8_t> MakeBmp(int w, int h, const std::function<Rgb(int, int)>& colour) {
    const int rowBytes = (w * 3 + 3) & ~3;
    const std::uint32_t dataSize = static_cast<std::uint32_t>(rowBytes * h);
    std::vector<std::uint8_t> b = BmpHeaders(w, h, 24, 0, 54, 54 + dataSize);
    b.resize(54 + dataSize, 0);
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
