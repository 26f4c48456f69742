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

}  // namespace
}  // namespace vt::navtest
