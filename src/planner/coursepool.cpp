#include "planner/coursepool.h"

#include <vector>

#include "core/failure.h"
#include "planner/rules.h"

namespace vt {

// Where each course key sits in the pool, made once per pool and shared by every value taken
// from it, so a removal looks up the few keys it names instead of scanning the pool for each.
struct CoursePool::Index {
    using Entries = std::vector<std::uint32_t>;
    // Key -> the entries of that key (plain courses only), in pool order; indexed by the key
    // (keys are numbered densely).
    std::vector<Entries> copies;
    // Key -> the entries whose incompatible courses hold a course of that key, in pool order.
    std::vector<Entries> excludedBy;

    static Entries& at(std::vector<Entries>& byKey, std::uint32_t k) {
        if (byKey.size() <= k) byKey.resize(k + 1);
        return byKey[k];
    }
    static const Entries* find(const std::vector<Entries>& byKey, std::uint32_t k) {
        return k < byKey.size() ? &byKey[k] : nullptr;
    }
    // Made on the first removal: it reads every entry's incompatible courses, which the plain
    // removal reads as it goes. A list that fails to compute leaves the pool without an index,
    // and removals then take the plain way, which fails where that list is really needed.
    bool tried = false;
    bool usable = false;

    bool make(const Courses& courses) {
        if (tried) return usable;
        Index made;
        try {
            for (std::uint32_t i = 0; i < courses.size(); ++i) {
                const Course& c = courses[i];
                if (isCourseC(c)) at(made.copies, c->nameKey).push_back(i);
                for (const Course& x : incs(c)) {
                    if (!isCourseC(x)) continue;
                    Entries& to = at(made.excludedBy, x->nameKey);
                    if (to.empty() || to.back() != i) to.push_back(i);
                }
            }
        } catch (const Fatal&) {
            tried = true;
            return false;
        }
        copies = std::move(made.copies);
        excludedBy = std::move(made.excludedBy);
        tried = usable = true;
        return true;
    }
};

CoursePool::CoursePool(Courses all)
    : all_(std::make_shared<const Courses>(std::move(all))),
      index_(std::make_shared<Index>()),
      gone_((all_->size() + 63) / 64, 0) {}

CoursePool::CoursePool() {
    // Every empty pool shares one list and one index: made for every scratch state, they would
    // otherwise cost two allocations each.
    static const CoursePool empty{Courses{}};
    all_ = empty.all_;
    index_ = empty.index_;
}

std::vector<char> CoursePool::gone() const {
    std::vector<char> out(all_->size());
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = isGone(i) ? 1 : 0;
    return out;
}

void CoursePool::takeFirstCopy(const Course& c) {
    if (!isCourseC(c)) return;
    const Index::Entries* copies = Index::find(index_->copies, c->nameKey);
    if (!copies) return;
    for (std::uint32_t i : *copies)
        if (!isGone(i)) {
            markGone(i);
            return;
        }
}

CoursePool CoursePool::remincs(const Courses& chosen) const {
    CoursePool out = *this;
    if (chosen.empty()) return out;
    if (!index_->make(*all_)) {
        std::vector<char> marks = gone();
        markRemincs(*all_, chosen, marks);
        for (std::size_t i = 0; i < marks.size(); ++i)
            if (marks[i]) out.markGone(i);
        return out;
    }
    // The plain removal's three steps in order (markRemincs), each on what the steps before left:
    // a copy of each of the chosen courses' incompatibles; every entry incompatible with a chosen
    // course (a block through its basis courses); a copy of each chosen course.
    for (const Course& x : chosen)
        for (const Course& y : incs(x)) out.takeFirstCopy(y);
    auto dropExcludedBy = [&](const Course& k) {
        if (!isCourseC(k)) return;
        const Index::Entries* excluded = Index::find(index_->excludedBy, k->nameKey);
        if (!excluded) return;
        for (std::uint32_t i : *excluded) out.markGone(i);
    };
    for (const Course& x : chosen) {
        if (isBlockC(x)) {
            for (const Course& e : x->exempts) dropExcludedBy(e);
        } else {
            dropExcludedBy(x);
        }
    }
    for (const Course& x : chosen) out.takeFirstCopy(x);
    return out;
}

Courses CoursePool::list() const { return keptCourses(*all_, gone()); }

}  // namespace vt
