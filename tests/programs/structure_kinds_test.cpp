// Configurations of the built-in degree program whose answers would cost the search long walks,
// given by its rules (the credit bounds and the structure problem) without a search below:
//   - impossible only through the plan's structure (where the courses still open can go, term by
//     term): the structure problem proves at the run's root that no plan exists, which the bounds
//     alone do not, asked once the first search has walked a level in full and found it empty;
//     where the first terms are made quickly, the level below each of them is proved dead at
//     once in the validated forest, by the structure problem among others;
//   - impossible with a first term that keeps no alternative at all (generating finds that out only
//     after seconds): either rule set alone proves it at the root;
//   - plans rare, or a first plan at once among many first-term alternatives without one: the first
//     plan is found, the alternatives without a plan are ruled out at the level below them, and
//     the answers are those of the searches without the rules where those are quick.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "planner/problems.h"
#include "programs/below_first_plan.h"
#include "programs/preset_run.h"
#include "search/levelwalk.h"
#include "search/search_diff.h"
#include "search/structure.h"

namespace vt {
namespace {

const char* const kScript =
    // impossible only through the plan's structure
    "#schema level3p24 #extends mathsB #totalfrom \"level 3+\" #atleast 24\n"
    "#schema logq13 #extends mathsBC #totalfrom LOGQ #atleast 13\n"
    "#schema partC17 #extends mathsB #totalfrom partC #atleast 17\n"
    "#schema level1max9 #extends mathsB #totalfrom \"level 1\" #atmost 9\n"
    "#schema noPartD #extends mathsB #totalfrom partD #atmost 0\n"
    // impossible, with no first-term alternative at all
    "#schema level1cdat #extends mathsBonly #totalfrom \"level 1\" #atmost 9 #totalfrom CDAT #atleast 5\n"
    // plans exist but are rare (on CS, which adds nothing to mathsBC, the first limit makes the same run)
    "#schema level3p23 #extends mathsBC #totalfrom \"level 3+\" #atleast 23\n"
    "#schema level3p21bc6 #extends mathsB #totalfrom \"level 3+\" #atleast 21 #totalfrom nonBCompSc #atmost 6\n"
    // a first plan at once, and many first-term alternatives without one
    "#schema calv16 #extends mathsBC #totalfrom CALV #atleast 16 #totalfrom \"level 1\" #atmost 9\n";

PlanRunInputs inputsOf(const char* name) {
    return presets::prepare(name, When{"s1", 2024}, kScript, std::nullopt, true);
}

constexpr std::size_t kLimit = StateTables::kDefaultByteLimit;

// What the flags of the first-term alternatives cost the search. An alternative's flag asks the
// level below it first: a level the rules prove dead is answered by that one proof, kept as the
// level's one table entry, with nothing below it made. A level they cannot prove is walked, and
// every level met below it adds a proof or an entry of its own; so an alternative without a plan
// whose flag took other than one proof and one new entry is counted as searched below (as one
// answered from the table would be, which none of these configurations meet).
struct TopWalk {
    std::size_t alternatives = 0;
    std::size_t withoutPlan = 0;
    std::vector<std::string> searchedBelow;  // the alternatives without a plan searched below
    std::string first;                       // the first alternative
    std::size_t structured = 0;              // levels the structure problem proved, in all
    std::size_t bounded = 0;                 // levels the credit bounds proved, in all
    std::size_t listed = 0;                  // levels the placement and set-minimum rules proved, in all
};

TopWalk walkTop(const Plants& forest) {
    TopWalk w;
    const StateTables* tables = nullptr;
    for (const Plant& p : forest) {
        if (!isPlant(p)) continue;
        if (++w.alternatives == 1) w.first = testing::courseNames(pcourses(p));
        // (One search per run: every alternative's answers share its tables.)
        tables = tablesOf(p);
        if (!tables) {
            ADD_FAILURE() << "an alternative validated without the state tables";
            return w;
        }
        const DeadEnds& d = tables->deadEnds();
        const std::size_t proofs = d.bounded() + d.structured() + d.minima() + d.placements();
        const std::size_t entries = tables->entries();
        if (pflag(p)) continue;
        ++w.withoutPlan;
        if (d.bounded() + d.structured() + d.minima() + d.placements() != proofs + 1 || tables->entries() != entries + 1)
            w.searchedBelow.push_back(testing::courseNames(pcourses(p)));
    }
    if (tables) {
        w.structured = tables->deadEnds().structured();
        w.bounded = tables->deadEnds().bounded();
        w.listed = tables->deadEnds().minima() + tables->deadEnds().placements();
    }
    return w;
}

std::string joined(const std::vector<std::string>& xs) {
    std::string out;
    for (const std::string& x : xs) out += "[" + x + "] ";
    return out;
}

// ---- no plan -------------------------------------------------------------------------------------

struct Impossible {
    const char* name;
    // Whether the credit bounds alone prove it as well.
    bool boundsAlone;
    // Whether to walk the first-term alternatives: where the structure problem proves the levels
    // below them and they are made quickly (where the generation keeps none, finding that out
    // takes it seconds; the other first terms, which the credit bounds mostly rule out, take long
    // to make under the sanitizers).
    bool walked;
};
void PrintTo(const Impossible& c, std::ostream* os) { *os << c.name; }

class ProvedEmpty : public ::testing::TestWithParam<Impossible> {};

// Whether the navigator's first search along the forest finds no plan, and the run's search then
// knows that the run holds none (the structure problem asked at the root once the search has
// walked a level in full and found it empty, the rest of the top level left unmade).
bool firstSearchFindsNoneAndKnows(const PlanRunInputs& in, std::size_t limit, bool bounds, bool structure) {
    PlanRun run(in, tabledSearch(limit, bounds, structure));
    const Plants forest = run.validPlants();
    return presets::firstFlagged(forest) == nullptr && run.search()->knowsNoPlan();
}

TEST_P(ProvedEmpty, TheRulesAnswerBeforeAnySearchOrAtItsFirstEmptyLevel) {
    const PlanRunInputs in = inputsOf(GetParam().name);
    ASSERT_EQ(configProblems(PlanRun(in)), "");
    // Before any search, only the credit bounds answer: the structure problem waits until the
    // search needs it.
    EXPECT_EQ(PlanRun(in, tabledSearch()).provedNoValidPlan(), GetParam().boundsAlone);
    EXPECT_EQ(PlanRun(in, tabledSearch(kLimit, true, false)).provedNoValidPlan(), GetParam().boundsAlone)
        << "the credit bounds alone";
    EXPECT_FALSE(PlanRun(in, tabledSearch(kLimit, false, true)).provedNoValidPlan());
    EXPECT_FALSE(PlanRun(in, tabledSearch(kLimit, false, false)).provedNoValidPlan());
    // Where the first terms are made quickly, the structure problem alone proves the run empty
    // once asked.
    if (GetParam().walked) {
        EXPECT_TRUE(firstSearchFindsNoneAndKnows(in, kLimit, false, true)) << "the structure problem alone";
    }

    // The program's path: the report, then the navigator handed no plan: none at all where the
    // bounds prove it, else alternatives that end once the search knows.
    const presets::Handed handed = presets::run(in);
    ASSERT_TRUE(handed.presented);
    EXPECT_EQ(presets::firstFlagged(handed.forest), nullptr);
    if (GetParam().boundsAlone) {
        EXPECT_TRUE(handed.forest.isEmpty());
    }
    EXPECT_NE(handed.output.find("Starting ..."), std::string::npos);
    if (!GetParam().walked) return;

    // The validated forest: no top-level flag set, and the level below every alternative proved
    // dead at once, the structure problem among the proofs; all but the first, below which the
    // search walks until it meets a level without a plan, as the structure problem is asked (at the
    // root first) only once the search has walked one in full.
    const TopWalk w = walkTop(testing::validatedForest(in, true));
    ASSERT_GT(w.alternatives, 1u);
    EXPECT_EQ(w.withoutPlan, w.alternatives);
    EXPECT_LE(w.searchedBelow.size(), 1u) << joined(w.searchedBelow);
    if (!w.searchedBelow.empty()) {
        EXPECT_EQ(w.searchedBelow.front(), w.first);
    }
    EXPECT_GE(w.bounded + w.structured + w.listed, w.alternatives - 1);
    EXPECT_GT(w.structured, 0u);
}

INSTANTIATE_TEST_SUITE_P(Edition, ProvedEmpty,
                         ::testing::Values(Impossible{"level3p24", false, false}, Impossible{"logq13", false, true},
                                           Impossible{"partC17", false, false}, Impossible{"level1max9", false, false},
                                           Impossible{"noPartD", false, true}, Impossible{"level1cdat", true, false}),
                         [](const ::testing::TestParamInfo<Impossible>& i) { return std::string(i.param.name); });

// Any maximum duration (as -d sets it): a plan of this degree uses at most eight terms whatever
// the duration allows, so the problem stops there and answers as at the configuration's own.
TEST(ProvedEmptyAtAnyDuration, TheFirstSearchEndsKnowingThereIsNoPlan) {
    for (const std::int64_t duration : {25, 30, 100}) {
        SCOPED_TRACE("duration " + std::to_string(duration));
        PlanRunInputs in = inputsOf("level3p24");
        in.baseHP.duration = duration;
        ASSERT_EQ(configProblems(PlanRun(in)), "");
        EXPECT_TRUE(firstSearchFindsNoneAndKnows(in, kLimit, true, true));
        PlanRun run(in);
        Structure structure(run);
        ASSERT_TRUE(structure.usable()) << structure.facts().why;
        EXPECT_EQ(structure.facts().terms.size(), 8u);
    }
}

// ---- rare plans ----------------------------------------------------------------------------------

struct Rare {
    const char* name;
    // Whether the structure problem proves levels of the first-term alternatives' flags (else the
    // credit bounds prove them all).
    bool structure;
    // How many first-term alternatives without a plan the rules may leave to a search below them.
    std::size_t mostSearchedBelow;
    // The positions of the first-term alternatives whose flags to compare with the search without
    // the rules, in order (none: that search takes minutes for some of them).
    std::vector<int> comparedTop;
};
void PrintTo(const Rare& c, std::ostream* os) { *os << c.name; }

class RarePlans : public ::testing::TestWithParam<Rare> {};

TEST_P(RarePlans, TheFirstPlanComesAndTheAlternativesWithoutOneAreRuledOutAtOnce) {
    const Rare& c = GetParam();
    const PlanRunInputs in = inputsOf(c.name);
    ASSERT_EQ(configProblems(PlanRun(in)), "");
    EXPECT_FALSE(PlanRun(in, tabledSearch()).provedNoValidPlan());

    // The program's path: the navigator is handed a forest whose first plan is complete and valid.
    const presets::Handed handed = presets::run(in);
    ASSERT_TRUE(handed.presented);
    ASSERT_NE(presets::firstFlagged(handed.forest), nullptr);
    const presets::FirstPlan first = presets::firstPlan(handed.forest);
    EXPECT_TRUE(first.complete && first.flagged) << "the walk along the flags ended at level " << first.depth;

    // Across the whole top level: plans below some alternatives, none below many, and those
    // ruled out by one proof at the level below them (see TopWalk), but for at most the few the
    // case allows.
    const Plants forest = testing::validatedForest(in, true);
    const TopWalk w = walkTop(forest);
    EXPECT_GT(w.withoutPlan, 0u);
    EXPECT_LT(w.withoutPlan, w.alternatives);
    EXPECT_LE(w.searchedBelow.size(), c.mostSearchedBelow) << joined(w.searchedBelow);
    if (c.structure) {
        EXPECT_GT(w.structured, 0u);
    }

    // Below the first plan's node of term 4: every alternative's flag and counts, along the first.
    testing::expectSameBelowFirstPlan(forest, in, true);
    if (HasFatalFailure() || c.comparedTop.empty()) return;

    // First-term alternatives' flags themselves: a wrong proof below a flagged one, or a wrong
    // "no plan" of the structure problem at the level below an unflagged one, shows here.
    testing::DiffSample one;
    one.width = 1;
    one.depth = 1;
    one.countFrom = 99;
    Plants ruledTop = forest, plainTop = testing::validatedForestWithoutBounds(in);
    int at = 0;
    for (int position : c.comparedTop) {
        for (; at < position && !ruledTop.isEmpty() && !plainTop.isEmpty(); ++at) {
            ruledTop = ruledTop.tail();
            plainTop = plainTop.tail();
        }
        SCOPED_TRACE("first-term alternative " + std::to_string(position));
        testing::expectSameAnswers(ruledTop, plainTop, one);
        if (HasFatalFailure()) return;
    }
}

// The same at maximum durations far beyond the terms a plan uses: the first plan, and below its
// term-4 node every alternative's flag and counts as the search without the rules finds them.
TEST(RarePlansAtAnyDuration, TheFirstPlanComesAndTheAnswersBelowItAreTheSame) {
    for (const char* name : {"level3p21bc6", "calv16"})
        for (const std::int64_t duration : {30, 100}) {
            SCOPED_TRACE(std::string(name) + ", duration " + std::to_string(duration));
            PlanRunInputs in = inputsOf(name);
            in.baseHP.duration = duration;
            const presets::Handed handed = presets::run(in);
            ASSERT_TRUE(handed.presented);
            const presets::FirstPlan first = presets::firstPlan(handed.forest);
            EXPECT_TRUE(first.complete && first.flagged) << "the walk along the flags ended at level " << first.depth;
            testing::expectSameBelowFirstPlan(testing::validatedForest(in, true), in, false);
            if (HasFatalFailure()) return;
        }
}

INSTANTIATE_TEST_SUITE_P(
    Edition, RarePlans,
    ::testing::Values(Rare{"level3p23", false, 0, {}},
                      // one alternative without a plan takes minutes to search with the bounds alone
                      Rare{"level3p21bc6", true, 0, {}},
                      // four first terms without a plan (CGRF2110, DSCR2110 and MAQV2110 with one of
                      // MAQV1130, MAQV1140, MAQV3160 or SFTQ2110) are ruled out only further down;
                      // the first ten hold plans and the two at positions 18 and 19 do not (the
                      // structure problem proves the level below each of them dead); the search
                      // without the rules answers these in a tenth of a second
                      Rare{"calv16", true, 4, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 18, 19}}),
    [](const ::testing::TestParamInfo<Rare>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace vt
