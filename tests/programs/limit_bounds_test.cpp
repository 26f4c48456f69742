// The run's credit bounds over the built-in degree program: configurations that no plan can meet,
// one of each kind, are answered before any search (the navigator is handed no plan, and in the
// validated forest every top-level alternative is proved dead by the bounds without a search
// below it); feasible configurations whose limits are just met, and the presets, get the same
// answers with the bounds as without them and as the plain search.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "planner/problems.h"
#include "programs/preset_run.h"
#include "search/levelwalk.h"
#include "search/search_diff.h"

namespace vt {
namespace {

const char* const kScript =
    // a set minimum above the rule's maximum of the same set
    "#schema nonBC14 #extends mathsB #totalfrom nonBCompSc #atleast 14\n"
    // a set maximum below the rule's minimum of the same set (twice)
    "#schema essence0 #extends mathsB #totalfrom \"B essence\" #atmost 0\n"
    "#schema partBmax4 #extends mathsB #totalfrom partB #atmost 4\n"
    // minima that together exceed the total the rule fixes
    "#schema limitsclash #extends mathsB #totalfrom partB #atleast 8 #totalfrom partC #atleast 18\n"
    "#schema partCD #extends mathsBC #totalfrom partC #atleast 12 #totalfrom partD #atleast 12\n"
    // a minimum just above another limit's maximum over a wider set
    "#schema partDmin #extends CS #totalfrom partD #atleast 13 #totalfrom electives #atmost 12\n"
    // a minimum exactly at a maximum that a second minimum draws on as well
    "#schema partDfree #extends mathsBC #totalfrom partD #atleast 12 #totalfrom nonBCompSc #atleast 2\n"
    // feasible, limits just met
    "#schema tightBC12 #extends mathsB #totalfrom nonBCompSc #atmost 12 #totalfrom partB #atleast 6\n"
    "#schema tightEssence #extends mathsB #totalfrom \"B essence\" #atmost 2\n"
    "#schema tightElectives #extends mathsBC #totalfrom electives #atleast 12\n"
    "#schema tightPartD #extends CS #totalfrom partD #atleast 12 #totalfrom electives #atmost 12\n"
    "#schema tightFull #extends mathsBC #totalfrom partC #atleast 18\n";

PlanRunInputs inputsOf(const std::string& name) {
    return presets::prepare(name, When{"s1", 2024}, kScript, std::nullopt, true);
}

// The positions of the first plan's nodes of the first `terms` terms (by their flags), and the
// level below the nodes at those positions, found without asking any flag (so the searches
// without the bounds are asked only about what lies below).
std::vector<int> firstPlanPath(Plants level, int terms) {
    std::vector<int> path;
    for (int d = 0; d < terms; ++d) {
        int i = 0;
        Plants s = level;
        while (!s.isEmpty() && !(isPlant(s.head()) && pflag(s.head()))) {
            s = s.tail();
            ++i;
        }
        if (s.isEmpty()) return path;
        path.push_back(i);
        level = pkids(s.head());
    }
    return path;
}
Plants levelBelow(Plants level, const std::vector<int>& path) {
    for (int i : path) {
        for (int k = 0; k < i; ++k) level = level.tail();
        level = pkids(level.head());
    }
    return level;
}

class NoPlan : public ::testing::TestWithParam<std::string> {};

TEST_P(NoPlan, TheBoundsAnswerBeforeAnySearch) {
    const PlanRunInputs in = inputsOf(GetParam());
    ASSERT_EQ(configProblems(PlanRun(in)), "");
    EXPECT_TRUE(PlanRun(in, tabledSearch()).provedNoValidPlan());
    EXPECT_FALSE(PlanRun(in, tabledSearch(StateTables::kDefaultByteLimit, false, false)).provedNoValidPlan());
    EXPECT_FALSE(PlanRun(in).provedNoValidPlan());

    // The program's path: the report, then the navigator handed no plan.
    presets::Handed handed = presets::run(in);
    ASSERT_TRUE(handed.presented);
    EXPECT_TRUE(handed.forest.isEmpty());
    EXPECT_NE(handed.output.find("Starting ..."), std::string::npos);

    // The validated forest: every top-level flag false, each proved by the bounds at the level
    // below the alternative, so nothing below any of them was searched.
    std::size_t alternatives = 0, flagged = 0;
    const StateTables* tables = nullptr;
    // (The forest keeps the search and its tables alive.)
    const Plants forest = testing::validatedForest(in, true);
    for (const Plant& p : forest) {
        if (!isPlant(p)) continue;
        ++alternatives;
        flagged += pflag(p) ? 1 : 0;
        tables = tablesOf(p);
    }
    ASSERT_GT(alternatives, 0u);
    EXPECT_EQ(flagged, 0u);
    ASSERT_NE(tables, nullptr);
    EXPECT_EQ(tables->deadEnds().bounded(), alternatives);
    EXPECT_EQ(tables->deadEnds().minima() + tables->deadEnds().placements(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Edition, NoPlan,
                         ::testing::Values("nonBC14", "essence0", "partBmax4", "limitsclash", "partCD", "partDmin",
                                           "partDfree"));

// Where plans exist, the bounds change no answer: flags and counts against the search without
// the bounds and the plain search.
class Feasible : public ::testing::TestWithParam<std::string> {};

TEST_P(Feasible, TheBoundsChangeNoAnswer) {
    const std::string name = GetParam();
    const PlanRunInputs in = name.rfind("tight", 0) == 0 ? inputsOf(name) : presets::prepare(name, When{"s1", 2024});
    ASSERT_EQ(configProblems(PlanRun(in)), "");
    EXPECT_FALSE(PlanRun(in, tabledSearch()).provedNoValidPlan());
    presets::Handed handed = presets::run(in);
    EXPECT_NE(presets::firstFlagged(handed.forest), nullptr);

    // Below the first plan's node of term 4, where the searches without the bounds are quick even
    // under tight limits: every alternative's flag and counts, along the first.
    testing::DiffSample below;
    below.width = 6;
    below.descend = 1;
    below.countFrom = 1;
    const Plants forest = testing::validatedForest(in, true);
    const std::vector<int> path = firstPlanPath(forest, 4);
    ASSERT_EQ(path.size(), 4u);
    const Plants bounded = levelBelow(forest, path);
    testing::expectSameAnswers(bounded, levelBelow(testing::validatedForestWithoutBounds(in), path), below);
    if (HasFatalFailure()) return;
    testing::expectSameAnswers(bounded, levelBelow(testing::validatedForest(in, false), path), below);
    if (HasFatalFailure() || name.rfind("tight", 0) == 0) return;

    // A preset from the top as well: flags along the first plan and near the top.
    for (const testing::DiffSample& s : testing::presetSamples()) {
        testing::expectSameAnswers(testing::validatedForest(in, true), testing::validatedForestWithoutBounds(in), s);
        if (HasFatalFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Edition, Feasible,
                         ::testing::Values("tightBC12", "tightEssence", "tightElectives", "tightPartD", "tightFull",
                                           "mathsB", "CS"));

}  // namespace
}  // namespace vt
