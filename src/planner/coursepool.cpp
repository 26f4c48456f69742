#include "planner/coursepool.h"

#include <unordered_map>

#include "core/failure.h"
#include "planner/rules.h"

namespace vt {

// Where each course key sits in the pool, made once per pool and shared by every value taken
// from it, so a removal looks up the few keys it names instead of scanning the pool for each.
struct CoursePool::Index {
    // Key -> the entries of that key (plain courses only), in pool order.
    std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> copies;
    // Key -> the entries whose incompatible courses hold a course of that key, in pool order.
    std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> excludedBy;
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
                if (isCourseC(c)) made.copies[c->nameKey].push_back(i);
                for (const Course& x : incs(c)) {
                    if (!isCourseC(x)) continue;
                    std::vector<std::uint32_t>& to = made.excludedBy[x->nameKey];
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

std::vector<char> CoursePool::gone() const {
    std::vector<char> out(all_->size());
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = isGone(i) ? 1 : 0;
    return out;
}

void CoursePool::takeFirstCopy(const Course& c) {
    if (!isCourseC(c)) return;
    auto it = index_->copies.find(c->nameKey);
    if (it == index_->copies.end()) return;
    for (std::uint32_t i : it->second)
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
        auto it = index_->excludedBy.find(k->nameKey);
        if (it == index_->excludedBy.end()) return;
        for (std::uint32_t i : it->second) out.markGone(i);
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
