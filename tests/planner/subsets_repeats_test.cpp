// Candidate lists that hold two values with one key: the second phase takes a must-do course off
// its list once, so the second value of that key is no longer a must-do course.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture.h"
#include "planner/subsets.h"

namespace vt {
namespace {
using namespace vt::testing;

TEST(SubsetsRepeatedKeys, OnlyTheFirstValueOfAMustDoKeyIsAMustDoCourse) {
    Course a = course("A"), again = course("A"), b = course("B");
    // "must" holds the credit of A in advance and no more; the allowance is spent.
    SetLimits limits{limit("must", {"A"}, 2, 2)};
    auto run = [&](Courses cands, std::int64_t load) {
        return showChoices(csub12Checked({}, {}, {}, limits, {2}, {a}, load, acceptAll(), cands, 0));
    };
    EXPECT_EQ(run({a, again}, 4), std::vector<std::string>{});  // the second A counts outside the list
    EXPECT_EQ(run({a, again}, 2), (std::vector<std::string>{"A", "A"}));
    EXPECT_EQ(run({again, b, a}, 2), (std::vector<std::string>{"A", "A"}));
}

}  // namespace
}  // namespace vt
