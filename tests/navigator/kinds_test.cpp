// End nodes, bad nodes and suspended nodes, key by key, compared by the exact screen text and the
// rows they return.
#include <gtest/gtest.h>

#include <string>

#include "core/failure.h"
#include "navigator/keys.h"
#include "navigator/nav_fixture.h"

namespace vt::navtest {
namespace {

// Starts dpx at a position the test builds itself, so a node can have left siblings, lazy right
// siblings and courses of earlier terms above it without keys spent on getting there. An empty
// aboves means the node is at the top level; one entry puts it in the second term. The result's
// siblings are the whole row, joined again around the node the walk ended on.
DpxResult levelAt(Harness& h, Pos at, bool valonly, const std::string& keys, std::vector<Courses> aboves = {},
                  PrintFile pf = PrintFile::unopened("plans")) {
    // Walk keeps a pointer to this object and to h.out, so both must live until dpx returns.
    Keys in(keys);
    Walk w{valonly, h.hp, h.symtab, h.opts, h.priors, h.terms(), h.cfgtext, &h.out, &in};
    Place place{h.terms(), std::move(aboves), Plants()};
    return dpx(w, place, std::move(at), Carry{std::move(pf), std::nullopt});
}

// ---- end node ---------------------------------------------------------------------------------

Plant endNode(bool valid, SetTriples sets = {{"part\"A", 24, {"A", "B"}}, {"electives", 0, {}}}) {
    // The default sets cover two rendering cases: a quote inside a name, which one display escapes
    // and the other prints raw, and a set with no courses.
    return mkEndPlant(Lazy<bool>(valid), 48, Lazy<SetTriples>(std::move(sets)));
}

// On the screen the quote in the name has one backslash before it, as in a quoted string literal;
// the other backslashes here belong to the C++ literal.
const std::string kEndPlain = "\nEnd: 48 [(\"part\\\"A\",24,[\"A\",\"B\"]),(\"electives\",0,[])]\n\n";
// Here the name's quote is printed raw. The set without courses has no bracketed list but keeps
// the space after #0, so the trailing blank in the literal matters.
const std::string kEndValid =
    "\n\nComplete: #48 total (incl. any prior study)\nfrom course/unit sets:\n... part\"A: #24 [A, B]\n"
    "... electives: #0 \n";
// End nodes have their own prompt, so kPrompt does not match here.
const std::string kEndPrompt = "Next? ... ... ";

// The node is alone at the top level, so 2, 4, 6 and 8 each meet an edge, name it and draw the
// node again.
TEST(EndNode, BrowseModeMovesMeetTheirEdgesAndShowItAgain) {
    Harness h;
    auto [outcome, pf] = h.walk(row({endNode(false)}), false, "24685q");
    EXPECT_EQ(outcome, DPX::Dquit);
    // The edge messages are followed by the full kEndPlain with its leading newline, but key 5
    // puts the End line straight after "redisplaying ...", which is why that part is spelled out.
    EXPECT_EQ(h.text(), kEndPlain + kEndPrompt + "below ... NO MORE - that was the bottom - redisplaying ..." + kEndPlain +
                            kEndPrompt + "before ... NO MORE - that was the start - redisplaying ..." + kEndPlain +
                            kEndPrompt + "after ... NO MORE - that was the end - redisplaying ..." + kEndPlain +
                            kEndPrompt + "above ... NO MORE - that was the top - redisplaying ..." + kEndPlain +
                            kEndPrompt + "redisplaying ...End: 48 [(\"part\\\"A\",24,[\"A\",\"B\"]),(\"electives\",0,[])]\n\n" +
                            kEndPrompt + "quit ...");
}

// With no sets the "from course/unit sets:" heading is left out as well; the second harness uses
// the default sets to show it present.
TEST(EndNode, ValidModeShowsTheTotalsAndKeyFiveThePlainLine) {
    Harness h;
    DpxResult r = h.level(row({endNode(true, {})}), true, "5k");
    EXPECT_EQ(h.text(), "\n\nComplete: #48 total (incl. any prior study)\n" + kEndPrompt + "redisplaying ...End: 48 []\n\n" +
                            kEndPrompt + "kill ...");
    // Kill ends the walk but still hands the row back, with the end node in it.
    EXPECT_EQ(r.outcome, DPX::Dkill);
    EXPECT_EQ(r.siblings.length(), 1u);
    Harness g;
    g.level(row({endNode(true)}), true, "q");
    EXPECT_EQ(g.text(), kEndValid + kEndPrompt + "quit ...");
}

// The key string is empty: the level must finish by itself with Dok and an empty row, the single
// newline being all it prints.
TEST(EndNode, ValidModeDropsAnInvalidPlanWithoutAPrompt) {
    Harness h;
    DpxResult r = h.level(row({endNode(false)}), true, "");
    EXPECT_EQ(h.text(), "\n");
    EXPECT_EQ(r.outcome, DPX::Dok);
    EXPECT_TRUE(r.siblings.isEmpty());
}

TEST(EndNode, OtherKeysStayAtThePrompt) {
    Harness h;
    h.level(row({endNode(false)}), false, "79rxy/\\chsq");
    std::string eh = kEndPrompt + "eh? ...";
    EXPECT_EQ(h.text(), kEndPlain + eh + eh + eh + eh + eh + eh + eh + eh + kEndPrompt + helpText() + kEndPrompt +
                            "displaying configuration ...\nCONFIG TEXT\n" + kEndPrompt + "quit ...");
    // Debug turns c into a count, which is 1 for an end node, while p is still refused.
    Harness g;
    g.opts = OptionSet{Options::Debug};
    g.level(row({endNode(false)}), false, "cpq");
    EXPECT_EQ(g.text(), kEndPlain + kEndPrompt + "Number of (V)Plants: ... 1\n" + kEndPrompt + "eh? ..." + kEndPrompt +
                            "quit ...");
}

// Two ways to break the rule: a sibling beside the end node, and a term above it. A single empty
// Courses is enough for the second, since it is the number of terms above that counts, not their
// courses. The empty screen text shows that the check comes before any display.
TEST(EndNode, MustStandAloneAtTheTop) {
    Harness h;
    EXPECT_THROW(h.level(row({endNode(true), endNode(true)}), false, "q"), Fatal);
    EXPECT_THROW(levelAt(h, Pos{endNode(true), Plants(), Plants()}, false, "q", {Courses{}}), Fatal);
    EXPECT_EQ(h.text(), "");
}

// In "f\nfq" the newline answers the file name question of the first f and keeps the default. The
// second f asks nothing, because the file opened by the first is carried along and used again.
TEST(EndNode, PrintWritesTheTotalsBlockAndShowsTheNodeAgain) {
    TmpDir dir;
    Harness h;
    DpxResult r = h.level(row({endNode(false)}), false, "f\nfq", PrintFile::unopened(dir.at("plans")));
    std::string name = dir.at("plans.txt");
    EXPECT_EQ(h.text(), kEndPlain + kEndPrompt + "replace default study plan report file name (" + name +
                            ": enter new name; or newline to retain)? printing plan to " + name + " ...... done\n" +
                            kEndPlain + kEndPrompt + "printing plan to " + name + " ...... done\n" + kEndPlain +
                            kEndPrompt + "quit ...");
    // The open file comes back in the result, so a caller can go on writing to it.
    EXPECT_TRUE(r.pfile.isOpen());
    std::string block = "==========================================\nCONFIG TEXT\nInvalid: #48 total (incl. any prior "
                        "study)\nfrom course/unit sets:\n... part\"A: #24 [A, B]\n... electives: #0 \n\n";
    // Only the tail is compared, so whatever the file holds before the two blocks does not matter.
    // If the file were shorter than that, the unsigned subtraction would wrap and substr would
    // throw, failing the test.
    std::string file = dir.read("plans.txt");
    EXPECT_EQ(file.substr(file.size() - 2 * block.size()), block + block);
    // A valid plan's block has the empty line before "Complete: ".
    TmpDir dir2;
    Harness g;
    g.level(row({endNode(true, {})}), true, "f\nq", PrintFile::unopened(dir2.at("plans")));
    std::string file2 = dir2.read("plans.txt");
    std::string block2 = "==========================================\nCONFIG TEXT\n\nComplete: #48 total (incl. any "
                         "prior study)\n\n";
    EXPECT_EQ(file2.substr(file2.size() - block2.size()), block2);
}

// ---- bad node ---------------------------------------------------------------------------------

struct BadHarness : Harness {
    // Without Debug a bad node ends the walk with Fatal, so the option must be set before a level
    // is run.
    BadHarness() { opts = OptionSet{Options::Debug}; }
};

const std::string kBad = "\nBadPlant why\n\n";

// What a fin node shows when it stands at the top level. The course x appears twice, in the term
// line and in the core set of the End line.
std::string top(const std::string& x) {
    return "\nmessage: \n\n2020/s1: [" + x + "] = #2\ncomplete!\nEnd: 10 [(\"core\",2,[\"" + x + "\"])]\n\n";
}

// The message is checked as well as the type, hence try and catch with FAIL for the case where
// nothing is thrown. FAIL returns from the test, so the last check runs only after a catch.
TEST(BadNode, OnlyInDebugMode) {
    Harness h;
    try {
        h.level(row({mkBadPlant("why")}), false, "q");
        FAIL();
    } catch (const Fatal& f) {
        // This is the node's display text with " in dpx" in place of its final newline.
        EXPECT_EQ(std::string(f.what()), "\nBadPlant why\n in dpx");
    }
    EXPECT_EQ(h.text(), "");
}

// The moves 2, 4, 6 and 8 meet the edges, c counts 1 and 5 redraws. The next six keys, h f p r s
// y, give the six "eh? ..." texts; h, f and s do work at an end node. The text for the right edge
// is the one that does not say BadPlant.
TEST(BadNode, MovesAtTheEdgesAndTheCommandsThatStay) {
    BadHarness h;
    DpxResult r = h.level(row({mkBadPlant("why")}), false, "2468c5hfprsyk");
    std::string eh = kPrompt + "eh? ...";
    EXPECT_EQ(h.text(), kBad + kPrompt + "below ... NO MORE - that BadPlant was the bottom - redisplaying ..." + kBad +
                            kPrompt + "before ... NO MORE - that BadPlant was the start - redisplaying ..." + kBad +
                            kPrompt + "after ... NO MORE - that was the end - redisplaying ..." + kBad + kPrompt +
                            "above ... NO MORE - that BadPlant was the top - redisplaying ..." + kBad + kPrompt +
                            "Number of (valid) Study Plans below: ... 1\n" + kPrompt + "redisplaying ..." + kBad + eh +
                            eh + eh + eh + eh + eh + kPrompt + "kill ...");
    EXPECT_EQ(r.outcome, DPX::Dkill);
    EXPECT_EQ(r.siblings.length(), 1u);
}

// The row lies one level down, so each plan shown there has A in its first term and the sibling in
// its second.
TEST(BadNode, MovesAmongSiblingsAndUp) {
    BadHarness h;
    Plants forest = row({mid({"A"}, row({fin({"C"}), mkBadPlant("why"), fin({"D"})}))});
    // Down to C, right to the bad node and on to D, left twice to C, right, up.
    auto [outcome, pf] = h.walk(forest, false, "2664468q");
    EXPECT_EQ(outcome, DPX::Dquit);
    std::string t = h.text();
    // Moving right prints a space after "after ...", moving left prints none after "before ...",
    // so the two expected strings differ in more than the word.
    EXPECT_NE(t.find(kPrompt + "after ... " + kBad + kPrompt + "after ... \nmessage: \n\n2020/s1: [A] = #2\n2020/s2: [D]"),
              std::string::npos)
        << t;
    EXPECT_NE(t.find(kPrompt + "before ..." + kBad + kPrompt + "before ...\nmessage: \n\n2020/s1: [A] = #2\n2020/s2: [C]"),
              std::string::npos)
        << t;
    // Going up from the bad node redraws A, its parent, with the mark that there is more below.
    EXPECT_NE(t.find(kBad + kPrompt + "above ...\n\n2020/s1: [A] = #2\n[more below]\n"), std::string::npos) << t;
}

// The row to the right is interrupted the first time it is produced. The first 6 therefore leaves
// the position as it was and shows the bad node again; the second 6 produces the row and reaches
// C.
TEST(BadNode, MoveRightInterruptedComesBackToTheBadNode) {
    BadHarness h;
    auto runs = std::make_shared<int>(0);
    DpxResult r = h.level(Plants::cons(mkBadPlant("why"), interruptedOnce(row({fin({"C"})}), runs)), false, "66q");
    EXPECT_EQ(h.text(), kBad + kPrompt + "after ... suspending search for any more to right" + kBad + kPrompt +
                            "after ... " + top("C") + kPrompt + "quit ...");
    EXPECT_EQ(r.siblings.length(), 2u);
}

// The 5 is taken as the answer to the question, not as the redisplay key, and any answer but y
// declines. The second x with y removes the node and moves on to D.
TEST(BadNode, Expunge) {
    BadHarness h;
    DpxResult r = h.level(row({fin({"C"}), mkBadPlant("why"), fin({"D"})}), false, "6x5xyq");
    EXPECT_EQ(h.text(), top("C") + kPrompt + "after ... " + kBad + kPrompt +
                            "expunging - are you sure? (y for yes, anything else for no):... not expunging, "
                            "redisplaying ..." +
                            kBad + kPrompt +
                            "expunging - are you sure? (y for yes, anything else for no): ... expunging ... expunged! "
                            "... after ..." +
                            top("D") + kPrompt + "quit ...");
    EXPECT_EQ(rowNames(r.siblings), (std::vector<std::string>{"C", "D"}));
}

// With nothing to the left and the search to the right interrupted there is no node to show, so
// the level ends with Dok. The right row is returned unproduced rather than lost: rowNames asks
// for it a second time and gets C.
TEST(BadNode, ExpungeInterruptedWithoutLeftSiblingsKeepsTheRightOnes) {
    BadHarness h;
    DpxResult r = h.level(Plants::cons(mkBadPlant("why"), interruptedOnce(row({fin({"C"})}))), true, "xy");
    EXPECT_NE(h.text().find(" expunged! (leftwards - aborted search for next to the right)"), std::string::npos);
    EXPECT_EQ(r.outcome, DPX::Dok);
    EXPECT_EQ(rowNames(r.siblings), (std::vector<std::string>{"C"}));
}

// Both surges fail and redraw the bad node although C stands to its right, whereas the text search
// started by / does find C. The newline in the keys ends the search text.
TEST(BadNode, SurgesHaveNoTargetAndSearchesWalkOn) {
    BadHarness h;
    DpxResult r = h.level(row({mkBadPlant("why"), fin({"C"})}), false, "97/C\nq");
    EXPECT_EQ(h.text(), kBad + kPrompt + "surging right for next smallest ... surge right target not exists! ... "
                                         "redisplaying ..." +
                            kBad + kPrompt +
                            "surging left for next largest ... surge left target not exists! ... redisplaying ..." +
                            kBad + kPrompt +
                            "search right (no default set yet) for (newline terminates):searching right for C ... "
                            "found ...!" +
                            top("C") + kPrompt + "quit ...");
    EXPECT_EQ(r.siblings.length(), 2u);
}

// ---- suspended node ---------------------------------------------------------------------------

const std::string kSus = "\n\n2020/s1: [C] = #2\nSUSPENDED\n";

// Wraps a plan that is complete in itself; it is nevertheless shown as SUSPENDED, without its End
// line, until it is retried.
Plant susC() { return mkSPlant(fin({"C"})); }

// The keys 2, 4, 5, 8 and 6 each redraw the node. Without Debug c is refused with an extra
// newline, which y does not print. None of them retries the suspension, so the node is still
// wrapped at the end.
TEST(SuspendedNode, MovesThatShowItAgain) {
    Harness h;
    DpxResult r = levelAt(h, Pos{susC(), Plants(), Plants()}, false, "24586cyq");
    EXPECT_EQ(h.text(), kSus + kPrompt + "below ... NO MORE (for now at least) - can't enter suspension - redisplaying ..." +
                            kSus + kPrompt + "before ... NO MORE - that was the start - redisplaying ..." + kSus +
                            kPrompt + "redisplaying ..." + kSus + kPrompt +
                            "above ... NO MORE - that was the top - redisplaying ..." + kSus + kPrompt +
                            "after ... NO MORE - that was the end - redisplaying ..." + kSus + kPrompt + "eh? ...\n" +
                            kPrompt + "eh? ..." + kPrompt + "quit ...");
    EXPECT_TRUE(isSPlant(r.siblings.head()));
}

// The message line appears because the wrapped node's message is not empty; the print test below
// has the same shape with an empty message and shows none. A is the first term, so C and its
// siblings are in the second.
TEST(SuspendedNode, MessageAndPlanSoFarBelowTheTop) {
    Harness h;
    Plant s = mkSPlant(mid({"C"}, row({fin({"D"})}), true, "note"));
    DpxResult r = levelAt(h, Pos{s, row({fin({"B"})}), row({fin({"E"})})}, false, "48", {coursesOf({"A"})});
    EXPECT_EQ(h.text(), "\nmessage: note\n\n2020/s1: [A] = #2\n2020/s2: [C] = #2\nSUSPENDED\n" + kPrompt +
                            "before ...\nmessage: \n\n2020/s1: [A] = #2\n2020/s2: [B] = #2\ncomplete!\nEnd: 10 "
                            "[(\"core\",2,[\"B\"])]\n\n" +
                            kPrompt + "above ...");
    // The walk went left to B before going up, yet the row comes back in its first order, with C
    // still suspended between B and E.
    EXPECT_EQ(rowNames(r.siblings), (std::vector<std::string>{"B", "C", "E"}));
    EXPECT_TRUE(isSPlant(r.siblings.tail().head()));
}

TEST(SuspendedNode, MoveRightAndBack) {
    Harness h;
    auto runs = std::make_shared<int>(0);
    DpxResult r = levelAt(h, Pos{susC(), Plants(), interruptedOnce(row({fin({"D"})}), runs)}, false, "664q");
    EXPECT_EQ(h.text(), kSus + kPrompt + "after ... suspending search for any more to right" + kSus + kPrompt +
                            "after ..." + top("D") + kPrompt + "before ..." + kSus + kPrompt + "quit ...");
    // One interrupted run and one complete run: going back left does not produce the right row
    // again.
    EXPECT_EQ(*runs, 2);
}

TEST(SuspendedNode, DebugCountAndShow) {
    Harness h;
    h.opts = OptionSet{Options::Debug};
    levelAt(h, Pos{susC(), Plants(), Plants()}, false, "cpk");
    // The count is given as unknown instead of a number, and p prints a plain marker rather than
    // the wrapped node.
    EXPECT_EQ(h.text(), kSus + kPrompt + "Number of (valid) Study Plans below: ... SUSPENSION - unknown\n" + kPrompt +
                            "\nSuspension\n\n" + kPrompt + "kill ...");
}

// The record holds the plan down to the suspended term, here A and C. D, which lies below the
// suspension, is not printed, and the plan is marked Incomplete.
TEST(SuspendedNode, PrintMarksThePlanSuspendedAndIncomplete) {
    TmpDir dir;
    Harness h;
    h.opts = OptionSet{Options::Debug};
    Plant s = mkSPlant(mid({"C"}, row({fin({"D"})}), true, ""));
    DpxResult r = levelAt(h, Pos{s, Plants(), Plants()}, false, "f\nq", {coursesOf({"A"})},
                          PrintFile::unopened(dir.at("plans")));
    EXPECT_TRUE(r.pfile.isOpen());
    std::string file = dir.read("plans.txt");
    std::string record = "\n-----\nPlan:\n-----\n2020/s1: [A] = #2\n2020/s2: [C] = #2\nSUSPENDED\nIncomplete\n\n";
    EXPECT_EQ(file.substr(file.size() - record.size()), record);
    EXPECT_NE(h.text().find(" ...... done\n\n2020/s1: [A] = #2\n2020/s2: [C] = #2\nSUSPENDED\n"), std::string::npos)
        << h.text();
}

// An interrupted retry leaves the suspended node in place, so r can be pressed again. The second
// retry puts the wrapped node itself into the row, and the last check relies on that.
TEST(SuspendedNode, RetryInterruptedAgainShowsItAgainAndASecondRetryCompletes) {
    Harness h;
    auto runs = std::make_shared<int>(0);
    // The wrapped node's children: producing the first one (to tell the node's kind) is
    // interrupted the first time.
    Plant s = mkSPlant(mid({"C"}, interruptedOnce(row({fin({"D"})}), runs)));
    DpxResult r = levelAt(h, Pos{s, Plants(), Plants()}, false, "rrq");
    EXPECT_EQ(h.text(), "\n\n2020/s1: [C] = #2\nSUSPENDED\n" + kPrompt + "retry suspension ...... aborting retry of suspension" +
                            "\n\n2020/s1: [C] = #2\nSUSPENDED\n" + kPrompt + "retry suspension ..." +
                            "\n\n2020/s1: [C] = #2\n[more below]\n\n" + kPrompt + "quit ...");
    EXPECT_EQ(*runs, 2);
    EXPECT_FALSE(isSPlant(r.siblings.head()));
}

// The byte 3 in the keys acts as the interrupt. Here r unwraps C, 2 goes down to D, and the
// interrupt at D's prompt abandons the whole retry, not just the level below: C is shown suspended
// again. The q after \x03 is no hex digit; a digit or a letter from a to f there would be read as
// part of the escape.
TEST(SuspendedNode, AnInterruptBelowTheRetryBringsTheSuspensionBack) {
    Harness h;
    Plant s = mkSPlant(mid({"C"}, row({fin({"D"})})));
    DpxResult r = levelAt(h, Pos{s, Plants(), Plants()}, false, "r2\x03q");
    EXPECT_NE(h.text().find("down ..." + std::string("\nmessage: \n\n2020/s1: [C] = #2\n2020/s2: [D] = #2\n")),
              std::string::npos)
        << h.text();
    EXPECT_NE(h.text().find("Next? ... aborting retry of suspension" + kSus + kPrompt + "quit ..."), std::string::npos)
        << h.text();
    EXPECT_TRUE(isSPlant(r.siblings.head()));
}

// With no right sibling the walk moves left to B and goes on there until q. In the second case no
// sibling is left at all, so the level ends by itself with Dok and an empty row.
TEST(SuspendedNode, ExpungeTakesNoValidModeRefusal) {
    Harness h;
    DpxResult r = levelAt(h, Pos{susC(), row({fin({"B"})}), Plants()}, true, "xyq");
    EXPECT_NE(h.text().find("expunging - are you sure? (y for yes, anything else for no): ... expunging ... expunged! "
                            "(leftwards - none to the right)"),
              std::string::npos)
        << h.text();
    EXPECT_EQ(rowNames(r.siblings), (std::vector<std::string>{"B"}));
    Harness g;
    DpxResult u = levelAt(g, Pos{susC(), Plants(), Plants()}, true, "xy");
    EXPECT_TRUE(u.siblings.isEmpty());
    EXPECT_EQ(u.outcome, DPX::Dok);
}

// Valid mode needs the node's flag to decide whether to show it, and the flag is interrupted the
// first time it is computed. The node is then wrapped as suspended instead of being dropped; r
// computes the flag again, gets true, and shows the node as an ordinary one.
TEST(SuspendedNode, MadeByAnInterruptedDisplayAndRetriedInValidMode) {
    Harness h;
    Plant c = mkPlant(flagInterruptedOnce(true), Lazy<std::string>(std::string()), coursesOf({"C"}), row({fin({"D"})}));
    auto [outcome, pf] = h.walk(row({c}), true, "rq");
    EXPECT_EQ(h.text(), " search for valid study plan suspended ..." + kSus + kPrompt + "retry suspension ..." +
                            "\n\n2020/s1: [C] = #2\n[more below]\n\n" + kPrompt + "quit ...");
    EXPECT_EQ(outcome, DPX::Dquit);
}

}  // namespace
}  // namespace vt::navtest
