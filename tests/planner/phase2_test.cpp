// The final generation phase: term checks, closing of plans and the expansion of partial nodes.
#include <gtest/gtest.h>

#include "planner/phase2.h"
#include "run_fixture.h"

namespace vt::runtest {
namespace {

using Names = std::vector<std::string>;

struct Call {
    Catalogue cat;
    OptionSet opts;
    Courses secoverse;
    std::vector<ChoiceSems::Term> choice;
    Courses prior12, last;
    std::int64_t credit = 0;
    Sofars xsofars{0, 0};
    When sem{"s1", 2021};
    std::vector<PPlant> pps;
    Courses commitments;

    Call() { secoverse = {cat.C, cat.D, cat.E}; }
    Plants run() const {
        auto hp = std::make_shared<const HP>(cat.hp);
        return g12plants(hp, opts, secoverse, ChoiceSems(choice), prior12, last, credit, xsofars, xsofars, sem,
                         PPlants::fromVector(pps), commitments);
    }
};

PPlant withKids(Courses cs, std::int64_t unspec, std::vector<PPlant> kids) {
    return mkPPlant(Lazy<std::string>(std::string()), std::move(cs), unspec, PPlants::fromVector(std::move(kids)));
}
PPlant end8() { return mkEndPPlant(8, {}); }

std::string onlyReason(const Plants& ps) {
    auto v = ps.toVector();
    if (v.size() != 1 || !isBadP(v[0])) return "<not a single BadPlant>";
    return reason(v[0]);
}

TEST(FinalPhase, TermChecksComeBeforeTheNodes) {
    {
        Call c;  // nothing to follow: no check is made
        c.choice = {{CourseOrTest{c.cat.D}}};
        EXPECT_TRUE(c.run().toVector().empty());
    }
    {
        Call c;  // a secondary must-do course not offered; the node's own reason is not reached
        c.choice = {{CourseOrTest{c.cat.D}}};
        c.pps = {mkBadPPlant("own reason")};
        EXPECT_EQ(onlyReason(c.run()), "mustdoCourses (2ry) member not scheduled forWhen \"s1\" 2021");
    }
    {
        Call c;  // a must-do course already in the plan
        c.choice = {{CourseOrTest{c.cat.C}}};
        c.prior12 = {c.cat.C};
        c.pps = {mkBadPPlant("own reason")};
        EXPECT_EQ(onlyReason(c.run()), g12reason::kInadmissible);
    }
    {
        Call c;  // a NULL element is no must-do course
        c.choice = {{CourseOrTest{nullCourse("NULL2", 2)}}};
        c.pps = {mkBadPPlant("own reason")};
        EXPECT_EQ(onlyReason(c.run()), "own reason");
    }
    for (std::int64_t credit : {6, 7}) {
        Call c;  // the credit still missing against the partitions' shortfalls
        c.cat.hp.partitions = {"extra", "core"};
        c.xsofars = {4, 0};
        c.credit = credit;
        c.pps = {mkBadPPlant("own reason")};
        EXPECT_EQ(onlyReason(c.run()),
                  credit == 6 ? "own reason" : "#partitions foreshadowed undoable in g12plants: [2,0]");
    }
}

TEST(FinalPhase, AnEndNodeIsJudgedOnTheSetLimitsThenTheCommitments) {
    struct Case {
        Sofars xsofars;
        bool committed;
        std::string reason;  // empty: a complete plan
    };
    for (const Case& k : {Case{{0, 5}, false, g12reason::kBothLimits}, Case{{0, 3}, false, g12reason::kMinima},
                          Case{{4, 5}, false, g12reason::kMaxima}, Case{{4, 3}, true, g12reason::kCommitments},
                          Case{{4, 3}, false, ""}}) {
        Call c;
        c.xsofars = k.xsofars;
        c.credit = 8;  // above the total the partitions check would refuse the term
        if (k.committed) c.commitments = {c.cat.C};
        c.pps = {end8()};
        auto v = c.run().toVector();
        ASSERT_EQ(v.size(), 1u);
        if (!k.reason.empty()) {
            EXPECT_EQ(onlyReason(c.run()), k.reason);
            continue;
        }
        ASSERT_TRUE(isEndPlant(v[0]));
        EXPECT_EQ(ecredit(v[0]), 8);
        EXPECT_EQ(esets(v[0]), (SetTriples{{"core", 4, {""}}, {"extra", 3, {""}}}));
    }
}

TEST(FinalPhase, NodesContributeInOrder) {
    Call c;
    c.cat.hp.mutexsets = {members({"C", "E"})};
    c.choice = {{CourseOrTest{c.cat.E}}};  // E is a secondary must-do course of the term
    c.pps = {withKids({c.cat.C}, 2, {}),        // no children: nothing, not even the clash
             mkBadPPlant("first reason"),
             withKids({c.cat.C}, 2, {end8()}),  // C with E: the incompatibility group
             withKids({c.cat.A}, 4, {end8()})}; // A with E and 2 credits to fill
    auto v = c.run().toVector();
    // The last node finds no fill (C clashes with the must-do E, D is not offered in s1) and
    // contributes nothing.
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(reason(v[0]), "first reason");
    EXPECT_EQ(reason(v[1]), g12reason::kMutex);
}

TEST(FinalPhase, ChildrenFillTheUnspecifiedCreditAndCarryDebugLabels) {
    Call c;
    c.opts = {Options::Debug};
    c.pps = {withKids({c.cat.A}, 2, {end8()})};
    auto kids = c.run().toVector();
    ASSERT_EQ(kids.size(), 2u);
    EXPECT_EQ(names(pcourses(kids[0])), (Names{"A", "C"}));
    EXPECT_EQ(names(pcourses(kids[1])), (Names{"A", "E"}));
    EXPECT_FALSE(pflag(kids[0]));
    EXPECT_EQ(pmsg(kids[0]), "Partitions: []\nLimited Sets: [((\"core\",4,4),2,2),((\"extra\",2,4),2,2)]");
    // The next term grows over the same partial-plan children: the end node after one term.
    auto next = pkids(kids[0]).toVector();
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(reason(next[0]), g12reason::kMinima);  // only 4 of 8 credits, core at 2
}

TEST(FinalPhase, PrescribedSetsNeedEntriesOfTheirOwn) {
    Catalogue cat;
    CourseSet core = members({"A", "B"});
    CourseSet ab = members({"A"});
    CourseSet any = [](const Course&) { return true; };
    struct Case {
        std::vector<CourseSet> sets;
        Courses courses;
        bool covered;
    };
    for (const Case& k : {Case{{}, {}, true}, Case{{core}, {}, false}, Case{{core, ab}, {cat.A}, false},
                          Case{{core, ab}, {cat.A, cat.B}, true}, Case{{ab, core}, {cat.B, cat.A}, true},
                          Case{{core, any, ab}, {cat.C, cat.B, cat.A}, true},
                          Case{{any, any, any}, {cat.C, cat.B}, false}}) {
        EXPECT_EQ(setsCovered(k.sets, k.courses), k.covered);
    }
}

}  // namespace
}  // namespace vt::runtest
