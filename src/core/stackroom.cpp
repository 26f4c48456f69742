/*
 * Moves a computation onto a separately mapped stack when the current one runs short, and turns
 * deeply nested releases into a loop. onFreshSegment() describes the work in a Job, switches to
 * entry() on the new segment, and continues once the work has ended or thrown. tlLow follows the
 * stack in use, so low() stays right across nested switches. The mutable state is thread-local, so
 * spare segments and put-aside releases stay with their thread.
 */
#include "core/stackroom.h"

#include <pthread.h>
#include <sys/mman.h>
#include <ucontext.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define VT_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VT_ASAN 1
#endif
#endif

#ifdef VT_ASAN
#include <sanitizer/common_interface_defs.h>
#endif

namespace vt::stackroom {

namespace {

#ifdef VT_ASAN
// Instrumented frames are several times larger.
constexpr std::size_t kReserve = std::size_t{256} << 10;
constexpr std::size_t kSegment = std::size_t{4} << 20;
#else
// With these sizes a fresh segment offers 1048576 - 4096 - 65536 = 978944 bytes before low() is
// true again.
constexpr std::size_t kReserve = std::size_t{64} << 10;
constexpr std::size_t kSegment = std::size_t{1} << 20;
#endif
constexpr std::size_t kGuard = 4096;
constexpr std::size_t kSpares = 4;
constexpr int kNestedReleases = 16;

// The lowest usable address of the stack this thread runs on now (0: not known yet).
thread_local std::uintptr_t tlLow = 0;

std::uintptr_t threadStackLow() {
    pthread_attr_t attr;
    void* addr = nullptr;
    std::size_t size = 0;
    // 1 rather than 0 marks the bound as looked up, so the query is not repeated; low() then finds
    // room.
    if (::pthread_getattr_np(::pthread_self(), &attr) != 0) return 1;
    ::pthread_attr_getstack(&attr, &addr, &size);
    ::pthread_attr_destroy(&attr);
    // The guard area at the bottom is not ours to use.
    return reinterpret_cast<std::uintptr_t>(addr) + kGuard;
}

struct Segment {
    void* base = nullptr;  // the mapping, guard page first
};

// Segments given back, kept for the next deep force on this thread.
struct Spares {
    Segment kept[kSpares];
    std::size_t n = 0;
    ~Spares() {
        for (std::size_t i = 0; i < n; ++i) ::munmap(kept[i].base, kSegment);
    }
};
thread_local Spares tlSpares;

Segment take() {
    if (tlSpares.n > 0) return tlSpares.kept[--tlSpares.n];
    void* m = ::mmap(nullptr, kSegment, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK | MAP_NORESERVE,
                     -1, 0);
    if (m == MAP_FAILED) throw std::bad_alloc();
    ::mprotect(m, kGuard, PROT_NONE);
    return Segment{m};
}

void giveBack(Segment s) {
    if (tlSpares.n < kSpares) tlSpares.kept[tlSpares.n++] = s;
    else ::munmap(s.base, kSegment);
}

// Lives in the frame of onFreshSegment(), which stays suspended until entry() switches back, so
// entry() can use it throughout.
struct Job {
    void (*fn)(void*);
    void* arg;
    std::exception_ptr error;
    ucontext_t caller;
    ucontext_t callee;
    std::uintptr_t low;
    const void* callerBottom = nullptr;
    std::size_t callerSize = 0;
};
thread_local Job* tlJob = nullptr;

void entry() {
    // makecontext() portably passes only int arguments, so the job comes through tlJob.
    Job* j = tlJob;
#ifdef VT_ASAN
    __sanitizer_finish_switch_fiber(nullptr, &j->callerBottom, &j->callerSize);
#endif
    tlLow = j->low;
    try {
        j->fn(j->arg);
    } catch (...) {
        // An exception cannot unwind from this stack into the caller's, so it is carried over and
        // rethrown there.
        j->error = std::current_exception();
    }
#ifdef VT_ASAN
    __sanitizer_start_switch_fiber(nullptr, j->callerBottom, j->callerSize);
#endif
    ::swapcontext(&j->callee, &j->caller);  // never resumed: the segment is set up afresh each time
}

// Releases put aside, waiting for the outermost release on this thread (allocated only while
// there are some, so a thread leaves nothing behind).
thread_local std::vector<std::shared_ptr<void>>* tlAside = nullptr;
thread_local int tlReleases = 0;
thread_local bool tlDraining = false;

}  // namespace

bool low() noexcept {
    if (tlLow == 0) tlLow = threadStackLow();
    return reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)) < tlLow + kReserve;
}

void onFreshSegment(void (*fn)(void*), void* arg) {
    if (tlLow == 0) tlLow = threadStackLow();
    // take() may throw, so it comes before tlJob is changed.
    const Segment seg = take();
    Job job{fn, arg, nullptr, {}, {}, reinterpret_cast<std::uintptr_t>(seg.base) + kGuard, nullptr, 0};
    ::getcontext(&job.callee);
    job.callee.uc_stack.ss_sp = static_cast<char*>(seg.base) + kGuard;
    job.callee.uc_stack.ss_size = kSegment - kGuard;
    job.callee.uc_link = nullptr;
    ::makecontext(&job.callee, entry, 0);
    Job* const outer = tlJob;
    const std::uintptr_t low = tlLow;
    tlJob = &job;
#ifdef VT_ASAN
    void* fake = nullptr;
    __sanitizer_start_switch_fiber(&fake, static_cast<char*>(seg.base) + kGuard, kSegment - kGuard);
#endif
    ::swapcontext(&job.caller, &job.callee);
#ifdef VT_ASAN
    __sanitizer_finish_switch_fiber(fake, nullptr, nullptr);
#endif
    tlJob = outer;
    tlLow = low;
    // Nothing runs on the segment any more; it goes back before the rethrow, so a failure does not
    // lose it.
    giveBack(seg);
    if (job.error) std::rethrow_exception(job.error);
}

Release::Release() noexcept { ++tlReleases; }

Release::~Release() {
    // Releases made while draining bring the count back to 0 too; tlDraining keeps them from
    // starting a second drain inside the first.
    if (--tlReleases != 0 || tlDraining || !tlAside) return;
    tlDraining = true;
    while (!tlAside->empty()) {
        // Taken off the list before it is released, since its destructor may put more aside and
        // grow the vector.
        std::shared_ptr<void> p = std::move(tlAside->back());
        tlAside->pop_back();
        p.reset();
    }
    delete tlAside;
    tlAside = nullptr;
    tlDraining = false;
}

// The count includes this release, so the 17th nested one is the first to be deep.
bool Release::deep() const noexcept { return tlReleases > kNestedReleases; }

void putAside(std::shared_ptr<void> p) {
    if (!p) return;
    if (!tlAside) tlAside = new std::vector<std::shared_ptr<void>>();
    tlAside->push_back(std::move(p));
}

}  // namespace vt::stackroom
