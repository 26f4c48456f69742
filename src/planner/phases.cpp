#include "planner/phases.h"

#include <algorithm>

#include "core/checked.h"

namespace vt {

// ---- ChoiceSems ---------------------------------------------------------------------------------

const ChoiceSems::Term& ChoiceSems::first() const {
    static const Term kNone;
    return empty() ? kNone : (*terms_)[from_];
}

ChoiceSems ChoiceSems::rest() const {
    if (empty()) return *this;
    ChoiceSems r = *this;
    ++r.from_;
    return r;
}

Courses ChoiceSems::firstCourses() const {
    Courses out;
    for (const CourseOrTest& e : first())
        if (e.isCourse()) out.push_back(e.course());
    return out;
}

std::vector<CourseSet> ChoiceSems::firstSets() const {
    std::vector<CourseSet> out;
    for (const CourseOrTest& e : first())
        if (!e.isCourse()) out.push_back(e.test());
    return out;
}

// ---- shared helpers -----------------------------------------------------------------------------

namespace phase {

std::vector<LimitSofar> limitSofars(const SetLimits& lims, const Sofars& sofars) {
    std::vector<LimitSofar> out;
    std::size_t n = std::min(lims.size(), sofars.size());
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) out.emplace_back(lims[i], sofars[i]);
    return out;
}

std::vector<std::int64_t> shortfalls(const std::vector<std::string>& names, const SetLimits& lims,
                                     const Sofars& sofars) {
    return tdiffsets(names, limitSofars(lims, sofars)).toVector();
}

std::int64_t sum(const std::vector<std::int64_t>& xs, const char* context) {
    std::int64_t s = 0;
    for (std::int64_t x : xs) s = checkedAdd(s, x, context);
    return s;
}

}  // namespace phase

}  // namespace vt
