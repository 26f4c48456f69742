// The walk over term nodes and final-term nodes, key by key, compared by the exact screen text.
#include <gtest/gtest.h>

#include <string>

#include "core/failure.h"
#include "navigator/keys.h"
#include "navigator/nav_fixture.h"

namespace vt::navtest {
namespace {

// The term node A B (2020/s1) in browse mode, with an optional message.
std::string termAB(const std::string& msg = "") {
    // The message line appears only when msg is not empty, so an empty one leaves just the blank
    // lines around it.
    return "\n" + (msg.empty() ? "" : "message: " + msg + "\n") + "\n2020/s1: [A] [B] = #4\n[more below]\n\n";
}

// A final-term node X below A B in browse mode.
std::string finalBrowse(const std::string& x, bool complete = true, const std::string& msg = "") {
    // Unlike the two other texts, this one has its message line even when msg is empty. The
    // "complete!" line is the only part that depends on the flag.
    return "\nmessage: " + msg + "\n\n2020/s1: [A] [B] = #4\n2020/s2: [" + x + "] = #2\n" +
           (complete ? "complete!\n" : "") + "End: 10 [(\"core\",2,[\"" + x + "\"])]\n\n";
}

// The same in valid-plan mode.
std::string finalValid(const std::string& x, const std::string& msg = "") {
    return "\n" + (msg.empty() ? "" : "message: " + msg + "\n") + "\n2020/s1: [A] [B] = #4\n2020/s2: [" + x +
           "] = #2\n\nComplete: #10 total (incl. any prior study)\nfrom course/unit sets:\n... core: #2 [" + x +
           "]\n\n";
}

// A row of one term node whose children are the given final nodes. With no sibling on either side,
// a sideways move at the upper level always meets an edge.
Plants forestAB(std::vector<Plant> finals, bool valid = true) {
    return row({mid({"A", "B"}, row(std::move(finals)), valid)});
}

// Here r reaches the node, which has no action for it, answers "eh? ..." and prompts again with
// the short "Next? ". Y is no command key, so it is refused while the key is being read, and q is
// then taken under the same prompt.
TEST(TermNode, SimpleCommandsStayAtTheNode) {
    Harness h;
    auto [outcome, pf] = h.walk(forestAB({fin({"C"})}), false, "hsrYq");
    EXPECT_EQ(outcome, DPX::Dquit);
    EXPECT_EQ(h.text(), termAB() + kPrompt + helpText() + kPrompt + "displaying configuration ...\nCONFIG TEXT\n" +
                            kPrompt + "eh? ..." + "Next? eh? ... quit ...");
    // None of these keys opens the print file, so it must come back as closed as it went in.
    EXPECT_FALSE(pf.isOpen());
}

TEST(TermNode, MessageLineOnlyWhenThereIsAMessage) {
    Harness h;
    // The fourth argument of mid is the message that termAB expects in its message line.
    h.walk(row({mid({"A", "B"}, row({fin({"C"})}), true, "note")}), false, "k");
    EXPECT_EQ(h.text(), termAB("note") + kPrompt + "kill ...");
}

TEST(TermNode, DownThenUpShowsTheNodeAgainWithItsChildren) {
    Harness h;
    // The keys go down to C, right to D, up, down again and quit. The second descent shows C
    // although the walk left the row at D, so going up must put the children back in order with
    // the first one in front.
    auto [outcome, pf] = h.walk(forestAB({fin({"C"}), fin({"D"})}), false, "2682q");
    EXPECT_EQ(outcome, DPX::Dquit);
    EXPECT_EQ(h.text(), termAB() + kPrompt + "down ..." + finalBrowse("C") + kPrompt + "after ... " + finalBrowse("D") +
                            kPrompt + "above ..." + termAB() + kPrompt + "down ..." + finalBrowse("C") + kPrompt +
                            "quit ...");
}

// Quitting deep in the tree must give back the whole tree: each level restores the nodes it had
// moved past and hands its row to the node above.
TEST(TermNode, QuitBelowRebuildsEveryLevelOnTheWay) {
    Harness h;
    Plants forest = row({mid({"A"}, row({mid({"B"}, row({fin({"C"}), fin({"D"})}))})), mid({"E"}, row({fin({"F"})}))});
    // The walk goes from A to B to C, then right to D, and quits there. C is behind the walk and E
    // was never visited, yet both must be in the result.
    DpxResult r = h.level(forest, false, "226q");
    EXPECT_EQ(r.outcome, DPX::Dquit);
    EXPECT_EQ(rowNames(r.siblings), (std::vector<std::string>{"A", "E"}));
    const Plant& a = r.siblings.head();
    EXPECT_EQ(rowNames(pkids(a)), (std::vector<std::string>{"B"}));
    EXPECT_EQ(rowNames(pkids(pkids(a).head())), (std::vector<std::string>{"C", "D"}));
}

TEST(TermNode, EdgesOfTheRowAndTheTop) {
    Harness h;
    // With one node, 4 finds nothing to the left and only prompts again, 6 finds nothing to the
    // right and shows the node again, and 8 finds no level above.
    h.walk(row({mid({"A", "B"}, row({fin({"C"})}))}), false, "468q");
    EXPECT_EQ(h.text(), termAB() + kPrompt + "before ... NO MORE - that was the start" + "Next? ... after ... NO MORE - that was the end - redisplaying ..." +
                            termAB() + kPrompt + "above ... NO MORE - that was the top" + "Next? ... quit ...");
}

// Counting belongs to debug mode. Without it the node itself answers c with "eh? ...", while p is
// already refused as a key.
TEST(TermNode, CountInDebugModeCountsTheNodesBelow) {
    Harness h;
    h.opts = OptionSet{Options::Debug};
    h.walk(forestAB({fin({"C"})}), false, "cq");
    EXPECT_EQ(h.text(), termAB() + kPrompt + "Number of (V)Plants: ... 1\n" + kPrompt + "quit ...");
    Harness plain;
    plain.walk(forestAB({fin({"C"})}), false, "cpq");
    EXPECT_EQ(plain.text(), termAB() + kPrompt + "eh? ..." + "Next? eh? ... quit ...");
}

// Going down from a node without children must leave the walk at that node, ready for the next
// key. Debug mode adds the node's own message before the report.
TEST(TermNode, WithoutAlternativesShowsAMessageInsteadOfStopping) {
    Harness h;
    h.walk(row({mid({"A", "B"}, Plants())}), false, "2q");
    EXPECT_EQ(h.text(), termAB() + kPrompt + "down ...empty Plant list in dpx below semester: [[A],[B]]" + kPrompt +
                            "quit ...");
    Harness d;
    d.opts = OptionSet{Options::Debug};
    d.walk(row({mid({"A", "B"}, Plants(), true, "why")}), false, "2q");
    EXPECT_EQ(d.text(), termAB("why") + kPrompt + "down ...message: why\nempty Plant list in dpx below semester: [[A],[B]]" +
                            kPrompt + "quit ...");
}

TEST(TermNode, ExpungeAsksAndRemovesOnlyOnYes) {
    Harness h;
    Plants forest = row({mid({"A"}, row({fin({"C"})})), mid({"B"}, row({fin({"D"})})), mid({"E"}, row({fin({"F"})}))});
    // 6 moves to B. The first x takes 5 as its answer, not as a command, and keeps B; the second x
    // gets y, removes B and moves on to E, where q ends the walk.
    DpxResult r = h.level(forest, false, "6x5xyq");
    EXPECT_EQ(r.outcome, DPX::Dquit);
    EXPECT_EQ(rowNames(r.siblings), (std::vector<std::string>{"A", "E"}));
    EXPECT_NE(h.text().find("expunging - are you sure? (y for yes, anything else for no):... not expunging"
                            "Next? ... expunging - are you sure? (y for yes, anything else for no): ... expunging ..."
                            " expunged! ... after ...\n"),
              std::string::npos)
        << h.text();
}

TEST(TermNode, ExpungingTheLastNodesEmptiesTheLevelAndDropsThePlantAbove) {
    Harness h;
    Plants forest = row({mid({"A"}, row({mid({"B"}, row({fin({"C"})}))})), mid({"E"}, row({fin({"F"})}))});
    // 2 goes down to B, and x with y removes it. That empties B's level, so A goes too and the
    // walk continues at E, the next node of the upper row.
    DpxResult r = h.level(forest, false, "2xyq");
    EXPECT_EQ(rowNames(r.siblings), (std::vector<std::string>{"E"})) << "A lost its only alternative";
    EXPECT_NE(h.text().find(" expunged! (leftwards - none to the right)\n\n2020/s1: [E] = #2\n"), std::string::npos)
        << h.text();
}

// The refusal comes without a question, so x takes no second key and the q after it is read as a
// command.
TEST(TermNode, ExpungeRefusedInValidPlanMode) {
    Harness h;
    h.walk(forestAB({fin({"C"})}), true, "xq");
    EXPECT_EQ(h.text(), termAB() + kPrompt + "can't expunge required valid plan ... redisplaying ..." + termAB() +
                            kPrompt + "quit ...");
}

// In this mode a node whose flag is false is never shown, and the returned row no longer holds it.
TEST(TermNode, ValidPlanModePassesOverNodesWithoutValidPlans) {
    Harness h;
    Plants forest = row({mid({"A"}, row({fin({"C"})}), false), mid({"A", "B"}, row({fin({"D"})})),
                         mid({"E"}, row({fin({"F"})}), false)});
    DpxResult r = h.level(forest, true, "6q");
    EXPECT_EQ(h.text(), termAB() + kPrompt + "after ... " + termAB() + kPrompt + "quit ...")
        << "A is passed over silently; E too, back to A B, which has nothing to its right then";
    // rowNames gives one name for each node, the first course, so this "A" is the node A B. The
    // single A and E were both dropped when the walk passed over them.
    EXPECT_EQ(rowNames(r.siblings), (std::vector<std::string>{"A"}));
}

// The flag given with BAD is true and "complete!" is still missing, so in browse mode that line
// does not follow the node's flag.
TEST(FinalNode, BrowseDisplayShowsWhetherThePlanIsComplete) {
    Harness h;
    h.walk(forestAB({fin({"BAD"}, true, "m")}), false, "2q");
    EXPECT_EQ(h.text(), termAB() + kPrompt + "down ..." + finalBrowse("BAD", false, "m") + kPrompt + "quit ...");
}

TEST(FinalNode, PriorStudyCountsForTheValidityRule) {
    Harness h;
    // The rule looks only at the first course, so it can hold for this plan only if the prior
    // course P is put ahead of A, B and C. The test for an empty list must come first, or cs[0]
    // would read past the end.
    h.hp->valid = [](const Courses& cs) { return !cs.empty() && cs[0]->nameof == "P"; };
    h.priors = coursesOf({"P"});
    h.walk(forestAB({fin({"C"})}), false, "2q");
    EXPECT_EQ(h.text(), termAB() + kPrompt + "down ..." + finalBrowse("C", true) + kPrompt + "quit ...");
}

// A final node counts itself, hence 1, and has nothing below it for the second 2. In debug mode p
// is accepted as a key, but the node has no action for it and answers "eh? ...".
TEST(FinalNode, ValidPlanDisplayAndKeysWithoutACommand) {
    Harness h;
    h.opts = OptionSet{Options::Debug};
    h.walk(forestAB({fin({"C"}, true, "note")}), true, "2rc2pk");
    EXPECT_EQ(h.text(), termAB() + kPrompt + "down ..." + finalValid("C", "note") + kPrompt + "eh? ..." + kPrompt +
                            "Number of (valid) Study Plans below: ... 1\n" + kPrompt +
                            "below ... NO MORE - that was the bottom" + kPrompt + "eh? ..." + kPrompt + "kill ...");
}

TEST(FinalNode, MovesKeepTheRowInOrder) {
    Harness h;
    Plants forest = row({mid({"A", "B"}, row({fin({"C"})})), mid({"A", "B"}, row({fin({"D"})})),
                         mid({"A", "B"}, row({fin({"E"})}))});
    // Two moves right and two left end on the first node, with the others to its right again. All
    // three nodes carry the same first name, so the order itself is checked on the final nodes C,
    // D and E below.
    DpxResult r = h.level(forest, false, "6644q");
    EXPECT_EQ(r.outcome, DPX::Dquit);
    EXPECT_EQ(rowNames(r.siblings), (std::vector<std::string>{"A", "A", "A"}));
    Harness f;
    // This walk quits on D, in the middle of the row, so the result must join C from the left and
    // E from the right around it.
    DpxResult r2 = f.level(row({fin({"C"}), fin({"D"}), fin({"E"})}), false, "664q");
    EXPECT_EQ(rowNames(r2.siblings), (std::vector<std::string>{"C", "D", "E"}));
    EXPECT_NE(f.text().find("before ..."), std::string::npos);
}

TEST(FinalNode, ExpungeMessagesAndRefusal) {
    Harness h;
    // The 2 answers the question and is not a move down. A final node that is kept is shown again
    // at once, where a term node only prompts; the second x gets y and removes C, leaving D.
    DpxResult r = h.level(row({fin({"C"}), fin({"D"})}), false, "x2xyq");
    EXPECT_EQ(rowNames(r.siblings), (std::vector<std::string>{"D"}));
    EXPECT_NE(h.text().find("expunging - are you sure? (y for yes, anything else for no):... not expunging, "
                            "redisplaying ...\nmessage: "),
              std::string::npos)
        << h.text();
    Harness v;
    v.walk(row({fin({"C"})}), true, "xq");
    EXPECT_NE(v.text().find("... can't expunge a required valid plan, redisplaying ...\n"), std::string::npos);
}

TEST(FinalNode, PassOverInvalidPlansKeepsTheValidOnes) {
    Harness h;
    Plants forest = row({fin({"C"}), fin({"D"}, false), fin({"E"}, false), fin({"F"}), fin({"G"}, false)});
    // The first 6 passes over D and E and shows F. The second finds only G, which is invalid, and
    // comes back to F; the third finds nothing to the right. C stays because it was shown and left
    // behind, not passed over.
    DpxResult r = h.level(forest, true, "666q");
    EXPECT_EQ(rowNames(r.siblings), (std::vector<std::string>{"C", "F"}));
    EXPECT_EQ(r.outcome, DPX::Dquit);
}

TEST(FinalNode, AllInvalidLeavesNothingAndTheStartSaysSo) {
    Harness h;
    // No keys are supplied because none may be read: both nodes are passed over before any prompt.
    // The outcome is Dok here, but Dquit for a forest that is empty from the start.
    auto [outcome, pf] = h.walk(row({fin({"C"}, false), fin({"D"}, false)}), true, "");
    EXPECT_EQ(outcome, DPX::Dok);
    EXPECT_EQ(h.text(), " ... No complete study plans found!\n");
}

// In this mode a move that meets the left edge shows the node again instead of only prompting. The
// unused key r does so at the final node but not at the term node, and help does not in either
// mode.
TEST(WindowsMode, CommandsThatStayShowTheNodeAgain) {
    Harness h;
    h.opts = OptionSet{Options::Windows};
    h.walk(forestAB({fin({"C"})}), false, "4r2rhq");
    EXPECT_EQ(h.text(), termAB() + kPrompt + "before ... NO MORE - that was the start ... redisplaying ..." + termAB() +
                            kPrompt + "eh? ..." + kPrompt + "down ..." + finalBrowse("C") + kPrompt +
                            "eh? ... ... redisplaying ..." + finalBrowse("C") + kPrompt + helpText() + kPrompt + "quit ...");
}

TEST(Start, EmptyForestQuitsWithTheFileStateUnchanged) {
    Harness h;
    PrintFile pf = PrintFile::unopened("base");
    auto [outcome, back] = h.walk(Plants(), true, "", pf);
    EXPECT_EQ(outcome, DPX::Dquit);
    EXPECT_EQ(back, pf);
    EXPECT_EQ(h.text(), " ... No complete study plans found!\n");
}

// One ill-formed tree with the exact text that the Fatal it causes must carry.
struct FatalCase {
    const char* name;
    Plants forest;
    bool debug;
    std::string text;
};

// The first case has its fault among the children of A B, yet A B itself must not be shown before
// the failure is raised.
TEST(Start, IllFormedTreesStopTheRunBeforeAnythingIsShown) {
    Plant end = mkEndPlant(Lazy<bool>(true), 4, Lazy<SetTriples>(SetTriples{}));
    std::vector<FatalCase> cases = {
        {"EndPlantWithSiblings", row({mkPlant(Lazy<bool>(true), Lazy<std::string>(std::string()), coursesOf({"A", "B"}),
                                              row({end, fin({"C"})}))}),
         false, "terminating EndPlant found with siblings in dpx (EndPlant) below semester: [[A],[B]]"},
        {"SuspendedEndPlant", row({mkSPlant(end)}), false, "misapplied Splant"},
        {"EndPlantWithSiblingsAtTheTop", row({end, fin({"C"})}), false, "illformed Plant in dpx"},
        {"BadPlantOutsideDebugMode", row({mkBadPlant("why")}), false, "\nBadPlant why\n in dpx"},
    };
    for (const FatalCase& c : cases) {
        Harness h;
        try {
            h.walk(c.forest, false, "q");
            // Without this line a walk that returns normally would let the case pass unnoticed.
            ADD_FAILURE() << c.name << ": no failure";
        } catch (const Fatal& f) {
            EXPECT_EQ(std::string(f.what()), c.text) << c.name;
            EXPECT_EQ(h.text(), "") << c.name;
        }
    }
}

// The one key is used up by help, so the next prompt finds no input. That must raise a failure and
// not count as quitting.
TEST(Keys, EndOfInputAtThePromptIsAnInputFailure) {
    Harness h;
    EXPECT_THROW(h.walk(forestAB({fin({"C"})}), false, "h"), IoFailure);
}

TEST(Keys, OnlyCommandKeysAreReturned) {
    std::ostringstream out;
    Keys in("Q1 \rpq");
    // Q, 1, the space, the carriage return and p are each refused with one "eh? ", five in all,
    // before q is returned. Capital letters are therefore no substitute for small ones.
    EXPECT_EQ(getCmdChar(OptionSet{}, in, out), 'q');
    EXPECT_EQ(out.str(), "eh? eh? eh? eh? eh? ");
    Keys dbg("p");
    EXPECT_EQ(getCmdChar(OptionSet{Options::Debug}, dbg, out), 'p');
}

}  // namespace
}  // namespace vt::navtest
