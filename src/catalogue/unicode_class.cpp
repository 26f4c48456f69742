/*
 * Classifies a character by fixed rules for ASCII and by binary search in a range table for the
 * rest.
 */
#include "catalogue/unicode_ranges.h"

#include <algorithm>

namespace vt::unicode {

CharClass classOf(char32_t c) noexcept {
    // ASCII is by far the most common case; answer it without searching.
    if (c < 0x80) {
        if (c == U' ') return CharClass::Space;
        if ((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z')) return CharClass::Cased;
        if (c >= U'0' && c <= U'9') return CharClass::Number;
        return CharClass::Other;
    }
    const CharRange* end = kCharRanges + kCharRangeCount;
    // Finds the first range starting above c, leaving its predecessor as the only candidate; this
    // needs ranges sorted by lo that don't overlap.
    const CharRange* r = std::upper_bound(kCharRanges, end, c,
                                          [](char32_t v, const CharRange& x) { return v < x.lo; });
    if (r == kCharRanges) return CharClass::Other;
    --r;
    return c <= r->hi ? r->cls : CharClass::Other;
}

}  // namespace vt::unicode
