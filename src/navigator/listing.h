#pragma once
// Plan listings (one line per study term) and the plan-tree printer of the listing mode.
#include <ostream>
#include <sstream>
#include <vector>

#include "catalogue/course.h"
#include "catalogue/params.h"
#include "core/seq.h"
#include "planner/plant.h"

namespace vt {

// One line per course list, the k-th labelled with the k-th term; "SUSPENDED" after them when
// suspended. Reads no more terms than there are course lists. No empty line, no flush.
void osemsx(const HP& hp, std::ostream& out, const Seq<When>& terms, const std::vector<Courses>& plan,
            bool suspended);
// An empty line, the listing, a flush (the screen's form and the report file's form alike).
void osems(const HP& hp, std::ostream& out, const Seq<When>& terms, const std::vector<Courses>& plan, bool suspended);

// Writes the display `compose` puts together in one piece: on a terminal a display of a plan is
// one system call instead of one for each course and separator, which is most of what a key
// costs. What was put together before a failure is still written before the failure goes on, as
// it would have been piece by piece.
template <class Compose>
void writeWhole(std::ostream& out, Compose compose) {
    std::ostringstream text;
    try {
        compose(static_cast<std::ostream&>(text));
    } catch (...) {
        out << text.view();
        throw;
    }
    out << text.view();
}

// Every plan of a tree as a plain dump: per leaf, the course lists above it and a closing line.
// With `filter` set only Plants whose flag is set are walked.
void dplanc(std::ostream& out, bool filter, const std::vector<Courses>& above, OptionSet opts, const Plant& node);

}  // namespace vt
