// BMP files of every kind the loader reads, made in memory: any header (core, info, OS/2 2.x, V4,
// V5), palettes, bit fields, rows either way up, and run-length data given as its codes. Also the
// large honest pictures that must be refused from their headers alone, written as sparse files so
// that they cost no disk and no time to make.
#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/engine/objects_fixtures.h"

namespace bmpfix {

using fixtures::Rgb;

struct BmpFile {
    int infoSize = 40;  // 12 (core), 40, 64 (OS/2 2.x), 108 (V4) or 124 (V5)
    int width = 0;
    int height = 0;  // below 0: rows top to bottom
    int bits = 24;
    int compression = 0;  // 0 none, 1 RLE8, 2 RLE4, 3 bit fields
    std::vector<Rgb> palette;
    std::vector<std::uint32_t> masks;  // bit fields: red, green, blue
    std::vector<std::uint8_t> data;    // the pixel data as stored: rows or run-length codes
};

inline void Put(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v, int bytes) {
    if (b.size() < at + bytes) b.resize(at + bytes, 0);
    for (int i = 0; i < bytes; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Where the pixel data of `f` starts.
inline std::uint32_t DataOffset(const BmpFile& f) {
    const bool masksAfter = !f.masks.empty() && f.infoSize < 52;  // a 40-byte header is followed by them
    return static_cast<std::uint32_t>(14 + f.infoSize + (masksAfter ? 12 : 0) +
                                      f.palette.size() * (f.infoSize == 12 ? 3 : 4));
}

inline std::vector<std::uint8_t> Encode(const BmpFile& f) {
    std::vector<std::uint8_t> b = {'B', 'M'};
    const std::uint32_t dataAt = DataOffset(f);
    const auto fileSize = static_cast<std::uint32_t>(dataAt + f.data.size());
    Put(b, 2, fileSize, 4);
    Put(b, 10, dataAt, 4);
    Put(b, 14, static_cast<std::uint32_t>(f.infoSize), 4);
    std::size_t at = 14 + static_cast<std::size_t>(f.infoSize);
    if (f.infoSize == 12) {
        Put(b, 18, static_cast<std::uint32_t>(f.width), 2);
        Put(b, 20, static_cast<std::uint32_t>(f.height), 2);
        Put(b, 22, 1, 2);
        Put(b, 24, static_cast<std::uint32_t>(f.bits), 2);
    } else {
        Put(b, 18, static_cast<std::uint32_t>(f.width), 4);
        Put(b, 22, static_cast<std::uint32_t>(f.height), 4);
        Put(b, 26, 1, 2);
        Put(b, 28, static_cast<std::uint32_t>(f.bits), 2);
        Put(b, 30, static_cast<std::uint32_t>(f.compression), 4);
        Put(b, 34, static_cast<std::uint32_t>(f.data.size()), 4);
        Put(b, 38, 2835, 4);
        Put(b, 42, 2835, 4);
        Put(b, 46, static_cast<std::uint32_t>(f.palette.size()), 4);
        Put(b, at - 1, 0, 1);  // the rest of a longer header stays zero
        std::size_t masksAt = f.infoSize >= 52 ? 54 : at;
        for (std::uint32_t m : f.masks) {
            Put(b, masksAt, m, 4);
            masksAt += 4;
        }
        if (f.infoSize < 52) at += f.masks.empty() ? 0 : 12;
    }
    for (const Rgb& c : f.palette) {
        Put(b, at, static_cast<std::uint32_t>(c.b | (c.g << 8) | (c.r << 16)), f.infoSize == 12 ? 3 : 4);
        at += f.infoSize == 12 ? 3 : 4;
    }
    b.insert(b.end(), f.data.begin(), f.data.end());
    return b;
}

// Uncompressed rows of w x |h| stored values, `bits` each, padded to 4 bytes, bottom row first
// unless h is below 0. The pixels of 1, 2 and 4 bits fill each byte from its top bit.
inline std::vector<std::uint8_t> Rows(int w, int h, int bits, const std::function<std::uint32_t(int, int)>& value) {
    const int rows = h < 0 ? -h : h;
    const std::size_t rowBytes = (static_cast<std::size_t>(w) * bits + 31) / 32 * 4;
    std::vector<std::uint8_t> out(rowBytes * rows, 0);
    for (int y = 0; y < rows; ++y) {
        std::uint8_t* row = out.data() + rowBytes * static_cast<std::size_t>(h < 0 ? y : rows - 1 - y);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t v = value(x, y);
            if (bits < 8) {
                const int shift = 8 - bits - (x * bits) % 8;
                row[x * bits / 8] |= static_cast<std::uint8_t>(v << shift);
            } else {
                for (int i = 0; i < bits / 8; ++i) row[x * bits / 8 + i] = static_cast<std::uint8_t>(v >> (8 * i));
            }
        }
    }
    return out;
}

// The headers of an uncompressed 1-bit w x h picture with a black and white palette, every row
// present: the file is as large as its header says, its rows all zero (black).
inline void WriteSparseOneBit(const std::filesystem::path& path, int w, int h) {
    BmpFile f;
    f.width = w;
    f.height = h;
    f.bits = 1;
    f.palette = {{0, 0, 0}, {255, 255, 255}};
    std::vector<std::uint8_t> head = Encode(f);
    const std::uint64_t size = head.size() + (static_cast<std::uint64_t>(w) + 31) / 32 * 4 * static_cast<std::uint64_t>(h);
    Put(head, 2, static_cast<std::uint32_t>(size), 4);
    Put(head, 34, static_cast<std::uint32_t>(size - head.size()), 4);
    std::filesystem::create_directories(path.parent_path());
    fixtures::WriteFile(path, head);
    std::filesystem::resize_file(path, size);
}

// Bytes the calling thread has read through read calls so far (the kernel's count).
inline long long BytesRead() {
    std::ifstream io("/proc/thread-self/io");
    std::string key;
    long long value = -1;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return -1;
}

}  // namespace bmpfix
