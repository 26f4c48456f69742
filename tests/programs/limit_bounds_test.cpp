// The run's credit bounds over the built-in degree program: configurations that no plan can meet,
// one of each kind (limits against each other or the degree's rule, minima that only a required
// course counted twice could meet, ranges that no sum hits, too few terms), are answered before
// any search (the navigator is handed no plan, and in the validated forest every top-level
// alternative is proved dead by the bounds without a search below it); feasible configurations
// whose limits or terms are just met, and the presets, get the same answers with the bounds as
// without them and as the plain search.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "planner/problems.h"
#include "programs/below_first_plan.h"
#include "programs/limit_configs.h"
#include "programs/preset_run.h"
#include "search/levelwalk.h"
#include "search/search_diff.h"

namespace vt {
namespace {

// A configuration of the script or a preset, with the maximum duration the command line's -d sets
// and the start term its -t sets.
struct Config {
    const char* name;
    const char* schema;
    std::optional<std::int64_t> duration = std::nullopt;
    const char* term = "s1";
    // Whether the generation keeps no alternative of the first term (finding that out takes it
    // seconds): then there is no top level to look at.
    bool emptyTop = false;
};
// Shown in the test names as the configuration's name.
void PrintTo(const Config& c, std::ostream* os) { *os << c.name; }
std::string nameOf(const ::testing::TestParamInfo<Config>& i) { return i.param.name; }

PlanRunInputs inputsOf(const Config& c) {
    PlanRunInputs in = presets::prepare(c.schema, When{c.term, 2024}, presets::kLimitScript, std::nullopt, true);
    if (c.duration) in.baseHP.duration = *c.duration;
    return in;
}
Config named(const char* name) { return Config{name, name}; }

class NoPlan : public ::testing::TestWithParam<Config> {};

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
    if (GetParam().emptyTop) return;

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
                         ::testing::Values(named("nonBC14"), named("essence0"), named("partBmax4"),
                                           named("limitsclash"), named("partCD"), named("partDmin"),
                                           named("partDfree"), named("calv19"), named("level3p23"),
                                           named("nonBC11calv15"), named("level1p17"),
                                           Config{"level1cdat", "level1cdat", std::nullopt, "s1", true},
                                           named("calvEmpty"), named("essence3"), named("partB7"), named("partD11"),
                                           // terms of at most 8 credit cannot make 48
                                           Config{"fiveTerms", "mathsB", 5, "s1", true},
                                           Config{"fiveTermsFromS2", "mathsB", 5, "s2", true},
                                           Config{"fourTerms", "mathsB", 4, "s1", true}),
                         nameOf);

// Where plans exist, the bounds change no answer: flags and counts against the search without
// the bounds and the plain search.
class Feasible : public ::testing::TestWithParam<Config> {};

TEST_P(Feasible, TheBoundsChangeNoAnswer) {
    const std::string name = GetParam().name;
    const PlanRunInputs in = inputsOf(GetParam());
    ASSERT_EQ(configProblems(PlanRun(in)), "");
    EXPECT_FALSE(PlanRun(in, tabledSearch()).provedNoValidPlan());
    presets::Handed handed = presets::run(in);
    EXPECT_NE(presets::firstFlagged(handed.forest), nullptr);

    // Below the first plan's node of term 4: every alternative's flag and counts, along the first.
    testing::expectSameBelowFirstPlan(testing::validatedForest(in, true), in, true);
    if (HasFatalFailure() || name.rfind("tight", 0) == 0) return;

    // A preset from the top as well: flags along the first plan and near the top.
    for (const testing::DiffSample& s : testing::presetSamples()) {
        testing::expectSameAnswers(testing::validatedForest(in, true), testing::validatedForestWithoutBounds(in), s);
        if (HasFatalFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Edition, Feasible,
                         ::testing::Values(named("tightBC12"), named("tightEssence"), named("tightElectives"),
                                           named("tightPartD"), named("tightFull"), named("tightCalv"),
                                           named("tightLevel3p"), named("tightPartD10"), named("mathsB"), named("CS"),
                                           // six terms of at most 8 credit make 48 only when each is full
                                           Config{"sixTerms", "mathsB", 6}, Config{"sixTermsFromS2", "mathsB", 6, "s2"}),
                         nameOf);

}  // namespace
}  // namespace vt
