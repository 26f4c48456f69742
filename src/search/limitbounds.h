#pragma once
// Credit bounds of the validity search: plans so far that no choice of the courses still open can
// complete within the set limits and the degree's rule, found without generating any term.
//
// A valid plan below a level ends with every set limit met (each limit's running total between its
// lower and upper limit: the final phase's end check) and passes the degree's validity rule. When
// the rule states itself as a conjunction of set-credit comparisons (ruleComparisons), each
// comparison is a condition of the same kind on the whole plan's entries. So every condition is a
// row: a set's final credit must lie in [lo, hi]. A row's final credit is what the plan so far
// holds of the set (the limit's running total; for a comparison, the set's credit among the
// courses so far, prior study included, as the rule reads them) plus the credit of the set's
// courses the later terms take.
//
// Every course a later term takes comes from the run's candidates: the primary and final pools,
// the prescribed and required courses, and the follow-on courses of all of these (closed), the
// list the generation draws every term's courses from; pools only shrink down the tree. Each
// candidate enters the plan at most once per time it is listed. Ignoring terms, offerings,
// prerequisites and incompatibilities only widens what the later terms could take, so when no
// choice of candidates (each taken or not) puts every row in its range, no plan below does:
//   (interval) a row whose plan-so-far credit already exceeds its maximum (candidates' credits are
//       never negative, so it can only grow), or whose credit with every candidate of its set
//       stays below its minimum;
//   (sum) a row with a maximum, and rows with minima whose undecided candidates all lie in the
//       maximum's set and no two of which share one: each of those rows still needs its minimum
//       less its credit so far, from candidates that all add to the maximum's row as well, so the
//       needs together may not exceed the maximum's room (a set limit at least what the rule
//       allows at most of the same set; minima that together exceed a total the rule fixes);
//   (relaxed) otherwise an exact search over how many candidates of each kind (same rows, same
//       credit: interchangeable for every row) are taken, each kind's count bounded by the rows it
//       is in and the kinds not decided yet, finds no choice meeting every row at once. This is
//       what catches limits that clash only through each other or through a total (a set limit
//       against the rule's comparison on the same set; minima that together exceed a set whose
//       credit is fixed). The search has a budget; when it runs out nothing is proved.
// Both are necessary conditions of any valid plan below, so abandoning such a level changes no
// flag and no count of valid nodes or plans. Nor do they hide a failure: a set test that fails
// when the bounds ask it leaves them unused (the search asks it again where it did, and fails
// there), and they judge only credits within kSmallMagnitude, whose sums over a plan cannot leave
// the range (so the rule, read over any plan below, would not have failed either).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "catalogue/course.h"
#include "catalogue/params.h"
#include "catalogue/prefixrule.h"
#include "planner/recordindex.h"
#include "planner/setcount.h"

namespace vt {

class LimitBounds {
public:
    // The rows of the run's set limits and of its validity rule's comparisons, over the run's
    // candidates (see above).
    LimitBounds(HPRef hp, const Courses& candidates);

    // Whether no choice of the candidates completes the plan so far within every row: courses so
    // far (prior study first) and the set limits' running totals after them.
    bool provesNone(const Courses& sofar, const Sofars& xsofars);

    // The run's record the rows were read from: the bounds judge only levels of that run.
    const HPRef& hp() const { return hp_; }
    // Whether the bounds can judge at all (every test asked answered, every credit in range).
    bool usable() const { return usable_; }
    // How many judgements proved none, and how many of those needed the relaxed search.
    std::size_t proved() const { return proved_; }
    std::size_t relaxed() const { return relaxed_; }

    static constexpr std::size_t kMostRows = 64;
    // Steps of the relaxed search per judgement before it gives up.
    static constexpr std::size_t kBudget = 20000;

private:
    struct Row {
        std::int64_t lo = 0, hi = 0;
        bool limit = false;  // a set limit's row (its plan-so-far credit is the running total)
        std::size_t index = 0;  // the limit's position or the comparison's
    };
    struct Kind {
        std::uint64_t rows = 0;
        std::int64_t credit = 0;
        std::int64_t count = 0;
    };
    // The comparison rows a course is in (bit i for comparison i), asked once per record; false
    // when a test fails.
    bool ruleRowsOf(const Course& c, std::uint64_t& rows);
    bool search(std::size_t kind);
    // The judgement of the credits so far in cur_ over the active rows.
    bool judge();
    // Whether the sum rule proves no choice of the kinds from k on meets every row.
    bool sumsClash(std::size_t k) const;
    void add(std::uint64_t rows, std::int64_t credit);

    HPRef hp_;
    const std::vector<SetComparison>* comparisons_ = nullptr;
    std::vector<Row> rows_;
    std::vector<Kind> kinds_;
    // reach_[k * rows + r]: the credit kinds k.. can still add to row r.
    std::vector<std::int64_t> reach_;
    // kindsIn_[r * words_ + w]: the kinds in row r, as bits.
    std::vector<std::uint64_t> kindsIn_;
    std::size_t words_ = 0;
    bool usable_ = true;
    RecordIndex records_;
    std::vector<std::int64_t> ruleRows_;  // by record number: its comparison rows, or -1 unknown
    // One judgement's running credit per row, and steps left.
    std::vector<std::int64_t> cur_;
    std::uint64_t active_ = 0;
    std::size_t steps_ = 0;
    bool exhausted_ = false;
    // A judgement is a function of the rows' credits so far alone (the kinds are the run's): the
    // answers by those credits, as bytes, so levels whose plans so far hold the same credit of
    // every row are judged once. Let go when it holds kMostKept answers.
    std::unordered_map<std::string, bool> kept_;
    std::string key_;
    static constexpr std::size_t kMostKept = std::size_t{1} << 16;
    std::size_t proved_ = 0, relaxed_ = 0;
};

}  // namespace vt
