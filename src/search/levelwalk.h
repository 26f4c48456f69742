#pragma once
// The level walk: the search a planning run installs for validation (validate.h), answering a
// node's flag and the counts below it from the level below the node, once per state (the state
// tables, statetables.h), with the plain search's answers.
//
// A level that ends the plan (its credit total reached) is not kept: its flag or count is the
// checks both phases make of its single node (endsValidly, without making the level) and the
// validity rule over the one plan, cheaper to compute again than its key is to write and find;
// these levels are most of the states a count meets, so keeping them would fill the tables with
// the cheapest answers.
//
// A flag, a count of valid nodes or a count of valid plans is 0 without a search below a level
// that the dead-end rules (deadends.h) prove to hold no valid plan; the count of all nodes is
// never cut short. A count of valid plans answers the level's flag as well (positive exactly
// when a valid plan lies below). A node is valid exactly when a valid plan lies below it, so the
// count of valid nodes walks a level as the count of valid plans does, makes both and keeps both.
//
// A level's answer is found on a tree of the walk's own, let go when the answer is known, so the
// tree the caller holds grows only where the caller walks.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

#include "core/lazy.h"
#include "planner/phase2.h"
#include "planner/plant.h"
#include "planner/run.h"
#include "planner/validate.h"
#include "search/limitbounds.h"
#include "search/structure.h"
#include "search/statetables.h"

namespace vt {

// The search a planning run installs: it answers below a node from the level below it, with state
// tables of its own (one search per run; the validated nodes that use it keep it alive).
// With bounds, the run's credit bounds (limitbounds.h) are among its dead-end rules, and with
// structure its structure problem (structure.h); both say before any search when the run holds no
// plan at all; they change no answer, only how far the search walks to find it.
class TabledSearch final : public LevelSearch {
public:
    explicit TabledSearch(std::size_t byteLimit = StateTables::kDefaultByteLimit, bool bounds = true,
                          bool structure = true)
        : tables_(byteLimit), bounded_(bounds), structured_(structure) {}
    std::shared_ptr<const BelowAnswers> below(const ValidationRef& v, std::shared_ptr<const NextLevel> next,
                                              std::int64_t nulls, Lazy<CoursesRef> sofar) override;
    void startRun(const PlanRun& run) override;
    bool provesNoPlan(const PlanRun& run) override;
    bool knowsNoPlan() const override;
    StateTables& tables() { return tables_; }

private:
    StateTables tables_;
    bool bounded_;
    bool structured_;
    std::shared_ptr<LimitBounds> bounds_;
    std::shared_ptr<Structure> structure_;
};

// The answers for the tree below one validated node: the level below it (next), the run of empty
// terms before that level (nulls) and the courses so far, found with the search's tables (which v
// keeps alive).
class LevelAnswers : public BelowAnswers {
public:
    LevelAnswers(ValidationRef v, StateTables& tables, std::shared_ptr<const NextLevel> next, std::int64_t nulls,
                 Lazy<CoursesRef> sofar)
        : v_(std::move(v)), tables_(tables), next_(std::move(next)), nulls_(nulls), sofar_(std::move(sofar)) {}

    bool valid() const override;
    const StateTables& tables() const { return tables_; }
    std::int64_t nodes(bool validatedOnly) const override;
    std::int64_t validPlans() const override;

private:
    ValidationRef v_;
    StateTables& tables_;
    std::shared_ptr<const NextLevel> next_;
    std::int64_t nulls_;
    Lazy<CoursesRef> sofar_;
};

// The tables behind a validated node's answers, if it has any.
const StateTables* tablesOf(const Plant& node);

// The validation of a planning run: with state tables of its own.
ValidationRef tabledValidation(HPRef hp, OptionSet opts, std::int64_t threshold, Symtree symtab,
                               std::size_t byteLimit = StateTables::kDefaultByteLimit);

// What a planning run is given to validate with its state tables (run.h): a fresh search per run,
// with the credit bounds and the structure problem unless asked without them.
SearchMaker tabledSearch(std::size_t byteLimit = StateTables::kDefaultByteLimit, bool bounds = true,
                         bool structure = true);

}  // namespace vt
