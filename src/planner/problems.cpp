/*
 * Checks the set-up of a planning run and words each problem found as text for the user. A check
 * returns an empty string when it finds nothing, so configProblems can simply join the results in
 * order. The checks are handed out as functions that read the run when called, which lets a caller
 * run them one at a time. The most involved one walks the study terms from the start and follows
 * each choice course into its follow-on courses.
 */
#include "planner/problems.h"

#include <memory>

#include "catalogue/helpers.h"
#include "catalogue/text.h"
#include "planner/rules.h"
#include "planner/run.h"
#include "planner/studyterms.h"

namespace vt {

// Tests each course against the whole list, itself included, and stops at the first hit; an empty
// list has no clash.
bool mutuallyIncompatible(const Courses& xs) {
    for (const Course& x : xs)
        if (elemsInc(xs, x)) return true;
    return false;
}

// Reports each occurrence, so a prior course that stands in two choice lines gives two lines of
// text.
std::string choicePriorProblems(const Courses& actualPriors, const std::vector<Courses>& choiceSemsCourses) {
    std::string out;
    for (const Courses& line : choiceSemsCourses)
        for (const Course& c : line)
            if (elemCourse(c, actualPriors)) out += "schema choice course: " + nameof(c) + " in prior study\n";
    return out;
}

namespace {

// A course due in a study term, with the chain of courses whose follow-on it is.
struct Due {
    Course course;
    std::shared_ptr<const Courses> chain;  // earlier links, the line's course first; null for none
};

std::string notOfferedLine(const Course& c, const When& w) {
    return "schema choice course: " + nameof(c) + " not offered in: " + std::to_string(w.wyr) + "/" + w.wsm + "\n";
}

}  // namespace

// Line i of the choices is tested in the i-th term from start, together with the follow-ons that
// fall due in that term. The walk goes on past the last line for as long as follow-ons are due.
std::string choiceOfferProblems(const HP& hp, const When& start, const std::vector<Courses>& choiceSemsCourses) {
    std::string out;
    std::size_t line = 0;
    std::vector<Due> carried;
    When p = start;
    bool first = true;
    for (;;) {
        bool linesLeft = line < choiceSemsCourses.size();
        if (!linesLeft && carried.empty()) break;
        // The term after the previous one is asked for only when there is something to test.
        if (!first) p = nsy(hp.semseq, p);
        first = false;
        std::vector<Due> tested;
        if (linesLeft) {
            for (const Course& c : choiceSemsCourses[line]) tested.push_back(Due{c, nullptr});
            ++line;
        }
        // The line's own courses come first, so their problems are reported before those of the
        // follow-ons.
        tested.insert(tested.end(), carried.begin(), carried.end());
        std::vector<Due> next;
        for (const Due& d : tested) {
            if (!offered(hp, d.course, p)) out += notOfferedLine(d.course, p);
            const Courses& ns = nexts(d.course);
            if (ns.empty()) continue;
            // Each course extends its own copy of the chain, so branches do not see one another's
            // courses; the follow-ons of one course share the result.
            auto chain = std::make_shared<Courses>(d.chain ? *d.chain : Courses{});
            chain->push_back(d.course);
            std::shared_ptr<const Courses> shared = std::move(chain);
            for (const Course& n : ns) next.push_back(Due{n, shared});
        }
        // A follow-on course that comes round again along its own chain is never placed: report
        // it where it falls due again and do not follow it further.
        carried.clear();
        When due = p;
        bool dueKnown = false;
        for (Due& d : next) {
            // If a leads to b and b back to a, then a in term 1 puts b in term 2 with chain [a],
            // and b yields a with chain [a, b]. There a is reported for term 3 and dropped;
            // carrying it on would keep the loop from ending.
            if (d.chain && elemCourse(d.course, *d.chain)) {
                if (!dueKnown) {
                    // Worked out at most once per term, and only when there is a repeat to report.
                    due = nsy(hp.semseq, p);
                    dueKnown = true;
                }
                out += notOfferedLine(d.course, due);
                continue;
            }
            carried.push_back(std::move(d));
        }
    }
    return out;
}

std::string overloadProblem(const HP& runParams, const Courses& ruleCommitments, const Sofars& ruleSofars) {
    auto overloads = xerrors(runParams.setlims, ruleSofars);
    if (overloads.empty()) return "";
    std::string out = problem::kOverloadHead;
    bool firstLine = true;
    for (const auto& [test, name, credit] : overloads) {
        // Further overloads go on a new line under the same heading, and the closing newline comes
        // only once at the end.
        if (!firstLine) out += "\n... ";
        firstLine = false;
        out += name + " = " + outCred(runParams, credit) + " [";
        bool firstMember = true;
        for (const Course& c : ruleCommitments) {
            // Lists the rule commitments that belong to the overloaded set, judged by the set's
            // own test.
            if (!test(c)) continue;
            if (!firstMember) out += ", ";
            firstMember = false;
            out += isBlockC(c) ? "Block " + showString(nameof(c)) : nameof(c);
        }
        out += "]";
    }
    return out + "\n";
}

std::vector<std::function<std::string()>> configProblemChecks(const PlanRun& run) {
    // The functions keep this pointer, so the run must outlive the list returned.
    const PlanRun* r = &run;
    auto withinGroups = [r]() {
        return mutuallyIncompatible(r->actualPriors()) || mutuallyIncompatible(r->choiceCourses()) ||
               !r->somewhereclash().empty();
    };
    // The order of the list is the order in which the messages appear.
    return {
        [r]() -> std::string { return mutuallyIncompatible(r->actualPriors()) ? problem::kPriorMutual : ""; },
        [r]() -> std::string { return mutuallyIncompatible(r->choiceCourses()) ? problem::kChoiceMutual : ""; },
        [r]() -> std::string { return r->somewhereclash(); },
        [r, withinGroups]() -> std::string {
            // The message about clashes across groups is held back while a group clashes within
            // itself. The groups are tested again here, so this check does not depend on the
            // earlier ones having run.
            if (withinGroups()) return "";
            return mutuallyIncompatible(r->fixedCourses()) ? problem::kCrossMutual : "";
        },
        [r]() { return choicePriorProblems(r->actualPriors(), r->choiceSemsCourses()); },
        [r]() { return choiceOfferProblems(*r->runParams(), r->inputs().start, r->choiceSemsCourses()); },
        [r]() -> std::string { return r->elemsNowhere(r->choiceCourses()) ? problem::kChoiceNowhere : ""; },
        [r]() -> std::string { return r->elemsNowhere(r->somewheres()) ? problem::kSomewhereNowhere : ""; },
        [r]() { return overloadProblem(*r->runParams(), r->ruleCommitments(), r->ruleSofars()); },
    };
}

// Runs all the checks even after one has found something; an empty result means that none did.
std::string configProblems(const PlanRun& run) {
    std::string out;
    for (const auto& check : configProblemChecks(run)) out += check();
    return out;
}

}  // namespace vt
