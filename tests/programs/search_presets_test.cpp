// The validity search and the counts with the run's state tables give the plain search's answers
// on sampled nodes of every preset configuration: the flags of the first alternatives at every
// depth along the first plan, and the counts below its deeper nodes.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "planner/problems.h"
#include "programs/preset_run.h"
#include "search/levelwalk.h"
#include "search/search_diff.h"

namespace vt {
namespace {

class SearchPresets : public ::testing::TestWithParam<std::string> {};

TEST_P(SearchPresets, TablesAnswerAsThePlainSearch) {
    PlanRunInputs in = presets::prepare(GetParam(), When{"s1", 2024});
    // Along the first plan and near the top.
    for (const testing::DiffSample& s : testing::presetSamples()) {
        testing::expectSameAnswers(testing::validatedForest(in, true), testing::validatedForest(in, false), s);
        if (HasFatalFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Edition, SearchPresets, ::testing::Values("mathsB", "mathsBonly", "mathsBC", "CS"));

// A configuration the program accepts (no problem is reported) but under which no plan is valid:
// a preset with the courses of one of its limited sets excluded, so that set's lower limit cannot
// be reached. The run's credit bounds say so before the navigator searches (it is handed no plan);
// in the validated forest the dead-end rules answer every top-level alternative without searching
// below it, and deeper down, where the plain search is quick, the answers are the plain search's.
struct Infeasible {
    const char* name;
    const char* script;
};
// Shown in the test names as the configuration's name.
void PrintTo(const Infeasible& c, std::ostream* os) { *os << c.name; }
class InfeasiblePresets : public ::testing::TestWithParam<Infeasible> {};

TEST_P(InfeasiblePresets, NoValidPlanAndTheDeadEndRulesSayItAtTheTop) {
    const Infeasible& c = GetParam();
    PlanRunInputs in = presets::prepare(c.name, When{"s1", 2024}, c.script);
    ASSERT_EQ(configProblems(PlanRun(in)), "");
    presets::Handed handed = presets::run(in);
    ASSERT_TRUE(handed.presented);
    EXPECT_TRUE(handed.forest.isEmpty());
    const Plants forest = testing::validatedForest(in, true);
    EXPECT_EQ(presets::firstFlagged(forest), nullptr);
    std::size_t alternatives = 0, dead = 0;
    for (const Plant& p : forest) {
        if (!isPlant(p)) continue;
        ++alternatives;
        const DeadEnds& d = tablesOf(p)->deadEnds();
        dead = d.minima() + d.placements() + d.bounded();
    }
    EXPECT_GT(alternatives, 0u);
    EXPECT_EQ(dead, alternatives);

    testing::DiffSample s;
    s.width = 6;
    s.descend = 1;
    s.countFrom = 1;
    const int down = 3;
    testing::expectSameAnswers(testing::firstAlternativesDown(testing::validatedForest(in, true), down),
                               testing::firstAlternativesDown(testing::validatedForest(in, false), down), s);
}

INSTANTIATE_TEST_SUITE_P(Edition, InfeasiblePresets,
                         ::testing::Values(Infeasible{"nopartB", "#schema nopartB #extends mathsB #nowhere partB\n"},
                                           Infeasible{"nopartC", "#schema nopartC #extends mathsBC #nowhere partC\n"}),
                         [](const ::testing::TestParamInfo<Infeasible>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace vt
