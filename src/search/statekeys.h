#pragma once
// State keys: the level below a final-plan node written in a canonical form, so that nodes whose
// trees answer alike share one entry of the state tables (statetables.h).
//
// Why merging states is sound: both generation phases are pure functions of their inputs, and
// validation adds only the courses so far and the run of terms without courses. So the tree below
// a final-plan node is a function of the level below it: the final phase's inputs (NextLevel::g12),
// the inputs of the primary call whose partial plans it expands (NextLevel::g1), and that run of
// empty terms. Two nodes with equal such states have equal validated subtrees up to the order of
// the courses within a term, which neither a flag nor a count looks at. The state is written as a
// key in a canonical form:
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
// key, and that state is searched without the tables.
//
// The writer keeps what it learnt of the run between keys (the records' numbers, the run's pools,
// the courses so far and the primary call's part written last), so one writer serves one run.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/course.h"
#include "planner/coursepath.h"
#include "planner/coursepool.h"
#include "planner/phase1.h"
#include "planner/phase2.h"
#include "planner/recordindex.h"
#include "planner/studyterms.h"

namespace vt {

class StateKeys {
public:
    // The key of the state (the level below a node, the run of empty terms before it); false when
    // the state has no key.
    bool keyOf(const NextLevel& next, std::int64_t nulls, std::string& key);
    // The same given the level's inputs and those of the primary call behind it.
    bool keyOf(const G12State& s, const G1StateRef& p, std::int64_t nulls, std::string& key);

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
};

}  // namespace vt
