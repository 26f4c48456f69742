#include <gtest/gtest.h>

#include "catalogue/fixtures.h"
#include "catalogue/symtab.h"
#include "core/failure.h"
#include "fixture.h"
#include "planner/coursepool.h"
#include "planner/rules.h"
#include "planner/setcount.h"
#include "planner/setcredit.h"
#include "planner/studyterms.h"
#include "planner/subsets.h"

namespace vt {
namespace {
using namespace vt::testing;

Course withIncs(const std::string& n, Courses is) {
    CourseSpec s;
    s.name = n;
    s.incs = std::move(is);
    return mkCourse(std::move(s));
}

// ---- prerequisites, incompatibilities, priorities ----------------------------------------------

TEST(Prerequisites, ClausesItemsAndBlocks) {
    Course a = course("A"), b = course("B");
    PC preA{{Named(a)}, {}};
    PC compB{{}, {Named(b)}};
    EXPECT_TRUE(eachP({}, {}));
    EXPECT_TRUE(eachPC({}, {}));
    EXPECT_TRUE(eachP({}, {PC{}}));
    EXPECT_FALSE(eachP({b}, {preA}));
    EXPECT_TRUE(eachP({b}, {preA, PC{{Named(b)}, {}}}));  // any clause suffices
    EXPECT_TRUE(eachP({}, {compB}));                     // co-items are not looked at
    EXPECT_FALSE(eachPC({a}, {compB}));
    EXPECT_TRUE(eachPC2({}, {b}, {compB}));
    EXPECT_TRUE(eachPC2({}, {a}, {preA}));  // a before-item met by the same term
    // A block stands for its basis courses; placeholders never satisfy a named item.
    EXPECT_TRUE(eachP({block("partA", 6, {a})}, {preA}));
    EXPECT_FALSE(elemC(a, {nullCourseOf(2), Dummy("A", "A", 2, Courses{})}));
    // A credit rule sees the whole list, earlier courses first.
    std::vector<std::string> seen;
    PC rule{{CreditRuled([&](const Courses& cs) { seen = names(cs); return cs.size() == 2; })}, {}};
    EXPECT_TRUE(eachPC2({a}, {b}, {rule}));
    EXPECT_EQ(seen, (std::vector<std::string>{"A", "B"}));
}

// The before-items looked up among a list's keys answer as the scan of the list: plain courses,
// blocks standing for their basis courses, placeholders and pseudo-courses that satisfy nothing,
// repeats, and credit rules that read the list itself.
TEST(Prerequisites, LookedUpAsScanned) {
    Course a = course("A"), b = course("B"), c = course("C");
    PC preA{{Named(a)}, {}};
    PC preAB{{Named(a), Named(b)}, {}};
    PC preC{{Named(c)}, {}};
    PC preDummy{{Named(Dummy("A", "A", 2, Courses{}))}, {}};
    PC twoCourses{{CreditRuled([](const Courses& cs) { return cs.size() == 2; })}, {}};
    PC ruleAndC{{CreditRuled([](const Courses& cs) { return !cs.empty(); }), Named(c)}, {}};
    const std::vector<std::vector<PC>> clauses = {{}, {PC{}}, {preA}, {preAB}, {preC, preA}, {preDummy},
                                                  {twoCourses}, {ruleAndC}, {preC, twoCourses}};
    const std::vector<Courses> lists = {
        {},
        {a},
        {b, a},
        {a, a},
        {block("partA", 6, {a, c})},
        {block("empty", 6, {})},
        {nullCourseOf(2), Dummy("A", "A", 2, Courses{})},
        {course("A"), c},
    };
    for (std::size_t l = 0; l < lists.size(); ++l) {
        const TakenKeys keys(lists[l]);
        for (const Course& x : {a, b, c, nullCourseOf(2)}) EXPECT_EQ(keys.has(x), elemC(x, lists[l])) << l;
        for (std::size_t p = 0; p < clauses.size(); ++p)
            EXPECT_EQ(eachP(keys, lists[l], clauses[p]), eachP(lists[l], clauses[p])) << "list " << l << ", clauses " << p;
        // The keys of a list followed by another, from the first list's keys.
        for (const Courses& more : lists) {
            Courses joined = lists[l];
            joined.insert(joined.end(), more.begin(), more.end());
            const TakenKeys longer(keys, more);
            for (const Course& x : {a, b, c, nullCourseOf(2)}) EXPECT_EQ(longer.has(x), elemC(x, joined)) << l;
        }
    }
}

TEST(Incompatibility, OneDirectionPerCallAndBlocks) {
    Course b = course("B");
    Course a = withIncs("A", {b});
    EXPECT_TRUE(elemInc(b, a));
    EXPECT_FALSE(elemInc(a, b));
    EXPECT_TRUE(elemInc(block("s", 6, {b}), a));
    EXPECT_FALSE(elemInc(nullCourseOf(2), a));
    EXPECT_TRUE(elemsInc({course("X"), b}, a));
    EXPECT_FALSE(elemsInc({}, a));
    EXPECT_TRUE(elemsIncs({b}, {course("X"), a}));

    // The pool loses the chosen courses, what they list, and what lists them (blocks included).
    Course c = course("C"), d = withIncs("D", {a}), e = withIncs("E", {b}), f = course("F");
    EXPECT_EQ(names(remincs({a, b, c, d, f}, {a})), (std::vector<std::string>{"C", "F"}));
    EXPECT_EQ(names(remincs({c, e, f}, {block("s", 6, {b})})), (std::vector<std::string>{"C", "F"}));
    EXPECT_EQ(names(incsall({a, d, withIncs("G", {b, a})})), (std::vector<std::string>{"B", "A"}));
}

// What remains of a pool after several terms is what the list operation leaves after the same
// terms: repeated courses lose their first copies, incompatibles go both ways (a block through
// its basis courses), and a pool longer than one word of marks keeps its order. An entry whose
// incompatibles cannot be worked out spoils the pool only where the list operation fails too.
TEST(Incompatibility, PoolRemovalsMatchTheListOperation) {
    Course a = course("A"), b = course("B"), c = course("C");
    Course d = withIncs("D", {a}), e = withIncs("E", {b});
    Course broken = PlainCourse("K", "K", 2, Lazy<Courses>([]() -> Courses { throw Fatal("can't find Z in lkust"); }),
                                std::vector<PC>{}, [](const std::string&, std::int64_t) { return true; }, std::nullopt,
                                std::nullopt, Courses{}, Courses{});
    Course excludesBroken = withIncs("X", {broken});
    Courses longPool;
    for (int i = 0; i < 70; ++i) longPool.push_back(course("L" + std::to_string(i % 35)));
    struct Case {
        const char* what;
        Courses pool;
        std::vector<Courses> terms;
    };
    const std::vector<Case> cases = {
        {"plain", {a, b, c, d, e}, {{a}, {c}}},
        {"repeats", {a, c, a, b, c, a}, {{a}, {a, c}, {}}},
        {"incompatibles", {a, b, c, d, e, course("F")}, {{e}, {d}}},
        {"long", longPool, {{course("L3"), course("L40")}, {course("L3")}, {course("L34"), course("L0")}}},
        {"blocks", {a, b, c, d, e, course("F")}, {{block("s", 6, {b})}, {block("t", 4, {})}, {c}}},
        {"not courses", {a, nullCourseOf(2), withIncs("G", {nullCourseOf(2), a}), c}, {{nullCourseOf(2)}, {c}}},
        {"broken entry removed before it is compared", {excludesBroken, broken, c}, {{excludesBroken}, {c}}},
    };
    for (const Case& k : cases) {
        CoursePool pool(k.pool);
        Courses list = k.pool;
        for (const Courses& term : k.terms) {
            pool = pool.remincs(term);
            list = remincs(list, term);
            EXPECT_EQ(names(pool.list()), names(list)) << k.what;
        }
        Courses seen;
        pool.forEach([&](const Course& x) { seen.push_back(x); });
        EXPECT_EQ(names(seen), names(list)) << k.what;
    }
}

// A course's incompatibles are worked out only when something is compared with them: a list
// that a broken entry spoils fails only where it is needed.
TEST(Incompatibility, NothingToCompareAsksNothing) {
    Course broken = PlainCourse("K", "K", 2, Lazy<Courses>([]() -> Courses { throw Fatal("can't find Z in lkust"); }),
                                std::vector<PC>{}, [](const std::string&, std::int64_t) { return true; }, std::nullopt,
                                std::nullopt, Courses{}, Courses{});
    EXPECT_FALSE(elemsInc({}, broken));
    EXPECT_FALSE(elemsIncs({}, {broken}));
    EXPECT_EQ(names(remincs({broken, course("C")}, {})), (std::vector<std::string>{"K", "C"}));
    EXPECT_THROW(elemsInc({course("X")}, broken), Fatal);
    // Where the list operation needs the broken list, so does the pool.
    EXPECT_THROW(remincs({broken, course("C")}, {course("C")}), Fatal);
    EXPECT_THROW(CoursePool({broken, course("C")}).remincs({course("C")}), Fatal);
}

TEST(Priorities, OrderAndNames) {
    Course a = course("A"), b = course("B"), c = course("C");
    auto hp = baseHP();
    hp->priorities = {CourseOrSet{NamedSet{"hidden", memberOf({"B", "C"})}}, CourseOrSet{a},
                      CourseOrSet{NamedSet{"pub", memberOf({"A"})}}};
    EXPECT_TRUE(priopred(*hp, b));
    EXPECT_FALSE(priopred(*hp, course("Z")));
    EXPECT_EQ(names(priosfrom(*hp, {course("Z"), c, a})), (std::vector<std::string>{"C", "A"}));
    EXPECT_EQ(priosets(*hp).size(), 3u);
    EXPECT_TRUE(getset(CourseOrSet{a})(a));
    EXPECT_FALSE(getset(CourseOrSet{a})(b));
    EXPECT_EQ(names(priorder({c, a, b}, hp->priorities)), (std::vector<std::string>{"C", "B", "A"}));
    EXPECT_EQ(names(priorder({a}, {CourseOrSet{c}})), std::vector<std::string>{});
    EXPECT_TRUE(priorder({a}, {}).empty());

    Symtree t = inpst(SS{true, "pub", memberOf({"A"})}, inpst(SS{false, "hidden", memberOf({})}, Nsym()));
    EXPECT_EQ(priopubnames(*hp, OptionSet{}, t), (std::vector<std::string>{"A", "pub"}));
    EXPECT_EQ(priopubnames(*hp, OptionSet{Options::PowerUser}, t), (std::vector<std::string>{"hidden", "A", "pub"}));
}

TEST(SetLimitMerge, ReplacesFirstOfNameOrAppends) {
    std::vector<SetLimit> lims{limit("x", {}, 1, 2), limit("y", {}, 3, 4), limit("x", {}, 5, 6)};
    auto r = xupdate1(limit("x", {}, 7, 8), lims);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].limlower, 7);
    EXPECT_EQ(r[2].limlower, 5);
    auto s = xupdate1(limit("z", {}, 9, 9), lims);
    EXPECT_EQ(s.back().limname, "z");
    EXPECT_EQ(xupdate1(limit("z", {}, 9, 9), {}).size(), 1u);
    // The first of two entries for one set prevails; new sets end up in reverse order.
    auto u = xupdate({limit("x", {}, 10, 10), limit("x", {}, 11, 11), limit("p", {}, 0, 0), limit("q", {}, 0, 0)}, lims);
    EXPECT_EQ(u[0].limlower, 10);
    EXPECT_EQ(u[3].limname, "q");
    EXPECT_EQ(u[4].limname, "p");
    EXPECT_TRUE(isBlockPart(block("partA", 6, {}), "partA"));
    EXPECT_FALSE(isBlockPart(course("partA"), "partA"));
}

// ---- offerings and the term sequence -----------------------------------------------------------

TEST(Offerings, WindowAndOwnTest) {
    auto hp = baseHP();
    hp->semseq = {"S1", "S2", "S3"};
    auto offeredIn = [&](std::optional<When> sy, std::optional<When> fy, When w, bool odd = false) {
        CourseSpec s;
        s.name = "A";
        s.csy = sy;
        s.cfy = fy;
        if (odd) s.terms = [](const std::string&, std::int64_t y) { return y % 2 == 1; };
        return offered(*hp, mkCourse(s), w);
    };
    When s2{"S2", 2024};
    EXPECT_TRUE(offeredIn(s2, s2, s2));  // both ends inclusive
    EXPECT_FALSE(offeredIn(std::nullopt, When{"S3", 2023}, When{"S1", 2024}));
    EXPECT_TRUE(offeredIn(std::nullopt, When{"S1", 2025}, When{"S3", 2024}));
    EXPECT_FALSE(offeredIn(std::nullopt, When{"S1", 2024}, When{"S2", 2024}));
    EXPECT_FALSE(offeredIn(std::nullopt, When{"S3", 2024}, When{"Sx", 2024}));  // unknown name in the last year
    EXPECT_TRUE(offeredIn(std::nullopt, When{"S3", 2025}, When{"Sx", 2024}));
    EXPECT_FALSE(offeredIn(When{"S3", 2024}, std::nullopt, s2));
    EXPECT_TRUE(offeredIn(std::nullopt, std::nullopt, s2, false));
    EXPECT_FALSE(offeredIn(std::nullopt, std::nullopt, s2, true));
    EXPECT_TRUE(offered(*hp, nullCourseOf(3), s2));
    try {
        offered(*hp, Dummy("", "", 1, Courses{}), s2);
        FAIL();
    } catch (const Fatal& e) {
        EXPECT_STREQ(e.what(), "No match in record selector cterms");
    }
    EXPECT_TRUE(syleq(*hp, std::nullopt, s2));
    EXPECT_TRUE(syleq(*hp, When{"S1", 2024}, s2));
    EXPECT_FALSE(syleq(*hp, When{"S3", 2024}, s2));

    CourseSpec odd;
    odd.name = "O";
    odd.terms = [](const std::string& t, std::int64_t) { return t == "S1"; };
    Course o = mkCourse(odd), a = course("A"), b = course("B");
    EXPECT_EQ(names(courses(*hp, {b, o, a}, s2)), (std::vector<std::string>{"B", "A"}));
    EXPECT_TRUE(courses(*hp, {}, s2).empty());
}

TEST(TermSequence, StepsAndFailure) {
    EXPECT_EQ(nsy({"S1", "S2"}, When{"S1", 2024}), (When{"S2", 2024}));
    EXPECT_EQ(nsy({"S1", "S2"}, When{"S2", 2024}), (When{"S1", 2025}));
    EXPECT_EQ(nsy({"Y"}, When{"Y", 2024}), (When{"Y", 2025}));
    EXPECT_EQ(nsy({"A", "B", "A", "C"}, When{"A", 1}), (When{"B", 1}));
    try {
        nsy({"S1"}, When{"S9", 1});
        FAIL();
    } catch (const Fatal& e) {
        EXPECT_STREQ(e.what(), "can't find S9 in nsy/ssq");
    }
    // The endless sequence fails only when the bad successor is first needed.
    Seq<When> bad = nsys({"S1"}, When{"S9", 1});
    EXPECT_EQ(bad.head(), (When{"S9", 1}));
    EXPECT_THROW(bad.tail().head(), Fatal);
    std::vector<When> ws = nsys({"S1", "S2", "S3"}, When{"S2", 2024}).takeVector(4);
    EXPECT_EQ(ws, (std::vector<When>{{"S2", 2024}, {"S3", 2024}, {"S1", 2025}, {"S2", 2025}}));
}

// ---- set-limit accounting -------------------------------------------------------------------------

// Whether the exact fill of subset enumeration takes c as a term's only course: after c (counted
// only when not in must) every maximum kept and every minimum reachable with the allowance left
// (allow, less c's credit when c is not in must).
bool fillTakes(const Course& c, const Courses& must, std::int64_t allow, const SetLimits& lims, const Sofars& totals) {
    return !csub12({}, {}, {}, lims, totals, must, credit(c), acceptAll(), {c}, allow).isEmpty();
}

TEST(SetAccounting, CountersAndTotals) {
    Course a = course("A", 3), b = course("B", 4);
    Counts c0{{memberOf({"A", "B"}), 0}, {memberOf({"B"}), 1}};
    Counts c1 = mutexp(c0, a);
    EXPECT_EQ(c1[0].second, 1);
    EXPECT_TRUE(mutexok(c1));
    EXPECT_FALSE(mutexok(mutexp(c0, b)));
    EXPECT_EQ(mutexsp(c0, {a, b})[0].second, 2);
    EXPECT_TRUE(mutexok({}));

    SetLimits lims{limit("ab", {"A", "B"}, 5, 7), limit("b", {"B"}, 0, kNoUpperLimit)};
    EXPECT_EQ(xsofarsp({0, 0}, lims, b), (Sofars{4, 4}));  // full credit in both sets
    EXPECT_EQ(xsofarspp({1, 1}, lims, {}), (Sofars{1, 1}));
    EXPECT_EQ(xsofarspp({0, 0}, lims, {a, b}), (Sofars{7, 4}));
    EXPECT_EQ(xsofarsp({0}, lims, b), (Sofars{4}));  // the common prefix only
    EXPECT_EQ(xsofarspp({0, 0, 9}, lims, {a}), (Sofars{3, 0}));
    EXPECT_EQ(xsofarspp({1}, lims, {a, b}), (Sofars{8}));
    EXPECT_EQ(xsofarspp({1, 2, 3}, lims, {}), (Sofars{1, 2, 3}));  // nothing added, nothing cut

    // Both totals at once: as xsofarspp of the courses and of those the commitments leave, cuts and
    // the lists left uncut when nothing is added included.
    {
        Course a2 = course("A", 3);  // a second copy of A's key
        struct Case {
            Sofars totals, rules;
            Courses cs, commitments;
        };
        const std::vector<Case> cases = {
            {{0, 0}, {0, 0}, {a, b}, {}},
            {{0, 0}, {1, 1}, {a, b}, {b}},
            {{0, 0, 9}, {0, 0, 9}, {a, b}, {a, b}},  // the rule list takes nothing: not cut
            {{0, 0}, {0, 0}, {a, a2, b}, {a}},      // one copy of A accounted for
            {{0}, {0, 0, 5}, {a, b}, {course("C")}},
            {{1, 2, 3}, {4, 5, 6}, {}, {a}},
        };
        Sofars only;
        for (const Case& c : cases) {
            auto [xs, rs] = xsofarsppBoth(c.totals, c.rules, lims, c.cs, c.commitments);
            EXPECT_EQ(xs, xsofarspp(c.totals, lims, c.cs));
            EXPECT_EQ(rs, xsofarspp(c.rules, lims, diffCourses(c.cs, c.commitments)));
            xsofarsppInto(c.totals, lims, c.cs, nullptr, only);
            EXPECT_EQ(only, xs);
        }
        EXPECT_THROW(xsofarsppBoth({0, 0}, {INT64_MAX, 0}, lims, {a}, {}), Fatal);
        EXPECT_THROW(xsofarsppInto({INT64_MAX, 0}, lims, {a}, nullptr, only), Fatal);
    }

    // The rule totals may be left out only where making them could not fail: no sum leaving the
    // range and no set asked beyond the totals'.
    {
        const std::int64_t big = std::int64_t{1} << 53;
        struct Case {
            Sofars totals, rules;
            Courses cs;
            bool cannotFail;
        };
        const std::vector<Case> cases = {
            {{0, 0}, {0, 0}, {a, b}, true},
            {{0, 0}, {-5, 9}, {}, true},
            {{0, 0}, {INT64_MAX, 0}, {a}, false},  // the case xsofarsppBoth fails on
            {{0, 0}, {big, 0}, {a}, false},
            {{0}, {0, 0}, {a}, false},              // a rule set the totals never ask
            {{0, 0}, {0, 0}, {course("X", -1)}, false},
            {{0, 0}, {0, 0}, {course("X", big)}, false},
        };
        auto cannotFail = [&](const Sofars& totals, const Sofars& rules, const Courses& cs) {
            return ruleTotalsFit(totals, rules, lims) && creditsFit(cs);
        };
        for (const Case& c : cases)
            EXPECT_EQ(cannotFail(c.totals, c.rules, c.cs), c.cannotFail) << c.rules.size() << " " << c.cs.size();
        EXPECT_FALSE(cannotFail({0, 0}, {0, 0}, Courses(1025, a)));
    }

    EXPECT_EQ(xnowok(lims, {5, 0}), std::make_pair(true, true));
    EXPECT_EQ(xnowok(lims, {7, 0}), std::make_pair(true, true));
    EXPECT_EQ(xnowok(lims, {4, 0}), std::make_pair(false, true));
    EXPECT_EQ(xnowok(lims, {8, 0}), std::make_pair(true, false));
    EXPECT_TRUE(xerrors(lims, {7, 1000}).empty());
    auto errs = xerrors(lims, {8, 1000});
    ASSERT_EQ(errs.size(), 1u);
    EXPECT_EQ(std::get<1>(errs[0]), "ab");
    EXPECT_EQ(std::get<2>(errs[0]), 8);

    EXPECT_TRUE(xcouldok(false, 0, lims, {0, 0}));
    EXPECT_FALSE(xcouldok(false, 0, lims, {8, 0}));
    EXPECT_TRUE(xcouldok(true, 2, lims, {3, 0}));   // lo - room
    EXPECT_FALSE(xcouldok(true, 2, lims, {2, 0}));  // lo - room - 1
    EXPECT_TRUE(xnextok(a, lims, {4, 0}));
    EXPECT_FALSE(xnextok(b, lims, {4, 0}));

    // The exact fill of a term: a required course changes neither totals nor allowance.
    EXPECT_TRUE(fillTakes(b, {b}, 1, lims, {4, 0}));
    // Outside the list: the allowance goes negative, so the set must exceed its minimum by that much.
    EXPECT_FALSE(fillTakes(a, {}, 1, lims, {4, 0}));  // ab: 7 - 2 = 5 passes; b: 0 - 2 < 0 fails
    SetLimits only{limit("ab", {"A", "B"}, 5, 100)};
    EXPECT_TRUE(fillTakes(a, {}, 1, only, {4}));   // 7 - 2 = 5
    EXPECT_FALSE(fillTakes(a, {}, 1, only, {3}));  // 6 - 2 = 4
}

TEST(SetAccounting, OverflowStopsWithItsPlace) {
    SetLimits lims{limit("ab", {"A"}, 0, kNoUpperLimit)};
    try {
        xsofarsp({kNoUpperLimit}, lims, course("A", 1));
        FAIL();
    } catch (const Fatal& e) {
        EXPECT_STREQ(e.what(), "credit arithmetic overflow in xsofars'");
    }
}

// ---- credit totals per set --------------------------------------------------------------------------

TEST(SetCredits, TotalsAndFigures) {
    Course a = course("A", 2);
    EXPECT_EQ(credits({}), 0);
    EXPECT_EQ(credits({block("s", 6, {}), Dummy("", "", 4, Courses{}), a}), 12);
    SetLimits lims{limit("x", {"A"}, 24, 24), limit("y", {"Q"}, 0, 0)};
    EXPECT_TRUE(getsofars({}, {a}).empty());
    EXPECT_EQ(getsofars(lims, {}), (Sofars{0, 0}));
    EXPECT_EQ(getsofars(lims, {a, a}), (Sofars{4, 0}));
    EXPECT_EQ(xcredits(lims, {a}), (Sofars{2, 0}));

    EXPECT_TRUE(outsets(OptionSet{}, Nsym(), {a}).empty());
    EXPECT_TRUE(outsets(OptionSet{}, incst(a, Nsym()), {a}).empty());
    Symtree t = inpst(SS{true, "partB", memberOf({"B"})},
                      inpst(SS{false, "level 1", memberOf({"A"})},
                            inpst(SS{true, "electives", [](const Course& c) { return c->nameof != "B"; }},
                                  incst(a, Nsym()))));
    Course blk = block("partX", 6, {});
    SetTriples plain = outsets(OptionSet{}, t, {a, blk, a});
    EXPECT_EQ(plain, (SetTriples{{"electives", 10, {"A", "partX", "A"}}, {"partB", 0, {}}}));
    SetTriples power = outsets(OptionSet{Options::PowerUser}, t, {a});
    ASSERT_EQ(power.size(), 3u);
    EXPECT_EQ(power[1], (SetTriple{"level 1", 2, {"A"}}));
}

}  // namespace
}  // namespace vt
