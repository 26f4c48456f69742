/*
 * Totals credit from scratch over whole course lists: in all, per set limit, and per named set
 * together with the names of its members. Each sum starts at zero and grows through checkedAdd,
 * one course at a time in list order.
 */
#include "planner/setcredit.h"

#include "core/checked.h"

namespace vt {

std::int64_t credits(const Courses& xs) {
    std::int64_t sum = 0;
    for (const Course& c : xs) sum = checkedAdd(sum, credit(c), "credits");
    return sum;
}

// A course in several sets counts in full in each, and an empty course list gives a zero for every
// limit.
Sofars getsofars(const SetLimits& lims, const Courses& xs) {
    Sofars out;
    out.reserve(lims.size());
    for (const SetLimit& l : lims) {
        std::int64_t sum = 0;
        for (const Course& c : xs)
            if (l.limset(c)) sum = checkedAdd(sum, credit(c), "getsofars");
        out.push_back(sum);
    }
    return out;
}

Sofars xcredits(const SetLimits& lims, const Courses& xs) { return getsofars(lims, xs); }

SetTriples outsets(const OptionSet& opts, const Symtree& table, const Courses& xs) {
    SetTriples out;
    for (const NamedSet& s : outsetnams(opts, table)) {
        SetTriple t{s.first, 0, {}};
        for (const Course& c : xs) {
            if (!s.second(c)) continue;
            t.credit = checkedAdd(t.credit, credit(c), "outsets");
            t.names.push_back(c->nameof);
        }
        out.push_back(std::move(t));
    }
    return out;
}

}  // namespace vt
