#pragma once
// What both generation phases share: the configuration's prescribed term entries, walked one
// study term per level, and the shortfall figures of the named sets.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/course.h"
#include "catalogue/helpers.h"
#include "planner/plant.h"
#include "planner/setcount.h"

namespace vt {

// The prescribed entries of the configuration, one list per study term from some term on. The
// lists are shared between all levels; moving on to the next term only advances a position.
class ChoiceSems {
public:
    using Term = std::vector<CourseOrTest>;

    ChoiceSems() = default;
    explicit ChoiceSems(std::vector<Term> terms)
        : terms_(std::make_shared<const std::vector<Term>>(std::move(terms))) {}

    bool empty() const { return !terms_ || from_ >= terms_->size(); }
    // The entries of the current term (none when no prescription remains).
    const Term& first() const;
    // The prescription from the next term on; an empty one stays empty.
    ChoiceSems rest() const;

    // The course entries of the current term, in order (plain courses and NULL pseudo-courses).
    Courses firstCourses() const;
    // The set entries (membership tests) of the current term, in order.
    std::vector<CourseSet> firstSets() const;
    // How many terms of the prescription lie behind (two prescriptions of one run at the same
    // position are the same).
    std::size_t position() const { return from_; }

private:
    std::shared_ptr<const std::vector<Term>> terms_;
    std::size_t from_ = 0;
};

// Figures shared by both phases.
namespace phase {
// The shortfall of each named set against its lower limit, forced: tdiffsets over the (limit,
// running credit) pairs, position by position, as far as both lists reach.
std::vector<std::int64_t> shortfalls(const std::vector<std::string>& names, const SetLimits& lims,
                                     const Sofars& sofars);
// The checked sum of the figures.
std::int64_t sum(const std::vector<std::int64_t>& xs, const char* context);
}  // namespace phase

}  // namespace vt
