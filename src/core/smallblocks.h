#pragma once
// A per-thread cache of small freed blocks in front of the C library's allocator.
//
// The lazy trees allocate and free small cells by the million (a count of valid plans below one
// node builds and lets go of tens of millions), and the C library keeps only a handful of freed
// blocks per size where they are cheap to take again; past that every allocation searches its
// bins. The cache keeps freed blocks of up to kLargest bytes per size class on the freeing
// thread, up to kHeldBytes in all, and hands them out again before asking the C library.
//
// It replaces the global allocation functions, so it is linked into every program on its own
// (see CMakeLists.txt); it is left out of sanitizer builds, whose allocator checks must see
// every allocation.
#include <cstddef>

namespace vt::smallblocks {

inline constexpr std::size_t kLargest = 512;
inline constexpr std::size_t kHeldBytes = std::size_t{64} << 20;

// Whether the cache is built into this program.
bool active();
// The bytes of freed blocks the calling thread's cache holds.
std::size_t heldBytes();

}  // namespace vt::smallblocks
