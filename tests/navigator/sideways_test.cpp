// The searches and surges: what they find, what they pass over or drop, the default search string,
// and CTRL-C at each of their guards, compared by the exact screen text and the rows they leave.
#include <gtest/gtest.h>

#include <string>

#include "navigator/nav_fixture.h"

namespace vt::navtest {
namespace {

// A final-term node of one course with the given credit.
Plant finC(const std::string& name, std::int64_t credit, bool valid = true) {
    // The set triple takes the same credit as the course, while the end node's total stays at 10
    // whatever the load.
    SetTriples sets{SetTriple{"core", credit, {name}}};
    Plant end = mkEndPlant(Lazy<bool>(valid), 10, Lazy<SetTriples>(sets));
    return mkPlant(Lazy<bool>(valid), Lazy<std::string>(std::string()), Courses{course(name, credit)},
                   Plants::cons(end, Plants()));
}

// A top-level final-term node of one 2-credit course in browse mode.
std::string top(const std::string& x, std::int64_t credit = 2) {
    // The credit shows up twice, as the term total and inside the set triple: 16 gives "= #16" and
    // ("core",16,["S"]).
    std::string c = std::to_string(credit);
    return "\nmessage: \n\n2020/s1: [" + x + "] = #" + c + "\ncomplete!\nEnd: 10 [(\"core\"," + c + ",[\"" + x +
           "\"])]\n\n";
}

// The same in valid-plan mode.
std::string topValid(const std::string& x) {
    // The credit is fixed at 2, so this text fits nodes from fin but not those from finC with
    // another load.
    return "\n\n2020/s1: [" + x + "] = #2\n\nComplete: #10 total (incl. any prior study)\nfrom course/unit sets:\n"
           "... core: #2 [" + x + "]\n\n";
}

// A suspended top-level node of one 2-credit course.
std::string topSuspended(const std::string& x) { return "\n\n2020/s1: [" + x + "] = #2\nSUSPENDED\n"; }

const std::string kRightPrompt = "search right (no default set yet) for (newline terminates):";
const std::string kLeftPrompt = "search left (no default set yet) for (newline terminates):";

// The prompt names the last search string, which is stored even when that search found nothing.
std::string rightPrompt(const std::string& d) { return "search right (default \"" + d + "\") for (newline terminates):"; }
std::string leftPrompt(const std::string& d) { return "search left (default \"" + d + "\") for (newline terminates):"; }

// One level run from a chosen position.
DpxResult levelAt(Harness& h, Pos at, bool valonly, const std::string& keys) {
    Keys in(keys);
    Walk w{valonly, h.hp, h.symtab, h.opts, h.priors, h.terms(), h.cfgtext, &h.out, &in};
    // The place gets an empty forest because the row comes from the given position: the current
    // node, the left siblings nearest first, and the right siblings. That lets a test start in the
    // middle of a row without the keys and screen text of getting there.
    Place place{h.terms(), {}, Plants()};
    return dpx(w, place, std::move(at), Carry{PrintFile::unopened("plans"), std::nullopt});
}

// ---- search right -----------------------------------------------------------------------------

TEST(SearchRight, FindsTheNearestMatchAndLeavesTheRowInOrder) {
    Harness h;
    DpxResult r = h.level(row({fin({"C"}), fin({"D"}), fin({"E"}), fin({"E"})}), false, "/E\nq");
    EXPECT_EQ(h.text(), top("C") + kPrompt + kRightPrompt + "searching right for E ... found ...!" + top("E") + kPrompt +
                            "quit ...");
    // The row comes back in its original order, so passing over D and stopping at E loses no
    // sibling on either side.
    EXPECT_EQ(rowNames(r.siblings), (std::vector<std::string>{"C", "D", "E", "E"}));
    EXPECT_EQ(r.srchdef, std::optional<std::string>("E"));
}

TEST(SearchRight, NotFoundShowsTheStartAgainWithEveryRightSibling) {
    Harness h;
    // The 6 after the failed search moves to D, which shows that the siblings passed over were put
    // back.
    DpxResult r = h.level(row({fin({"C"}), fin({"D"}), fin({"E"})}), false, "/Z\n6q");
    EXPECT_EQ(h.text(), top("C") + kPrompt + kRightPrompt + "searching right for Z ... search string \"Z\" not found! "
                                                            "... redisplaying ..." +
                            top("C") + kPrompt + "after ... " + top("D") + kPrompt + "quit ...");
    EXPECT_EQ(rowNames(r.siblings), (std::vector<std::string>{"C", "D", "E"}));
    EXPECT_EQ(r.srchdef, std::optional<std::string>("Z"));
}

// A null search stores nothing, so the second prompt still says that no default is set and srchdef
// stays empty.
TEST(SearchRight, EmptyAnswerWithoutDefaultIsANullSearch) {
    Harness h;
    DpxResult r = h.level(row({fin({"C"}), fin({"D"})}), false, "/\n/\nq");
    EXPECT_EQ(h.text(), top("C") + kPrompt + kRightPrompt + "null search string! ... redisplaying ..." + top("C") +
                            kPrompt + kRightPrompt + "null search string! ... redisplaying ..." + top("C") + kPrompt +
                            "quit ...");
    EXPECT_FALSE(r.srchdef.has_value());
}

TEST(Search, OneDefaultServesBothDirections) {
    Harness h;
    // Search right for D (found), on to E, then an empty answer searches left for D, and again
    // right from there with the default.
    DpxResult r = h.level(row({fin({"C"}), fin({"D"}), fin({"E"}), fin({"D"})}), false, "/D\n6\\\n/\nq");
    // The left search from E stops at the second node and the right search from there at the
    // fourth. Both are named D, so the screen texts agree although the places differ. The second
    // search also shows that the start node itself does not count as a match.
    EXPECT_EQ(h.text(), top("C") + kPrompt + kRightPrompt + "searching right for D ... found ...!" + top("D") + kPrompt +
                            "after ... " + top("E") + kPrompt + leftPrompt("D") + "searching left for D ... found ..." +
                            top("D") + kPrompt + rightPrompt("D") + "searching right for D ... found ...!" + top("D") +
                            kPrompt + "quit ...");
    EXPECT_EQ(rowNames(r.siblings), (std::vector<std::string>{"C", "D", "E", "D"}));
}

TEST(Search, TheDefaultIsCarriedUpAndDownTheTree) {
    Harness h;
    Plants forest = row({mid({"A"}, row({fin({"C"}), fin({"D"})})), mid({"B"}, row({fin({"E"})}))});
    // After the 2 key the search runs among A's children and finds D, and the 8 key returns to A,
    // where D is offered as the default. The search from A then fails because it looks at
    // siblings: B is the one to the right, and the D below A is not reached.
    h.walk(forest, false, "2/D\n8/\nq");
    EXPECT_NE(h.text().find(rightPrompt("D") + "searching right for D ... search string \"D\" not found!"),
              std::string::npos)
        << h.text();
}

TEST(Search, TheSearchStringIsTakenAsTypedAndCaseSensitive) {
    Harness h;
    h.symtab = incst(PlainCourse("Data Bases", "DB1", 2, Lazy<Courses>(Courses{}), Lazy<std::vector<PC>>(std::vector<PC>{}),
                                 [](const std::string&, std::int64_t) { return true; }, std::nullopt, std::nullopt,
                                 Lazy<Courses>(Courses{}), Lazy<Courses>(Courses{})),
                     h.symtab);
    Course db = std::get<Course>(lkustx("DB1", h.symtab)->v);
    Plant withDb = mkPlant(Lazy<bool>(true), Lazy<std::string>(std::string()), Courses{db}, row({fin({"X"})}));
    // A match is a substring of the first string given to PlainCourse, so "a B" is found across
    // the space in "Data Bases". The leading space in " Data" is kept and spoils the match, and
    // DB1, the key used for the lookup above, is not searched.
    struct Case {
        std::string typed;
        bool found;
    } cases[] = {{"Data", true}, {"data", false}, {" Data", false}, {"a B", true}, {"DB1", false}, {"ases", true}};
    for (const Case& k : cases) {
        Harness g;
        g.symtab = h.symtab;
        // The course under test has to stand to the right of another node, since a search skips
        // the node it starts from.
        g.level(Plants::cons(fin({"C"}), row({withDb})), false, "/" + k.typed + "\nq");
        EXPECT_EQ(g.text().find("found ...!") != std::string::npos, k.found) << "search for [" << k.typed << "]";
    }
}

TEST(Search, ASetNameFindsItsMembersWhateverTheirNames) {
    Harness h;
    // The predicate accepts E, whose name does not contain "odd", so a match can come only through
    // the set in the symbol table.
    h.symtab = inpst(SS{false, "odd", [](const Course& c) { return c->nameof == "E"; }}, h.symtab);
    DpxResult r = h.level(row({fin({"C"}), fin({"D"}), fin({"E"})}), false, "/odd\nq");
    EXPECT_NE(h.text().find("searching right for odd ... found ...!" + top("E")), std::string::npos) << h.text();
    Harness g;
    g.symtab = h.symtab;
    // Two of the 6 keys reach C, the last node, and the third has no sibling left to move to. The
    // left search then passes D on its way to E.
    g.level(row({fin({"E"}), fin({"D"}), fin({"C"})}), false, "666\\odd\nq");
    EXPECT_NE(g.text().find("searching left for odd ... found ..." + top("E")), std::string::npos) << g.text();
}

TEST(SearchRight, PassesOverEndAndBadNodesAndFindsASuspendedNodeWithoutATest) {
    Harness h;
    h.opts = OptionSet{Options::Debug};
    auto runs = std::make_shared<int>(0);
    // The flag counts its runs, so that a validity test on the wrapped node would be noticed even
    // though it gives true.
    Plant lazyD = mkPlant(Lazy<bool>([runs] { return ++*runs, true; }), Lazy<std::string>(std::string()),
                          coursesOf({"D"}), row({mkEndPlant(Lazy<bool>(true), 10, Lazy<SetTriples>(SetTriples{}))}));
    DpxResult r = h.level(row({fin({"C"}), mkBadPlant("why"), mkSPlant(lazyD), fin({"D"})}), true, "/D\nq");
    // The wording differs by case: a match to the right reads "found ...!", one to the left "found
    // ...", and a suspended one "found! ...". The plain D further right is not reached.
    EXPECT_NE(h.text().find("searching right for D ... found! ..." + topSuspended("D") + kPrompt + "quit ..."),
              std::string::npos)
        << h.text();
    EXPECT_EQ(*runs, 0) << "a suspended node is found without its validity test";
    // The bad node is still among the four, since passing over a node does not remove it from the
    // row.
    EXPECT_EQ(r.siblings.length(), 4u);
}

TEST(SearchRight, ValidModeDropsAMatchWithoutAValidPlanAndGoesOn) {
    Harness h;
    // The first E matches but its flag is false, so it leaves the row and the search goes on to
    // the second E. D does not match and is kept.
    DpxResult r = h.level(row({fin({"C"}), fin({"D"}), fin({"E"}, false), fin({"E"})}), true, "/E\nq");
    EXPECT_EQ(h.text(), topValid("C") + kPrompt + kRightPrompt + "searching right for E ... found ...!" + topValid("E") +
                            kPrompt + "quit ...");
    EXPECT_EQ(rowNames(r.siblings), (std::vector<std::string>{"C", "D", "E"}));
}

TEST(SearchRight, ValidModeOnlyMatchIsTheLastAndInvalid) {
    Harness h;
    DpxResult r = h.level(row({fin({"C"}), fin({"D"}), fin({"E"}, false)}), true, "/E\nq");
    EXPECT_EQ(h.text(), topValid("C") + kPrompt + kRightPrompt +
                            "searching right for E ... search string \"E\" not found! ... redisplaying ..." +
                            topValid("C") + kPrompt + "quit ...");
    // The start node is shown again as after a plain miss, yet the row is one shorter, because the
    // failed match stays dropped.
    EXPECT_EQ(rowNames(r.siblings), (std::vector<std::string>{"C", "D"}));
}

TEST(SearchRight, BrowseModeTakesTheFirstMatchWithoutReadingItsFlag) {
    Harness h;
    auto runs = std::make_shared<int>(0);
    // The flag gives false and counts its runs, so both a wrong drop and a needless computation
    // would show up.
    Plant e = mkPlant(Lazy<bool>([runs] { return ++*runs, false; }), Lazy<std::string>(std::string()),
                      coursesOf({"E"}), row({mkEndPlant(Lazy<bool>(true), 10, Lazy<SetTriples>(SetTriples{}))}));
    h.level(row({fin({"C"}), e}), false, "/E\nq");
    EXPECT_NE(h.text().find("found ...!"), std::string::npos);
    // Zero holds even after E has been displayed, so showing the node in browse mode does not read
    // its flag either.
    EXPECT_EQ(*runs, 0);
}

TEST(SearchRight, ProducesRightSiblingsOnlyAsFarAsItMust) {
    Harness h;
    auto produced = std::make_shared<int>(0);
    // The generators hold this function by reference, so it must outlive the row. The row has no
    // end, and a search that looked past its match for no reason would not stop by itself.
    std::function<Plants(int)> from = [&](int i) -> Plants {
        return Plants(Plants::Gen([i, produced, &from]() -> Plants::Step {
            ++*produced;
            // The inner call just wraps the next generator without running it, so the counter
            // rises once for each sibling asked for.
            return Plants::Step::yield(fin({i == 3 ? "E" : "D"}), from(i + 1));
        }));
    };
    h.level(Plants::cons(fin({"C"}), from(0)), false, "/E\nq");
    // Positions 0 to 2 give D and position 3 gives E, which makes four productions up to the match
    // and none beyond it.
    EXPECT_EQ(*produced, 4);
}

// ---- search left ------------------------------------------------------------------------------

TEST(SearchLeft, FindsTheNearestMatchInItsPlace) {
    Harness h;
    // At E: left siblings D (nearest), C, D.
    DpxResult r = h.level(row({fin({"D"}), fin({"C"}), fin({"D"}), fin({"E"})}), false, "666\\C\n\\\n\\\nq");
    std::string t = h.text();
    // The search from E passes the nearest D and finds C. Repeated from C with the default, it has
    // just the first D to look at and fails.
    EXPECT_NE(t.find(kLeftPrompt + "searching left for C ... found ..." + top("C") + kPrompt + leftPrompt("C") +
                     "searching left for C ... search string \"C\" not found! ... redisplaying ..." + top("C")),
              std::string::npos)
        << t;
    EXPECT_EQ(rowNames(r.siblings), (std::vector<std::string>{"D", "C", "D", "E"}));
}

TEST(SearchLeft, NoLeftSiblingIsNotFoundAtOnce) {
    Harness h;
    // The start node is named C itself, but it is not searched and nothing lies to its left. The
    // string still becomes the default.
    DpxResult r = h.level(row({fin({"C"}), fin({"D"})}), false, "\\C\nq");
    EXPECT_EQ(h.text(), top("C") + kPrompt + kLeftPrompt +
                            "searching left for C ... search string \"C\" not found! ... redisplaying ..." + top("C") +
                            kPrompt + "quit ...");
    EXPECT_EQ(r.srchdef, std::optional<std::string>("C"));
}

TEST(SearchLeft, ValidModeDropsAnInvalidMatch) {
    Harness h;
    auto dFlag = std::make_shared<int>(0);
    Plant d = mkPlant(Lazy<bool>([dFlag] { return ++*dFlag, false; }), Lazy<std::string>(std::string()),
                      coursesOf({"D"}), row({mkEndPlant(Lazy<bool>(false), 10, Lazy<SetTriples>(SetTriples{}))}));
    // At E, left siblings C (nearest), D (the only match, no valid plan below it), B.
    DpxResult r = levelAt(h, Pos{fin({"E"}), row({fin({"C"}), d, fin({"B"})}), Plants()}, true, "\\D\nq");
    EXPECT_EQ(h.text(), topValid("E") + kPrompt + kLeftPrompt +
                            "searching left for D ... search string \"D\" not found! ... redisplaying ..." +
                            topValid("E") + kPrompt + "quit ...");
    // The left siblings were given nearest first as C, D, B, so they read B, D, C in the row, and
    // D is now gone.
    EXPECT_EQ(rowNames(r.siblings), (std::vector<std::string>{"B", "C", "E"}));
    // The flag runs once, when the match is met; a dropped node is not tested again.
    EXPECT_EQ(*dFlag, 1);
}

// ---- surges -----------------------------------------------------------------------------------

TEST(SurgeRight, StopsAtTheNearestSmallerLoadNotTheSmallest) {
    Harness h;
    // P has the same 16 as the start and does not count as smaller. N with 14 is the first that
    // does, so the surge stops there and leaves M's 12 alone.
    DpxResult r = h.level(row({finC("S", 16), finC("P", 16), finC("N", 14), finC("M", 12)}), false, "9q");
    EXPECT_EQ(h.text(), top("S", 16) + kPrompt + "surging right for next smallest ... found ...!" + top("N", 14) +
                            kPrompt + "quit ...");
    EXPECT_EQ(rowNames(r.siblings), (std::vector<std::string>{"S", "P", "N", "M"}));
}

TEST(SurgeRight, NoSmallerLoadShowsTheRowAsItWas) {
    Harness h;
    // Neither 12 nor 14 is below the start's 12. The second 9 repeats the surge to show that the
    // first one left the position as it was.
    DpxResult r = h.level(row({finC("S", 12), finC("P", 12), finC("N", 14)}), false, "99q");
    EXPECT_EQ(h.text(), top("S", 12) + kPrompt + "surging right for next smallest ... surge right target not exists! "
                                                 "... redisplaying ..." +
                            top("S", 12) + kPrompt +
                            "surging right for next smallest ... surge right target not exists! ... redisplaying ..." +
                            top("S", 12) + kPrompt + "quit ...");
    EXPECT_EQ(rowNames(r.siblings), (std::vector<std::string>{"S", "P", "N"}));
}

TEST(SurgeLeft, StopsAtTheNearestLargerLoad) {
    Harness h;
    // Row 14, 16, 12, start 12: lefts nearest first 12, 16, 14.
    DpxResult r = h.level(row({finC("A", 14), finC("B", 16), finC("C", 12), finC("D", 12)}), false, "6667q");
    // C's 12 equals the start's load and is passed, and B's 16 is the first larger one. A's 14
    // would be a smaller step up but lies further away.
    EXPECT_NE(h.text().find("surging left for next largest ... found ...!" + top("B", 16)), std::string::npos)
        << h.text();
    EXPECT_EQ(rowNames(r.siblings), (std::vector<std::string>{"A", "B", "C", "D"}));
}

TEST(SurgeLeft, ValidModeDropsAnInvalidCandidateAndReachesTheEnd) {
    Harness g;
    // C equals the start's 12 and is passed, so it stays in the row. A's 16 qualifies, but its
    // false flag drops it, and with no sibling left the surge has no target.
    DpxResult u = levelAt(g, Pos{finC("B", 12), row({finC("C", 12), finC("A", 16, false)}), Plants()}, true, "7q");
    EXPECT_NE(g.text().find("surging left for next largest ... surge left target not exists! ... redisplaying ..."),
              std::string::npos)
        << g.text();
    EXPECT_EQ(rowNames(u.siblings), (std::vector<std::string>{"C", "B"}));
}

TEST(Surge, ASuspendedStartNodeGivesItsWrappedLoadAndStaysSuspended) {
    Harness h;
    // The suspended start is compared by the 14 of the node inside it. P at 14 is passed, and the
    // suspended N at 12 is taken, again by its wrapped load.
    DpxResult r = levelAt(h, Pos{mkSPlant(finC("S", 14)), Plants(), row({finC("P", 14), mkSPlant(finC("N", 12)), finC("M", 10)})}, false, "94q");
    EXPECT_NE(h.text().find("surging right for next smallest ... found! ...\n\n2020/s1: [N] = #12\nSUSPENDED\n"),
              std::string::npos)
        << h.text();
    EXPECT_EQ(r.siblings.length(), 4u);
    // Reading the load must not resolve the start node: it goes back into the row still wrapped.
    EXPECT_TRUE(isSPlant(r.siblings.head()));
}

TEST(Surge, WindowsModeClearsBeforeTheOpening) {
    Harness h;
    h.opts = OptionSet{Options::Windows};
    h.level(row({finC("S", 16), finC("N", 14)}), false, "9q");
    // Not a terminal: clearing writes nothing, so the texts run on as outside windows mode.
    EXPECT_NE(h.text().find("Next? ... surging right for next smallest ... found ...!"), std::string::npos);
}

// ---- interrupts at the guards -------------------------------------------------------------------

TEST(SidewaysInterrupted, SearchRightWhileProducingShowsTheOriginalRow) {
    Harness h;
    auto runs = std::make_shared<int>(0);
    // The interrupt comes when the siblings after D are asked for, so the search has already
    // passed D and has to give it back.
    Plants forest = Plants::cons(fin({"C"}), Plants::cons(fin({"D"}), interruptedOnce(row({fin({"E"})}), runs)));
    DpxResult r = h.level(forest, false, "/E\n66q");
    EXPECT_EQ(h.text(), top("C") + kPrompt + kRightPrompt +
                            "searching right for E ... search for string \"E\" interrupted ... redisplaying original ..." +
                            top("C") + kPrompt + "after ... " + top("D") + kPrompt + "after ... " + top("E") + kPrompt +
                            "quit ...");
    // The first run is the interrupted one during the search and the second delivers E to the
    // later walk.
    EXPECT_EQ(*runs, 2);
    EXPECT_EQ(rowNames(r.siblings), (std::vector<std::string>{"C", "D", "E"}));
    // The search string is kept as the default although the search never finished.
    EXPECT_EQ(r.srchdef, std::optional<std::string>("E"));
}

TEST(SidewaysInterrupted, SurgeRightWhileProducingShowsTheOriginalRow) {
    Harness h;
    Plants forest = Plants::cons(finC("S", 16), interruptedOnce(row({finC("N", 14)})));
    DpxResult r = h.level(forest, false, "9q");
    EXPECT_EQ(h.text(), top("S", 16) + kPrompt + "surging right for next smallest ... surge right interrupted ... "
                                                 "redisplaying original ..." +
                            top("S", 16) + kPrompt + "quit ...");
    // N is still in the row because the interrupted sequence produces it when asked again.
    EXPECT_EQ(rowNames(r.siblings), (std::vector<std::string>{"S", "N"}));
}

TEST(SidewaysInterrupted, ValidityTestShowsTheCandidateSuspendedAndRetryCompletesIt) {
    // The same search, uninterrupted, for comparison.
    Harness plain;
    plain.level(row({fin({"C"}), fin({"D"}), fin({"E"})}), true, "/E\nq");
    Harness h;
    auto runs = std::make_shared<int>(0);
    // The first run of the flag is interrupted inside the search, which leaves E suspended. The r
    // key runs it again, and this time it gives true.
    Plant e = mkPlant(flagInterruptedOnce(true, runs), Lazy<std::string>(std::string()), coursesOf({"E"}),
                      row({mkEndPlant(Lazy<bool>(true), 10, Lazy<SetTriples>(SetTriples{SetTriple{"core", 2, {"E"}}}))}));
    DpxResult r = h.level(row({fin({"C"}), fin({"D"}), e}), true, "/E\nrq");
    EXPECT_EQ(h.text(), topValid("C") + kPrompt + kRightPrompt +
                            "searching right for E ... found ...! but test for valid study plan suspended ..." +
                            topSuspended("E") + kPrompt + "retry suspension ..." + topValid("E") + kPrompt + "quit ...");
    EXPECT_EQ(*runs, 2);
    // Names alone cannot show the suspension, since rowNames looks through the wrapper, so the
    // next check tests the node itself.
    EXPECT_EQ(rowNames(r.siblings), (std::vector<std::string>{"C", "D", "E"}));
    EXPECT_FALSE(isSPlant(r.siblings.tail().tail().head())) << "the retry resolved the suspension in the row";
    // Skipping the 10 characters of "found ...!" here and the 20 of "retry suspension ..." below
    // leaves the text from the display of E onwards, which must be the same with and without the
    // interruption.
    std::string shown = plain.text().substr(plain.text().find("found ...!") + 10);
    EXPECT_EQ(h.text().substr(h.text().find("retry suspension ...") + 20), shown);
}

TEST(SidewaysInterrupted, SearchLeftValidityTestShowsTheMatchSuspendedInItsPlace) {
    Harness h;
    Plant c = mkPlant(flagInterruptedOnce(true), Lazy<std::string>(std::string()), coursesOf({"C"}),
                      row({mkEndPlant(Lazy<bool>(true), 10, Lazy<SetTriples>(SetTriples{}))}));
    DpxResult r = levelAt(h, Pos{fin({"E"}), row({fin({"D"}), c, fin({"B"})}), row({fin({"F"})})}, true, "\\C\nq");
    EXPECT_NE(h.text().find("searching left for C ... found ...! but test for valid study plan suspended ..." +
                            topSuspended("C") + kPrompt + "quit ..."),
              std::string::npos)
        << h.text();
    // C returns to its place between B and D, and F on the other side of the start is kept as
    // well.
    EXPECT_EQ(rowNames(r.siblings), (std::vector<std::string>{"B", "C", "D", "E", "F"}));
    EXPECT_TRUE(isSPlant(r.siblings.tail().head()));
}

TEST(SidewaysInterrupted, AfterADroppedCandidateOnlyItStaysDropped) {
    Harness h;
    auto runs = std::make_shared<int>(0);
    // C (start), D (passed), E (matches, invalid: dropped), then the production of F and G is
    // interrupted. The level keeps D and the unproduced F, G; only E is gone.
    Plants forest = Plants::cons(
        fin({"C"}), Plants::cons(fin({"D"}), Plants::cons(fin({"E"}, false), interruptedOnce(row({fin({"F"}), fin({"E"})}), runs))));
    DpxResult r = h.level(forest, true, "/E\n666q");
    // The message reads "interrupted! ... redisplaying ..." once a candidate has been dropped,
    // whereas an interrupt before a drop says "redisplaying original ...".
    EXPECT_EQ(h.text(), topValid("C") + kPrompt + kRightPrompt +
                            "searching right for E ... search for string \"E\" interrupted! ... redisplaying ..." +
                            topValid("C") + kPrompt + "after ... " + topValid("D") + kPrompt + "after ... " +
                            topValid("F") + kPrompt + "after ... " + topValid("E") + kPrompt + "quit ...");
    // The E at the end is a different, valid node, so the drop removed one node and not whatever
    // matches the string.
    EXPECT_EQ(rowNames(r.siblings), (std::vector<std::string>{"C", "D", "F", "E"}));
}

TEST(SidewaysInterrupted, OneEscapingTheContinuedWalkBringsTheDroppedCandidateBackSuspended) {
    Harness h;
    // E fails its test and is dropped, then asking for F is interrupted and C is shown without E.
    // In the key script below, the escape \x03 ends at q because q is not a hex digit; a digit or
    // a letter from a to f there would be read as part of it.
    Plants forest = Plants::cons(fin({"C"}), Plants::cons(fin({"E"}, false), interruptedOnce(row({fin({"F"})}))));
    // The continuation guard's handler shows C; a CTRL-C at its prompt reaches E's candidate guard.
    DpxResult r = h.level(forest, true, "/E\n\x03q");
    // The guard around E still holds the row from before the drop, so the second interrupt brings
    // E back. "Next?" stands without its dots because the interrupt comes at the key read, before
    // they are written.
    EXPECT_NE(h.text().find("interrupted! ... redisplaying ..." + topValid("C") +
                            "Next? found ...! but test for valid study plan suspended ..." + topSuspended("E") +
                            kPrompt + "quit ..."),
              std::string::npos)
        << h.text();
    EXPECT_EQ(rowNames(r.siblings), (std::vector<std::string>{"C", "E", "F"}));
}

TEST(SidewaysInterrupted, OneEscapingTheFoundNavigationShowsTheFoundNodeSuspendedAndUndoesItsChanges) {
    TmpDir dir;
    Harness h;
    // The row is complete and its flags are plain values, so the interrupt can come only from the
    // key script.
    Plants forest = row({fin({"C"}), fin({"D"}), fin({"E"}), fin({"F"})});
    // Found E, a print there opens the report file, then CTRL-C: E is shown suspended in its
    // place, and the report-file state is the one the search started with.
    DpxResult r = h.level(forest, false, "/E\nf\n\x03q", PrintFile::unopened(dir.at("plans")));
    EXPECT_NE(h.text().find("... done" + top("E") + "Next? found ...! but test for valid study plan suspended ..." +
                            topSuspended("E") + kPrompt + "quit ..."),
              std::string::npos)
        << h.text();
    EXPECT_EQ(rowNames(r.siblings), (std::vector<std::string>{"C", "D", "E", "F"}));
    // The found node is wrapped although its flag was never interrupted: the guard treats an
    // interrupt from the walk below it like one from the validity test.
    EXPECT_TRUE(isSPlant(r.siblings.tail().tail().head()));
    // The print at E opened a file, but the interrupted navigation never returned that state, so
    // the unopened one from before the search is passed on.
    EXPECT_FALSE(r.pfile.isOpen());
}

}  // namespace
}  // namespace vt::navtest
