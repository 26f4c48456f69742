// The primary generation phase: the outcome of a call and the expansion into term choices.
#include <gtest/gtest.h>

#include "catalogue/helpers.h"
#include "planner/phase1.h"
#include "run_fixture.h"

namespace vt::runtest {
namespace {

using Names = std::vector<std::string>;

struct Call {
    Catalogue cat;
    OptionSet opts;
    Courses prioverse;
    std::int64_t allowance = 6;
    std::vector<ChoiceSems::Term> choice;
    Courses prior1, last;
    std::int64_t credit = 0;
    Sofars xsofars{0, 0};
    std::int64_t semsLeft = 4;
    When sem{"s1", 2021};
    Courses gen1;

    Call() { prioverse = {cat.A, cat.B}; }
    PPlants run() const {
        auto hp = std::make_shared<const HP>(cat.hp);
        return g1plantsH(hp, opts, {prioverse, allowance}, ChoiceSems(choice), prior1, last, credit, xsofars, xsofars,
                         sem, semsLeft, gen1, 0);
    }
};

CourseOrTest entry(const Course& c) { return CourseOrTest{c}; }

std::string onlyReason(const PPlants& ps) {
    auto v = ps.toVector();
    if (v.size() != 1 || !isBadPP(v[0])) return "<not a single BadPPlant>";
    return reason(v[0]);
}

TEST(PrimaryPhase, TheFirstTestThatHoldsDecides) {
    {
        Call c;  // two fixed courses of one incompatibility group, neither of them a priority course
        c.cat.hp.mutexsets = {members({"C", "E"})};
        c.choice = {{entry(c.cat.C)}};
        c.last = {plain("X", 1, always(), Courses{}, {}, Courses{c.cat.E})};
        EXPECT_EQ(onlyReason(c.run()), g1reason::kMutex);
    }
    {
        Call c;  // a primary course not offered, even with the credit already reached
        c.choice = {{entry(c.cat.A)}};
        c.sem = When{"s2", 2021};
        c.credit = 8;
        EXPECT_EQ(onlyReason(c.run()), "uchoice1 (1ry) member not scheduled forWhen \"s2\" 2021");
    }
    {
        Call c;  // a primary course without its prerequisite
        c.choice = {{entry(c.cat.B)}};
        EXPECT_EQ(onlyReason(c.run()), g1reason::kInadmissible);
    }
    {
        Call c;  // a primary course already done
        c.choice = {{entry(c.cat.A)}};
        c.prior1 = {c.cat.A};
        EXPECT_EQ(onlyReason(c.run()), g1reason::kInadmissible);
    }
    {
        Call c;  // the credit is reached with the priority set short
        c.credit = 8;
        c.xsofars = {2, 0};
        EXPECT_EQ(onlyReason(c.run()), g1reason::kPrioritiesUndone);
    }
    {
        Call c;  // the credit is reached with a commitment left
        c.credit = 8;
        c.xsofars = {4, 0};
        c.gen1 = {c.cat.B};
        EXPECT_EQ(onlyReason(c.run()), g1reason::kCommitments);
    }
    {
        Call c;  // credit short, allowance spent and no term left: the allowance speaks first
        c.credit = 4;
        c.allowance = -1;
        c.semsLeft = 0;
        EXPECT_EQ(onlyReason(c.run()), g1reason::kAllowance);
    }
    {
        Call c;
        c.credit = 4;
        c.semsLeft = 0;
        EXPECT_EQ(onlyReason(c.run()), g1reason::kDuration);
    }
}

TEST(PrimaryPhase, ACompletePlanClosesEvenWithoutTermsOrAllowanceLeft) {
    Call c;
    c.credit = 9;
    c.xsofars = {4, 3};
    c.allowance = -2;
    c.semsLeft = 0;
    auto v = c.run().toVector();
    ASSERT_EQ(v.size(), 1u);
    ASSERT_TRUE(isEndPPlant(v[0]));
    EXPECT_EQ(ppcredit(v[0]), 9);
    EXPECT_EQ(ppsets(v[0]), (SetCredits{{"core", 4}, {"extra", 3}}));
}

// Whether a call ends the plan is judged once and kept; a judgement that fails keeps nothing and
// fails again; a copy of the inputs, changed, is judged afresh.
TEST(PrimaryPhase, TheEndJudgementIsKeptOnlyWhenMade) {
    Catalogue cat;
    G1State ends;
    ends.hp = std::make_shared<const HP>(cat.hp);
    ends.creditSoFar = 9;
    ends.xsofars = {4, 3};
    ends.sem = When{"s1", 2021};
    for (int round = 0; round < 2; ++round) EXPECT_TRUE(g1EndsPlan(ends)) << round;
    G1State broken = ends;
    broken.lastCourses = {PlainCourse("F", "F", 2, Lazy<Courses>(Courses{}), Lazy<std::vector<PC>>(std::vector<PC>{}),
                                      [](const std::string&, std::int64_t) { return true; }, std::nullopt, std::nullopt,
                                      Lazy<Courses>([]() -> Courses { throw Fatal("no follow-ons"); }),
                                      Lazy<Courses>(Courses{}))};
    for (int round = 0; round < 2; ++round) EXPECT_THROW(g1EndsPlan(broken), Fatal) << round;
    G1State open = ends;
    open.creditSoFar = 2;
    open.semsLeft = 1;
    EXPECT_FALSE(g1EndsPlan(open));
}

TEST(PrimaryPhase, NodesFollowTheTermChoicesAndKeepOnlyContinuationsWithACompletePlan) {
    for (bool debug : {false, true}) {
        Call c;
        c.semsLeft = 2;  // two full terms are needed for the 8 credits
        if (debug) c.opts = {Options::Debug};
        auto nodes = c.run().toVector();
        ASSERT_EQ(nodes.size(), 4u);
        std::vector<std::pair<Names, std::int64_t>> got;
        for (const PPlant& p : nodes) got.emplace_back(names(ppcourses(p)), ppunspec(p));
        EXPECT_EQ(got, (std::vector<std::pair<Names, std::int64_t>>{{{"A"}, 2}, {{}, 4}, {{"A"}, 0}, {{}, 2}}));
        // The outermost alternatives are not filtered: the light first term leads nowhere.
        auto dead = ppkids(nodes[2]).toVector();
        if (debug) {
            ASSERT_EQ(dead.size(), 1u);
            EXPECT_EQ(reason(dead[0]), g1reason::kNoSubPPs);
            EXPECT_EQ(pplabel(nodes[0]), "Priority Sets: [4]");
            EXPECT_EQ(pplabel(nodes[3]), "Priority Sets: [4]");
        } else {
            EXPECT_TRUE(dead.empty());
            EXPECT_EQ(pplabel(nodes[0]), "");
        }
        const PPlant& next = ppkids(nodes[0]).head();
        EXPECT_EQ(names(ppcourses(next)), Names{"B"});
        EXPECT_EQ(ppunspec(next), 2);
        EXPECT_TRUE(isEndPPlant(ppkids(next).head()));
    }
}

TEST(PrimaryPhase, NothingIsComputedBeforeItIsAskedFor) {
    Call c;
    c.sem = When{"nowhere", 2021};  // nsy fails only when the next term is needed
    PPlants nodes = c.run();
    const PPlant& first = nodes.head();
    EXPECT_EQ(names(ppcourses(first)), Names{});
    EXPECT_EQ(ppunspec(first), 4);
    EXPECT_THROW((void)ppkids(first).isEmpty(), Fatal);
}

}  // namespace
}  // namespace vt::runtest
