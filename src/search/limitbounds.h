#pragma once
// Credit bounds of the validity search: plans so far that no choice of the courses still open can
// complete within the set limits, the degree's rule and the credit total, found without generating
// any term.
//
// Rows. A valid plan below a level ends with every set limit met (each limit's running total
// between its lower and upper limit: the final phase's end check) and passes the degree's validity
// rule. When the rule states itself as a conjunction of set-credit comparisons (ruleComparisons),
// each comparison is a condition of the same kind on the whole plan's entries. Two more rows read
// the plan's credit (see "the credit total" below). So every condition is a row: a set's final
// credit must lie in [lo, hi]. A row's final credit is what the plan so far holds of the set (the
// limit's running total; else the set's credit among the courses so far, prior study included)
// plus the credit of the set's courses the later terms take.
//
// Candidates. Every entry a later term takes is one of the run's candidates (PlanRun::candidates):
// the list the generation draws every term's courses from; pools only shrink down the tree. No
// plan the generation makes holds two equal courses, prior study included: each pool holds a
// course once and drops it when a term takes it (the secondary pool leaves out every course equal
// to a priority one); a prescribed or follow-on course that prior study or an earlier term holds
// makes the term's node bad; a term's choices leave out its fixed courses; prior study and the
// prescribed courses are in no pool; a prescribed NULL pseudo-course is a record of its own, in one
// term. So a course enters the later terms at most once, as one of its candidate records: the
// bounds count each distinct credit and set membership of those records once (a catalogue holds
// one record per course), and none at a level whose courses so far (a block through its basis
// courses) hold an equal course.
//
// Commitments. A valid plan's end leaves no commitment unscheduled, and a term removes a
// commitment when it takes an equal course. So each commitment not yet scheduled at a level is an
// entry of a later term: one of the candidate records of its course, exactly once. When those
// records all have one credit and one set membership, that credit is committed: it is added to
// the rows as already taken and leaves the choice. When they differ, they stay a choice (which only
// widens it); when there is none left, no plan below can end.
//
// The credit total. The primary phase ends a plan at its first level whose credit reaches the
// total, and allows the level's own term and at most semsLeft-1 terms after it. A term's load is
// at most the per-term maximum less the credit of the term's NULL pseudo-courses, unless its fixed
// courses (prescribed, and the follow-on courses due) leave no room under that maximum or under
// the total, when the term takes them alone: so a term holds at most the greater of the two, and
// only a term that takes its fixed courses alone takes the plan past the total, by less than
// their credit. The final phase fills each term's unspecified credit exactly, or goes over it by
// the follow-on courses due that the primary phase did not know of. Hence:
//   (terms) the primary phase's credit so far plus the most of each term left reaches the total,
//       a term's most being the greater of the per-term maximum less its NULL credit and its
//       prescribed credit plus that of every follow-on course;
//   (total) the plan's credit (prior study included) is at least the total;
//   (total less follow-ons) the plan's credit of entries that are no follow-on course is at most
//       the greatest of the total, the total less one plus the most credit of a term's prescribed
//       courses, and the prior study's credit (not asked when a prescribed NULL pseudo-course is a
//       priority: it would count in the primary phase's fixed credit).
//
// Ignoring terms, offerings, prerequisites and incompatibilities only widens what the later terms
// could take, so when no choice of the candidates left (each taken or not) puts every row in its
// range, no plan below does:
//   (range) a row's range holds no sum of its credit so far and some of its candidates' credits
//       (an exact reachable-sums check; an empty range holds none);
//   (interval) a row whose credit so far already exceeds its maximum (candidates' credits are
//       never negative, so it can only grow), or whose credit with every candidate of its set
//       stays below its minimum;
//   (sum) a row with a maximum, and rows with minima whose undecided candidates all lie in the
//       maximum's set and no two of which share one: each of those rows still needs its minimum
//       less its credit so far, from candidates that all add to the maximum's row as well, so the
//       needs together may not exceed the maximum's room;
//   (relaxed) otherwise an exact search over how many candidates of each kind (same rows, same
//       credit: interchangeable for every row) are taken, each kind's count bounded by the rows it
//       is in and the kinds not decided yet, finds no choice meeting every row at once. It
//       remembers the states it has ruled out (the kind it is at and the rows' credits, a row that
//       every choice of the kinds left meets being one state), so it visits each state once; a
//       budget far above what this edition's configurations need stops it on pathological sizes,
//       when it proves nothing.
// All are necessary conditions of any valid plan below, so abandoning such a level changes no
// flag and no count of valid nodes or plans. Nor do they hide a failure: a set test that fails
// when the bounds ask it leaves them unused (the search asks it again where it did, and fails
// there), and they judge only credits within kSmallMagnitude, whose sums over a plan cannot leave
// the range (so the rule, read over any plan below, would not have failed either).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "catalogue/course.h"
#include "catalogue/params.h"
#include "catalogue/prefixrule.h"
#include "planner/recordindex.h"
#include "planner/run.h"
#include "planner/setcount.h"

namespace vt {

class LimitBounds {
public:
    // What the bounds read of a level.
    struct Level {
        const Courses& sofar;        // prior study first, then the courses of the terms so far
        const Sofars& xsofars;       // the set limits' running totals after them
        const Courses& commitments;  // the commitments not yet scheduled
        std::int64_t primaryCredit;  // the primary phase's credit so far
        std::int64_t termsLeft;      // the primary phase's terms left, the level's own included
        std::size_t prescribedAt;    // the level's term in the prescription (its position)
    };
    // The run's root level: prior study, no term yet.
    static Level rootOf(const PlanRun& run);

    // The rows of the run's set limits, its validity rule's comparisons and its credit total, over
    // the run's candidates (see above).
    explicit LimitBounds(const PlanRun& run);

    // Whether no choice of the candidates completes the level within every row.
    bool provesNone(const Level& level);

    // The run's record the rows were read from: the bounds judge only levels of that run.
    const HPRef& hp() const { return hp_; }
    // Whether the bounds can judge at all (every test asked answered, every credit in range).
    bool usable() const { return usable_; }
    // How many judgements proved none; of those, how many by the terms left alone, and how many
    // needed the relaxed search.
    std::size_t proved() const { return proved_; }
    std::size_t byTerms() const { return byTerms_; }
    std::size_t relaxed() const { return relaxed_; }
    // The most steps one judgement's relaxed search took, and how many judgements gave up.
    std::size_t mostSteps() const { return mostSteps_; }
    std::size_t gaveUp() const { return gaveUp_; }

    static constexpr std::size_t kMostRows = 64;
    // Steps of the relaxed search per judgement before it gives up.
    static constexpr std::size_t kBudget = std::size_t{1} << 18;
    // Rows whose reachable sums span more steps than this are not checked exactly.
    static constexpr std::int64_t kMostSums = std::int64_t{1} << 16;

private:
    struct Row {
        std::int64_t lo = 0, hi = 0;
        enum class Source { limit, rule, total, nonFollow } source = Source::limit;
        std::size_t index = 0;  // the limit's position or the comparison's
    };
    // A distinct credit and set membership of a candidate course (or one NULL pseudo-course): what
    // it adds to each row, and its kind (none for a credit of 0).
    struct Unit {
        std::uint64_t rows = 0;
        std::int64_t credit = 0;
        std::size_t kind = 0;
        std::uint64_t gone = 0;  // the judgement that took it out of the choice
    };
    static constexpr std::size_t kNoKind = ~std::size_t{0};
    struct Kind {
        std::uint64_t rows = 0;
        std::int64_t credit = 0;
        std::int64_t count = 0;
    };

    // The comparison rows a course is in (bit i for comparison i), asked once per record; false
    // when a test fails.
    bool ruleRowsOf(const Course& c, std::uint64_t& rows);
    // The units of a course's candidate records (none: an empty list).
    const std::vector<std::size_t>& unitsOf(const Course& c);
    bool isFollowOn(const Course& c) const;
    void takeOut(std::size_t unit);
    // Whether the terms left cannot bring the primary phase's credit to the total.
    bool termsShort(const Level& level) const;
    bool search(std::size_t kind);
    // The judgement of the credits so far in cur_ and the counts in counts_ over the active rows.
    bool judge();
    // Whether some sum of row r's candidates' credits puts the row in its range.
    bool rowReachable(std::size_t r);
    // Whether the sum rule proves no choice of the kinds from k on meets every row.
    bool sumsClash(std::size_t k) const;
    void add(std::uint64_t rows, std::int64_t credit);
    // The relaxed search's state at kind k, into state_.
    void stateAt(std::size_t k);

    HPRef hp_;
    const std::vector<SetComparison>* comparisons_ = nullptr;
    std::vector<Row> rows_;
    bool usable_ = true;
    RecordIndex records_;
    std::vector<std::int64_t> ruleRows_;  // by record number: its comparison rows, or -1 unknown

    // The candidates: units by course key, by NULL pseudo-course (its record number in pseudo_),
    // and the kinds with how many units each has.
    std::vector<Unit> units_;
    std::vector<std::vector<std::size_t>> keyUnits_;
    RecordIndex pseudo_;
    std::vector<std::vector<std::size_t>> pseudoUnits_;
    std::vector<Kind> kindsOfRun_;
    std::vector<bool> followKeys_;  // by course key: a follow-on course of a candidate
    // The terms: the total, each prescribed term's most credit and a later term's.
    std::int64_t totalC_ = 0;
    std::vector<std::int64_t> termMost_;
    std::int64_t laterTermMost_ = 0;

    // One judgement: the units it took out, the kinds' counts left, each row's running credit,
    // and, for the relaxed search, the kinds left in order with what they can still add.
    std::uint64_t judgement_ = 0;
    std::vector<std::int64_t> counts_;
    std::vector<std::int64_t> cur_;
    std::uint64_t active_ = 0;
    std::vector<Kind> kinds_;
    // reach_[k * rows + r]: the credit kinds k.. can still add to row r; step_ the greatest common
    // divisor of their credits (0: none).
    std::vector<std::int64_t> reach_, step_;
    // kindsIn_[r * words_ + w]: the kinds in row r, as bits.
    std::vector<std::uint64_t> kindsIn_;
    std::size_t words_ = 0;
    std::size_t steps_ = 0;
    bool exhausted_ = false;
    // The states the relaxed search has ruled out, and the state being judged.
    std::unordered_set<std::string> ruledOut_;
    std::string state_;
    std::vector<std::uint64_t> sums_;
    // A judgement is a function of the rows' credits so far and the kinds' counts left alone: the
    // answers by those, as bytes, so levels that agree on both are judged once. Let go when it
    // holds kMostKept answers.
    std::unordered_map<std::string, bool> kept_;
    std::string key_;
    static constexpr std::size_t kMostKept = std::size_t{1} << 16;
    std::size_t proved_ = 0, byTerms_ = 0, relaxed_ = 0, mostSteps_ = 0, gaveUp_ = 0;
};

}  // namespace vt
