#pragma once
// The primary generation phase: the partial plan tree, one study term per level.
//
// A call stands for one study term of one partial plan. It abandons the branch (a single
// BadPPlant with the reason), closes the plan (a single EndPPlant), or expands the term into one
// PPlant node per admissible term choice. Nothing is computed before a consumer asks: the
// outcome when the list is first forced, a node's label when read, its children when first
// examined. Below the alternatives of the outermost call only nodes with a complete partial plan
// somewhere below them are kept.
#include <cstdint>
#include <utility>

#include "catalogue/course.h"
#include "catalogue/params.h"
#include "core/seq.h"
#include "planner/phases.h"
#include "planner/coursepath.h"
#include "planner/plant.h"
#include "planner/setcount.h"
#include "planner/studyterms.h"

namespace vt {

// The reasons of an abandoned primary branch.
namespace g1reason {
inline constexpr const char* kMutex = "mutex requirement violated by uchoice in g1plantsH";
inline constexpr const char* kNotScheduled = "uchoice1 (1ry) member not scheduled for";
inline constexpr const char* kInadmissible =
    "uchoice1 member either - done in prior1; would exceed set limits; or doesn't have prereqs - in  g1plantsH";
inline constexpr const char* kPrioritiesUndone = "priorities left undone when credit exhausted";
inline constexpr const char* kCommitments = "commitments not satisfied";
inline constexpr const char* kAllowance = "out of secondary allowance in g1plantsH";
inline constexpr const char* kDuration = "duration limit exceeded in g1plantsH";
inline constexpr const char* kNoSubPPs = "no valid sub-PPs";
}  // namespace g1reason

// The inputs of one call: everything the alternatives of a term and the tree below them depend
// on. Two calls of one run with equal inputs have equal results.
struct G1State {
    HPRef hp;
    OptionSet opts;
    Courses prioverse;
    std::int64_t secAllowance = 0;
    ChoiceSems choiceSems;
    CoursePath prior1;
    Courses lastCourses;
    std::int64_t creditSoFar = 0;
    Sofars xsofars;
    Sofars ruleSofars;
    When sem;
    std::int64_t semsLeft = 0;
    Courses gen1Commitments;
    std::int64_t commitCredit = 0;
    // g1EndsPlan's answer once asked: the final phase's levels below one partial plan all ask it
    // of the same call.
    struct Kept {
        mutable signed char value = -1;  // -1 not asked yet
        Kept() = default;
        // A copy of the inputs, which may then be changed, is judged afresh.
        Kept(const Kept&) {}
        Kept& operator=(const Kept&) {
            value = -1;
            return *this;
        }
    } endsPlan;
};
using G1StateRef = std::shared_ptr<const G1State>;

// The alternatives of the call (what g1plantsH returns for its inputs).
PPlants g1level(const G1StateRef& s);
// Whether those alternatives are a single end node (the credit total reached and every check
// passed), without making them.
bool g1EndsPlan(const G1State& s);
// The children of a node whose next term has these inputs: the alternatives without the futile
// ones, or the marker of a dead end in debug runs.
PPlants g1kids(const G1StateRef& s);

// The alternatives of the study term sem for one partial plan.
//   pool = (prioverse, secAllowance): the courses still open to this phase's term choices, and
//          the credit the plan may still leave unspecified for the final phase
//   prior1: prior study, then every earlier term's courses each followed by a placeholder
//           holding that term's unspecified credit
PPlants g1plantsH(HPRef hp, OptionSet opts, std::pair<Courses, std::int64_t> pool, ChoiceSems choiceSems,
                  Courses prior1, Courses lastCourses, std::int64_t creditSoFar, Sofars xsofars, Sofars ruleSofars,
                  When sem, std::int64_t semsLeft, Courses gen1Commitments, std::int64_t commitCredit);

}  // namespace vt
