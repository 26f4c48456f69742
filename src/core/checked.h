#pragma once
// Checked 64-bit arithmetic for credit sums: an overflow stops the run with a failure that names
// where it happened instead of wrapping round silently.
#include <cstdint>
#include <string>

#include "core/failure.h"

namespace vt {

[[noreturn]] inline void overflowFailure(const char* context) {
    throw Fatal(std::string("credit arithmetic overflow in ") + context);
}

inline std::int64_t checkedAdd(std::int64_t a, std::int64_t b, const char* context) {
    std::int64_t r;
    if (__builtin_add_overflow(a, b, &r)) overflowFailure(context);
    return r;
}

inline std::int64_t checkedSub(std::int64_t a, std::int64_t b, const char* context) {
    std::int64_t r;
    if (__builtin_sub_overflow(a, b, &r)) overflowFailure(context);
    return r;
}

}  // namespace vt
