#include "planner/coursepool.h"

#include "planner/rules.h"

namespace vt {

CoursePool::CoursePool(Courses all)
    : all_(std::make_shared<const Courses>(std::move(all))), gone_((all_->size() + 63) / 64, 0) {}

std::vector<char> CoursePool::gone() const {
    std::vector<char> out(all_->size());
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = isGone(i) ? 1 : 0;
    return out;
}

CoursePool CoursePool::remincs(const Courses& chosen) const {
    std::vector<char> marks = gone();
    markRemincs(*all_, chosen, marks);
    CoursePool out = *this;
    for (std::size_t i = 0; i < marks.size(); ++i)
        if (marks[i]) out.gone_[i / 64] |= std::uint64_t{1} << (i % 64);
    return out;
}

Courses CoursePool::list() const { return keptCourses(*all_, gone()); }

}  // namespace vt
