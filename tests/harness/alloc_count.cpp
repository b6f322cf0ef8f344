#include "tests/harness/alloc_count.h"

#include <atomic>
#include <cerrno>
#include <cstddef>

namespace alloc_count {
namespace {

std::atomic<long> g_count{0};
// Static thread-local storage of the executable: reading it allocates nothing, even from inside
// the allocator.
thread_local bool t_counting = false;

void Note() {
    if (t_counting) g_count.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace
}  // namespace alloc_count

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ALLOC_COUNT_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ALLOC_COUNT_SANITIZER 1
#endif
#endif

#ifdef ALLOC_COUNT_SANITIZER

// The sanitizer's allocator owns malloc (a malloc of our own would bypass it, and it would fail on
// the first block it did not make); it tells a hook of every allocation instead.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, std::size_t),
                                                         void (*onFree)(const volatile void*));

namespace alloc_count {
namespace {
void OnMalloc(const volatile void*, std::size_t) { Note(); }
void OnFree(const volatile void*) {}
}  // namespace

void CountThisThread() {
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
    (void)installed;
    t_counting = true;
}
}  // namespace alloc_count

#else

// Without a sanitizer the C library's allocator is called through these: every allocation of the
// process (operator new and the libraries' g_malloc end here too) passes by the counter. free needs
// no stand-in, the blocks are the C library's own.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);

void* malloc(std::size_t size) {
    alloc_count::Note();
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
    alloc_count::Note();
    return __libc_calloc(count, size);
}
void* realloc(void* block, std::size_t size) {
    alloc_count::Note();
    return __libc_realloc(block, size);
}
void* memalign(std::size_t alignment, std::size_t size) {
    alloc_count::Note();
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
    alloc_count::Note();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
    alloc_count::Note();
    void* block = __libc_memalign(alignment, size);
    if (!block) return ENOMEM;
    *out = block;
    return 0;
}
}

namespace alloc_count {
void CountThisThread() { t_counting = true; }
}  // namespace alloc_count

#endif

namespace alloc_count {
long Count() { return g_count.load(std::memory_order_relaxed); }
}  // namespace alloc_count
