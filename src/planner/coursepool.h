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
    CoursePool();
    explicit CoursePool(Courses all);

    // The pool without the chosen courses and what they exclude (remincs).
    CoursePool remincs(const Courses& chosen) const;
    // The remaining courses in pool order.
    Courses list() const;
    // The pool's entries and which of them are gone (1), for callers that mark further entries
    // of their own (markFirstCopies).
    const Courses& all() const { return *all_; }
    std::vector<char> gone() const;
    // The pool as a value: the whole pool it was taken from (kept alive by the holder) and the
    // words of its gone marks, bit i of word i/64 for entry i. Equal bases and equal words are
    // equal remaining lists.
    const std::shared_ptr<const Courses>& base() const { return all_; }
    const std::vector<std::uint64_t>& goneWords() const { return gone_; }

    template <class F>
    void forEach(F f) const {
        const Courses& all = *all_;
        for (std::size_t i = 0; i < all.size(); ++i)
            if (!isGone(i)) f(all[i]);
    }

private:
    bool isGone(std::size_t i) const { return (gone_[i / 64] >> (i % 64)) & 1u; }
    void markGone(std::size_t i) { gone_[i / 64] |= std::uint64_t{1} << (i % 64); }
    // The first entry of the course's key still here, if any, marked gone (markFirstCopies).
    void takeFirstCopy(const Course& c);

    // The whole pool and, once a removal needs it, where its courses' keys sit in it.
    struct Index;
    std::shared_ptr<const Courses> all_;
    std::shared_ptr<Index> index_;
    std::vector<std::uint64_t> gone_;
};

}  // namespace vt
