#pragma once
// The admissible course choices of one term, one alternative per cell, depth first in candidate
// order, the branch that includes a candidate before the branch that skips it.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "catalogue/course.h"
#include "core/seq.h"
#include "planner/limitrows.h"
#include "planner/setcount.h"

namespace vt {

// A first-phase choice: the chosen courses and the credit the choice leaves unspecified.
using Choice1 = std::pair<Courses, std::int64_t>;

// Choices whose credit falls short of load by at most allowance (the shortfall as leftover).
Seq<Choice1> csub1(Courses chosen, Courses seen, Counts counts, Sofars sofars, SetLimits limits, Sofars sofars2,
                   Courses mustdo, std::int64_t load, CourseSet admit, Courses cands, std::int64_t allowance);

// Choices whose credit is exactly load; allowance is the credit left for courses outside mustdo.
// rows, when given, answers the limits' set tests (made for this list of limits), and the groups'
// tests too when groupsOfRun says counts' tests are the run's incompatibility groups in order.
Seq<Courses> csub12(Courses chosen, Courses seen, Counts counts, SetLimits limits, Sofars sofars2, Courses mustdo,
                    std::int64_t load, CourseSet admit, Courses cands, std::int64_t allowance,
                    std::shared_ptr<LimitRows> rows = nullptr, bool groupsOfRun = false);

// Takes one choice; false to stop the enumeration.
using ChoiceSink = std::function<bool(const Courses&)>;

// The choices of csub12, in the same order, each handed to each as it is found, without building
// a list of them; false when each stopped the enumeration.
bool csub12Each(const Courses& chosen, const Courses& seen, const Counts& counts, const SetLimits& limits,
                const Sofars& sofars2, const Courses& mustdo, std::int64_t load, const CourseSet& admit,
                const Courses& cands, std::int64_t allowance, std::shared_ptr<LimitRows> rows,
                const ChoiceSink& each, bool groupsOfRun = false);

}  // namespace vt
