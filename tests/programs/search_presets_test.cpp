// The validity search and the counts with the run's state tables give the plain search's answers
// on sampled nodes of every preset configuration: the flags of the first alternatives at every
// depth along the first plan, and the counts below its deeper nodes.
#include <gtest/gtest.h>

#include <string>

#include "planner/search_diff.h"
#include "programs/preset_run.h"

namespace vt {
namespace {

class SearchPresets : public ::testing::TestWithParam<std::string> {};

TEST_P(SearchPresets, TablesAnswerAsThePlainSearch) {
    PlanRunInputs in = presets::prepare(GetParam(), When{"s1", 2024});
    // Along the first plan: the first alternatives of every level, the counts from term 5 on.
    testing::DiffSample deep;
    deep.width = 12;
    deep.descend = 1;
    deep.countFrom = 5;
    // Near the top: two branches of each of the first four terms.
    testing::DiffSample wide;
    wide.width = 8;
    wide.descend = 2;
    wide.depth = 4;
    wide.countFrom = 99;
    for (const testing::DiffSample& s : {deep, wide}) {
        testing::expectSameAnswers(testing::validatedForest(in, true), testing::validatedForest(in, false), s);
        if (HasFatalFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Edition, SearchPresets, ::testing::Values("mathsB", "mathsBonly", "mathsBC", "CS"));

}  // namespace
}  // namespace vt
