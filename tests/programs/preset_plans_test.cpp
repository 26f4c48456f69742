// End to end: for every preset configuration, chosen and prepared as the program does it, the
// planning run over the built-in edition hands the navigator a plan forest whose first plan is
// complete, flagged, valid and holds every course the configuration and the edition require.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "planner/rules.h"
#include "preset_run.h"

namespace vt {
namespace {

bool holds(const Courses& cs, const std::string& key) {
    for (const Course& c : cs)
        if (c->nameof == key) return true;
    return false;
}

struct Start {
    const char* term;
    std::int64_t year;
};
// Shown in the test names as the term and year.
void PrintTo(const Start& s, std::ostream* os) { *os << s.term << " " << s.year; }

class PresetPlans : public ::testing::TestWithParam<std::tuple<std::string, Start>> {};

TEST_P(PresetPlans, FirstPlanIsCompleteFlaggedAndValid) {
    const auto& [name, start] = GetParam();
    PlanRunInputs inputs = presets::prepare(name, When{start.term, start.year});
    const Courses priors = inputs.priorCourses;
    const std::vector<std::string> somewhere = inputs.somewhereNames;
    presets::Handed h = presets::run(std::move(inputs));
    EXPECT_EQ(h.outcome, DPX::Dok) << h.output;
    ASSERT_TRUE(h.presented) << h.output;

    presets::FirstPlan fp = presets::firstPlan(h.forest);
    ASSERT_TRUE(fp.complete) << "no flagged node at term " << fp.depth << "\n" << h.output;
    EXPECT_TRUE(fp.flagged);
    Courses whole = concatCourses(priors, fp.courses);
    EXPECT_TRUE(vekParams().valid(whole));
    for (const std::string& n : somewhere) EXPECT_TRUE(holds(fp.courses, n)) << n;
    for (const Course& c : vekParams().musthaves) EXPECT_TRUE(holds(whole, c->nameof)) << c->nameof;
}

INSTANTIATE_TEST_SUITE_P(Edition, PresetPlans,
                         ::testing::Combine(::testing::ValuesIn(presets::names()),
                                            ::testing::Values(Start{"s1", 2024}, Start{"s2", 2024})),
                         [](const auto& info) {
                             return std::get<0>(info.param) + "_" + std::get<1>(info.param).term;
                         });

}  // namespace
}  // namespace vt
