/*
 * Builds small courses, limits and planning parameters by hand, and turns planner results into
 * short strings that tests can compare. A test makes its courses from a specification or from a
 * name and credit, selects them by name in set limits, and changes the base parameters to suit
 * before sharing them. Exact fills can also be run through a check that the lazy listing and the
 * pushing form agree in choices, order and failure.
 */
#pragma once
// Small catalogues for the planner tests.
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/course.h"
#include "catalogue/helpers.h"
#include "catalogue/params.h"
#include "core/failure.h"
#include "core/interrupt.h"
#include "core/seq.h"
#include "planner/subsets.h"

namespace vt::testing {

// Only the name has to be set: the other fields default to 2 credits, empty lists, no start terms
// and an offer in every term.
struct CourseSpec {
    std::string name;
    std::int64_t credit = 2;
    Courses incs;
    std::vector<PC> pcs;
    Courses nevers;
    OfferTest terms;
    std::optional<When> csy;
    std::optional<When> cfy;
    Courses nexts;
};

// Each call makes a new record, even for a name used before; the limit table tests rely on this
// with their two courses A.
inline Course mkCourse(CourseSpec s) {
    // An unset test is replaced by one that accepts every term, so the course never carries an
    // empty function.
    OfferTest t = s.terms ? s.terms : OfferTest([](const std::string&, std::int64_t) { return true; });
    return PlainCourse(s.name, s.name, s.credit, Lazy<Courses>(s.incs), Lazy<std::vector<PC>>(s.pcs), std::move(t), s.csy,
                       s.cfy, Lazy<Courses>(s.nexts), Lazy<Courses>(s.nevers));
}
inline Course course(const std::string& name, std::int64_t credit = 2) {
    CourseSpec s;
    s.name = name;
    s.credit = credit;
    return mkCourse(std::move(s));
}
// The name comes from the credit, so 3 gives "NULL3" and two calls with equal credit give equal
// names.
inline Course nullCourseOf(std::int64_t credit) {
    return NullC("NULL" + std::to_string(credit), "NULL" + std::to_string(credit), credit, Courses{}, std::vector<PC>{},
                 [](const std::string&, std::int64_t) { return true; }, Courses{}, Courses{});
}

inline std::vector<std::string> names(const Courses& cs) {
    std::vector<std::string> out;
    for (const Course& c : cs) out.push_back(c->nameof);
    return out;
}

// The names are captured by value because the test outlives this call. Matching is by name, so
// every record with a listed name is a member.
inline CourseSet memberOf(std::vector<std::string> ns) {
    return [ns](const Course& c) {
        for (const auto& n : ns)
            if (c->nameof == n) return true;
        return false;
    };
}

inline SetLimit limit(std::string name, std::vector<std::string> members, std::int64_t lo, std::int64_t up) {
    return SetLimit{std::move(name), memberOf(std::move(members)), lo, up};
}

inline CourseSet acceptAll() {
    return [](const Course&) { return true; };
}

// Returned as non-const so that a test can add limits or groups first and then share it as const.
inline std::shared_ptr<HP> baseHP() {
    auto hp = std::make_shared<HP>();
    hp->valid = [](const Courses&) { return true; };
    hp->totalC = 100;
    hp->creditPerSem = 8;
    hp->minCPS = 6;
    hp->creditDelta = 2;
    hp->semseq = {"S1", "S2"};
    return hp;
}

// The destructor also runs when a test leaves early, so an interrupt set up in one test cannot
// reach the next. The hook is reset before the interrupt is cleared.
struct InterruptGuard {
    ~InterruptGuard() {
        test_hooks::interruptAtPoll(0);
        clearInterrupt();
    }
};

// "AB/0" for a first-phase choice of A and B with nothing left over.
inline std::vector<std::string> showChoices(const Seq<Choice1>& s) {
    // Names are joined without a separator, so one-letter course names keep the strings
    // unambiguous.
    std::vector<std::string> out;
    for (const Choice1& c : s) {
        std::string t;
        for (const Course& x : c.first) t += x->nameof;
        out.push_back(t + "/" + std::to_string(c.second));
    }
    return out;
}
// "AB" for a final-phase choice of A and B.
inline std::vector<std::string> showChoices(const Seq<Courses>& s) {
    // A choice of no courses gives "", which still counts as one entry and differs from an empty
    // list.
    std::vector<std::string> out;
    for (const Courses& cs : s) {
        std::string t;
        for (const Course& x : cs) t += x->nameof;
        out.push_back(t);
    }
    return out;
}

// The choices of an exact fill listed lazily, and what the same fill pushes one at a time: the
// same choices in the same order, and the same failure after them ("" when none).
struct Listing {
    std::vector<std::string> choices;
    std::string failure;
    bool operator==(const Listing&) const = default;
};
// The run writes straight into out.choices, so the choices made before a Fatal are kept beside its
// text. Other exceptions pass through.
template <class Run>
Listing listing(Run run) {
    Listing out;
    try {
        run(out.choices);
    } catch (const Fatal& f) {
        out.failure = f.what();
    }
    return out;
}
// The fill's choices as csub12 lists them, after checking that csub12Each pushes the same ones.
inline Seq<Courses> csub12Checked(const Courses& chosen, const Courses& seen, const Counts& counts,
                                  const SetLimits& limits, const Sofars& sofars2, const Courses& mustdo,
                                  std::int64_t load, const CourseSet& admit, const Courses& cands,
                                  std::int64_t allowance, const std::shared_ptr<LimitRows>& rows = nullptr) {
    auto name = [](const Courses& cs) {
        std::string t;
        for (const Course& x : cs) t += x->nameof;
        return t;
    };
    Listing listed = listing([&](std::vector<std::string>& out) {
        // The loop has to be inside the run, since a lazy sequence may fail only when a later
        // choice is asked for.
        for (const Courses& cs : csub12(chosen, seen, counts, limits, sofars2, mustdo, load, admit, cands, allowance,
                                        rows))
            out.push_back(name(cs));
    });
    Listing pushed = listing([&](std::vector<std::string>& out) {
        csub12Each(chosen, seen, counts, limits, sofars2, mustdo, load, admit, cands, allowance, rows,
                   [&](const Courses& cs) {
                       out.push_back(name(cs));
                       return true;
                   });
    });
    // EXPECT is needed here because the ASSERT forms return without a value, which a function
    // returning a sequence cannot do.
    EXPECT_EQ(pushed, listed);
    // The caller gets a fresh sequence, so a failure recorded above is raised again when the
    // caller reaches it.
    return csub12(chosen, seen, counts, limits, sofars2, mustdo, load, admit, cands, allowance, rows);
}

}  // namespace vt::testing
