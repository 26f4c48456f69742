#pragma once
// The end of the information-only report: the symbol table (debug mode) and the check that the
// priority courses are closed under their prerequisites and corequisites.
#include <ostream>
#include <vector>

#include "catalogue/course.h"
#include "catalogue/params.h"
#include "catalogue/symtab.h"

namespace vt {

// In debug mode: an empty line, "Symbol Table:", the table's dump and an empty line.
void dsymtab(std::ostream& out, const OptionSet& opts, const Symtree& table);

// One clause of a priority course that names courses outside the priority courses: the course
// and the clause's unprioritised items of each list (at least one list is not empty).
struct ClosureIssue {
    Course course;
    std::vector<PCitem> pre;
    std::vector<PCitem> comp;
};

// The priority courses are the members of `universe` that the priorities accept; an item is
// unprioritised when it names a course that is not one of them (a credit rule never is). Every
// clause is looked at on its own, alternatives or not.
std::vector<ClosureIssue> closureissues(const HP& hp);

// The heading, then one warning line per issue, or "No issues identified".
void prioclosure(std::ostream& out, const HP& hp);

}  // namespace vt
