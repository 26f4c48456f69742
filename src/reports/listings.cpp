/*
 * Lists the catalogue from the built-in record, with the sets first, then the universe, then the
 * pre-university courses. One sorted copy of the universe serves both the set listings and the
 * course list, so the two agree in order.
 */
#include "reports/listings.h"

#include "catalogue/helpers.h"
#include "reports/set_listing.h"

namespace vt {
namespace {

// Sorts its own copy, so the record's list keeps its order.
Courses sorted(Courses cs) {
    sortCourses(cs);
    return cs;
}

}  // namespace

std::string courseline(const HP& hp, const Course& c) { return nameof(c) + " " + outCred(hp, credit(c)); }

void outlistings(std::ostream& out, const std::vector<NamedSet>& sets, const HP& builtin) {
    out << "\nPUBLIC SET VALUES:\n\n";
    const Courses universe = sorted(builtin.universe);
    mapio([&](const NamedSet& set) { outset(out, universe, set); }, sets);
    out << "\n";

    out << "UNIVERSE OF COURSE UNIT/MODULE NAMES\n";
    mapio([&](const Course& c) { out << courseline(builtin, c) << "\n"; }, universe);
    out << "\n";

    out << "\nPRE-UNIVERSITY COURSES/UNITS AVAILABLE FOR PRIOR RECOGNITION\n";
    mapio([&](const Course& c) { out << courseline(builtin, c) << "\n"; }, sorted(builtin.preuniverse));
}

}  // namespace vt
