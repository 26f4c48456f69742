// The structure problem over the built-in degree program: every valid plan the generation makes
// is admitted by it (so no constraint of it excludes one).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "planner/problems.h"
#include "programs/preset_run.h"
#include "search/levelwalk.h"
#include "search/search_diff.h"
#include "search/structure.h"

namespace vt {
namespace {

using Plan = std::vector<Courses>;

// Valid complete plans of the forest, term by term, found depth first along the flags: at most
// `perTop` below each of its alternatives, `most` in all.
std::vector<Plan> validPlans(const Plants& forest, std::size_t perTop, std::size_t most) {
    std::vector<Plan> out;
    Plan path;
    std::size_t here = 0;
    std::function<void(const Plants&)> walk = [&](const Plants& level) {
        for (const Plant& p : level) {
            if (here >= perTop || out.size() >= most) return;
            if (isEndPlant(p)) {
                if (eflag(p)) {
                    out.push_back(path);
                    ++here;
                }
                continue;
            }
            if (!isPlant(p) || !pflag(p)) continue;
            path.push_back(pcourses(p));
            walk(pkids(p));
            path.pop_back();
        }
    };
    for (const Plant& top : forest) {
        if (out.size() >= most) break;
        here = 0;
        walk(Plants::cons(top, Plants()));
    }
    return out;
}

const char* const kScript =
    "#schema tightBC12 #extends mathsB #totalfrom nonBCompSc #atmost 12 #totalfrom partB #atleast 6\n"
    "#schema tightFull #extends mathsBC #totalfrom partC #atleast 18\n"
    "#schema level3 #extends mathsBC #totalfrom \"level 3+\" #atleast 23\n"
    "#schema level3CS #extends CS #totalfrom \"level 3+\" #atleast 22\n"
    "#schema calv16 #extends mathsBC #totalfrom CALV #atleast 16 #totalfrom \"level 1\" #atmost 9\n"
    "#schema level1 #extends mathsB #totalfrom \"level 1\" #atmost 11\n"
    "#schema prescribed #extends mathsB\n#courses MAQV1130 CSYV1110\n#courses NULL2 <CALV>\n#courses\n#courses LOGQ1110\n"
    "#schema blocks #extends mathsBC #priors CSYV1110 MAQV1170 #block partD 4 BIOQ1120\n"
    "#schema wanted #extends CS #somewhere LOGQ3110 DSCR3140 #nowhere BIOQ1120 <PHLQ>\n"
    "#schema prio #extends mathsB #totalfrom partC #atleast 8 #priority partC <LOGQ> #musthave\n";

// A configuration, and whether its plans are found with the problem's help: without it, the
// search for the plans of those with rare plans takes minutes (they are valid plans all the same:
// validation judges each complete plan itself).
// A maximum duration (as -d sets it; 0: the configuration's own) far beyond the terms a plan uses
// leaves the plans as they are, and the problem stops where they end.
struct Config {
    const char* name;
    bool rare;
    std::int64_t duration = 0;
};
void PrintTo(const Config& c, std::ostream* os) { *os << c.name; }
class Admitted : public ::testing::TestWithParam<Config> {};

TEST_P(Admitted, EveryValidPlanTheGenerationMakes) {
    PlanRunInputs in = presets::prepare(GetParam().name, When{"s1", 2024}, kScript, std::nullopt, true);
    if (GetParam().duration) in.baseHP.duration = GetParam().duration;
    ASSERT_EQ(configProblems(PlanRun(in)), "");
    const Plants forest = testing::validatedForestWith(in, true, GetParam().rare);
    const std::vector<Plan> plans = validPlans(forest, 3, 60);
    ASSERT_FALSE(plans.empty());
    PlanRun run(in);
    Structure structure(run);
    ASSERT_TRUE(structure.usable()) << structure.facts().why;
    for (const Plan& plan : plans) {
        std::string shown;
        for (const Courses& term : plan) shown += "[" + testing::courseNames(term) + "] ";
        EXPECT_EQ(structure.admits(plan), std::optional<bool>(true)) << shown;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Edition, Admitted,
    ::testing::Values(Config{"mathsB", false}, Config{"mathsBonly", false}, Config{"mathsBC", false}, Config{"CS", false},
                      Config{"tightBC12", false}, Config{"tightFull", false}, Config{"level3", true},
                      Config{"level3CS", true}, Config{"calv16", true}, Config{"level1", true},
                      Config{"prescribed", false}, Config{"blocks", false}, Config{"wanted", false},
                      Config{"prio", false}, Config{"mathsB", false, 25}, Config{"tightFull", false, 30},
                      Config{"level3", true, 100}, Config{"prescribed", false, 40}),
    [](const ::testing::TestParamInfo<Config>& i) {
        const std::int64_t d = i.param.duration;
        return std::string(i.param.name) + (d ? "_d" + std::to_string(d) : "");
    });

}  // namespace
}  // namespace vt
