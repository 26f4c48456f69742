#pragma once
// The configuration checks of a planning run: each yields a text that is empty when it finds
// nothing, else whole lines ending in "\n". The nine texts, in their fixed order, make up the
// problem report; a configuration with a non-empty report is refused before any plan is made.
#include <functional>
#include <string>
#include <vector>

#include "catalogue/course.h"
#include "catalogue/params.h"
#include "planner/setcount.h"

namespace vt {

class PlanRun;

namespace problem {
inline constexpr const char* kPriorMutual = "mutual incompabilities among some of prior study (#prior or # block)\n";
inline constexpr const char* kChoiceMutual = "mutual incompabilities among some of schema #course selection\n";
inline constexpr const char* kSomewhereMutual = "mutual incompabilities among some of #somewheres\n";
inline constexpr const char* kCrossMutual =
    "mutual incompabilities between some of prior study (#prior or # block) vs schema #course selection vs "
    "#somewheres\n";
inline constexpr const char* kChoiceNowhere = "some of schema #course selection in #nowheres\n";
inline constexpr const char* kSomewhereNowhere = "some of #somewheres in #nowheres\n";
inline constexpr const char* kOverloadHead = "course/unit sets overloaded:\n... ";
}  // namespace problem

// Some member of the list is among the incompatible courses of some member (itself included).
bool mutuallyIncompatible(const Courses& xs);

// One line per prescribed course that prior study already holds, in term order.
std::string choicePriorProblems(const Courses& actualPriors, const std::vector<Courses>& choiceSemsCourses);

// One line per prescribed course, or follow-on course of one, that is not offered in the study
// term where the prescription puts it. A follow-on course that comes round again along its own
// chain of follow-ons can never be placed; it is reported once in the term where it would be due
// again, and its chain is not followed further.
std::string choiceOfferProblems(const HP& hp, const When& start, const std::vector<Courses>& choiceSemsCourses);

// The set limits that the prior study and the commitments already exceed, with their members.
std::string overloadProblem(const HP& runParams, const Courses& ruleCommitments, const Sofars& ruleSofars);

// The nine checks of a run, in report order; each is computed when called.
std::vector<std::function<std::string()>> configProblemChecks(const PlanRun& run);

// The whole problem text.
std::string configProblems(const PlanRun& run);

}  // namespace vt
