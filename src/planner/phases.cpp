/*
 * Walks a shared list of prescribed terms by position, splitting the current term's entries into
 * courses and set tests, and computes the per-name shortfalls that partitionsShort sums and
 * compares with the missing credit.
 */
#include "planner/phases.h"

#include <algorithm>

#include "catalogue/helpers.h"
#include "core/checked.h"
#include "core/failure.h"

namespace vt {

// ---- ChoiceSems ---------------------------------------------------------------------------------

const ChoiceSems::Term& ChoiceSems::first() const {
    // Static, because the returned reference must stay valid after the call.
    static const Term kNone;
    return empty() ? kNone : (*terms_)[from_];
}

ChoiceSems ChoiceSems::rest() const {
    // Keeps from_ from passing the end: with two terms, position() goes 0, 1, 2, then stays 2.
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

std::vector<std::int64_t> shortfalls(const std::vector<std::string>& names, const SetLimits& lims,
                                     const Sofars& sofars) {
    // tdiffsets over the limits paired with their totals, read in place: every term of every path
    // asks for this, and pairing copies each limit with its set test.
    const std::size_t n = std::min(lims.size(), sofars.size());
    std::vector<std::int64_t> out;
    out.reserve(names.size());
    for (const std::string& name : names) {
        // Checked per name, so an empty names list gives an empty result even without limits.
        if (n == 0) throw Fatal("(setlims hp,xsofars) exhausted in tdiffsets");
        std::int64_t shortfall = 0;
        // The first limit with this name decides; a name matching none of the n keeps 0.
        for (std::size_t i = 0; i < n; ++i)
            if (lims[i].limname == name) {
                shortfall = tdiff(lims[i].limlower, sofars[i]);
                break;
            }
        out.push_back(shortfall);
    }
    return out;
}

std::int64_t sum(const std::vector<std::int64_t>& xs, const char* context) {
    // With no figures the sum is 0, so partitionsShort then holds only if creditSoFar exceeds
    // totalC.
    std::int64_t s = 0;
    for (std::int64_t x : xs) s = checkedAdd(s, x, context);
    return s;
}

}  // namespace phase

}  // namespace vt
