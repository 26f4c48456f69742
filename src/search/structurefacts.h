#pragma once
// What the structure problem (structure.h) reads of a planning run, as data, and what a level
// fixes of it.
//
// The terms are the run's first terms from its start, as many as the run allows (maxDuration) but
// no more than a valid plan can use (its credit need against each term's minimum load, or against
// the credit unit with the limit on empty terms in a row: see termsUsed), at most 64; a level at
// term j may take terms j to j+semsLeft-1 of them. The courses are the run's candidates (PlanRun::candidates: every
// course a term of a plan can take), each record once. Of a valid complete plan below a level,
// every one of these holds (x: course taken in term; "done": prior study and the plan so far):
//   (offer)     a course is taken only in a term it is offered in: the pools' courses pass the
//               candidate filter, the fixed courses the primary phase's and the final phase's
//               term checks.
//   (once)      a course key is taken at most once, and not when prior study or the plan so far
//               holds that course itself: the pools lose what a term takes, the two phases' pools
//               share no key (priority courses and the rest), and a fixed course already in the
//               plan abandons its branch. (A basis course of a block of prior study may come back
//               as a fixed course: the check looks for the course itself.)
//   (pool)      a course outside both pools is taken only where it is fixed: prescribed for the
//               term, or due as a follow-on course of the term before.
//   (prereq)    some clause's named before-items are done or taken in an earlier term (the
//               candidate filter; the primary phase's is over its own courses alone, a stronger
//               condition), and some clause's named before-items and co-items are done or taken
//               no later than the term (the final test). A credit-rule item is taken as met.
//   (clash)     no two courses of the plan, prior study included, where one lists the other as
//               incompatible (the final test, both ways); at most one member of each
//               incompatibility group per term (the counters of both phases).
//   (fixed)     a course prescribed for a term is taken in it, and a set prescribed for it has a
//               member in it, when the plan reaches that term; a follow-on course of a term's
//               course is taken in the next term when the plan goes on, except a priority course
//               after a course of the final phase (that one is only checked, never scheduled).
//   (commit)    every commitment left is taken: the plan's end needs them all scheduled.
//   (limits)    each set limit's running total ends within its limits, and each comparison of
//               the degree's rule (ruleComparisons) holds over prior study and the plan.
//   (credit)    the primary phase counts a term's credit (its courses and unspecified credit,
//               which the final phase fills exactly); the plan goes on to the next term exactly
//               while that count stays below totalC and ends within the terms left. A term's
//               count is at least minCPS (less its prescribed NULL credit) unless the plan ends
//               with it; a term that takes any course beyond its fixed ones counts at most
//               creditPerSem (less that NULL credit) and ends at most at totalC. The final phase
//               adds the follow-on courses of its own courses, for which the primary phase kept
//               no credit: a term's real credit lies between its count without such courses
//               ("exempt": courses that can only come that way are counted in neither bound) and
//               its whole credit, and each bound is used on the side where it is sound.
// Left out (each only makes the problem admit more): credit-rule items of prerequisites, the
// courses' nevers lists (order-dependent within a term), the credit threshold (it drops a level's
// whole list by its first alternative, which says nothing of one plan), the limit on empty terms,
// the secondary allowance, the partitions, the load steps of creditDelta, the matching of several
// prescribed sets to distinct courses, and the checks of the term after the plan's last one.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/course.h"
#include "catalogue/params.h"
#include "catalogue/prefixrule.h"
#include "planner/phase1.h"
#include "planner/phase2.h"
#include "planner/run.h"

namespace vt {

// What the facts read of a planning run, taken when the run's search starts: handles to values the
// run has made already (its search may outlive it), so a run whose search never asks the structure
// problem makes no facts.
struct StructureRun {
    HPRef hp;
    bool unspec = false;
    std::int64_t duration = 0;
    std::int64_t priorCredit = 0;
    When start;
    Courses candidates, prioverse, secoverse, rulePriors, commitments;
    ChoiceSems choiceSems;
    Sofars priorSofars;
    // Empty (no hp) when one of the run's values fails: the failure is left to where the run
    // itself asks for it.
    static StructureRun of(const PlanRun& run);
};

struct StructureFacts {
    // A clause: the key indices whose courses must be done or taken (by the term, or before it).
    using Clause = std::vector<std::uint32_t>;
    // One of a course's prerequisite conditions: met (no clause, or a clause without named
    // items), or one of the clauses.
    struct Condition {
        bool always = true;
        std::vector<Clause> clauses;
    };
    struct Candidate {
        Course course;
        std::uint32_t key = 0;       // key index
        std::int64_t units = 0;      // credit in the run's unit
        std::uint64_t offered = 0;   // bit t: offered in term t
        bool pooled = false;         // in one of the run's pools
        bool priority = false;       // accepted by the priority list
        bool exempt = false;         // may come as a follow-on course the primary phase does not count
        std::vector<std::uint32_t> forcedNext;  // follow-on courses due after it (candidate indices)
        std::vector<std::uint32_t> forcedPrev;  // the courses it is due after
        Condition before;  // named before-items done or taken earlier
        Condition upTo;    // named before-items and co-items done or taken no later
        std::vector<std::uint32_t> rows;  // row indices whose set holds it
    };
    struct Term {
        When when;
        std::vector<std::uint32_t> prescribed;               // candidate indices
        std::vector<std::vector<std::uint32_t>> sets;        // members of each prescribed set
        std::int64_t nullCredit = 0;                         // prescribed NULL credit
    };
    struct Row {
        std::int64_t lo = 0, hi = 0;  // clamped to +-kSmallMagnitude
        bool limit = false;           // a set limit's (else a comparison's)
        std::size_t index = 0;
        std::vector<std::uint32_t> members;  // candidate indices
    };

    HPRef hp;
    bool usable = false;
    std::string why;  // when unusable, the reason (for tests)
    std::int64_t unit = 1;
    std::int64_t totalC = 0, creditPerSem = 0, minCPS = 0;
    // The most credit a level can still need: totalC less prior study's (the primary phase's count
    // only grows).
    std::int64_t mostNeed = 0;
    std::vector<Term> terms;
    std::vector<Candidate> candidates;
    std::vector<std::uint32_t> keyOf;                    // nameKey -> key index + 1 (0: none)
    std::vector<std::uint32_t> nameKeys;                 // key index -> nameKey
    std::vector<std::vector<std::uint32_t>> byKey;       // key index -> candidate indices
    std::vector<std::pair<std::uint32_t, std::uint32_t>> clashes;  // candidate pairs
    std::vector<std::uint32_t> selfClash;                // candidates incompatible with themselves
    std::vector<std::vector<std::uint32_t>> groups;      // incompatibility groups' members
    std::vector<Row> rows;
    const std::vector<SetComparison>* comparisons = nullptr;
    // Prior study (the run's first courses so far at every level) and what it fixes: each row's
    // credit in it, the key bits it holds (its blocks' basis courses included), the key bits of
    // its courses themselves, and the candidate bits it clashes with.
    Courses priors;
    std::vector<std::int64_t> priorCur;
    std::vector<std::uint64_t> priorDone, priorOwn, priorClash;
    // Per candidate: the candidates it clashes with, as bits.
    std::vector<std::vector<std::uint64_t>> clashBits;

    // The run's facts; unusable when a record cannot be written (a pool or prescription holding
    // something other than a plain course, a priority NULL course, a credit out of range, a test
    // that fails, more terms a plan can use or more courses than the problem takes).
    static StructureFacts of(const StructureRun& run);
    static StructureFacts of(const PlanRun& run) { return of(StructureRun::of(run)); }

    // The key index of a record, or -1.
    std::int64_t keyIndex(const Course& c) const;
    // The candidate index of a record (its own, else one of its key), or -1.
    std::int64_t candidateIndex(const Course& c) const;

    static constexpr std::size_t kMostTerms = 64;
    static constexpr std::size_t kMostCandidates = 512;
};

// What a level fixes.
struct StructureQuery {
    bool judged = false;     // false: the level cannot be written as a question (nothing proved)
    bool impossible = false; // true: proved without the solver (a commitment no course can meet)
    std::int64_t first = 0;  // the level's term
    std::int64_t terms = 0;  // terms it may take (its own included)
    std::int64_t need = 0;   // credit the primary phase still counts to totalC
    std::vector<std::int64_t> cur;          // per row: the plan so far's credit in it
    std::vector<std::uint64_t> unavailable; // candidate bits: done, or clashing with what is done
    std::vector<std::uint64_t> done;        // key bits: done (prior study's blocks included)
    std::vector<std::uint64_t> commitments; // key bits
    std::vector<std::uint64_t> due;         // candidate bits: follow-on courses due in the term

    // The question's bytes (equal bytes, equal answers).
    void keyInto(std::string& out) const;
};

// The question of a level below a node, and of the run before its first term.
StructureQuery levelQuery(const StructureFacts& f, const G12State& s, const G1State& p);
StructureQuery rootQuery(const StructureFacts& f, const StructureRun& run);

}  // namespace vt
