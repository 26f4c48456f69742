#pragma once
// Running set totals (credit counted per set limit) and incompatibility counters.
//
// Totals are paired with the set-limit list position by position; where the lengths differ only
// the common prefix is looked at. Every update returns a new value. Sums are checked.
//
// Primed names: mutexp = mutex', mutexsp = mutexs', xsofarsp = xsofars', xsofarspp = xsofars''.
#include <cstddef>
#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "catalogue/course.h"
#include "planner/limitrows.h"
#include "catalogue/helpers.h"
#include "catalogue/params.h"

namespace vt {

using Sofars = std::vector<std::int64_t>;
using SetLimits = std::vector<SetLimit>;
using Counts = std::vector<MutexCount>;

Counts mutexp(const Counts& counts, const Course& c);
Counts mutexsp(const Counts& counts, const Courses& cs);
bool mutexok(const Counts& counts);

Sofars xsofarsp(const Sofars& totals, const SetLimits& lims, const Course& c);
Sofars xsofarspp(const Sofars& totals, const SetLimits& lims, const Courses& cs);
// A term's two running totals at once, each course's sets asked once: xsofarspp of all its courses
// and, for the rule totals, of those the commitments do not account for (diffCourses(cs,
// commitments)).
std::pair<Sofars, Sofars> xsofarsppBoth(const Sofars& totals, const Sofars& ruleTotals, const SetLimits& lims,
                                        const Courses& cs, const Courses& commitments, LimitRows* rows = nullptr);
// The same into out and ruleOut (neither may be an input), whose room is kept: for callers that
// total many terms in turn.
void xsofarsppBothInto(const Sofars& totals, const Sofars& ruleTotals, const SetLimits& lims, const Courses& cs,
                       const Courses& commitments, LimitRows* rows, Sofars& out, Sofars& ruleOut);

// xsofarspp into out (not an input), whose room is kept; rows as for xsofarsppBothInto.
void xsofarsppInto(const Sofars& totals, const SetLimits& lims, const Courses& cs, LimitRows* rows, Sofars& out);
// Magnitudes up to kSmallMagnitude, added up over at most kFewCourses courses, stay far inside the
// range of the sums: checks made of such values need no overflow guard.
inline constexpr std::int64_t kSmallMagnitude = std::int64_t{1} << 52;
inline constexpr std::size_t kFewCourses = 1024;
// Whether xsofarsppBothInto of these inputs computes its rule totals without a failure and without
// asking a set test that the totals do not ask, in two halves: what it asks of the totals (the rule
// totals no longer than the totals, none beyond kSmallMagnitude either way) and what of the
// courses (at most kFewCourses of them, no credit below 0 or beyond kSmallMagnitude). When both
// hold, no sum can leave the range, and a caller that reads only the totals may leave the rule
// totals out.
bool ruleTotalsFit(const Sofars& totals, const Sofars& ruleTotals, const SetLimits& lims);
bool creditsFit(const Courses& cs);

// (every minimum reached, every maximum kept)
std::pair<bool, bool> xnowok(const SetLimits& lims, const Sofars& totals);
// (set test, set name, total) for every set whose maximum is exceeded.
std::vector<std::tuple<CourseSet, std::string, std::int64_t>> xerrors(const SetLimits& lims, const Sofars& totals);
// Every maximum kept and, when checkMinima, every minimum reachable with room.
bool xcouldok(bool checkMinima, std::int64_t room, const SetLimits& lims, const Sofars& totals);
// Every maximum kept with c counted.
bool xnextok(const Course& c, const SetLimits& lims, const Sofars& totals);

}  // namespace vt
