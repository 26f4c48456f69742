// CTRL-C at the walk's guarded points: the message, where the walk goes on, and that nothing the
// user did not remove is lost.
#include <gtest/gtest.h>

#include <string>

#include "core/failure.h"
#include "navigator/nav_fixture.h"

namespace vt::navtest {
namespace {

std::string finalTop(const std::string& x) {
    return "\nmessage: \n\n2020/s1: [" + x + "] = #2\ncomplete!\nEnd: 10 [(\"core\",2,[\"" + x + "\"])]\n\n";
}

TEST(MoveRightInterrupted, ShowsTheSameNodeAndTheNextMoveContinues) {
    Harness h;
    auto runs = std::make_shared<int>(0);
    Plants forest = Plants::cons(fin({"C"}), interruptedOnce(row({fin({"D"})}), runs));
    DpxResult r = h.level(forest, false, "66q");
    EXPECT_EQ(h.text(), finalTop("C") + "Next? ... after ... aborting search for any more to right" + finalTop("C") +
                            "Next? ... after ... " + finalTop("D") + "Next? ... quit ...");
    EXPECT_EQ(*runs, 2) << "the interrupted production was asked for again, not restarted elsewhere";
    EXPECT_EQ(rowNames(r.siblings), (std::vector<std::string>{"C", "D"}));
}

TEST(MoveRightInterrupted, TermNodeSaysSuspending) {
    Harness h;
    Plants forest = Plants::cons(mid({"A"}, row({fin({"C"})})), interruptedOnce(row({mid({"B"}, row({fin({"D"})}))})));
    h.level(forest, false, "6q");
    EXPECT_NE(h.text().find("Next? ... after ... suspending search for any more to right\n\n2020/s1: [A] = #2\n"),
              std::string::npos)
        << h.text();
}

TEST(MoveRightInterrupted, AtAPromptLaterGoesBackToTheNodeOfTheLatestMoveWithItsState) {
    TmpDir dir;
    Harness h;
    Plants forest = row({fin({"C"}), fin({"D"}), fin({"E"})});
    // Right to D, right to E, print there (opens the file), CTRL-C: back at D with the state of
    // the moment 6 was pressed there; a second CTRL-C: back at C.
    DpxResult r = h.level(forest, false, "66f\n\x03\x03q", PrintFile::unopened(dir.at("plans")));
    std::string t = h.text();
    std::size_t first = t.find("... aborting search for any more to right" + finalTop("D"));
    std::size_t second = t.find("... aborting search for any more to right" + finalTop("C"));
    EXPECT_NE(first, std::string::npos) << t;
    EXPECT_NE(second, std::string::npos) << t;
    EXPECT_LT(first, second);
    EXPECT_FALSE(r.pfile.isOpen()) << "the print's state was rolled back";
    EXPECT_EQ(rowNames(r.siblings), (std::vector<std::string>{"C", "D", "E"}));
    EXPECT_NE(dir.read("plans.txt").find("-----\nPlan:\n-----\n2020/s1: [E] = #2\n"), std::string::npos)
        << "the text written before the roll-back stays written";
    EXPECT_FALSE(dir.isOpen("plans.txt")) << "and the file the walk no longer refers to is closed";
}

TEST(ExpungeInterrupted, WithoutLeftSiblingsTheLevelKeepsTheRightOnes) {
    Harness h;
    Plants forest = Plants::cons(fin({"C"}), interruptedOnce(row({fin({"D"}), fin({"E"})})));
    DpxResult r = h.level(forest, false, "xy");
    EXPECT_EQ(h.text(), finalTop("C") +
                            "Next? ... expunging - are you sure? (y for yes, anything else for no): ... expunging ..."
                            " expunged! (leftwards - aborted search for next to the right)");
    EXPECT_EQ(r.outcome, DPX::Dok);
    EXPECT_EQ(rowNames(r.siblings), (std::vector<std::string>{"D", "E"})) << "only C was expunged";
}

TEST(ExpungeInterrupted, NoCascadeIntoNoPlansFound) {
    Harness h;
    Plants forest = Plants::cons(fin({"C"}), interruptedOnce(row({fin({"D"})})));
    auto [outcome, pf] = h.walk(forest, false, "xy");
    EXPECT_EQ(outcome, DPX::Dok);
    EXPECT_EQ(h.text().find("No complete study plans found"), std::string::npos) << h.text();
}

TEST(ExpungeInterrupted, WithALeftSiblingTheWalkGoesOnThereAndLosesNothing) {
    Harness h;
    Plants forest = Plants::cons(fin({"B"}), Plants::cons(fin({"C"}), interruptedOnce(row({fin({"D"})}))));
    DpxResult r = h.level(forest, false, "6xy6q");
    EXPECT_NE(h.text().find(" expunged! (leftwards - aborted search for next to the right)" + finalTop("B") +
                            "Next? ... after ... " + finalTop("D")),
              std::string::npos)
        << h.text();
    EXPECT_EQ(rowNames(r.siblings), (std::vector<std::string>{"B", "D"}));
}

TEST(PassOverInterrupted, WithoutLeftSiblingsTheLevelKeepsTheRightOnes) {
    Harness h;
    Plants forest = Plants::cons(fin({"C"}, false), interruptedOnce(row({fin({"D"}), fin({"E"}, false)})));
    DpxResult r = h.level(forest, true, "");
    EXPECT_EQ(h.text(), "") << "a pass over writes nothing";
    EXPECT_EQ(r.outcome, DPX::Dok);
    EXPECT_EQ(rowNames(r.siblings), (std::vector<std::string>{"D", "E"}));
}

TEST(PassOverInterrupted, WithALeftSiblingTheWalkGoesOnThere) {
    Harness h;
    Plants forest =
        Plants::cons(fin({"B"}), Plants::cons(fin({"C"}, false), interruptedOnce(row({fin({"D"}), fin({"E"})}))));
    DpxResult r = h.level(forest, true, "6666q");
    EXPECT_EQ(rowNames(r.siblings), (std::vector<std::string>{"B", "D", "E"}));
}

TEST(PassOverInterrupted, TermNodesInValidPlanMode) {
    Harness h;
    Plants forest = Plants::cons(mid({"C"}, row({fin({"D"})}), false), interruptedOnce(row({mid({"E"}, row({fin({"F"})}))})));
    DpxResult r = h.level(forest, true, "");
    EXPECT_EQ(h.text(), "");
    EXPECT_EQ(rowNames(r.siblings), (std::vector<std::string>{"E"}));
}

TEST(ValidatingDisplayInterrupted, ShowsTheNodeSuspendedInItsPlace) {
    Harness h;
    Plant a = mkPlant(flagInterruptedOnce(true), Lazy<std::string>(std::string()), coursesOf({"A"}), row({fin({"C"})}));
    try {
        h.walk(row({a}), true, "q");
    } catch (const std::exception&) {
        // What the suspended node does next is not this test's concern.
    }
    EXPECT_EQ(h.text().rfind(" search for valid study plan suspended ...", 0), 0u) << h.text();
}

TEST(StartInterrupted, AnInterruptNothingInsideTakesRestartsAtTheFirstPlan) {
    Harness h;
    auto [outcome, pf] = h.walk(row({fin({"C"}), fin({"D"})}), false, "\x03q");
    EXPECT_EQ(h.text(), finalTop("C") + "Next?  search for initial valid study plan suspended ...\n\n2020/s1: [C] = #2\n"
                                        "SUSPENDED\nNext? ... quit ...")
        << h.text();
    EXPECT_EQ(outcome, DPX::Dquit);
}

// A validated node whose flag the search answers reads its message off its kids. When CTRL-C
// interrupts its validity test, showing it suspended (its display, 5, the dump, the count, the
// debug line of a print) must not make the kids the test had not needed: that would start the
// interrupted work again. However the walk came to it; r then takes the work up.
TEST(SuspendedDisplay, ShowingTheInterruptedNodeMakesNoneOfTheLevelBelowIt) {
    struct Case {
        const char* name;
        std::vector<std::string> before;  // the courses of the row's nodes before the tested one
        std::string keys;                 // to the tested node
        std::string interruptedBy;        // how the walk says it was interrupted
    };
    const std::vector<Case> cases = {
        {"the first plan", {}, "", "search for valid study plan suspended ..."},
        {"move right", {"C"}, "6", "search for valid study plan suspended ..."},
        {"search right", {"C"}, "/E\n", "found ...! but test for valid study plan suspended ..."},
        {"surge right", {"C", "D"}, "9", "found ...! but test for valid study plan suspended ..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TmpDir dir;
        Harness h;
        h.opts = OptionSet{Options::Debug};
        auto made = std::make_shared<int>(0);
        Plants below = row({fin({"F"})});
        Plants kids(Plants::Gen([made, below] {
            ++*made;
            return Plants::Step::redirect(below);
        }));
        // The validity test, interrupted the first time; what was made of the kids by then.
        auto madeAtInterrupt = std::make_shared<int>(-1);
        Lazy<bool> flag([made, madeAtInterrupt] {
            if (*madeAtInterrupt < 0) {
                *madeAtInterrupt = *made;
                raiseInterrupt();
                pollInterrupt();
            }
            return true;
        });
        Plant tested = mkPlant(flag, Lazy<std::string>(std::string("mine")), coursesOf({"E"}), kids, nullptr, nullptr,
                               /*msgOfKids=*/true);
        std::vector<Plant> nodes;
        if (!c.before.empty()) nodes.push_back(mid(c.before, row({fin({"G"})})));
        nodes.push_back(tested);
        h.walk(row(nodes), true, c.keys + "5pc2f" + dir.at("r.txt") + "\nq", PrintFile::unopened(dir.at("plans")));
        const std::string text = h.text();
        EXPECT_NE(text.find(c.interruptedBy), std::string::npos) << text;
        EXPECT_NE(text.find("2020/s1: [E] = #2\nSUSPENDED\nNext? ... redisplaying ..."), std::string::npos) << text;
        EXPECT_EQ(*made, *madeAtInterrupt) << "showing the suspended node made the level below it";
        if (*madeAtInterrupt == 0) {
            // Its own message where its kids are not known, as the debug line of the print too.
            EXPECT_NE(text.find("\nmessage: mine\n\n2020/s1: [E] = #2\nSUSPENDED"), std::string::npos) << text;
            EXPECT_NE(dir.read("r.txt").find("mine\n-----\nPlan:"), std::string::npos) << dir.read("r.txt");
        }
    }
}

// Where the kids are known, the suspended node shows the message they give, as before.
TEST(SuspendedDisplay, KidsKnownEmptyGiveTheirMessage) {
    Harness h;
    Plants none;
    ASSERT_TRUE(none.isEmpty());
    Plant tested = mkPlant(flagInterruptedOnce(true), Lazy<std::string>(std::string("mine")), coursesOf({"E"}), none,
                           nullptr, nullptr, /*msgOfKids=*/true);
    h.walk(row({tested}), true, "q");
    EXPECT_NE(h.text().find("\nmessage: " + std::string(kNoValidKids) + "\n\n2020/s1: [E] = #2\nSUSPENDED"),
              std::string::npos)
        << h.text();
}

}  // namespace
}  // namespace vt::navtest
