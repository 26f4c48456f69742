#pragma once
// The alternatives of one study term in both generation phases, produced on demand.
#include <cstdint>
#include <memory>
#include <vector>
#include <tuple>
#include <utility>

#include "catalogue/course.h"
#include "catalogue/params.h"
#include "core/seq.h"
#include "planner/coursepath.h"
#include "planner/coursepool.h"
#include "planner/rules.h"
#include "planner/setcount.h"
#include "planner/studyterms.h"
#include "planner/subsets.h"

namespace vt {

// First phase: alternatives (commitments followed by chosen courses, unspecified credit), loads
// from the largest down in steps of creditDelta; no load is enumerated before the larger ones are
// used up. A creditDelta of 0 or less stops the run with a failure naming g1semsH.
//   availableAllowance = (available, allowance)
//   fixed = (commitments, extraUnspec, extraLoad)
Seq<Choice1> g1semsH(HPRef hp, std::pair<Courses, std::int64_t> availableAllowance,
                     std::tuple<Courses, std::int64_t, std::int64_t> fixed, When term, CoursePath planCourses,
                     std::int64_t planCredit, Sofars sofars, Sofars sofars2, Courses mustdo,
                     std::int64_t mustdoCredit, Counts counts);

// The courses of the pool offered in the term whose before-items the earlier courses meet, in
// pool order.
Courses termCandidates(const HP& hp, const Courses& available, const When& term, const Courses& planCourses);
// The same over what remains of the pool without the first copy of each excluded course (diffCourses), without
// building that shorter pool first. offers: the run's memo of the pool's offerings, if it keeps one.

class PlanFacts;

// What eachP answers for the entries of one pool over one plan, kept for the plans that extend it
// by a term (the children of one level): an entry whose clauses name only courses keeps its
// answer unless the new courses include one its clauses name, since a named item only asks whether
// a course was taken and a longer plan has taken every course the shorter one had. An entry with a
// credit rule is asked again each time. Entries are classed as the candidates are first asked
// for, so an entry's clauses are read where the plain test reads them.
class PrereqMemo {
public:
    // start: the pool whose entries are numbered; startKeys: the plan's keys (TakenKeys).
    PrereqMemo(std::shared_ptr<const Courses> pool, std::shared_ptr<const TakenKeys> startKeys)
        : pool_(std::move(pool)), startKeys_(std::move(startKeys)), kinds_(pool_->size(), kUnknown),
          namedAt_(pool_->size()) {}
    bool answersFor(const std::shared_ptr<const Courses>& pool) const { return pool == pool_; }
    // The keys of the plan the children extend.
    const TakenKeys& startKeys() const { return *startKeys_; }
    // eachP(planKeys, planCourses, pcs(entry i)) for the plan extended by courses whose keys are
    // newKeys (planKeys: the extended plan's keys).
    bool met(std::size_t i, const TakenKeys& planKeys, const Courses& planCourses, const TakenKeys& newKeys) {
        const signed char kind = kinds_[i];
        if (kind == kMet) return true;
        if (kind == kUnmet) {
            bool named = false;
            for (std::uint32_t k = namedAt_[i].first; !named && k < namedAt_[i].second; ++k)
                named = newKeys.hasKey(named_[k]);
            if (!named) return false;
        }
        return ask(i, planKeys, planCourses);
    }

private:
    static constexpr signed char kUnknown = -1, kAskAgain = 0, kMet = 1, kUnmet = 2;
    // Classes entry i when it is not yet, then asks eachP as the plain test does.
    bool ask(std::size_t i, const TakenKeys& planKeys, const Courses& planCourses);
    std::shared_ptr<const Courses> pool_;
    std::shared_ptr<const TakenKeys> startKeys_;
    std::vector<signed char> kinds_;
    // For an unmet entry i, the keys its clauses name: named_ from namedAt_[i].first up to
    // namedAt_[i].second.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> namedAt_;
    std::vector<std::uint32_t> named_;
};

// The courses so far of a level and their keys, shared by its nodes instead of copied per node;
// and what a final test learned of the first of those courses, when known.
struct PlanSoFar {
    std::shared_ptr<const Courses> courses;
    std::shared_ptr<const TakenKeys> keys;
    std::shared_ptr<const PlanFacts> facts;
};

// planKeys: TakenKeys of planCourses, when the caller keeps them; prereqs and newKeys: the memo
// of the plan that planCourses extends by the courses with the keys newKeys, when kept.
Courses termCandidates(const HP& hp, const CoursePool& pool, const Courses& excluded, const When& term,
                       const Courses& planCourses, OfferMemo* offers = nullptr, const TakenKeys* planKeys = nullptr,
                       PrereqMemo* prereqs = nullptr, const TakenKeys* newKeys = nullptr);

// The second phase's alternatives of one term over candidates the caller computed (termCandidates;
// the same for every node of a level), asked for only when the term can be filled at all:
// commitments followed by courses making up load exactly. rows: the run's answers to its limits'
// set tests, if the caller keeps them.
class FinalFill {
public:
    FinalFill(HPRef hp, std::int64_t load, Lazy<Courses> candidates, Courses commitments, Courses planCourses,
              std::int64_t planCredit, Sofars sofars, Sofars sofars2, Courses mustdo, Counts counts,
              std::shared_ptr<LimitRows> rows = nullptr);
    // groupsOfRun: counts' tests are the run's incompatibility groups in order (mutex0's), which
    // rows then answers as well.
    FinalFill(HPRef hp, std::int64_t load, Lazy<Courses> candidates, Courses commitments, PlanSoFar plan,
              std::int64_t planCredit, Sofars sofars, Sofars sofars2, Courses mustdo, Counts counts,
              std::shared_ptr<LimitRows> rows = nullptr, bool groupsOfRun = false);
    // The alternatives, one per cell.
    Seq<Courses> choices() const;
    // The same alternatives in the same order, each handed to f as it is found (the list is
    // reused for the next one); false when f stopped them.
    bool each(const ChoiceSink& f) const;
    // What the final tests so far learned of the plan's courses (it grows as they read more of
    // them), for the fills of the levels below.
    std::shared_ptr<const PlanFacts> planFacts() const;

private:
    struct Inputs;
    std::shared_ptr<const Inputs> in_;
};

// Second phase over candidates the caller computed (termCandidates; the same for every node of
// a level), asked for only when the term can be filled at all.
// rows: the run's answers to its limits' set tests, if the caller keeps them.
Seq<Courses> g12semsOver(HPRef hp, std::int64_t load, Lazy<Courses> candidates, Courses commitments,
                         Courses planCourses, std::int64_t planCredit, Sofars sofars, Sofars sofars2, Courses mustdo,
                         Counts counts, std::shared_ptr<LimitRows> rows = nullptr);

// Second phase: alternatives (commitments followed by courses making up load exactly).
Seq<Courses> g12sems(HPRef hp, std::int64_t load, Courses available, Courses commitments, When term,
                     Courses planCourses, std::int64_t planCredit, Sofars sofars, Sofars sofars2, Courses mustdo,
                     Counts counts);

// What the final test learns of one plan's courses over the alternatives it judges after them:
// the keys of the incompatibles of the plan's first courses, read in order, so that an
// alternative is compared with those all at once. A course's incompatibles are read only where
// the test asks for them.
class PlanFacts {
public:
    // How many of the plan's courses have their incompatibles among the keys.
    std::size_t read() const { return read_; }
    // Whether an alternative's course is among those incompatibles (elemX of incs).
    bool clashes(const Courses& term) const;
    // The next course's incompatibles added.
    void add(const Courses& incompatibles);

private:
    bool has(const Course& c) const;
    std::vector<std::uint64_t> keys_;
    std::size_t read_ = 0;
};

// The final test of an alternative T after the earlier courses: every course's clauses met
// (same-term courses included) and no incompatibility either way.
// A plan checked against many alternatives can keep what the test learns of its courses in facts
// (the same plan each time), and its keys in planKeys (TakenKeys of the plan's courses).
bool finalTermOk(const Courses& planCourses, const Courses& term, PlanFacts* facts = nullptr,
                 const TakenKeys* planKeys = nullptr);

}  // namespace vt
