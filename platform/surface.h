// CPU surfaces in the display's pixel format (RGB565 on a 16-bit display, XRGB8888 otherwise).
// Everything that draws reads and writes these pixels; nothing outside a surface is ever touched.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <vector>

namespace platform {

// A stretch of one row of a keyed picture, found when the picture was loaded: pixels that are
// all drawn (`mixed` 0), or drawn ones with a few short gaps of key-coloured ones (`mixed` 1).
// The row's pixels outside its stretches are all key-coloured.
struct KeySpan {
    std::uint16_t left, right;  // right exclusive
    std::uint16_t mixed;
};

// Gives out pixel bytes without writing them. By default they are left as they come: a picture
// being loaded writes every pixel of its new surface, so clearing it first would only write it
// twice. A `zeroed` allocator gives out cleared bytes (calloc) for a surface that must start
// black: fresh memory comes from the system already zeroed, so nothing is written and a page is
// first touched when something draws on it.
template <typename T>
struct PixelAllocator {
    using value_type = T;
    // Whichever way they came, the bytes go back with free(): any two of these can release each
    // other's memory. A vector moved into takes the allocator of the one moved from along.
    using propagate_on_container_move_assignment = std::true_type;
    bool zeroed = false;
    PixelAllocator() = default;
    explicit PixelAllocator(bool zero) noexcept : zeroed(zero) {}
    template <typename U>
    PixelAllocator(const PixelAllocator<U>& other) noexcept : zeroed(other.zeroed) {}
    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        void* p = zeroed ? std::calloc(n, sizeof(T)) : std::malloc(n * sizeof(T));
        if (!p) throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t) noexcept { std::free(p); }
    template <typename U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename V>
    void construct(U* p, V&& v) {
        ::new (static_cast<void*>(p)) U(static_cast<V&&>(v));
    }
    friend bool operator==(const PixelAllocator&, const PixelAllocator&) { return true; }
};
using PixelBytes = std::vector<std::uint8_t, PixelAllocator<std::uint8_t>>;

struct Surface {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 32;  // 16 (RGB565) or 32 (XRGB8888)
    int pitch = 0;          // bytes per row
    PixelBytes pixels;
    bool hasColorKey = false;   // source colour key set
    std::uint32_t colorKey = 0; // pixel value drawn as transparent by keyed copies
    // No pixel equals the colour key, as found when a picture was loaded: keyed copies from the
    // surface are then plain row copies. Every write into the surface clears it.
    bool keyFree = false;
    // The stretches of each row that a keyed copy has to look at: row y's are
    // keySpans[keySpanRows[y]] up to keySpans[keySpanRows[y + 1]]. Valid while `keySpansReady`,
    // which every write into the surface clears with `keyFree`.
    std::vector<KeySpan> keySpans;
    std::vector<std::uint32_t> keySpanRows;
    bool keySpansReady = false;
    bool systemMemory = false;  // placement asked for at creation (recorded only)
    bool lost = false;          // taken away by the system: copies fail until restored
    bool locked = false;
};

// Forgets what the key scan found: for every write into a surface's pixels.
inline void ForgetKeyScan(Surface* s) {
    s->keyFree = false;
    s->keySpansReady = false;
}

}  // namespace platform
