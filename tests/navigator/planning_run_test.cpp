// The navigator as the planning run's hand-over: a real run over the small test catalogue.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "navigator/dplants.h"
#include "navigator/listing.h"
#include "planner/run.h"
#include "planner/run_fixture.h"
#include "search/levelwalk.h"

namespace vt::runtest {
namespace {

// Runs smplansH on the test catalogue with makeDplants as its navigator, so that the key script
// drives the walk from the first term to the bottom, and checks the outcome, the report file state
// and landmarks in the screen text.
TEST(NavigatorHandOver, WalksDownToTheFirstValidPlanAndQuits) {
    Catalogue cat;
    std::ostringstream out, err;
    // There are more 2 keys than levels to go down, so one of them meets the message about the
    // bottom before q ends the walk.
    ScriptedInput in(std::string(8, '2') + "q");
    RunConsole con{out, err, in, makeDplants(out, in), dplanc, tabledSearch()};
    auto [outcome, pf] = smplansH(cat.hp, {}, cat.symtab, {}, {}, {}, "the schema text", PrintFile::unopened("plans"),
                                  When{"s1", 2021}, {}, {}, con);
    EXPECT_EQ(outcome, DPX::Dquit);
    EXPECT_EQ(pf, PrintFile::unopened("plans"));
    const std::string text = out.str();
    EXPECT_NE(text.find("Starting ...\n\n2021/s1: "), std::string::npos) << text;
    EXPECT_NE(text.find("\nComplete: #8 total (incl. any prior study)\nfrom course/unit sets:\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("below ... NO MORE - that was the bottom"), std::string::npos) << text;
    // The ending is 18 characters long, 10 for the prompt and 8 for the quit text.
    EXPECT_EQ(text.substr(text.size() - 18), "Next? ... quit ...");
    EXPECT_EQ(err.str(), "");
}

}  // namespace
}  // namespace vt::runtest
