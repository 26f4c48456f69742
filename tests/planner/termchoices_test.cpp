#include <gtest/gtest.h>

#include <algorithm>

#include "core/failure.h"
#include "fixture.h"
#include "planner/setcredit.h"
#include "planner/termchoices.h"

namespace vt {
namespace {
using namespace vt::testing;

const When kTerm{"S1", 2024};

struct G1 {
    std::shared_ptr<HP> hp = baseHP();
    Courses available;
    std::int64_t allowance = 0;
    Courses commitments;
    std::int64_t extraUnspec = 0, extraLoad = 0;
    Courses planCourses;
    std::int64_t planCredit = 80;  // R = 20
    Sofars sofars, sofars2;
    Courses mustdo;
    std::int64_t mustdoCredit = 0;
    Counts counts;
    Seq<Choice1> run() const {
        return g1semsH(hp, {available, allowance}, {commitments, extraUnspec, extraLoad}, kTerm, planCourses, planCredit,
                       sofars, sofars2, mustdo, mustdoCredit, counts);
    }
};

TEST(FirstPhase, LoadsFromTheLargestDown) {
    G1 g;
    g.hp->creditPerSem = 4;
    g.hp->minCPS = 2;
    g.available = {course("A"), course("B")};
    g.allowance = 2;
    EXPECT_EQ(showChoices(g.run()), (std::vector<std::string>{"AB/0", "A/2", "B/2", "A/0", "B/0", "/2"}));
    g.allowance = 0;
    EXPECT_EQ(showChoices(g.run()), (std::vector<std::string>{"AB/0", "A/0", "B/0"}));
}

TEST(FirstPhase, LoadBounds) {
    // creditPerSem 8, minCPS 6, creditDelta 2; loads seen through the leftover of the empty choice.
    struct Case {
        std::int64_t commitmentCredit, R, minCPS;
        std::vector<std::int64_t> loads;
    };
    const std::vector<Case> cases = {
        {0, 20, 6, {8, 6}}, {3, 20, 6, {5, 3}}, {3, 4, 6, {4}}, {0, 2, 6, {2}},
        {0, 0, 6, {0}},     {0, 20, 0, {8, 6, 4, 2, 0}},        {3, 20, 0, {5, 3, 1}},
        {0, 20, 9, {}},  // the lower load above the upper: nothing, not even the commitments
    };
    for (const Case& c : cases) {
        G1 g;
        g.hp->minCPS = c.minCPS;
        g.allowance = 100;
        if (c.commitmentCredit) g.commitments = {course("K", c.commitmentCredit)};
        g.planCredit = g.hp->totalC - c.R;
        std::vector<std::int64_t> loads;
        for (const Choice1& a : g.run()) loads.push_back(a.second);
        EXPECT_EQ(loads, c.loads) << c.commitmentCredit << " " << c.R << " " << c.minCPS;
    }
}

TEST(FirstPhase, GateCommitmentsAndExtras) {
    G1 g;
    g.available = {course("A", 8)};
    g.mustdoCredit = 21;  // more than R = 20
    EXPECT_TRUE(g.run().isEmpty());
    g.mustdoCredit = 0;
    g.hp->setlims = {limit("s", {}, 0, 4)};
    g.sofars = {5};
    EXPECT_TRUE(g.run().isEmpty());
    g.sofars = {4};
    g.sofars2 = {0};
    EXPECT_EQ(showChoices(g.run()), (std::vector<std::string>{"A/0"}));

    // Commitments head every alternative and are never chosen again; extraUnspec is added to the
    // leftover; extraLoad takes room but belongs to no alternative.
    G1 h;
    Course k = course("K", 2);
    h.commitments = {k};
    h.available = {k, course("A", 2), course("B", 4)};
    h.extraUnspec = 1;
    h.extraLoad = 1;
    // F = 4: loads 4 and 2.
    EXPECT_EQ(showChoices(h.run()), (std::vector<std::string>{"KB/1", "KA/1"}));
}

TEST(FirstPhase, CandidatesAndFinalTest) {
    Course a = course("A");
    CourseSpec notNow;
    notNow.name = "N";
    notNow.terms = [](const std::string& t, std::int64_t) { return t != "S1"; };
    CourseSpec needsA;
    needsA.name = "P";
    needsA.pcs = {PC{{Named(a)}, {}}};
    CourseSpec withA;
    withA.name = "Q";
    withA.pcs = {PC{{}, {Named(a)}}};
    CourseSpec clash;
    clash.name = "X";
    clash.incs = {a};
    G1 g;
    g.hp->creditPerSem = 4;
    g.hp->minCPS = 4;
    g.available = {mkCourse(notNow), mkCourse(needsA), a, mkCourse(withA), mkCourse(clash), course("B")};
    // N is not offered, P needs A in an earlier term, Q needs A in the same term, X clashes with A.
    EXPECT_EQ(showChoices(g.run()), (std::vector<std::string>{"AQ/0", "AB/0", "XB/0"}));
    // With A taken before: P may come; Q is satisfied; X clashes in either direction.
    g.planCourses = {a};
    g.available = {mkCourse(needsA), mkCourse(withA), mkCourse(clash), course("B")};
    EXPECT_EQ(showChoices(g.run()), (std::vector<std::string>{"PQ/0", "PB/0", "QB/0"}));
    CourseSpec clashB;
    clashB.name = "Y";
    clashB.incs = {course("B")};
    g.planCourses = {mkCourse(clashB)};
    g.available = {course("B"), course("C"), course("D")};
    EXPECT_EQ(showChoices(g.run()), (std::vector<std::string>{"CD/0"}));
    // A commitment that fails the final test empties every load.
    CourseSpec lonely;
    lonely.name = "L";
    lonely.pcs = {PC{{}, {Named(course("Z"))}}};
    g.planCourses = {};
    g.commitments = {mkCourse(lonely)};
    g.hp->creditPerSem = 6;
    EXPECT_TRUE(g.run().isEmpty());
}

// The final test with what it learns of the plan kept across alternatives answers (and fails) as
// the test asked afresh: a plan course's incompatibles are still asked only where they were.
TEST(FinalTest, KeptPlanFactsChangeNoAnswer) {
    CourseSpec clashB;
    clashB.name = "Y";
    clashB.incs = {course("B")};
    Course broken = PlainCourse("F", "F", 2, Lazy<Courses>([]() -> Courses { throw Fatal("no incompatibles"); }),
                                Lazy<std::vector<PC>>(std::vector<PC>{}), [](const std::string&, std::int64_t) { return true; },
                                std::nullopt, std::nullopt, Lazy<Courses>(Courses{}), Lazy<Courses>(Courses{}));
    const Courses plan{mkCourse(clashB), course("A"), broken};
    auto outcome = [&](const Courses& term, PlanFacts* known) -> std::string {
        try {
            return finalTermOk(plan, term, known) ? "ok" : "no";
        } catch (const Fatal&) {
            return "fails";
        }
    };
    // B clashes with Y before F is reached; an empty term asks nothing of the plan.
    const std::vector<Courses> terms = {{course("B")}, {}, {course("C")}, {course("B"), course("C")}, {course("C")}};
    const std::vector<std::string> expected = {"no", "ok", "fails", "no", "fails"};
    PlanFacts known;
    for (std::size_t i = 0; i < terms.size(); ++i) {
        EXPECT_EQ(outcome(terms[i], nullptr), expected[i]) << i;
        EXPECT_EQ(outcome(terms[i], &known), expected[i]) << i;
    }
}

// The plan's courses looked up by key answer as the plan scanned: directly, through a block's
// basis courses, with co-items in the term and with a credit rule over plan and term; and a term
// course's incompatibles found among the plan's keys as the plan scanned finds them.
TEST(FinalTest, PlanKeysChangeNoAnswer) {
    auto needing = [](const std::string& name, std::vector<PCitem> pre, std::vector<PCitem> comp = {}) {
        CourseSpec s;
        s.name = name;
        s.pcs = {PC{std::move(pre), std::move(comp)}};
        return mkCourse(s);
    };
    auto clashing = [](const std::string& name, Courses incs) {
        CourseSpec s;
        s.name = name;
        s.incs = std::move(incs);
        return mkCourse(s);
    };
    const Course a = course("A"), q = course("Q");
    const Course blockQ = BlockC("blk", "blk", Lazy<CourseSet>(CourseSet([](const Course&) { return true; })), 2,
                                 Courses{q}, Lazy<Courses>(Courses{}));
    CreditRule six = [](const Courses& cs) { return credits(cs) >= 6; };
    struct Case {
        Courses plan, term;
        bool ok;
    };
    const std::vector<Case> cases = {
        {{a}, {needing("P", {Named(a)})}, true},
        {{a}, {needing("P", {Named(course("Z"))})}, false},
        {{}, {needing("P", {Named(a)})}, false},                         // A in the same term is not before
        {{}, {needing("P", {}, {Named(a)}), a}, true},                   // but a co-item may be
        {{blockQ}, {needing("P", {Named(q)})}, true},                    // a block's basis course counts
        {{a, q}, {needing("P", {}, {CreditRuled(six)}), course("B")}, true},  // 2+2 before, 2+2 in the term
        {{a}, {needing("P", {}, {CreditRuled(six)})}, false},
        {{course("C"), a}, {clashing("X", {course("Z"), a})}, false},
        {{blockQ}, {clashing("X", {q})}, false},  // through a block's basis course
        {{blockQ, a}, {clashing("X", {course("blk"), course("Z")})}, true},
        {{a}, {clashing("X", {course("Z")}), course("Z")}, false},  // within the term
        {{a}, {clashing("X", {})}, true},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const TakenKeys keys(c.plan);
        PlanFacts known;
        EXPECT_EQ(finalTermOk(c.plan, c.term), c.ok) << i;
        EXPECT_EQ(finalTermOk(c.plan, c.term, &known, &keys), c.ok) << i;
    }
}

TEST(FirstPhase, LaterLoadsWaitAndBadStepStops) {
    int admitted = 0;
    G1 g;
    Courses many;
    for (int i = 0; i < 10; ++i) {
        CourseSpec s;
        s.name = "C" + std::to_string(i);
        s.terms = [&admitted](const std::string&, std::int64_t) { ++admitted; return true; };
        many.push_back(mkCourse(s));
    }
    g.available = many;
    g.hp->minCPS = 0;
    std::vector<Choice1> first = g.run().takeVector(1);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].first.size(), 4u);
    EXPECT_EQ(admitted, 10);  // the candidate list, once; no second load started

    G1 bad;
    bad.hp->creditDelta = 0;
    bad.available = {course("A")};
    Seq<Choice1> s = bad.run();  // nothing computed yet
    try {
        s.isEmpty();
        FAIL();
    } catch (const Fatal& e) {
        EXPECT_STREQ(e.what(), "creditDelta must be positive in g1semsH, got 0");
    }
    bad.hp->creditDelta = -2;
    EXPECT_THROW(bad.run().isEmpty(), Fatal);
    // With no credit left to plan the only load is 0: one choice, no walk, no failure.
    bad.planCredit = bad.hp->totalC;
    EXPECT_EQ(showChoices(bad.run()), std::vector<std::string>{"/0"});
}

struct G12 {
    std::shared_ptr<HP> hp = baseHP();
    std::int64_t load = 4;
    Courses available;
    Courses commitments;
    Courses planCourses;
    std::int64_t planCredit = 80;
    Sofars sofars, sofars2;
    Courses mustdo;
    Counts counts;
    Seq<Courses> run() const {
        return g12sems(hp, load, available, commitments, kTerm, planCourses, planCredit, sofars, sofars2, mustdo,
                       counts);
    }
};

TEST(SecondPhase, ExactFillsBehindTheCommitments) {
    Course d = course("D");
    G12 g;
    g.commitments = {d};
    g.available = {course("A"), course("B"), course("C")};
    EXPECT_EQ(showChoices(g.run()), (std::vector<std::string>{"DAB", "DAC", "DBC"}));
    CourseSpec b;
    b.name = "B";
    b.incs = {d};
    g.available = {course("A"), mkCourse(b), course("C")};
    EXPECT_EQ(showChoices(g.run()), (std::vector<std::string>{"DAC"}));

    G12 z;
    z.load = 0;
    EXPECT_EQ(showChoices(z.run()), (std::vector<std::string>{""}));
    z.load = -3;
    z.commitments = {d};
    EXPECT_EQ(showChoices(z.run()), (std::vector<std::string>{"D"}));
    z.load = 4;
    z.available = {course("A", 3)};
    EXPECT_TRUE(z.run().isEmpty());
}

// A fill whose plan begins with another fill's plan, started from what that fill's final tests
// learned of it, keeps the same alternatives: clashes with the start are still found, and the
// courses after it are still read.
TEST(SecondPhase, FactsOfAStartOfThePlanChangeNoAlternative) {
    CourseSpec y, c;
    y.name = "Y";
    y.incs = {course("B")};
    c.name = "C";
    c.incs = {course("D")};
    const Courses start{mkCourse(y), course("A")};
    Courses plan = start;
    plan.push_back(mkCourse(c));
    const std::shared_ptr<HP> hp = baseHP();
    const Courses cands{course("B"), course("D"), course("E"), course("F")};
    auto fill = [&](const Courses& p, std::shared_ptr<const PlanFacts> facts) {
        return FinalFill(hp, 4, Lazy<Courses>(cands), {},
                         PlanSoFar{std::make_shared<const Courses>(p), std::make_shared<const TakenKeys>(p), facts},
                         80, {}, {}, {}, {});
    };
    const FinalFill above = fill(start, nullptr);
    EXPECT_EQ(showChoices(above.choices()), (std::vector<std::string>{"DE", "DF", "EF"}));
    ASSERT_EQ(above.planFacts()->read(), start.size());
    EXPECT_EQ(showChoices(fill(plan, above.planFacts()).choices()), showChoices(fill(plan, nullptr).choices()));
    EXPECT_EQ(showChoices(fill(plan, above.planFacts()).choices()), (std::vector<std::string>{"EF"}));
}

TEST(SecondPhase, CreditWindows) {
    G12 g;
    g.available = {course("A"), course("B")};
    g.hp->setlims = {limit("s", {"A", "B"}, 10, 30)};
    g.sofars = {31};
    g.sofars2 = {0};
    EXPECT_TRUE(g.run().isEmpty());  // a maximum already exceeded
    // R = 20 reaches the minimum from sofars, but the allowance (R less the must-do credit) cannot
    // from sofars2.
    g.sofars = {0};
    g.sofars2 = {0};
    g.mustdo = {course("M", 12)};
    EXPECT_TRUE(g.run().isEmpty());
    g.mustdo = {};
    EXPECT_EQ(showChoices(g.run()), (std::vector<std::string>{"AB"}));
}

}  // namespace
}  // namespace vt

namespace vt {
namespace {
using namespace vt::testing;

// The candidates over what remains of a pool: without its gone entries and without the first
// remaining copy of each excluded course, in pool order, over more than one word of entries; the
// same with the run's memo of the offerings, asked twice.
TEST(TermCandidates, WhatRemainsOfThePoolInPoolOrder) {
    const std::shared_ptr<HP> hp = baseHP();
    Courses all;
    for (int i = 0; i < 70; ++i) all.push_back(course("C" + std::to_string(i)));
    const Course x = course("X");
    all[3] = x;
    all[66] = course("X");
    CoursePool pool = CoursePool(all).remincs(Courses{all[5]});
    Courses expected;
    for (std::size_t i = 0; i < all.size(); ++i)
        if (i != 3 && i != 5) expected.push_back(all[i]);
    auto names = [](const Courses& cs) {
        std::string out;
        for (const Course& c : cs) out += c->nameof + " ";
        return out;
    };
    EXPECT_EQ(names(termCandidates(*hp, pool, Courses{x}, kTerm, {})), names(expected));
    OfferMemo offers;
    for (int round = 0; round < 2; ++round)
        EXPECT_EQ(names(termCandidates(*hp, pool, Courses{x}, kTerm, {}, &offers)), names(expected)) << round;
}

// The children of one level ask for their candidates with what the prerequisites said over the
// level's courses so far: each child's candidates are those asked afresh, whatever the children's
// order and whichever entries a child has taken (an entry is then first classed by a later child),
// for clauses that name courses met before, met only with the child's courses, never met, and a
// credit rule that the child's courses can change.
TEST(TermCandidates, PrerequisitesKeptForTheChildrenAnswerAsAskedAfresh) {
    const std::shared_ptr<HP> hp = baseHP();
    auto needing = [](const std::string& name, std::vector<std::vector<PCitem>> clauses) {
        CourseSpec s;
        s.name = name;
        for (auto& pre : clauses) s.pcs.push_back(PC{std::move(pre), {}});
        return mkCourse(s);
    };
    const Course a = course("A"), b = course("B"), c = course("C"), d = course("D");
    CreditRule six = [](const Courses& cs) { return credits(cs) >= 6; };
    const Courses all{needing("P", {{Named(a)}}),            // met before
                      needing("Q", {{Named(b)}, {Named(d)}}),  // met by a child that takes B or D
                      needing("R", {{Named(course("Z"))}}),    // never
                      needing("S", {{CreditRuled(six)}}),      // 6 credits: with any child's courses
                      needing("T", {{Named(a), Named(c)}}),    // A before and C in the child
                      b,
                      c,
                      d,
                      course("E")};
    const Courses start{a, course("F")};
    const auto startKeys = std::make_shared<const TakenKeys>(start);
    const CoursePool pool{all};
    auto names = [](const Courses& cs) {
        std::string out;
        for (const Course& x : cs) out += x->nameof + " ";
        return out;
    };
    for (bool reversed : {false, true}) {
        PrereqMemo memo(pool.base(), startKeys);
        std::vector<Courses> children{{b}, {c}, {course("E")}, {d, c}, {}};
        if (reversed) std::reverse(children.begin(), children.end());
        for (const Courses& x : children) {
            Courses plan = start;
            plan.insert(plan.end(), x.begin(), x.end());
            const TakenKeys keys(plan), newKeys(x);
            const CoursePool left = pool.remincs(x);
            EXPECT_EQ(names(termCandidates(*hp, left, {}, kTerm, plan, nullptr, &keys, &memo, &newKeys)),
                      names(termCandidates(*hp, left, {}, kTerm, plan)))
                << names(x) << reversed;
        }
    }
}

}  // namespace
}  // namespace vt
