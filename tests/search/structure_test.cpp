// The structure problem on small catalogues: it admits every valid plan of whole trees, proves at
// the run's root what only the plan's structure shows (where the plain search agrees), and an
// interrupt that ends a solve proves nothing.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/interrupt.h"
#include "planner/run_fixture.h"
#include "search/levelwalk.h"
#include "search/search_diff.h"
#include "search/structure.h"

namespace vt::runtest {
namespace {

using Plan = std::vector<Courses>;

PlanRunInputs inputsOf(const HP& hp, const Symtree& symtab, std::vector<std::string> somewhere = {},
                       std::vector<std::string> nowhere = {}, When start = When{"s1", 2024}) {
    std::vector<SchName> excluded;
    for (const std::string& n : nowhere) excluded.push_back(SchName::name(n));
    return PlanRunInputs{hp, {}, symtab, {}, {}, {}, "", PrintFile::unopened("plans"), std::move(start),
                         std::move(somewhere), std::move(excluded)};
}

// Every valid complete plan of the forest, term by term.
std::vector<Plan> allValidPlans(const Plants& forest) {
    std::vector<Plan> out;
    Plan path;
    std::function<void(const Plants&)> walk = [&](const Plants& level) {
        for (const Plant& p : level) {
            if (isEndPlant(p) && eflag(p)) out.push_back(path);
            if (!isPlant(p) || !pflag(p)) continue;
            path.push_back(pcourses(p));
            walk(pkids(p));
            path.pop_back();
        }
    };
    walk(forest);
    return out;
}

TEST(Structure, AdmitsEveryValidPlanOfWholeTrees) {
    Catalogue cat;
    FollowOn fo;
    HP emptyTerms = cat.hp;
    emptyTerms.minCPS = 0;
    HP oneCourseTerms = cat.hp;
    oneCourseTerms.creditPerSem = 2;
    // Durations far beyond what a plan can use: the problem stops where every plan has ended
    // (minCPS 2 of the total 8: four terms, of the follow-on catalogue's 6: three; without a
    // minimum, four terms of one course of 2 credits, each after at most one empty term: eight).
    auto lasting = [](HP hp, std::int64_t terms) {
        hp.duration = terms;
        return hp;
    };
    struct Case {
        std::string name;
        PlanRunInputs in;
        std::size_t terms;  // the problem's terms
    };
    const std::vector<Case> cases = {
        {"catalogue", inputsOf(cat.hp, cat.symtab), 4},
        {"catalogue, D required", inputsOf(cat.hp, cat.symtab, {"D"}), 4},
        {"catalogue, from s2", inputsOf(cat.hp, cat.symtab, {}, {}, When{"s2", 2024}), 4},
        {"catalogue, empty terms", inputsOf(emptyTerms, cat.symtab), 8},
        {"catalogue, one course a term", inputsOf(oneCourseTerms, cat.symtab), 4},
        {"follow-on", inputsOf(fo.hp, fo.symtab), 3},
        {"catalogue, 30 terms", inputsOf(lasting(cat.hp, 30), cat.symtab), 4},
        {"catalogue, empty terms, 30 terms", inputsOf(lasting(emptyTerms, 30), cat.symtab), 8},
        {"catalogue, empty terms, 100 terms, D required", inputsOf(lasting(emptyTerms, 100), cat.symtab, {"D"}), 8},
        {"follow-on, 100 terms", inputsOf(lasting(fo.hp, 100), fo.symtab), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlanRun run(c.in);
        Structure structure(run);
        ASSERT_TRUE(structure.usable()) << structure.facts().why;
        EXPECT_EQ(structure.facts().terms.size(), c.terms);
        const std::vector<Plan> plans = allValidPlans(testing::validatedForest(c.in, false));
        ASSERT_FALSE(plans.empty());
        for (const Plan& plan : plans) {
            std::string shown;
            for (const Courses& term : plan) shown += "[" + testing::courseNames(term) + "] ";
            EXPECT_EQ(structure.admits(plan), std::optional<bool>(true)) << shown;
        }
        EXPECT_FALSE(structure.provesNoPlan());
    }
}

// Set limits over the same courses, inside one another, or overlapping: their counters are shared
// or built from one another, each course counted once, so every valid plan is still admitted and
// what only their sums show is still proved.
TEST(Structure, RowsSharingCoursesKeepEveryBound) {
    Catalogue cat;
    const CourseSet all = members({"A", "B", "C", "D", "E"});
    const CourseSet core = members({"A", "B"});
    const CourseSet extra = members({"C", "D", "E"});
    const CourseSet de = members({"D", "E"});
    const CourseSet ad = members({"A", "D"});
    auto with = [&](std::vector<SetLimit> more, std::int64_t duration = 0) {
        HP hp = cat.hp;
        hp.setlims.insert(hp.setlims.end(), more.begin(), more.end());
        if (duration) hp.duration = duration;
        return inputsOf(hp, cat.symtab);
    };
    struct Case {
        std::string name;
        PlanRunInputs in;
        bool none;  // the limits alone leave no plan
    };
    const std::vector<Case> cases = {
        {"the whole inside nothing, its parts inside it", with({{"all", all, 8, 8}, {"de", de, 4, 4}}), false},
        {"the same courses twice, an overlapping row", with({{"core2", core, 4, 4}, {"ad", ad, 4, 4}}), false},
        {"nested rows, 30 terms", with({{"all", all, 8, 8}, {"de", de, 4, 4}, {"core2", core, 0, 4}}, 30), false},
        {"an inner row's minimum over its outer row's maximum", with({{"de", de, 4, 4}, {"extra2", extra, 0, 2}}), true},
        {"the same courses, bounds apart", with({{"core2", core, 0, 2}}), true},
        {"parts whose minima pass the whole's maximum", with({{"de", de, 4, 4}, {"all", all, 0, 6}}, 30), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlanRun run(c.in);
        Structure structure(run);
        ASSERT_TRUE(structure.usable()) << structure.facts().why;
        const std::vector<Plan> plans = allValidPlans(testing::validatedForest(c.in, false));
        EXPECT_EQ(plans.empty(), c.none);
        for (const Plan& plan : plans) {
            std::string shown;
            for (const Courses& term : plan) shown += "[" + testing::courseNames(term) + "] ";
            EXPECT_EQ(structure.admits(plan), std::optional<bool>(true)) << shown;
        }
        EXPECT_EQ(structure.provesNoPlan(), c.none);
    }
}

// Runs without a plan that neither the credit bounds nor the older dead-end rules see at the root.
TEST(Structure, ProvesAtTheRootWhatOnlyThePlansStructureShows) {
    Catalogue cat;
    // From s2 in two terms: A (s1 only) comes in the second, B needs A in an earlier term.
    HP twoTerms = cat.hp;
    twoTerms.duration = 2;
    // (Terms too small for the total are the credit bounds' terms check.)
    // Two extra courses are needed, D is excluded and C and E exclude each other.
    HP twoExtra = cat.hp;
    twoExtra.setlims[1].limlower = 4;
    struct Case {
        std::string name;
        PlanRunInputs in;
    };
    const std::vector<Case> cases = {
        {"prerequisite after the terms", inputsOf(twoTerms, cat.symtab, {}, {}, When{"s2", 2024})},
        {"incompatible courses both needed", inputsOf(twoExtra, cat.symtab, {}, {"D"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(allValidPlans(testing::validatedForest(c.in, false)).empty());
        // The problem proves it; a run's search asks it only once it has walked a level in full
        // and found it empty, so before any search only the bounds could answer, and they do not.
        PlanRun run(c.in);
        EXPECT_TRUE(Structure(run).provesNoPlan());
        EXPECT_FALSE(PlanRun(c.in, tabledSearch()).provedNoValidPlan());
        EXPECT_FALSE(PlanRun(c.in, tabledSearch(StateTables::kDefaultByteLimit, true, false)).provedNoValidPlan());
    }
}

// An interrupt pending while a hold is in force ends the solve: the question proves nothing and is
// not kept, the interrupt is taken once the hold ends, and the question asked again is answered.
TEST(Structure, AnInterruptThatEndsASolveProvesNothing) {
    InterruptGuard guard;
    Catalogue cat;
    HP smallTerms = cat.hp;
    smallTerms.creditPerSem = 2;
    smallTerms.duration = 3;
    const PlanRunInputs in = inputsOf(smallTerms, cat.symtab);
    PlanRun run(in);
    Structure structure(run);
    {
        InterruptHold hold;
        raiseInterrupt();
        EXPECT_FALSE(structure.provesNoPlan());
    }
    EXPECT_THROW(pollInterrupt(), UserInterrupt);
    EXPECT_TRUE(structure.provesNoPlan());
    // Pending without a hold: taken before the solver starts.
    Structure fresh(run);
    raiseInterrupt();
    EXPECT_THROW(fresh.provesNoPlan(), UserInterrupt);
    EXPECT_TRUE(fresh.provesNoPlan());
}

}  // namespace
}  // namespace vt::runtest
