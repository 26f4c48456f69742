/*
 * Adds course credit to running totals, one per set limit, and tests those totals against the
 * limits' bounds; incompatibility counters are kept in a similar way. The plain forms return new
 * lists, while the Into forms fill the caller's lists and can read set membership from LimitRows
 * instead of calling the set tests. A non-empty course list cuts the totals to the prefix they
 * share with the limits, and an empty one leaves their length alone. List updates take the last
 * course first and the limits in ascending order, so every form adds in the same sequence.
 */
#include "planner/setcount.h"

#include <algorithm>
#include <optional>

#include "core/checked.h"

namespace vt {

Counts mutexp(const Counts& counts, const Course& c) {
    Counts out = counts;
    for (MutexCount& m : out)
        if (m.first(c)) m.second = checkedAdd(m.second, 1, "mutex'");
    return out;
}

Counts mutexsp(const Counts& counts, const Courses& cs) {
    Counts out = counts;
    for (const Course& c : cs)
        for (MutexCount& m : out)
            if (m.first(c)) m.second = checkedAdd(m.second, 1, "mutexs'");
    return out;
}

// A counter at 0 or 1 passes, so one course of an incompatible group is allowed and the second one
// counted makes the test fail. An empty counter list passes.
bool mutexok(const Counts& counts) {
    for (const MutexCount& m : counts)
        if (m.second >= 2) return false;
    return true;
}

// The result has the shorter of the two lengths even when c is in no set. With totals 6, 12, 0,
// two limits and a 6-credit course in the second set only, the result is 6, 18.
Sofars xsofarsp(const Sofars& totals, const SetLimits& lims, const Course& c) {
    std::size_t n = std::min(totals.size(), lims.size());
    Sofars out(totals.begin(), totals.begin() + static_cast<std::ptrdiff_t>(n));
    for (std::size_t k = 0; k < n; ++k)
        if (lims[k].limset(c)) out[k] = checkedAdd(out[k], credit(c), "xsofars'");
    return out;
}

Sofars xsofarspp(const Sofars& totals, const SetLimits& lims, const Courses& cs) {
    // xsofarsp for each course, last first, on one list: the first step cuts the totals to the
    // limits, and the sums are taken in the same order.
    if (cs.empty()) return totals;
    const std::size_t n = std::min(totals.size(), lims.size());
    Sofars out(totals.begin(), totals.begin() + static_cast<std::ptrdiff_t>(n));
    for (auto it = cs.rbegin(); it != cs.rend(); ++it)
        for (std::size_t k = 0; k < n; ++k)
            if (lims[k].limset(*it)) out[k] = checkedAdd(out[k], credit(*it), "xsofars'");
    return out;
}

// out and rout are overwritten while totals and ruleTotals are still being read, so passing an
// input as an output would break the assign calls.
void xsofarsppBothInto(const Sofars& totals, const Sofars& ruleTotals, const SetLimits& lims, const Courses& cs,
                       const Courses& commitments, LimitRows* rows, Sofars& out, Sofars& rout) {
    if (cs.empty()) {
        out.assign(totals.begin(), totals.end());
        rout.assign(ruleTotals.begin(), ruleTotals.end());
        return;
    }
    // Which courses the commitments account for (none without commitments, most terms).
    // (Its room is kept from call to call: the function calls nothing that calls it again.)
    static thread_local std::vector<char> gone;
    gone.clear();
    // Without commitments gone stays empty, which isGone reads as no course being accounted for.
    if (!commitments.empty()) {
        gone.assign(cs.size(), 0);
        markFirstCopies(cs, commitments, gone);
    }
    auto isGone = [](std::size_t i) { return !gone.empty() && gone[i]; };
    // When the commitments account for every course, the rule side takes nothing and keeps its
    // full length, as it would for an empty list. With five rule totals and three limits, five
    // remain in that case, but three as soon as one course counts.
    const bool ruleAdds = gone.empty() || std::find(gone.begin(), gone.end(), 0) != gone.end();
    // As xsofarspp twice: each list cut to the limits when it takes a course, sums in the same order.
    const std::size_t n = std::min(totals.size(), lims.size());
    const std::size_t nr = std::min(ruleTotals.size(), lims.size());
    out.assign(totals.begin(), totals.begin() + static_cast<std::ptrdiff_t>(n));
    if (ruleAdds) rout.assign(ruleTotals.begin(), ruleTotals.begin() + static_cast<std::ptrdiff_t>(nr));
    else rout.assign(ruleTotals.begin(), ruleTotals.end());
    // Rows that do not answer for these limits are dropped, and the set tests are called directly.
    if (rows && !rows->answersFor(lims)) rows = nullptr;
    for (std::size_t i = cs.size(); i-- > 0;) {
        const Course& c = cs[i];
        // A course that is gone matters to out alone, so its tests stop at n. With n = 3 and nr =
        // 5 it is tested against three limits, any other course against five.
        const std::size_t upto = isGone(i) ? n : std::max(n, nr);
        // A record whose every test is known: its sets' bits, the sums in the same order.
        std::uint64_t mask = 0;
        if (rows && rows->maskOf(c, mask)) {
            // Bits from upto on have no total to add to. The guard is needed because shifting a
            // 64-bit value by 64 is undefined; upto = 3 keeps the bits 0b111.
            if (upto < 64) mask &= (std::uint64_t{1} << upto) - 1;
            // Each round clears the lowest set bit, so the limits come in ascending order: 0b1010
            // gives k = 1, then k = 3.
            for (; mask; mask &= mask - 1) {
                const auto k = static_cast<std::size_t>(__builtin_ctzll(mask));
                if (k < n) out[k] = checkedAdd(out[k], credit(c), "xsofars'");
                if (!isGone(i) && k < nr) rout[k] = checkedAdd(rout[k], credit(c), "xsofars'");
            }
            continue;
        }
        std::optional<LimitRows::Row> row;
        if (rows) row = rows->rowOf(c);
        // Without a mask the limits are asked one by one, through the row if there is one. The two
        // length checks stay separate because either list may be the shorter.
        for (std::size_t k = 0; k < upto; ++k) {
            if (!(row ? row->in(k) : lims[k].limset(c))) continue;
            if (k < n) out[k] = checkedAdd(out[k], credit(c), "xsofars'");
            if (!isGone(i) && k < nr) rout[k] = checkedAdd(rout[k], credit(c), "xsofars'");
        }
    }
}

void xsofarsppInto(const Sofars& totals, const SetLimits& lims, const Courses& cs, LimitRows* rows, Sofars& out) {
    if (cs.empty()) {
        out.assign(totals.begin(), totals.end());  // nothing added, nothing cut
        return;
    }
    const std::size_t n = std::min(totals.size(), lims.size());
    out.assign(totals.begin(), totals.begin() + static_cast<std::ptrdiff_t>(n));
    if (rows && !rows->answersFor(lims)) rows = nullptr;
    // As xsofarspp: the last course first.
    for (std::size_t i = cs.size(); i-- > 0;) {
        const Course& c = cs[i];
        std::uint64_t mask = 0;
        if (rows && rows->maskOf(c, mask)) {
            // A bit at n or above would index past the end of out.
            if (n < 64) mask &= (std::uint64_t{1} << n) - 1;
            for (; mask; mask &= mask - 1) {
                const auto k = static_cast<std::size_t>(__builtin_ctzll(mask));
                out[k] = checkedAdd(out[k], credit(c), "xsofars'");
            }
            continue;
        }
        std::optional<LimitRows::Row> row;
        if (rows) row = rows->rowOf(c);
        for (std::size_t k = 0; k < n; ++k)
            if (row ? row->in(k) : lims[k].limset(c)) out[k] = checkedAdd(out[k], credit(c), "xsofars'");
    }
}

bool ruleTotalsFit(const Sofars& totals, const Sofars& ruleTotals, const SetLimits& lims) {
    // A longer rule prefix would ask set tests that the totals never reach: with two totals, four
    // rule totals and three limits, 3 > 2 refuses.
    if (std::min(ruleTotals.size(), lims.size()) > std::min(totals.size(), lims.size())) return false;
    for (std::int64_t t : ruleTotals)
        if (t < -kSmallMagnitude || t > kSmallMagnitude) return false;
    return true;
}

// With both bounds kept, 1024 courses of at most 2^52 add at most 2^62, and a starting total of up
// to 2^52 still leaves the sum below 2^63.
bool creditsFit(const Courses& cs) {
    if (cs.size() > kFewCourses) return false;
    for (const Course& c : cs)
        if (credit(c) < 0 || credit(c) > kSmallMagnitude) return false;
    return true;
}

std::pair<Sofars, Sofars> xsofarsppBoth(const Sofars& totals, const Sofars& ruleTotals, const SetLimits& lims,
                                        const Courses& cs, const Courses& commitments, LimitRows* rows) {
    if (cs.empty()) return {totals, ruleTotals};
    std::pair<Sofars, Sofars> both;
    xsofarsppBothInto(totals, ruleTotals, lims, cs, commitments, rows, both.first, both.second);
    return both;
}

// Both bounds are inclusive, and limits beyond the last total are not looked at. A total of 30
// against bounds 12 to 24 gives true, false.
std::pair<bool, bool> xnowok(const SetLimits& lims, const Sofars& totals) {
    std::size_t n = std::min(totals.size(), lims.size());
    bool minima = true, maxima = true;
    for (std::size_t k = 0; k < n; ++k) {
        if (lims[k].limlower > totals[k]) minima = false;
        if (totals[k] > lims[k].limupper) maxima = false;
    }
    return {minima, maxima};
}

// The comparison is the one xnowok makes for its maxima, so the list is empty exactly when
// xnowok's second value is true.
std::vector<std::tuple<CourseSet, std::string, std::int64_t>> xerrors(const SetLimits& lims, const Sofars& totals) {
    std::vector<std::tuple<CourseSet, std::string, std::int64_t>> out;
    std::size_t n = std::min(totals.size(), lims.size());
    for (std::size_t k = 0; k < n; ++k)
        if (totals[k] > lims[k].limupper) out.emplace_back(lims[k].limset, lims[k].limname, totals[k]);
    return out;
}

bool xcouldok(bool checkMinima, std::int64_t room, const SetLimits& lims, const Sofars& totals) {
    std::size_t n = std::min(totals.size(), lims.size());
    for (std::size_t k = 0; k < n; ++k)
        if (totals[k] > lims[k].limupper) return false;
    if (!checkMinima) return true;
    // Each minimum is tried against the whole room on its own, so true does not show that all can
    // be met together. A total of 6 with room 12 reaches a minimum of 18 but not 24.
    for (std::size_t k = 0; k < n; ++k)
        if (checkedAdd(totals[k], room, "xcouldok") < lims[k].limlower) return false;
    return true;
}

bool xnextok(const Course& c, const SetLimits& lims, const Sofars& totals) {
    std::size_t n = std::min(totals.size(), lims.size());
    for (std::size_t k = 0; k < n; ++k) {
        std::int64_t s = totals[k];
        // Sets without c are compared too, so a maximum already exceeded refuses any course.
        // Reaching the maximum exactly, as 18 + 6 against 24, is allowed.
        if (lims[k].limset(c)) s = checkedAdd(s, credit(c), "xnextok");
        if (s > lims[k].limupper) return false;
    }
    return true;
}

}  // namespace vt
