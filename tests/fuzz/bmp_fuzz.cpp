// A BMP image from outside: checked, decoded and written onto a surface of its own at both display
// depths, the way a picture is loaded, then converted to 0x00RRGGBB and stretched onto surfaces of
// other sizes.
#include <cstdlib>

#include "platform/bmp.h"
#include "platform/graphics.h"
#include "tests/fuzz/fuzz.h"

namespace {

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
    const bool accepted = platform::CheckBmpHeader(data, size);
    for (int bits : {16, 32}) {
        platform::SetDesktopBitsPerPixelForTest(bits);
        platform::Surface* own = platform::LoadBitmapMemorySurface(data, size, true);
        if (own && !accepted) std::abort();
        platform::ReleaseSurface(own);
    }
    platform::Bitmap bitmap;
    if (!platform::LoadBitmapMemory(data, size, &bitmap)) return 0;
    if (bitmap.width <= 0 || bitmap.height <= 0 ||
        bitmap.pixels.size() != static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height))
        std::abort();
    // Shrunk and grown, whole and from the lower right quarter.
    for (int bits : {16, 32}) {
        for (auto [w, h] : {std::pair{3, 2}, std::pair{40, 30}}) {
            platform::Surface s = MakeSurface(w, h, bits);
            if (!platform::StretchBitmapToSurface(bitmap, 0, 0, 0, 0, &s)) std::abort();
            platform::StretchBitmapToSurface(bitmap, bitmap.width / 2, bitmap.height / 2, bitmap.width - bitmap.width / 2,
                                             bitmap.height - bitmap.height / 2, &s);
        }
    }
    return 0;
}
