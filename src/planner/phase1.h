#pragma once
// The primary generation phase: the partial plan tree, one study term per level.
//
// A call stands for one study term of one partial plan. It abandons the branch (a single
// BadPPlant with the reason), closes the plan (a single EndPPlant), or expands the term into one
// PPlant node per admissible term choice. Nothing is computed before a consumer asks: the
// outcome when the list is first forced, a node's label when read, its children when first
// examined. Below the alternatives of the outermost call only nodes with a complete partial plan
// somewhere below them are kept.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "catalogue/course.h"
#include "catalogue/params.h"
#include "core/seq.h"
#include "planner/offer.h"
#include "planner/plant.h"
#include "planner/setcount.h"

namespace vt {

// The prescribed entries of the configuration, one list per study term from some term on. The
// lists are shared between all levels; moving on to the next term only advances a position.
class ChoiceSems {
public:
    using Term = std::vector<CourseOrTest>;

    ChoiceSems() = default;
    explicit ChoiceSems(std::vector<Term> terms)
        : terms_(std::make_shared<const std::vector<Term>>(std::move(terms))) {}

    bool empty() const { return !terms_ || from_ >= terms_->size(); }
    // The entries of the current term (none when no prescription remains).
    const Term& first() const;
    // The prescription from the next term on; an empty one stays empty.
    ChoiceSems rest() const;

    // The course entries of the current term, in order (plain courses and NULL pseudo-courses).
    Courses firstCourses() const;
    // The set entries (membership tests) of the current term, in order.
    std::vector<CourseSet> firstSets() const;
    // How many terms of the prescription lie behind (two prescriptions of one run at the same
    // position are the same).
    std::size_t position() const { return from_; }

private:
    std::shared_ptr<const std::vector<Term>> terms_;
    std::size_t from_ = 0;
};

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
    Courses prior1;
    Courses lastCourses;
    std::int64_t creditSoFar = 0;
    Sofars xsofars;
    Sofars ruleSofars;
    When sem;
    std::int64_t semsLeft = 0;
    Courses gen1Commitments;
    std::int64_t commitCredit = 0;
};
using G1StateRef = std::shared_ptr<const G1State>;

// The alternatives of the call (what g1plantsH returns for its inputs).
PPlants g1level(const G1StateRef& s);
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

// Helpers shared by both phases.
namespace phase {
// The (limit, running credit) pairs, position by position, as far as both lists reach.
std::vector<LimitSofar> limitSofars(const SetLimits& lims, const Sofars& sofars);
// The shortfall of each named set against its lower limit (tdiffsets), forced.
std::vector<std::int64_t> shortfalls(const std::vector<std::string>& names, const SetLimits& lims,
                                     const Sofars& sofars);
// The checked sum of the figures.
std::int64_t sum(const std::vector<std::int64_t>& xs, const char* context);
}  // namespace phase

}  // namespace vt
