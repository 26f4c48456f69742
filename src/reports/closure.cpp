/*
 * Finds the prerequisite and corequisite clauses of priority courses that name a course outside
 * the priority list, and prints them as warnings. closureissues does the search and returns plain
 * data, which prioclosure only formats.
 */
#include "reports/closure.h"

#include "catalogue/helpers.h"
#include "planner/rules.h"

namespace vt {

void dsymtab(std::ostream& out, const OptionSet& opts, const Symtree& table) {
    if (!opts(Options::Debug)) return;
    out << "\nSymbol Table:\n";
    showsymtree(out, table);
    out << "\n";
}

std::vector<ClosureIssue> closureissues(const HP& hp) {
    // Serves both as the courses to walk and as the list that named items are checked against.
    const Courses priority = priosfrom(hp, hp.universe);
    auto unprioritised = [&](const std::vector<PCitem>& items) {
        std::vector<PCitem> out;
        // isNamed comes first so that named() is read only from items that name a course.
        for (const PCitem& i : items)
            if (i.isNamed() && !elemCourse(i.named(), priority)) out.push_back(i);
        return out;
    };
    std::vector<ClosureIssue> issues;
    for (const Course& c : priority) {
        for (const PC& clause : pcs(c)) {
            ClosureIssue issue{c, unprioritised(clause.pre), unprioritised(clause.comp)};
            // One issue per clause, so a course with two offending clauses gets two warning lines.
            if (!issue.pre.empty() || !issue.comp.empty()) issues.push_back(std::move(issue));
        }
    }
    return issues;
}

void prioclosure(std::ostream& out, const HP& hp) {
    out << "\nREPORT ON CLOSURE OF PRIORITIES UNDER PRE/COMP\n";
    const std::vector<ClosureIssue> issues = closureissues(hp);
    if (issues.empty()) {
        out << "No issues identified\n";
        return;
    }
    mapio(
        [&](const ClosureIssue& i) {
            out << "Warning ... unprioritised Pre/Comp for priority course/unit: " << nameof(i.course) << " ...";
            if (!i.pre.empty()) out << " Prereqs: " << showPCitems(i.pre);
            if (!i.comp.empty()) out << " Coreqs: " << showPCitems(i.comp);
            out << "\n";
        },
        issues);
}

}  // namespace vt
