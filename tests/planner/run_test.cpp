// The planning run end to end over the small catalogue: the problem report, the count and list
// modes, and the hand-over to the navigator.
#include <gtest/gtest.h>

#include "core/failure.h"
#include "planner/run.h"
#include "run_fixture.h"

namespace vt::runtest {
namespace {

// The members' order matters: LookupFailuresStopTheRun fills this struct by position, with the
// required names fourth and the excluded ones fifth.
struct Config {
    std::vector<std::vector<SchName>> courses;
    Courses priors;
    Courses blocks;
    std::vector<std::string> somewheres;
    std::vector<SchName> nowheres;
};

// The console is built during this call and takes a copy of onNavigate, so a test has to set its
// hook beforehand. The recorded call and the listed trees are shared with the console, so they can
// be read afterwards.
std::pair<DPX, PrintFile> run(const Catalogue& cat, OptionSet opts, When start, const Config& cfg, Console& con,
                              PrintFile pf = PrintFile::unopened("plans")) {
    return smplansH(cat.hp, opts, cat.symtab, cfg.courses, cfg.priors, cfg.blocks, "the schema text", pf, start,
                    cfg.somewheres, cfg.nowheres, con.console());
}

SchName n(const char* s) { return SchName::name(s); }

// The prescribed C falls in 2021/s2 and is offered there, so it is reported for prior study alone.
// The overload adds C and E from prior study and the prescribed D, 2 + 2 + 2 = 6 against an upper
// limit of 4; C counts once although it is named twice.
TEST(PlanningRun, ConfigurationProblemsAreReportedInTheirOrderAndNothingIsGenerated) {
    Catalogue cat;
    Config cfg;
    cfg.priors = {cat.C, cat.E};              // incompatible with each other
    cfg.courses = {{n("D")}, {n("C")}};       // D is not offered in s1; C is prior study
    cfg.nowheres = {n("D")};                  // the prescribed D is excluded
    Console con;
    auto [dpx, pf] = run(cat, {}, When{"s1", 2021}, cfg, con);
    EXPECT_EQ(con.out.str(),
              "Configuration Problem(s)\n"
              "mutual incompabilities among some of prior study (#prior or # block)\n"
              "schema choice course: C in prior study\n"
              "schema choice course: D not offered in: 2021/s1\n"
              "some of schema #course selection in #nowheres\n"
              "course/unit sets overloaded:\n"
              "... extra = #6 [C, E, D]\n"
              "\n");
    EXPECT_EQ(dpx, DPX::Dquit);
    // A refused run hands back the print file it was given.
    EXPECT_EQ(pf, PrintFile::unopened("plans"));
    EXPECT_FALSE(con.nav->called);
}

// Neither group clashes alone. C and E together bring extra to 2 + 2 = 4, exactly its upper limit,
// so no overload line joins the report.
TEST(PlanningRun, CrossGroupIncompatibilityOnlyWhenNoGroupClashesByItself) {
    Catalogue cat;
    Config cfg;
    cfg.priors = {cat.C};
    cfg.somewheres = {"E"};  // E lists C: a clash across prior study and the required courses
    Console con;
    run(cat, {}, When{"s1", 2021}, cfg, con);
    EXPECT_EQ(con.out.str(),
              "Configuration Problem(s)\n"
              "mutual incompabilities between some of prior study (#prior or # block) vs schema #course selection vs "
              "#somewheres\n\n");
}

// With nothing done yet the bound is the total of 8 credits over the minimum of 2 per term, hence
// 4 terms.
TEST(PlanningRun, NavigatorReceivesTheValidatedForestWhoseFirstPlanFollowsTheOrderOfAlternatives) {
    Catalogue cat;
    Console con;
    auto [dpx, pf] = run(cat, {}, When{"s1", 2021}, Config{}, con);
    EXPECT_EQ(con.out.str(), "Maximum duration (allowing for any prior credit): 4\n\nStarting ...");
    ASSERT_TRUE(con.nav->called);
    EXPECT_TRUE(con.nav->validOnly);
    EXPECT_EQ(con.nav->schemaText, "the schema text");
    // The terms begin with the start term itself; with two terms to a year the third one is
    // already in 2022.
    ASSERT_EQ(con.nav->firstTerms.size(), 3u);
    EXPECT_EQ(con.nav->firstTerms[1], (When{"s2", 2021}));
    EXPECT_EQ(con.nav->firstTerms[2], (When{"s1", 2022}));
    // The heaviest first term comes first: A with 2 credits left open, filled by C before E; the
    // plan through C is not valid, so the first valid plan takes E.
    using P = std::vector<std::vector<std::string>>;
    // Both terms carry the full 4 credits and make up the total of 8. B has to wait for A, and D
    // for s2.
    EXPECT_EQ(firstPlan(con.nav->forest, true), (P{{"A", "E"}, {"B", "D"}}));
    EXPECT_EQ(dpx, DPX::Dok);
    // Once the navigator has run, its print file is the result, not the one passed to the run.
    EXPECT_EQ(pf, PrintFile::unopened("returned-by-navigator"));
}

// The priority set counts its questions: the primary pool asks it about every open course.
std::shared_ptr<int> countPriorityQuestions(Catalogue& cat) {
    // The counter is shared because the set function is copied along with the parameters; all
    // copies add to the same number.
    auto asked = std::make_shared<int>(0);
    // The original set is copied out before the next statement replaces the priority list that
    // holds it.
    CourseSet core = cat.hp.priorities.front().set().second;
    cat.hp.priorities = {CourseOrSet{NamedSet{"core", [core, asked](const Course& c) {
                                                  ++*asked;
                                                  return core(c);
                                              }}}};
    return asked;
}

TEST(PlanningRun, ARefusedConfigurationLeavesTheCoursePoolsUncomputed) {
    Catalogue cat;
    auto asked = countPriorityQuestions(cat);
    Config cfg;
    cfg.courses = {{n("D")}};  // not offered in s1
    Console con;
    auto [dpx, pf] = run(cat, {}, When{"s1", 2021}, cfg, con);
    EXPECT_EQ(dpx, DPX::Dquit);
    // A count of zero shows that the pools are worked out on demand, after the configuration
    // checks have passed.
    EXPECT_EQ(*asked, 0);
}

// The hook reads the counter on entry and then asks whether the forest is empty, which forces the
// search for a first plan. The input line is there for the pause of the Windows option.
TEST(PlanningRun, NothingOfThePipelineIsComputedBeforeTheNavigatorAsksForAPlan) {
    Catalogue cat;
    auto asked = countPriorityQuestions(cat);
    Console con("\n");
    // Starting from -1 tells a hook that never ran from one that saw a count of zero.
    int atHandOver = -1;
    con.onNavigate = [&](const Plants& forest) {
        atHandOver = *asked;
        (void)forest.isEmpty();
    };
    auto [dpx, pf] = run(cat, {Options::Windows}, When{"s1", 2021}, Config{}, con);
    EXPECT_EQ(dpx, DPX::Dok);
    EXPECT_EQ(atHandOver, 0);
    EXPECT_GT(*asked, 0);
}

// With the Debug option the year of the start term selects what the run does. Here the plan
// through C comes first although the validity rule rejects it, where the validated forest gives A
// with E.
TEST(PlanningRun, DebugYearTwelveShowsTheUnvalidatedFinalPlans) {
    Catalogue cat;
    Console con;
    run(cat, {Options::Debug}, When{"s1", 12}, Config{}, con);
    ASSERT_TRUE(con.nav->called);
    EXPECT_FALSE(con.nav->validOnly);
    using P = std::vector<std::vector<std::string>>;
    EXPECT_EQ(firstPlan(con.nav->forest, false), (P{{"A", "C"}, {"B", "D"}}));
}

TEST(PlanningRun, PartialPlansGoToTheNavigatorWithPowerUserAndUnspec) {
    Catalogue cat;
    Console con;
    run(cat, {Options::PowerUser, Options::Unspec}, When{"s1", 2021}, Config{}, con);
    ASSERT_TRUE(con.nav->called);
    EXPECT_FALSE(con.nav->validOnly);
    // The head is the first alternative for the first term. Its courses are A and a placeholder
    // with an empty name, and the message gives the placeholder's 2 credits in brackets.
    const Plant& first = con.nav->forest.head();
    EXPECT_EQ(names(pcourses(first)), (std::vector<std::string>{"A", ""}));  // A and 2 credits unspecified
    EXPECT_EQ(pmsg(first), "(2)");
}

// With A and B as prior study only 4 credits remain: the partial plans are ([],4) closing at
// once and ([],2) then ([],2); the final phase fills the second with C or E, then D.
struct CountCase {
    // Year of the start term, which picks the kind of forest to count when Debug is set.
    std::int64_t year;
    std::string count;
};

// Names the row when a case fails.
void PrintTo(const CountCase& c, std::ostream* os) { *os << "from " << c.year; }

class CountMode : public ::testing::TestWithParam<CountCase> {};

// Remaining credit is 8 - 4 = 4, so at 2 credits per term at least the bound is 2 terms. The debug
// dump precedes these lines, so the test compares the end of the output.
TEST_P(CountMode, CountsTermNodesAfterThePause) {
    Catalogue cat;
    Config cfg;
    cfg.priors = {cat.A, cat.B};
    Console con("go\nrest\n");
    auto [dpx, pf] = run(cat, {Options::Debug}, When{"s1", GetParam().year}, cfg, con);
    std::string out = con.out.str();
    std::string tail = "Maximum duration (allowing for any prior credit): 2\n\n"
                       "Enter newline when ready to proceed: Number of (V)Plants: ... " +
                       GetParam().count + "\n";
    ASSERT_GE(out.size(), tail.size());
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
    // The pause takes exactly one line, whatever it says, and leaves the rest of the input unread.
    EXPECT_EQ(con.in.remaining(), "rest\n");
    EXPECT_EQ(dpx, DPX::Dquit);
    EXPECT_FALSE(con.nav->called);
}

// Years 0 and 100 count the partial nodes, 1 + 2 = 3. Years 10 and 110 count the final plans C, D
// and E, D, which makes 4. Years 20 and 120 leave out the plan with C, which is not valid, so the
// 2 nodes of E, D remain.
INSTANTIATE_TEST_SUITE_P(Forests, CountMode,
                         ::testing::Values(CountCase{0, "3"}, CountCase{100, "3"}, CountCase{10, "4"},
                                           CountCase{110, "4"}, CountCase{20, "2"}, CountCase{120, "2"}));

// A and B are prior study, so the primary pool is empty. The set name extra does not show among
// the prescribed courses, while NULL2 does. It also adds its credit to the bound: 8 - 4 + 2 = 6
// credits at 2 per term give 3 terms.
TEST(PlanningRun, DebugDumpComesFirst) {
    Catalogue cat;
    Config cfg;
    cfg.priors = {cat.A, cat.B};
    cfg.courses = {{n("extra"), n("NULL2")}, {}};
    Console con("\n");
    run(cat, {Options::Debug}, When{"s1", 0}, cfg, con);
    std::string out = con.out.str();
    std::string head =
        "prioverse: []\n"
        "secoverse: [\"C\",\"D\",\"E\"]\n"
        "rulePriors: [\"A\",\"B\"]\n"
        "ruleCommitments: [\"A\",\"B\"]\n"
        "gen1Commitments: []\n"
        "choiceCourses: []\n"
        "choiceSemsCourses: [[\"NULL2\"],[]]\n"
        "actualPriors: [\"A\",\"B\"]\n"
        "Maximum duration (allowing for any prior credit): 3\n\n";
    EXPECT_EQ(out.substr(0, head.size()), head);
}

// The printer receives the tree under C as well, although it is told to show valid plans: that
// tree is there with its flag off, and the flag is what tells the two apart. Both are printed with
// no terms above them, hence the two zeros.
TEST(PlanningRun, ListModeHandsEveryTreeToThePrinter) {
    Catalogue cat;
    Config cfg;
    cfg.priors = {cat.A, cat.B};
    Console con("\n");
    auto [dpx, pf] = run(cat, {Options::Debug}, When{"s1", 21}, cfg, con);
    EXPECT_EQ(dpx, DPX::Dquit);
    // Must stop the test on a mismatch, because the lines below index the list.
    ASSERT_EQ(con.listed->size(), 2u);
    EXPECT_TRUE((*con.listed)[0].first);
    EXPECT_EQ(names(pcourses((*con.listed)[0].second)), std::vector<std::string>{"C"});
    EXPECT_FALSE(pflag((*con.listed)[0].second));
    EXPECT_EQ(names(pcourses((*con.listed)[1].second)), std::vector<std::string>{"E"});
    EXPECT_TRUE(pflag((*con.listed)[1].second));
    EXPECT_NE(con.out.str().find("Enter newline when ready to proceed: <tree 0><tree 0>"), std::string::npos);
}

// The year is judged after the duration has been printed, so the output holds that line even
// though the run ends in an exception. A fresh console for each year keeps earlier output from
// satisfying the check.
TEST(PlanningRun, InvalidDebugYearStopsAfterTheDurationLine) {
    Catalogue cat;
    for (std::int64_t year : {5, 13, 99, 200, 999, -1}) {
        Console con;
        try {
            run(cat, {Options::Debug}, When{"s1", year}, Config{}, con);
            ADD_FAILURE() << "year " << year;
        } catch (const Fatal& f) {
            EXPECT_STREQ(f.what(), "invalid year");
        }
        EXPECT_NE(con.out.str().find("Maximum duration"), std::string::npos);
    }
}

TEST(PlanningRun, WindowsModePausesBeforeStarting) {
    Catalogue cat;
    // The second line must stay unread: the pause ends at the first newline.
    Console con("ok\nleft\n");
    run(cat, {Options::Windows}, When{"s1", 2021}, Config{}, con);
    EXPECT_EQ(con.out.str(),
              "Maximum duration (allowing for any prior credit): 4\n\n"
              "windows mode - enter newline when ready to proceed"
              "Starting ...");
    EXPECT_EQ(con.in.remaining(), "left\n");
}

TEST(PlanningRun, InterruptDuringTheInitialSearchEndsTheRunQuietly) {
    InterruptGuard reset;
    Catalogue cat;
    Console con;
    // The interrupt is armed inside the hook, so that it strikes during the search begun by the
    // navigator and not in the work before it.
    con.onNavigate = [](const Plants& forest) {
        test_hooks::interruptAtPoll(3);
        (void)forest.isEmpty();  // the search for the first valid plan
    };
    // The distinct name shows which file comes back: the caller's, since the navigator never got
    // to return its own.
    PrintFile pf = PrintFile::unopened("kept");
    auto [dpx, back] = run(cat, {}, When{"s1", 2021}, Config{}, con, pf);
    EXPECT_EQ(dpx, DPX::Dquit);
    EXPECT_EQ(back, pf);
    // The message goes to the error stream, and the normal output ends where the search began.
    EXPECT_EQ(con.err.str(), " initial search for valid study plan aborted ...\n");
    EXPECT_EQ(con.out.str(), "Maximum duration (allowing for any prior credit): 4\n\nStarting ...");
}

TEST(PlanningRun, LookupFailuresStopTheRun) {
    Catalogue cat;
    struct Case {
        Config cfg;
        std::string message;
    };
    std::vector<Case> cases;
    // The name is in the symbol table, but as a set, and a required item has to be a course; an
    // unknown name gives the other message.
    cases.push_back({Config{{}, {}, {}, {"core"}, {}}, "found Set when looking for Course in lkustc: core"});
    cases.push_back({Config{{}, {}, {}, {"Z"}, {}}, "can't find Z in lkust"});
    cases.push_back({Config{{{n("NULL")}}, {}, {}, {}, {}}, "no credit value in NULL schema element"});
    // Twenty digits do not fit a 64-bit integer, and the element is then treated like one without
    // a number.
    cases.push_back(
        {Config{{{n("NULL99999999999999999999")}}, {}, {}, {}, {}}, "no credit value in NULL schema element"});
    cases.push_back({Config{{}, {}, {}, {}, {n("NULL")}}, "no credit value in NULL schema element"});
    for (const Case& c : cases) {
        Console con;
        // Without a prescribed or required course the #nowhere items are first needed by the
        // pools, when the navigator looks for the first plan.
        con.onNavigate = [](const Plants& forest) { (void)forest.isEmpty(); };
        try {
            run(cat, {}, When{"s1", 2021}, c.cfg, con);
            ADD_FAILURE() << c.message;
        } catch (const Fatal& f) {
            EXPECT_EQ(f.what(), c.message);
        }
    }
}

}  // namespace
}  // namespace vt::runtest
