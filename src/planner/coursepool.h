#pragma once
// What remains of one of the run's course pools after the removals of the terms planned so far:
// the pool itself, shared by every level, and which of its entries are gone. Taking a term's
// courses out copies a few words, never the pool, which is long and shrinks at every term choice.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "catalogue/course.h"

namespace vt {

class CoursePool {
public:
    CoursePool() : CoursePool(Courses{}) {}
    explicit CoursePool(Courses all);

    // The pool without the chosen courses and what they exclude (remincs).
    CoursePool remincs(const Courses& chosen) const;
    // The remaining courses in pool order.
    Courses list() const;
    // The pool's entries and which of them are gone (1), for callers that mark further entries
    // of their own (markFirstCopies).
    const Courses& all() const { return *all_; }
    std::vector<char> gone() const;

    template <class F>
    void forEach(F f) const {
        const Courses& all = *all_;
        for (std::size_t i = 0; i < all.size(); ++i)
            if (!isGone(i)) f(all[i]);
    }

private:
    bool isGone(std::size_t i) const { return (gone_[i / 64] >> (i % 64)) & 1u; }

    std::shared_ptr<const Courses> all_;
    std::vector<std::uint64_t> gone_;
};

}  // namespace vt
