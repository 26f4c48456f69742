#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture.h"
#include "planner/subsets.h"

namespace vt {
namespace {
using namespace vt::testing;

struct Sub1 {
    Courses seen;
    Counts counts;
    Sofars sofars;
    SetLimits limits;
    Sofars sofars2;
    Courses mustdo;
    CourseSet admit = acceptAll();
    Seq<Choice1> run(Courses cands, std::int64_t load, std::int64_t allowance) const {
        return csub1({}, seen, counts, sofars, limits, sofars2, mustdo, load, admit, std::move(cands), allowance);
    }
};
struct Sub12 {
    Courses seen;
    Counts counts;
    SetLimits limits;
    Sofars sofars2;
    Courses mustdo;
    CourseSet admit = acceptAll();
    Seq<Courses> run(Courses cands, std::int64_t load, std::int64_t allowance) const {
        return csub12Checked({}, seen, counts, limits, sofars2, mustdo, load, admit, cands, allowance);
    }
};

TEST(Subsets, OrderIsDepthFirstIncludeBeforeSkip) {
    Courses abc{course("A"), course("B"), course("C")};
    EXPECT_EQ(showChoices(Sub1{}.run(abc, 4, 2)), (std::vector<std::string>{"AB/0", "AC/0", "A/2", "BC/0", "B/2", "C/2"}));
    EXPECT_EQ(showChoices(Sub1{}.run(abc, 4, 4)),
              (std::vector<std::string>{"AB/0", "AC/0", "A/2", "BC/0", "B/2", "C/2", "/4"}));
    EXPECT_EQ(showChoices(Sub12{}.run(abc, 4, 100)), (std::vector<std::string>{"AB", "AC", "BC"}));
}

TEST(Subsets, LoadsAndEmptyCandidates) {
    struct Case {
        std::int64_t load, allowance;
        Courses cands;
        std::vector<std::string> one, twelve;
    };
    Courses ab{course("A"), course("B")};
    const std::vector<Case> cases = {
        {0, 0, ab, {"/0"}, {""}},  // load 0: chosen alone, whatever the candidates
        {-2, 10, ab, {}, {}},      // a negative load yields nothing
        {3, 3, {}, {"/3"}, {}},    // leftover equal to the allowance is accepted
        {3, 2, {}, {}, {}},
        // A candidate heavier than the load is passed over, not the end of the walk.
        {2, 0, {course("H", 5), course("L", 2)}, {"L/0"}, {"L"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(showChoices(Sub1{}.run(c.cands, c.load, c.allowance)), c.one) << c.load;
        EXPECT_EQ(showChoices(Sub12{}.run(c.cands, c.load, c.allowance)), c.twelve) << c.load;
    }
    // Once the load is reached, later candidates (zero-credit ones too) are not added; a zero-credit
    // candidate is otherwise included first and skipped second.
    Courses zero{course("Z", 0), course("A", 2), course("Y", 0)};
    EXPECT_EQ(showChoices(Sub12{}.run(zero, 2, 10)), (std::vector<std::string>{"ZA", "A"}));
}

TEST(Subsets, AdmissionTests) {
    Course a = course("A"), b = course("B"), c = course("C");
    CourseSpec ns;
    ns.name = "N";
    ns.nevers = {a};
    Course n = mkCourse(ns);
    CourseSpec ns2;
    ns2.name = "M";
    ns2.nevers = {b};
    Course m = mkCourse(ns2);

    // Never together with a commitment or an earlier choice.
    Sub1 s;
    s.seen = {b};
    EXPECT_EQ(showChoices(s.run({m, c}, 2, 0)), (std::vector<std::string>{"C/0"}));
    EXPECT_EQ(showChoices(Sub1{}.run({a, n}, 4, 0)), std::vector<std::string>{});
    EXPECT_EQ(showChoices(Sub1{}.run({a, n}, 2, 0)), (std::vector<std::string>{"A/0", "N/0"}));

    // Incompatibility groups count fixed courses and earlier choices.
    Sub1 g;
    g.counts = {{memberOf({"A", "B"}), 1}};
    EXPECT_EQ(showChoices(g.run({a, b, c}, 2, 0)), (std::vector<std::string>{"C/0"}));
    g.counts = {{memberOf({"A", "B"}), 0}};
    EXPECT_EQ(showChoices(g.run({a, b, c}, 4, 0)), (std::vector<std::string>{"AC/0", "BC/0"}));

    // The same in the final phase.
    Sub12 t;
    t.seen = {b};
    EXPECT_EQ(showChoices(t.run({m, c}, 2, 10)), (std::vector<std::string>{"C"}));
    EXPECT_EQ(showChoices(Sub12{}.run({a, n, c}, 4, 10)), (std::vector<std::string>{"AC", "NC"}));

    // admit filters.
    Sub12 adm;
    adm.admit = [](const Course& x) { return x->nameof != "A"; };
    EXPECT_EQ(showChoices(adm.run({a, b, c}, 2, 10)), (std::vector<std::string>{"B", "C"}));
}

TEST(Subsets, SetLimitsAndMustDo) {
    Course a = course("A"), b = course("B");
    SetLimits lims{limit("s", {"A", "B"}, 0, 4)};
    // First phase: a must-do course passes although the second totals are at their maximum.
    Sub1 s;
    s.limits = lims;
    s.sofars = {2};
    s.sofars2 = {4};
    s.mustdo = {a};
    EXPECT_EQ(showChoices(s.run({a, b}, 2, 0)), (std::vector<std::string>{"A/0"}));
    // ... but not when the first totals forbid it.
    s.sofars = {4};
    EXPECT_TRUE(s.run({a, b}, 2, 0).isEmpty());

    // Second phase: a must-do course leaves the allowance and totals alone; others lower it.
    Sub12 t;
    t.limits = {limit("s", {"A"}, 6, 100)};
    t.sofars2 = {6};  // A's credit counted in advance
    t.mustdo = {a};
    // Allowance 0: A keeps the minimum reachable; B would leave 6 + (0 - 2) = 4 < 6.
    EXPECT_EQ(showChoices(t.run({a, b}, 2, 0)), (std::vector<std::string>{"A"}));
    EXPECT_EQ(showChoices(t.run({b, a}, 4, 0)), std::vector<std::string>{});
    EXPECT_EQ(showChoices(t.run({b, a}, 4, 2)), (std::vector<std::string>{"BA"}));
    // Two minima that fail in turn for consecutive candidates (C, D and B block one, A the other):
    // only the fill that reaches both is left.
    Sub12 m;
    m.limits = {limit("a", {"A"}, 2, 100), limit("b", {"B"}, 2, 100)};
    m.sofars2 = {0, 0};
    EXPECT_EQ(showChoices(m.run({course("C"), a, course("D"), b}, 4, 4)), (std::vector<std::string>{"AB"}));
    // No limits: a course heavier than the allowance is admitted; the allowance goes negative.
    EXPECT_EQ(showChoices(Sub12{}.run({course("H", 6)}, 6, 1)), (std::vector<std::string>{"H"}));
    // A NULL pseudo-course is never taken for a must-do course.
    Sub12 u;
    u.limits = {limit("all", {"NULL2"}, 0, 1)};
    u.sofars2 = {0};
    u.mustdo = {nullCourseOf(2)};
    EXPECT_TRUE(u.run({nullCourseOf(2)}, 2, 10).isEmpty());
}

// A total that would pass the range fails with the phase's name, whichever total it is; a course
// outside every limited set leaves the totals alone, however full they are.
TEST(Subsets, TotalsBeyondTheRangeFail) {
    const std::int64_t big = INT64_MAX - 1;
    Course a = course("A"), b = course("B");
    SetLimits lims{limit("s", {"A"}, 0, INT64_MAX)};
    auto failure = [](auto&& run) -> std::string {
        try {
            run();
        } catch (const Fatal& f) {
            return f.what();
        }
        return "";
    };
    Sub1 first;
    first.limits = lims;
    first.sofars = {big};
    first.sofars2 = {0};
    EXPECT_EQ(failure([&] { showChoices(first.run({a}, 2, 0)); }), "credit arithmetic overflow in csub1");
    first.sofars = {0};
    first.sofars2 = {big};
    EXPECT_EQ(failure([&] { showChoices(first.run({a}, 2, 0)); }), "credit arithmetic overflow in csub1");
    first.mustdo = {a};  // a must-do course is not counted in the second totals
    EXPECT_EQ(showChoices(first.run({a}, 2, 0)), (std::vector<std::string>{"A/0"}));
    EXPECT_EQ(showChoices(first.run({b}, 2, 0)), (std::vector<std::string>{"B/0"}));

    Sub12 second;
    second.limits = lims;
    second.sofars2 = {big};
    EXPECT_EQ(failure([&] { showChoices(second.run({a}, 2, 10)); }), "credit arithmetic overflow in csub12");
    EXPECT_EQ(failure([&] { showChoices(second.run({b}, 2, 10)); }), "credit arithmetic overflow in csub12");  // reach
    second.sofars2 = {0};
    EXPECT_EQ(showChoices(second.run({b, a}, 4, 10)), (std::vector<std::string>{"BA"}));

    // Maxima are all checked before minima: a maximum passed earlier decides before a later sum
    // leaves the range; a minimum missed earlier does not.
    Sub12 two;
    two.limits = {limit("s", {"A"}, 0, 0), limit("t", {"A"}, 0, INT64_MAX)};
    two.sofars2 = {0, big};
    EXPECT_EQ(showChoices(two.run({a}, 2, 10)), std::vector<std::string>{});
    two.limits = {limit("s", {"A"}, 100, INT64_MAX), limit("t", {"A"}, 0, INT64_MAX)};
    EXPECT_EQ(failure([&] { showChoices(two.run({a}, 2, 10)); }), "credit arithmetic overflow in csub12");
}

TEST(Subsets, FirstChoiceComputesOnlyWhatItNeeds) {
    int admitted = 0;
    Sub1 s;
    s.admit = [&](const Course&) { ++admitted; return true; };
    Courses many;
    for (int i = 0; i < 40; ++i) many.push_back(course("C" + std::to_string(i)));
    Seq<Choice1> all = s.run(many, 4, 0);
    EXPECT_EQ(admitted, 0);  // nothing before it is asked for
    EXPECT_EQ(all.takeVector(1).front().first.size(), 2u);
    EXPECT_EQ(admitted, 2);
    all.takeVector(2);
    EXPECT_EQ(admitted, 3);
    all.takeVector(2);  // kept, not computed again
    EXPECT_EQ(admitted, 3);
}

TEST(Subsets, InterruptedEnumerationResumesWhereItStood) {
    InterruptGuard guard;
    Courses cands;
    for (int i = 0; i < 12; ++i) cands.push_back(course("C" + std::to_string(i), 1 + i % 3));
    std::vector<std::string> expected = showChoices(Sub1{}.run(cands, 9, 2));
    ASSERT_GT(expected.size(), 50u);

    Seq<Choice1> s = Sub1{}.run(cands, 9, 2);
    int interrupts = 0;
    std::vector<std::string> got;
    Seq<Choice1> cur = s;
    for (;;) {
        const Seq<Choice1>::iterator::value_type* head = nullptr;
        bool done = false;
        // Interrupt each cell at its 1st, 4th, 7th ... poll until it completes.
        for (long n = 1;; n += 3) {
            test_hooks::interruptAtPoll(n);
            try {
                auto* node = cur.node();
                test_hooks::interruptAtPoll(0);
                if (!node) {
                    done = true;
                } else {
                    head = &node->head;
                }
                break;
            } catch (UserInterrupt) {
                ++interrupts;
            }
        }
        if (done) break;
        std::string t;
        for (const Course& x : head->first) t += x->nameof;
        got.push_back(t + "/" + std::to_string(head->second));
        cur = cur.tail();
    }
    EXPECT_GT(interrupts, 0);
    EXPECT_EQ(got, expected);
}

}  // namespace
}  // namespace vt
