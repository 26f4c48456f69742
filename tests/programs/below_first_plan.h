#pragma once
// The searches compared below the first plan's node of term 4, where the searches without the
// rules are quick even under tight limits: every alternative's flag and counts, along the first.
#include <gtest/gtest.h>

#include <vector>

#include "planner/plant.h"
#include "planner/run.h"
#include "programs/preset_run.h"
#include "search/search_diff.h"

namespace vt::testing {

// `forest` is the run's own validated forest over `in`; it is compared with the search without
// its rules and, with `plainToo`, with the plain search as well.
inline void expectSameBelowFirstPlan(const Plants& forest, const PlanRunInputs& in, bool plainToo) {
    DiffSample below;
    below.width = 6;
    below.descend = 1;
    below.countFrom = 1;
    const std::vector<int> path = presets::firstPlanPath(forest, 4);
    ASSERT_EQ(path.size(), 4u);
    const Plants ruled = presets::levelBelow(forest, path);
    expectSameAnswers(ruled, presets::levelBelow(validatedForestWithoutBounds(in), path), below);
    if (!plainToo || ::testing::Test::HasFatalFailure()) return;
    expectSameAnswers(ruled, presets::levelBelow(validatedForest(in, false), path), below);
}

}  // namespace vt::testing
