#include <gtest/gtest.h>

#include "core/failure.h"
#include "fixture.h"
#include "planner/validate.h"

namespace vt {
namespace {
using namespace vt::testing;

Plant period(Courses cs, std::vector<Plant> ks, std::string msg = "") {
    return mkPlant(false, std::move(msg), std::move(cs), Plants::fromVector(std::move(ks)));
}
Plant end(std::int64_t credit = 0) { return mkEndPlant(true, credit, SetTriples{}); }

struct Validation {
    std::shared_ptr<HP> hp = baseHP();
    std::int64_t threshold = 0;
    Courses prior;
    Symtree table = Nsym();
    OptionSet opts;
    std::vector<Plant> run(std::vector<Plant> forest) const {
        return vnodes(vplantsH(hp, opts, threshold, 0, std::make_shared<const Courses>(prior), table,
                               Plants::fromVector(std::move(forest))))
            .toVector();
    }
};

TEST(Validation, ThresholdLooksAtTheFirstAlternativeOnly) {
    Course a = course("A", 4), b = course("B", 2), c = course("C", 6);
    auto list = [&](Course first) {
        return std::vector<Plant>{period({first}, {period({b}, {end()})}), period({c}, {period({b}, {end()})})};
    };
    Validation v;
    v.threshold = 4;
    EXPECT_EQ(v.run(list(a)).size(), 2u);  // exactly the threshold keeps the list
    EXPECT_EQ(v.run(list(b)).size(), 0u);  // one credit short drops it, heavier siblings included
    // The last period of its plan is exempt; a first child that is a period is not.
    EXPECT_EQ(v.run({period({b}, {end()}), period({c}, {end()})}).size(), 2u);
    EXPECT_EQ(v.run({period({b}, {period({c}, {end()}), end()})}).size(), 0u);
    EXPECT_TRUE(v.run({}).empty());
}

TEST(Validation, FlagsMessagesAndBadBranches) {
    Course a = course("A"), b = course("B");
    Validation v;
    std::vector<Plant> out = v.run({mkBadPlant("x"), period({a}, {mkBadPlant("y")}, "own"),
                                    period({b}, {period({a}, {end()}, "ok")}, "mine")});
    ASSERT_EQ(out.size(), 2u);
    EXPECT_FALSE(pflag(out[0]));
    EXPECT_EQ(pmsg(out[0]), "empty list of valid (sub-)Plants (of non-null semester)");
    EXPECT_TRUE(pkids(out[0]).isEmpty());
    EXPECT_TRUE(pflag(out[1]));
    EXPECT_EQ(pmsg(out[1]), "mine");
    EXPECT_TRUE(v.run({mkBadPlant("x"), mkBadPlant("y")}).empty());
}

TEST(Validation, EndNodesJudgedOnPriorStudyAndEveryPeriod) {
    Course p = course("P", 1), a = course("A", 2), b = course("B", 3);
    Validation v;
    v.prior = {p};
    std::vector<std::string> judged;
    v.hp->valid = [&](const Courses& cs) { judged = names(cs); return cs.size() == 3; };
    v.table = inpst(SS{true, "all", acceptAll()}, Nsym());
    Plant generated = mkEndPlant(false, 77, SetTriples{{"stale", 1, {}}});
    std::vector<Plant> out = v.run({period({a}, {mkPlant(false, std::string(), Courses{},
                                                          Plants::fromVector({period({b}, {generated})}))})});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_TRUE(pflag(out[0]));
    Plant e = pkids(pkids(pkids(out[0]).head()).head()).head();
    EXPECT_EQ(judged, (std::vector<std::string>{"P", "A", "B"}));
    EXPECT_TRUE(eflag(e));
    EXPECT_EQ(ecredit(e), 77);
    EXPECT_EQ(esets(e), (SetTriples{{"all", 6, {"P", "A", "B"}}}));
}

TEST(Validation, NullPeriodLimit) {
    Course a = course("A");
    Plant deep = period({a}, {end()});
    Plant null1 = period({}, {deep}, "n1");
    Plant null2 = period({}, {period({}, {deep}, "n2")}, "n1");
    // Two term names: one null period in a row is allowed, the second is not.
    Validation v;
    std::vector<Plant> one = v.run({period({a}, {null1})});
    EXPECT_TRUE(pflag(one[0]));
    EXPECT_EQ(pmsg(pkids(one[0]).head()), "n1");

    std::vector<Plant> two = v.run({period({a}, {null2})});
    EXPECT_FALSE(pflag(two[0]));
    Plant outer = pkids(two[0]).head();
    EXPECT_FALSE(pflag(outer));
    Plant inner = pkids(outer).head();
    EXPECT_EQ(pmsg(inner), "too many null semesters in vplantH");
    EXPECT_FALSE(pflag(inner));
    // The subtree stays, every flag in it cleared.
    Plant below = pkids(inner).head();
    EXPECT_FALSE(pflag(below));
    EXPECT_FALSE(eflag(pkids(below).head()));

    // One term name: every null period fails; three: two in a row pass.
    Validation one_name;
    one_name.hp->semseq = {"Y"};
    EXPECT_FALSE(pflag(one_name.run({period({a}, {null1})})[0]));
    Validation three;
    three.hp->semseq = {"S1", "S2", "S3"};
    EXPECT_TRUE(pflag(three.run({period({a}, {null2})})[0]));

    // A null period with nothing below it has its own message; one with invalid children keeps its own.
    std::vector<Plant> empty = v.run({period({a}, {period({}, {mkBadPlant("x")}, "own")})});
    EXPECT_EQ(pmsg(pkids(empty[0]).head()), "empty list of valid (sub-)Plants (of null semester)");
    v.hp->valid = [](const Courses&) { return false; };
    std::vector<Plant> invalid = v.run({period({a}, {null1})});
    EXPECT_EQ(pmsg(pkids(invalid[0]).head()), "n1");
    EXPECT_FALSE(pflag(pkids(invalid[0]).head()));
}

TEST(Validation, Failures) {
    Course a = course("A");
    Validation v;
    try {
        v.run({period({a}, {mkSPlant(period({a}, {}))})});
        FAIL();
    } catch (const Fatal& e) {
        EXPECT_STREQ(e.what(), "weird Plant in vplantH: \nSuspension\n");
    }
    try {
        v.run({period({a}, {end(), end()})});
        FAIL();
    } catch (const Fatal& e) {
        EXPECT_STREQ(e.what(), "naked EndPlant alongside siblings in vthreshs: (True,\n[] Credit 0 Elective []\n)");
    }
}

TEST(Validation, NothingIsValidatedBeforeItIsAskedFor) {
    Course a = course("A");
    int produced = 0;
    Plants lazyKids = Plants::defer([&] { ++produced; return Plants::fromVector({end()}); });
    Validation v;
    v.threshold = 0;
    Plants out = vnodes(vplantsH(v.hp, v.opts, 0, 0, std::make_shared<const Courses>(), v.table,
                                 Plants::fromVector({mkPlant(false, std::string(), Courses{a}, lazyKids)})));
    // The threshold rule needs the first alternative's children; nothing is produced before.
    EXPECT_EQ(produced, 0);
    EXPECT_EQ(pcourses(out.head()).size(), 1u);
    EXPECT_EQ(produced, 1);
}

// A search for a valid plan far down a wide tree, interrupted over and over, gives the same
// verdict as an uninterrupted one and does not start again from the beginning.
Plant wide(int depth, int width) {
    Course c = course("C" + std::to_string(depth));
    if (depth == 0) return period({c}, {end()});
    std::vector<Plant> ks;
    for (int i = 0; i < width; ++i) ks.push_back(wide(depth - 1, width));
    return period({c}, ks);
}

TEST(Validation, InterruptedSearchResumes) {
    InterruptGuard guard;
    Validation v;
    int judged = 0;
    const int target = 200;
    v.hp->valid = [&](const Courses&) { return ++judged == target; };
    std::vector<Plant> forest = v.run({wide(4, 4)});
    int interrupts = 0;
    bool flag = false;
    for (long n = 5;; n += 5) {
        test_hooks::interruptAtPoll(n);
        try {
            flag = pflag(forest[0]);
            test_hooks::interruptAtPoll(0);
            break;
        } catch (UserInterrupt) {
            ++interrupts;
        }
    }
    EXPECT_TRUE(flag);
    EXPECT_GT(interrupts, 3);
    EXPECT_EQ(judged, target);  // every end node judged once, none again after a resumption
}

// A node whose validity test was interrupted while its first child was being made: the message
// it shows without growing the level below is its own, and nothing starts that work again; once
// the test has run, both messages agree. For a term's node and a null term's node.
TEST(Validation, KnownMessageDoesNotMakeTheKidsAnInterruptedTestLeftUnmade) {
    InterruptGuard guard;
    Course a = course("A"), b = course("B");
    struct Case {
        const char* name;
        bool nullTerm;
        bool kidsValid;
        std::string whole;  // the message once the test has run
    };
    for (const Case& c :
         {Case{"term", false, true, "own"},
          Case{"term, no valid child", false, false, "empty list of valid (sub-)Plants (of non-null semester)"},
          Case{"null term", true, true, "own"},
          Case{"null term, no valid child", true, false, "empty list of valid (sub-)Plants (of null semester)"}}) {
        SCOPED_TRACE(c.name);
        auto made = std::make_shared<int>(0);
        Plant child = c.kidsValid ? period({b}, {end()}) : mkBadPlant("no");
        // The first making of the children is interrupted; the next one makes them.
        Plants kids(Plants::Gen([made, child] {
            if ((*made)++ == 0) {
                raiseInterrupt();
                pollInterrupt();
            }
            return Plants::Step::redirect(Plants::fromVector({child}));
        }));
        Plant node = mkPlant(false, std::string("own"), c.nullTerm ? Courses{} : Courses{a}, kids);
        Validation v;
        v.hp->semseq = {"S1", "S2", "S3"};
        // Second in its row: the row's threshold rule makes only the first one's children.
        Plant first = period({b}, {end()});
        Plant tested =
            c.nullTerm ? pkids(v.run({period({a}, {first, node})})[0]).tail().head() : v.run({first, node})[1];
        const int before = *made;
        bool interrupted = false;
        try {
            pflag(tested);
        } catch (const UserInterrupt&) {
            interrupted = true;
        }
        ASSERT_TRUE(interrupted);
        ASSERT_EQ(*made, before + 1);
        EXPECT_EQ(pmsgKnown(tested), "own");
        EXPECT_EQ(*made, before + 1) << "the message made the children again";
        EXPECT_EQ(pflag(tested), c.kidsValid);
        EXPECT_EQ(pmsg(tested), c.whole);
        EXPECT_EQ(pmsgKnown(tested), c.whole);
    }
}

}  // namespace
}  // namespace vt
