#pragma once
// Dead ends of the validity search: levels below which no valid complete plan can lie, found
// without generating them.
//
// A valid plan below a level ends in a complete partial plan whose final-phase end leaves no
// commitment unscheduled and every set at or above its lower limit. Every course a later term of
// that plan takes comes from a list the level's inputs already hold: the primary phase's pool,
// the final phase's pool, the prescribed courses of the terms to come, and the follow-on courses
// of all of these and of the last term's courses. Each route into a term also asks that the
// course be offered in that term and that the before-items of one of its clauses be met by the
// courses of earlier terms (prior study and the path so far included); and the primary phase
// allows the level's own term and at most semsLeft-1 terms after it.
//
// From this the earliest term in which each listed course could be taken at all is the least
// fixpoint of: offered there, and some clause whose named before-items are already done or could
// be taken in an earlier term (credit-rule items count as met). Then a level is a dead end when
//   (placement) an unscheduled commitment has no listed course of its key with an earliest term,
//       so no term left can remove it from the commitments, which the plan's end requires empty;
//   (set minimum) a set's running total plus the credit of every listed course of the set that
//       has an earliest term stays below the set's lower limit: a course enters a plan at most
//       once per list it is on, and only a course taken in a term adds to a set's total.
// Both are necessary conditions of any valid plan below, so abandoning a dead end changes no
// flag and no count of valid nodes or plans; the tree the navigator walks is not touched.
// A run may add its credit bounds (limitbounds.h), judged first at every level: the set limits
// and the degree's rule against what the plan so far holds and what the run could still add; and
// its structure problem (structure.h), judged last, when the other rules prove nothing: the courses
// still open placed in the terms left under the rules of the plan's structure. That one costs a
// solver's call, so it is asked only once the search has walked a level in full and found it
// empty: a search whose first descent finds a plan at each level never pays for it (nor makes the
// problem). Its first question then is the run's root: when no plan exists at all, every level is
// dead and the search says so at once; else it judges levels with at least four terms left. After
// a run of levels it could not prove dead it is asked ever more rarely (every 2nd, 4th, ... level)
// until it proves one again; which levels it judges changes no answer, only how far the search
// walks.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "catalogue/course.h"
#include "planner/phase1.h"
#include "planner/phase2.h"
#include "planner/recordindex.h"
#include "search/limitbounds.h"
#include "search/structure.h"

namespace vt {

class DeadEnds {
public:
    // Why no valid plan can lie below the level with these inputs (a short reason), or nullptr
    // when the rules prove nothing. Levels with fewer than three terms left are not judged: the
    // walk below them is shorter than the rules' fixpoint.
    const char* why(const G12State& s, const G1State& p);

    // How many levels each rule proved dead.
    std::size_t placements() const { return placements_; }
    std::size_t minima() const { return minima_; }
    std::size_t bounded() const { return bounded_; }
    std::size_t structured() const { return structured_; }
    // A level the search walked because no rule proved it dead, and whether it held no valid plan
    // (a walk for a flag stops at its first plan, so an empty one was walked in full). The
    // structure problem is asked only after the first such empty walk.
    void walked(bool empty) { walkedEmpty_ = walkedEmpty_ || empty; }

    // The run's credit bounds, judged first (none: not judged).
    void useBounds(std::shared_ptr<LimitBounds> bounds) { bounds_ = std::move(bounds); }
    const LimitBounds* bounds() const { return bounds_.get(); }
    // The run's structure problem, judged last (none: not judged).
    void useStructure(std::shared_ptr<Structure> structure) { structure_ = std::move(structure); }
    const Structure* structure() const { return structure_.get(); }

    static constexpr const char* kPlacement = "a commitment can no longer be placed";
    static constexpr const char* kMinimum = "a set minimum can no longer be reached";
    static constexpr const char* kBounds = "the set limits and the validity rule can no longer all be met";
    static constexpr const char* kStructure = "no placement of the courses left in the terms left meets the rules";

private:
    // The placement and set-minimum rules (see above).
    const char* listedRules(const G12State& s, const G1State& p, std::int64_t k);
    // Whether the structure problem proves the level dead (k: its terms left).
    bool structureProves(const G12State& s, const G1State& p, std::int64_t k);

    // What the rules ask of one record, asked once per run.
    struct Facts {
        std::uint64_t offerKnown = 0;  // terms (from the base term on) whose offering is known
        std::uint64_t offerYes = 0;
        std::uint64_t listedIn = 0;  // the call that last listed the record
    };
    Facts& factsOf(const Course& c);
    bool offeredAt(const HP& hp, const Course& c, Facts& f, const When& w, std::int64_t abs);
    std::int64_t absolute(const HP& hp, const When& w) const;

    // The facts of each record met, by the record's number (a level lists every course of its
    // pools, so this is asked for hundreds of times per level); a deque keeps them in place as
    // more are added.
    RecordIndex records_;
    std::deque<Facts> facts_;
    bool based_ = false;
    std::int64_t base_ = 0;
    std::size_t placements_ = 0;
    std::size_t minima_ = 0;
    std::size_t bounded_ = 0;
    std::size_t structured_ = 0;
    bool walkedEmpty_ = false;
    // Levels the structure problem answered "maybe" in a row (solved, not kept), and how many
    // levels to pass before asking it again.
    std::size_t maybes_ = 0;
    std::size_t skip_ = 0;
    static constexpr std::size_t kPatience = 16;
    static constexpr std::size_t kMostSkipShift = 10;
    std::shared_ptr<LimitBounds> bounds_;
    std::shared_ptr<Structure> structure_;

    // Per key (a course key's number): the earliest term a listed course of that key could be
    // taken in, and whether prior study or the path already holds it; valid for the call whose
    // number is in keyCall_.
    struct KeyFacts {
        std::uint64_t call = 0;
        std::int64_t earliest = 0;
        bool done = false;
    };
    KeyFacts& keyOf(std::uint32_t key);
    std::vector<KeyFacts> keys_;
    std::uint64_t call_ = 0;

    // Scratch of one call.
    // The listed courses, as handles held by the level's inputs and the records (stable for the
    // call), so listing copies no handle.
    std::vector<const Course*> listed_;
    std::vector<const Course*> frontier_;
    std::vector<Facts*> listedFacts_;
    std::vector<std::int64_t> earliest_;
    std::vector<When> terms_;
    std::vector<std::int64_t> termAbs_;
};

}  // namespace vt
