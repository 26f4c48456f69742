#pragma once
// The differential check of the validity search and the counts: the forest validated with the
// run's state tables against the same forest validated with the plain search, walked in step.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/course.h"
#include "planner/plant.h"
#include "planner/run.h"
#include "planner/validate.h"
#include "search/levelwalk.h"

namespace vt::testing {

// The validated forest of a fresh run over the inputs: as the run makes it with its state tables,
// or with the plain search over the run's own final forest.
inline Plants validatedForest(const PlanRunInputs& in, bool tables) {
    auto run = std::make_shared<PlanRun>(in, tabledSearch());
    if (tables) return run->validPlants();
    const HPRef& hp = run->runParams();
    return vnodes(vplantsH(hp, in.opts, hp->threshold, 0, std::make_shared<const Courses>(run->rulePriors()),
                           in.symtab, run->phase2Plants()));
}

// The same with the state tables but with only some of the run's own dead-end rules: its credit
// bounds, its structure problem.
inline Plants validatedForestWith(const PlanRunInputs& in, bool bounds, bool structure) {
    auto run = std::make_shared<PlanRun>(in, tabledSearch(StateTables::kDefaultByteLimit, bounds, structure));
    return run->validPlants();
}

// The same without either.
inline Plants validatedForestWithoutBounds(const PlanRunInputs& in) { return validatedForestWith(in, false, false); }

// How much of the trees to compare: the first `width` alternatives of each level down to
// `depth` levels, the flag of each; the counts below each compared node from level `countFrom`
// on (level 1 is the forest's own alternatives). Below the first `descend` alternatives of a
// level only.
struct DiffSample {
    int width = 1 << 30;
    int depth = 1 << 30;
    int countFrom = 1;
    int descend = 1 << 30;
};

// The samples of a preset's trees: along the first plan (the first alternatives of every level,
// the counts from term 5 on) and near the top (two branches of each of the first four terms).
inline std::vector<DiffSample> presetSamples() {
    DiffSample deep;
    deep.width = 12;
    deep.descend = 1;
    deep.countFrom = 5;
    DiffSample wide;
    wide.width = 8;
    wide.descend = 2;
    wide.depth = 4;
    wide.countFrom = 99;
    return {deep, wide};
}

inline std::string courseNames(const Courses& cs) {
    std::string out;
    for (const Course& c : cs) out += (out.empty() ? "" : " ") + nameof(c);
    return out;
}

// The level below the first alternatives of `levels` levels, taken without asking any flag (so
// the plain search is asked only about what lies below it).
inline Plants firstAlternativesDown(Plants level, int levels) {
    for (int d = 0; d < levels; ++d) {
        Plants s = level;
        while (!s.isEmpty() && !isPlant(s.head())) s = s.tail();
        if (s.isEmpty()) return Plants();
        level = pkids(s.head());
    }
    return level;
}

// Walks both levels in step; every difference is a test failure naming the path.
inline void expectSameAnswers(const Plants& tabled, const Plants& plain, const DiffSample& s, int level = 1,
                              const std::string& path = "") {
    Plants a = tabled, b = plain;
    for (int i = 0; i < s.width; ++i) {
        const bool endA = a.isEmpty(), endB = b.isEmpty();
        ASSERT_EQ(endA, endB) << "at " << path << " alternative " << i;
        if (endA) return;
        const Plant& x = a.head();
        const Plant& y = b.head();
        const std::string here = path + "/" + std::to_string(i);
        ASSERT_EQ(x.kind(), y.kind()) << "at " << here;
        if (isEndPlant(x)) {
            EXPECT_EQ(eflag(x), eflag(y)) << "at " << here;
        } else if (isPlant(x)) {
            ASSERT_EQ(courseNames(pcourses(x)), courseNames(pcourses(y))) << "at " << here;
            ASSERT_EQ(pflag(x), pflag(y)) << "flag at " << here << " [" << courseNames(pcourses(x)) << "]";
            EXPECT_EQ(pmsg(x), pmsg(y)) << "at " << here;
            if (level >= s.countFrom) {
                EXPECT_EQ(numplant(true, 0, x), numplant(true, 0, y)) << "valid nodes at " << here;
                EXPECT_EQ(numplant(false, 0, x), numplant(false, 0, y)) << "nodes at " << here;
                EXPECT_EQ(numvalidplans(pkids(x)), numvalidplans(pkids(y))) << "valid plans at " << here;
            }
            if (level < s.depth && i < s.descend) {
                expectSameAnswers(pkids(x), pkids(y), s, level + 1, here);
                if (::testing::Test::HasFatalFailure()) return;
            }
        }
        a = a.tail();
        b = b.tail();
    }
}

}  // namespace vt::testing
