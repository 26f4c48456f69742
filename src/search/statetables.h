#pragma once
// State tables: the answers of a planning run's validity search and counts, once per state.
//
// Both generation phases are pure functions of their inputs, and validation adds only the courses
// so far and the run of terms without courses. So the tree below a final-plan node is a function
// of the level below it: the final phase's inputs (NextLevel::g12), the inputs of the primary call
// whose partial plans it expands (NextLevel::g1), and that run of empty terms. Two nodes with
// equal such states have equal validated subtrees up to the order of the courses within a term,
// which neither a flag nor a count looks at. The state is written as a key in a canonical form:
//   - the final phase's course pool as the pool of the run it was taken from and which of its
//     entries are gone (that fixes the remaining list, order and all);
//   - the primary pool or a list of commitments as the set of its records (each is what remains
//     of one list of the run after removals that keep its order, so the set fixes the list);
//   - the courses so far as the multiset of their records, and the placeholders of unspecified
//     credit among them as the multiset of their credits (the run's rules and set tests look at
//     a list only through its members and their credits);
//   - the courses of the term before as the set of their follow-on courses (nothing else of them
//     is asked for: they are already among the courses so far);
//   - the term as its position in the year and its year; the prescription as its position;
//   - every count and running total as its number.
// A list that the form cannot hold exactly (a record repeated where a set is written) gives no
// key, and that state is searched without the tables. Nor is a level that ends the plan (its
// credit total reached) kept: its flag or count is the checks both phases make of its single
// node (endsValidly, without making the level) and the validity rule over the one plan, cheaper
// to compute again than its key is to write and find; these levels are most of the states a
// count meets, so keeping them would fill the tables with the cheapest answers.
//
// A flag, a count of valid nodes or a count of valid plans is 0 without a search below a level
// that the dead-end rules (deadends.h) prove to hold no valid plan; the count of all nodes is
// never cut short. A count of valid plans answers the level's flag as well (positive exactly
// when a valid plan lies below). A node is valid exactly when a valid plan lies below it, so the
// count of valid nodes walks a level as the count of valid plans does, makes both and keeps both.
//
// A table entry is added only when its answer is complete, so an interrupted search leaves the
// table consistent and asking again resumes. The tables are freed with the last validated node
// that refers to them, and never hold more than a byte limit: they keep their entries in two
// generations of half the limit each, and when the younger is full the older is let go and the
// younger takes its place. A search walks the tree depth first and asks most often for states near
// the ones it met last, so the entries kept are the recent ones; an answer let go is computed
// again when asked.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/course.h"
#include "core/lazy.h"
#include "planner/coursepool.h"
#include "planner/phase2.h"
#include "planner/plant.h"
#include "planner/recordindex.h"
#include "planner/run.h"
#include "planner/validate.h"
#include "search/deadends.h"
#include "search/keytable.h"

namespace vt {

class StateTables {
public:
    struct Entry {
        std::int64_t flag = -1;  // 0 or 1
        std::int64_t nodesAll = -1;
        std::int64_t nodesValid = -1;
        std::int64_t plans = -1;
    };
    using Field = std::int64_t Entry::*;

    explicit StateTables(std::size_t byteLimit = kDefaultByteLimit) : limit_(byteLimit) {}

    // The key of the state (the level below a node, the run of empty terms before it); false when
    // the state has no key.
    bool keyOf(const NextLevel& next, std::int64_t nulls, std::string& key);
    // The same given the level's inputs and those of the primary call behind it.
    bool keyOf(const G12State& s, const G1StateRef& p, std::int64_t nulls, std::string& key);
    // The answer kept for the key, or -1.
    std::int64_t find(const std::string& key, Field field) const;
    // The counts of valid plans and of valid nodes kept for the key: false unless both are known.
    bool findCounts(const std::string& key, std::int64_t& plans, std::int64_t& nodes) const;
    // Keeps a complete answer (letting the older generation go when the younger is full; an entry
    // larger than a generation is not kept).
    void keep(const std::string& key, Field field, std::int64_t answer);
    // Keeps the counts of valid plans and of valid nodes together, as keep does.
    void keepCounts(const std::string& key, std::int64_t plans, std::int64_t nodes);

    std::size_t entries() const { return table_.size() + older_.size(); }
    std::size_t bytes() const { return bytes_ + olderBytes_; }
    // How many answers were taken from the table.
    std::size_t hits() const { return hits_; }
    // The dead-end rules of the run's validity search (deadends.h).
    DeadEnds& deadEnds() { return deadEnds_; }
    const DeadEnds& deadEnds() const { return deadEnds_; }

    static constexpr std::size_t kDefaultByteLimit = std::size_t{192} << 20;

private:
    // The primary call's part of a key; false when the call has no key.
    bool writePrimary(std::string& key, const G1State& p, const TermNames& seq);
    // A list as the set of its records (repeats allowed only when asked); false for a placeholder
    // of unspecified credit, or a repeat when not allowed.
    bool writeSet(std::string& key, const Courses& cs, bool repeats);
    // What remains of a pool: the pool it was taken from and which of its entries are gone.
    void writePool(std::string& key, const CoursePool& pool);
    // The same, one record at a time: clearSet, then addToSet for each (false for a record the
    // form cannot hold), then endSet.
    void clearSet() { bits_.clear(); }
    bool addToSet(const Course& c, bool repeats);
    void endSet(std::string& key) const;
    // The follow-on courses of the list as a set.
    bool writeNexts(std::string& key, const Courses& cs);
    // The courses so far as writeMultiset writes them, given that their first shared entries are
    // likely those of the list written last (siblings' lists differ only in their last term's
    // courses): the multiset of those is kept and taken again when the entries are the same.
    bool writeSoFar(std::string& key, const Courses& cs, std::size_t shared);
    // A list as the multiset of its records and of its placeholders' credits; false for a repeat.
    bool writeMultiset(std::string& key, const CoursePath& cs);
    // The same one course at a time: clearSet and credits_ cleared, then addToMultiset for each
    // (false for a repeat), then endMultiset.
    bool addToMultiset(const Course& c);
    void endMultiset(std::string& key);
    template <class EachCourse>
    bool writeMultisetOf(std::string& key, EachCourse each);

    // The entry kept for the key in either generation, or nullptr.
    Entry* entryOf(const std::string& key) const;
    // The same, added when neither generation holds it (letting the older generation go when the
    // younger is full); nullptr for an entry larger than a generation.
    Entry* entryFor(const std::string& key);

    // The younger generation, where new entries go, and the older one.
    KeyTable<Entry> table_, older_;
    // Record -> its number in the keys (a key asks for it once per course).
    RecordIndex records_;
    std::vector<std::uint64_t> bits_;
    std::vector<std::shared_ptr<const Courses>> pools_;
    std::vector<std::int64_t> credits_;
    // writeSoFar's start: its entries (kept alive, so an address is never another course's), the
    // set and the placeholders' credits they give, and whether they repeat no record.
    Courses start_;
    std::vector<std::uint64_t> startBits_;
    std::vector<std::int64_t> startCredits_;
    bool startExact_ = true;
    // The primary call whose part of a key was written last (kept alive, so its address is never
    // another call's), that part, and whether it has one.
    G1StateRef lastPrimary_;
    std::string primaryKey_;
    bool primaryKeyed_ = false;
    std::size_t bytes_ = 0, olderBytes_ = 0;  // the generations' bytes, as keep counts them
    std::size_t limit_;
    mutable std::size_t hits_ = 0;
    DeadEnds deadEnds_;
};

// The search a planning run installs: it answers below a node from the level below it, with state
// tables of its own (one search per run; the validated nodes that use it keep it alive).
class TabledSearch final : public LevelSearch {
public:
    explicit TabledSearch(std::size_t byteLimit = StateTables::kDefaultByteLimit) : tables_(byteLimit) {}
    std::shared_ptr<const BelowAnswers> below(const ValidationRef& v, std::shared_ptr<const NextLevel> next,
                                              std::int64_t nulls, Lazy<CoursesRef> sofar) override;
    StateTables& tables() { return tables_; }

private:
    StateTables tables_;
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

// What a planning run is given to validate with its state tables (run.h): a fresh search per run.
SearchMaker tabledSearch(std::size_t byteLimit = StateTables::kDefaultByteLimit);

}  // namespace vt
