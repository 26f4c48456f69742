// The shortfalls both phases read at every term answer as tdiffsets over the limits paired with
// their running totals, the failure of an empty pairing included.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/helpers.h"
#include "core/failure.h"
#include "planner/phases.h"

namespace vt {
namespace {

TEST(PhaseShortfalls, AsTdiffsetsOverTheLimitsAndTheirTotals) {
    const SetLimits lims = {SetLimit{"S", {}, 12, kNoUpperLimit}, SetLimit{"T", {}, 6, 10},
                            SetLimit{"S", {}, 30, kNoUpperLimit}};
    struct Case {
        const char* what;
        std::vector<std::string> names;
        Sofars sofars;
    };
    const std::vector<Case> cases = {
        {"no names", {}, {0, 0, 0}},
        {"short and met", {"S", "T"}, {8, 7, 0}},
        {"unknown and repeated names", {"U", "S", "T", "S"}, {2, 1, 0}},
        {"the first of two limits of a name", {"S"}, {20, 0, 0}},
        {"totals shorter than the limits", {"S", "T"}, {3}},
        {"no totals, no names", {}, {}},
    };
    for (const Case& c : cases) {
        std::vector<LimitSofar> pairs;
        for (std::size_t i = 0; i < std::min(lims.size(), c.sofars.size()); ++i) pairs.emplace_back(lims[i], c.sofars[i]);
        EXPECT_EQ(phase::shortfalls(c.names, lims, c.sofars), tdiffsets(c.names, pairs).toVector()) << c.what;
    }
    try {
        phase::shortfalls({"S"}, lims, {});
        ADD_FAILURE() << "no failure";
    } catch (const Fatal& f) {
        EXPECT_EQ(std::string(f.what()), "(setlims hp,xsofars) exhausted in tdiffsets");
    }
}

}  // namespace
}  // namespace vt
