// A BMP image from outside: checked, decoded and written onto a surface of its own, the way a
// picture is loaded, from memory and from a file (whose headers are read before the rest); then
// converted to 0x00RRGGBB and stretched onto surfaces of other sizes. Each input is tried at one
// display depth, 16 bits when its length is odd and 32 when it is even: the fuzzer meets both
// depths, and an input costs half as much. Inputs may be large (scripts/fuzz.sh lets them grow to
// a few MB), so that pictures near the pixel limit are tried too.
#include <cstdlib>

#include "platform/bmp.h"
#include "platform/graphics.h"
#include "tests/fuzz/fuzz.h"

namespace {

// The pixel limit while fuzzing: the smallest square one above the game's largest picture (480 x
// 480), so that every picture of the game still loads whole and the largest file read (1.1 MB) is
// still more than the file buffer keeps between loads; a picture at or over it costs a sixteenth
// of one at the real limit.
constexpr std::uint64_t kFuzzPixelLimit = 512 * 512;

platform::Surface MakeSurface(int width, int height, int bits) {
    platform::Surface s;
    s.width = width;
    s.height = height;
    s.bitsPerPixel = bits;
    s.pitch = width * bits / 8;
    s.pixels.assign(static_cast<std::size_t>(s.pitch) * height, 0);
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::SetMaxPicturePixelsForTest(kFuzzPixelLimit);
    const int bits = size % 2 == 1 ? 16 : 32;
    platform::SetDesktopBitsPerPixelForTest(bits);
    const bool accepted = platform::CheckBmpHeader(data, size);
    // The file holds the same bytes, so it loads the same picture, or fails alike.
    const std::filesystem::path file = fuzz::ScratchDir() / "input.bmp";
    fuzz::WriteFile(file, data, size);
    platform::Surface* own = platform::LoadBitmapMemorySurface(data, size, true);
    platform::Surface* fromFile = platform::LoadBitmapFileSurface(file, true);
    if (own && !accepted) std::abort();
    if ((own == nullptr) != (fromFile == nullptr)) std::abort();
    if (own) {
        if (static_cast<std::uint64_t>(own->width) * static_cast<std::uint64_t>(own->height) > kFuzzPixelLimit)
            std::abort();
        if (own->width != fromFile->width || own->height != fromFile->height || own->pixels != fromFile->pixels)
            std::abort();
    }
    platform::ReleaseSurface(own);
    platform::ReleaseSurface(fromFile);
    platform::Bitmap bitmap;
    if (!platform::LoadBitmapMemory(data, size, &bitmap)) return 0;
    if (bitmap.width <= 0 || bitmap.height <= 0 ||
        bitmap.pixels.size() != static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height))
        std::abort();
    // Shrunk and grown, whole and from the lower right quarter.
    for (auto [w, h] : {std::pair{3, 2}, std::pair{40, 30}}) {
        platform::Surface s = MakeSurface(w, h, bits);
        if (!platform::StretchBitmapToSurface(bitmap, 0, 0, 0, 0, &s)) std::abort();
        platform::StretchBitmapToSurface(bitmap, bitmap.width / 2, bitmap.height / 2, bitmap.width - bitmap.width / 2,
                                         bitmap.height - bitmap.height / 2, &s);
    }
    return 0;
}
