#include <gtest/gtest.h>

#include <map>
#include <string>

#include "fixture.h"
#include "planner/limitrows.h"
#include "planner/setcount.h"
#include "catalogue/helpers.h"
#include "planner/subsets.h"

namespace vt {
namespace {
using namespace vt::testing;

// The table answers as the sets' own tests, asks each test at most once per record (a record
// with another record's key is a record of its own), and a test that fails fails again.
TEST(LimitRows, AnswersAsTheTestsAskingEachOnce) {
    std::map<std::string, int> asked;
    bool failing = true;
    auto counted = [&asked](std::vector<std::string> members) -> CourseSet {
        CourseSet test = memberOf(members);
        return [&asked, test](const Course& c) {
            ++asked[c->nameof];
            return test(c);
        };
    };
    auto hp = baseHP();
    hp->setlims = {SetLimit{"ab", counted({"A", "B"}), 0, 10}, SetLimit{"b", counted({"B"}), 0, 10},
                   SetLimit{"f", [&failing](const Course& c) -> bool {
                                if (failing && c->nameof == "F") throw Fatal("no test for F");
                                return false;
                            }, 0, 10}};
    const HPRef run = hp;
    LimitRows rows(run);
    EXPECT_TRUE(rows.answersFor(run->setlims));
    const SetLimits copy = run->setlims;
    EXPECT_FALSE(rows.answersFor(copy));

    Course a = course("A"), b = course("B"), a2 = course("A"), f = course("F");
    for (int round = 0; round < 2; ++round) {
        LimitRows::Row ra = rows.rowOf(a);
        EXPECT_TRUE(ra.in(0));
        EXPECT_FALSE(ra.in(1));
        LimitRows::Row rb = rows.rowOf(b);
        EXPECT_TRUE(rb.in(0));
        EXPECT_TRUE(rb.in(1));
        EXPECT_TRUE(rows.rowOf(a2).in(0));
    }
    EXPECT_EQ(asked["A"], 3);  // two limits of a, one of a2
    EXPECT_EQ(asked["B"], 2);
    EXPECT_THROW(rows.rowOf(f).in(2), Fatal);
    EXPECT_THROW(rows.rowOf(f).in(2), Fatal);
    failing = false;
    EXPECT_FALSE(rows.rowOf(f).in(2));

    // The running totals and the exact fills read the table as they would the tests.
    auto [xs, rs] = xsofarsppBoth({0, 0, 0}, {0, 0, 0}, run->setlims, {a, b}, {b}, &rows);
    EXPECT_EQ(xs, (Sofars{4, 2, 0}));
    EXPECT_EQ(rs, (Sofars{2, 0, 0}));
    auto fills = [&](std::shared_ptr<LimitRows> r) {
        return showChoices(csub12({}, {}, {}, run->setlims, {0, 0, 0}, {}, 4, acceptAll(), {a, b, course("C")}, 100,
                                  std::move(r)));
    };
    auto measured = std::make_shared<LimitRows>(run);
    EXPECT_EQ(fills(measured), fills(nullptr));

    // Once the fills have asked every test of a record, the totals read its sets at once: the
    // same sums, and a sum beyond the range fails as it does test by test.
    std::uint64_t mask = 0;
    ASSERT_TRUE(measured->maskOf(b, mask));
    EXPECT_EQ(mask, 3u);
    for (const Courses& cs : {Courses{a, b}, Courses{b, a, b}})
        for (const Courses& commitments : {Courses{}, Courses{b}})
            EXPECT_EQ(xsofarsppBoth({1, 2, 3}, {4, 5, 6}, run->setlims, cs, commitments, measured.get()),
                      xsofarsppBoth({1, 2, 3}, {4, 5, 6}, run->setlims, cs, commitments));
    Sofars only;
    for (const Courses& cs : {Courses{a, b}, Courses{b, a, b}, Courses{}}) {
        xsofarsppInto({1, 2, 3}, run->setlims, cs, measured.get(), only);
        EXPECT_EQ(only, xsofarspp({1, 2, 3}, run->setlims, cs));
    }
    EXPECT_THROW(xsofarsppInto({0, INT64_MAX, 0}, run->setlims, {a, b}, measured.get(), only), Fatal);
    EXPECT_THROW(xsofarsppBoth({0, INT64_MAX, 0}, {0, 0, 0}, run->setlims, {a, b}, {}, measured.get()), Fatal);
    EXPECT_THROW(xsofarsppBoth({0, 0, 0}, {0, INT64_MAX, 0}, run->setlims, {a, b}, {}, measured.get()), Fatal);
    EXPECT_NO_THROW(xsofarsppBoth({0, 0, 0}, {0, INT64_MAX, 0}, run->setlims, {a, b}, {b}, measured.get()));
}

// The run's incompatibility groups answered by the table: the fills choose as they do asking the
// groups' own tests, each test asked once per record, and a test that fails fails again.
TEST(LimitRows, AnswersTheRunsGroupsForTheFills) {
    std::map<std::string, int> asked;
    bool failing = false;
    auto hp = baseHP();
    hp->setlims = {limit("ab", {"A", "B"}, 0, 10)};
    CourseSet abc = memberOf({"A", "B", "C"});
    hp->mutexsets = {[&asked, &failing, abc](const Course& c) {
                         ++asked[c->nameof];
                         if (failing && c->nameof == "D") throw Fatal("no test for D");
                         return abc(c);
                     },
                     memberOf({"D", "E"})};
    const HPRef run = hp;
    const Courses cands = {course("A"), course("B"), course("C"), course("D"), course("E")};
    auto fills = [&](std::shared_ptr<LimitRows> rows, bool groupsOfRun) {
        return listing([&](std::vector<std::string>& out) {
            csub12Each({}, {}, mutex0(*run), run->setlims, {0}, {}, 4, acceptAll(), cands, 100, rows,
                       [&](const Courses& cs) {
                           std::string t;
                           for (const Course& x : cs) t += x->nameof;
                           out.push_back(t);
                           return true;
                       },
                       groupsOfRun);
        });
    };
    const Listing asTested = fills(nullptr, false);
    EXPECT_EQ(asTested.choices, (std::vector<std::string>{"AD", "AE", "BD", "BE", "CD", "CE"}));
    auto rows = std::make_shared<LimitRows>(run);
    asked.clear();
    for (int round = 0; round < 2; ++round) EXPECT_EQ(fills(rows, true), asTested);
    for (const Course& c : cands) EXPECT_EQ(asked[c->nameof], 1) << c->nameof;

    // Groups the caller does not vouch for are asked by their own tests.
    asked.clear();
    EXPECT_EQ(fills(rows, false), asTested);
    EXPECT_GT(asked["A"], 0);

    failing = true;
    auto fresh = std::make_shared<LimitRows>(run);
    const Listing failed = fills(fresh, true);
    EXPECT_EQ(failed.failure, "no test for D");
    EXPECT_EQ(fills(fresh, true).failure, "no test for D");
    failing = false;
    EXPECT_EQ(fills(fresh, true), asTested);
}

}  // namespace
}  // namespace vt
