#pragma once
// The final generation phase: final plan trees grown over the partial plans, one study term per
// level.
//
// A call stands for one study term of one path. It takes the partial-plan nodes the primary
// phase offers for the term and returns the final plan nodes: the term's secondary must-do
// courses are scheduled, each node's unspecified credit is filled exactly with further courses,
// and every complete partial plan is closed with its set-limit and commitment checks. Nothing is
// computed before a consumer asks: the term checks when the first node is asked for, each node's
// children one at a time, a child's label when read and its next level when first examined.
#include <cstdint>
#include <functional>
#include <optional>

#include "catalogue/course.h"
#include "catalogue/params.h"
#include "core/seq.h"
#include "planner/coursepool.h"
#include "planner/limitrows.h"
#include "planner/phase1.h"
#include "planner/phases.h"
#include "planner/plant.h"
#include "planner/setcount.h"
#include "planner/studyterms.h"
#include "planner/termchoices.h"

namespace vt {

namespace g12reason {
inline constexpr const char* kNotScheduled = "mustdoCourses (2ry) member not scheduled for";
inline constexpr const char* kInadmissible =
    "mustdoCourses (2ry) member either - done in prior12; would exceed set limits; or doesn't have prereqs - in  "
    "g12plants";
inline constexpr const char* kPartitions = "#partitions foreshadowed undoable in g12plants: ";
inline constexpr const char* kMutex = "mutex requirement violated by cs++uchoice2 in g12plant";
inline constexpr const char* kBothLimits = "result doesn't make both set limits (minima or maxima)";
inline constexpr const char* kMinima = "result doesn't make set limits (minima)";
inline constexpr const char* kMaxima = "result doesn't make set limits (maxima)";
inline constexpr const char* kCommitments = "commitments still somehow not satisfied";
}  // namespace g12reason

// The inputs of one call besides the partial-plan nodes it expands. Two calls of one run with
// equal inputs over equal partial plans have equal results.
struct G12State {
    HPRef hp;
    OptionSet opts;
    CoursePool secoverse;
    ChoiceSems choiceSems;
    Courses prior12;
    Courses lastCourses;
    std::int64_t creditSoFar = 0;
    Sofars xsofars;
    Sofars ruleSofars;
    When sem;
    Courses commitments;
    // The run's set memberships and offerings, shared down the tree (not inputs: they only
    // remember answers).
    std::shared_ptr<LimitRows> rows;
    std::shared_ptr<OfferMemo> offers;
    // What the level above learned of the first courses of prior12 in its final tests, when a
    // count handed it down (not an input either).
    std::shared_ptr<const PlanFacts> planFacts;
    // What the prerequisites of the pool's entries say over the courses so far before the last
    // term's, shared by the children of one level (a memo too).
    std::shared_ptr<PrereqMemo> prereqs;
};
using G12StateRef = std::shared_ptr<const G12State>;

// The level below a final-plan node: its inputs, the partial plans it expands as the tree holds
// them, and the inputs of the primary call that produced those (none when they were pruned), from
// which they can be produced afresh.
struct NextLevel {
    Lazy<G12StateRef> g12;
    PPlants pps;
    Lazy<G1StateRef> g1;
};

// The final plan nodes of the call (what g12plants returns for its inputs).
Plants g12level(const G12StateRef& s, PPlants pps);

// The values of a call's term, shared by the nodes of its level.
struct G12Term;

// One partial plan's share of a level: what g12level makes from it, with a partial plan's
// children given by their courses. A count that judges children whose level below ends the plan
// need not make them.
struct LevelShare {
    // The share's nodes, unless it is a partial plan's children (a bad node, an end node, the
    // single bad node of the term's checks, or nothing).
    Plants nodes;
    // Else the fill that gives each child's courses (shareChoices, eachShareChoice); the partial
    // plan they complete, whose next primary call is the one behind each child's level below; and
    // the term.
    std::optional<FinalFill> fill;
    PPlant from;
    std::shared_ptr<const G12Term> term;
    bool isChildren() const { return term != nullptr; }
};
// The level of g12level, share by share, each handed to each in turn (false when each stopped
// them): concatenating the shares' nodes, each share of children made with shareChild, gives
// g12level's nodes.
bool eachShare(const G12StateRef& s, const PPlants& pps, const std::function<bool(const LevelShare&)>& each);
// The courses of each child of a share of children, in order.
Seq<Courses> shareChoices(const LevelShare& share);
// The same, each handed to each as it is found (the list is reused for the next one); false when
// each stopped them.
bool eachShareChoice(const LevelShare& share, const ChoiceSink& each);
// The child of a share of children with the courses x, as g12level makes it.
Plant shareChild(const LevelShare& share, const Courses& x);
// The inputs of that child's level below, as the child's level has them, into s (whose lists keep
// their room); and that level given those inputs, without the child.
void shareChildCall(const LevelShare& share, const Courses& x, G12State& s);
NextLevel shareChildLevel(const LevelShare& share, G12StateRef s);

// Whether the level with these inputs (a primary call whose credit total is reached) is a single
// end node that passes every check of both phases, so that validation judges one complete plan
// there, without making the level.
bool endsValidly(const G12State& s, const G1State& p);
// The same, given what the primary call's checks say (g1EndsPlan of its inputs), for levels whose
// partial plans share one primary call.
bool endsValidly(const G12State& s, bool g1Ends);
// The partial plans of the level below afresh: the same ones, generated anew without touching the
// cells of the tree that holds the node. Needs the primary call's inputs.
PPlants freshPartials(const NextLevel& n);

// The checks of the levels below the children of one level, for children whose level below ends
// the plan: endsValidly of the inputs that level would have (all but its course pool, which those
// checks do not read), without the lists they do not read either when the term has no fixed
// courses. One object serves every child in turn, its lists keeping their room.
class ChildEnds {
public:
    explicit ChildEnds(const G12State& call);
    // The child with the courses x (kept by reference until the next one): the inputs of its level
    // below that can fail, made now, in the order the level's state is made.
    void enter(const Courses& x);
    // endsValidly of the child's level below, given what the primary call's checks say.
    bool endsValidly(bool g1Ends);

private:
    const G12State& call_;
    const Courses* x_ = nullptr;
    G12State next_;
    signed char prescribes_ = -1;  // whether the next term prescribes courses, once asked
    std::optional<When> nextSem_;   // the children's term, once asked
    signed char ruleTotalsFit_ = -1;  // ruleTotalsFit of the level's totals, once asked
};

// The final plan nodes of the study term sem for one path.
//   secoverse: the courses still available to this phase
//   prior12: prior study, then the courses of every term already planned on this path
//   pps: the partial-plan nodes for sem
//   commitments: the commitments not yet scheduled on this path
// The end nodes built here carry the validity flag false: validation judges every plan afresh.
Plants g12plants(HPRef hp, OptionSet opts, Courses secoverse, ChoiceSems choiceSems, Courses prior12,
                 Courses lastCourses, std::int64_t creditSoFar, Sofars xsofars, Sofars ruleSofars, When sem,
                 PPlants pps, Courses commitments);

// Whether every set can be given its own entry of the courses, each entry a member of its set
// (the order of the sets does not matter).
bool setsCovered(const std::vector<CourseSet>& sets, const Courses& courses);

}  // namespace vt
