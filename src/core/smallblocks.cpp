#include "core/smallblocks.h"

#include <cstdlib>
#include <new>

// Sanitizers keep their own books of every allocation: the cache stays out of their way.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VT_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define VT_SANITIZED 1
#endif
#endif

#if defined(__GLIBC__) && !defined(VT_SANITIZED)
#include <malloc.h>
#define VT_SMALLBLOCKS 1
#endif

namespace vt::smallblocks {

#ifdef VT_SMALLBLOCKS
namespace {

constexpr std::size_t kGrain = 16;
constexpr std::size_t kClasses = kLargest / kGrain + 1;

struct FreeBlock {
    FreeBlock* next;
};

// Class c holds blocks with room for at least c * kGrain bytes. A block is asked of the C
// library at exactly its class size, and a freed block is filed by the room the C library says
// it has, so a block from anywhere (the C++ library's own included) lands in a class it can serve.
struct Cache {
    FreeBlock* head[kClasses] = {};
    std::size_t held = 0;
    bool alive = true;

    ~Cache() {
        alive = false;
        for (FreeBlock*& h : head)
            while (h) {
                FreeBlock* b = h;
                h = b->next;
                std::free(b);
            }
        held = 0;
    }
};

thread_local Cache cache;

void* take(std::size_t n) {
    const std::size_t c = n == 0 ? 1 : (n + kGrain - 1) / kGrain;
    if (c < kClasses && cache.alive && cache.head[c]) {
        FreeBlock* b = cache.head[c];
        cache.head[c] = b->next;
        // Blocks freed in bulk (a dropped subtree) go cold before they are used again: fetch the
        // next one now, so the next request of this size does not wait for memory.
        __builtin_prefetch(cache.head[c], 1);
        cache.held -= c * kGrain;
        return b;
    }
    const std::size_t size = c < kClasses ? c * kGrain : n;
    for (;;) {
        if (void* p = std::malloc(size)) return p;
        std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}

// Files the block in class c (it has room for c * kGrain bytes at least), or frees it.
void file(void* p, std::size_t c) noexcept {
    // After the thread's cache is gone (other thread-local destructors may still free), blocks
    // go straight back.
    if (c > 0 && c < kClasses && cache.alive && cache.held + c * kGrain <= kHeldBytes) {
        auto* b = static_cast<FreeBlock*>(p);
        b->next = cache.head[c];
        cache.head[c] = b;
        cache.held += c * kGrain;
        return;
    }
    std::free(p);
}

void give(void* p) noexcept {
    if (!p) return;
    file(p, malloc_usable_size(p) / kGrain);
}

// A block given back with the size it was asked for has the room of that size's class: take
// asked the C library for exactly that, or served it from that class.
void giveSized(void* p, std::size_t n) noexcept {
    if (!p) return;
    const std::size_t c = n == 0 ? 1 : (n + kGrain - 1) / kGrain;
    if (c >= kClasses) {
        std::free(p);
        return;
    }
    file(p, c);
}

}  // namespace

bool active() { return true; }
std::size_t heldBytes() { return cache.alive ? cache.held : 0; }

}  // namespace vt::smallblocks

void* operator new(std::size_t n) { return vt::smallblocks::take(n); }
void* operator new[](std::size_t n) { return vt::smallblocks::take(n); }
void operator delete(void* p) noexcept { vt::smallblocks::give(p); }
void operator delete[](void* p) noexcept { vt::smallblocks::give(p); }
void operator delete(void* p, std::size_t n) noexcept { vt::smallblocks::giveSized(p, n); }
void operator delete[](void* p, std::size_t n) noexcept { vt::smallblocks::giveSized(p, n); }

#else

bool active() { return false; }
std::size_t heldBytes() { return 0; }

}  // namespace vt::smallblocks

#endif
