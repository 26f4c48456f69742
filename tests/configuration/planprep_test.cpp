// Preparing a planning run: the configuration's limits and priorities merged into the pass's
// parameters record, and the run's other inputs resolved.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cfg_fixtures.h"
#include "configuration/planprep.h"

namespace vt {
namespace {

using namespace testing;

// One row of the limits table: own goes in as the schema's schtotals, and expected is the whole
// limit list after the merge with recordWithLimits, in order.
struct LimitCase {
    const char* what;
    std::vector<SchemaTotal> own;
    std::vector<LimitTriple> expected;
};

// The record limits PUB 1..2 and HID 0..unlimited.
HP recordWithLimits(const Symtree& t) {
    HP hp;
    // The order here matters, because every expected row begins with PUB and then HID, even where
    // the schema's limits replace their bounds.
    hp.setlims = {SetLimit{"PUB", lkustp("PUB", t), 1, 2}, SetLimit{"HID", lkustp("HID", t), 0, kNoUpperLimit}};
    return hp;
}

TEST(PlanrunHP, SetLimitsMergedIntoTheRecordsOrder) {
    // An own limit without an upper bound is expected to come out with kNoUpperLimit. In the third
    // row EMPTY stands first in own, yet the result is PUB, HID, EMPTY, since sets the record
    // already lists keep their places. In the last row EMPTY 9..9 is dropped in favour of the
    // earlier 1..1.
    const std::vector<LimitCase> cases = {
        {"no own limits", {}, {{"PUB", 1, 2}, {"HID", 0, kNoUpperLimit}}},
        {"own limit replaces in place, both bounds from it",
         {{"PUB", 0, std::nullopt}},
         {{"PUB", 0, kNoUpperLimit}, {"HID", 0, kNoUpperLimit}}},
        {"new sets follow in reverse order",
         {{"EMPTY", 3, 4}, {"PUB", 5, 6}, {"HID", 7, std::nullopt}},
         {{"PUB", 5, 6}, {"HID", 7, kNoUpperLimit}, {"EMPTY", 3, 4}}},
        {"a set named twice keeps its first values",
         {{"EMPTY", 1, 1}, {"HID", 2, 2}, {"EMPTY", 9, 9}},
         {{"PUB", 1, 2}, {"HID", 2, 2}, {"EMPTY", 1, 1}}},
    };
    Symtree t = cfgTable();
    for (const LimitCase& c : cases) {
        SchemaDef s = root("s");
        s.schtotals = c.own;
        // Each row merges into a freshly built record, so no row sees limits left by another.
        HP hp = planrunHP(t, recordWithLimits(t), s);
        std::vector<LimitTriple> got;
        // The looked-up set inside each limit is left out, so only the name and the two bounds are
        // compared.
        for (const SetLimit& l : hp.setlims) got.push_back(t134of4(l));
        // Stops the test on a length mismatch, because the loop below indexes expected by the
        // positions of got.
        ASSERT_EQ(got.size(), c.expected.size()) << c.what;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].name, c.expected[i].name) << c.what << " #" << i;
            EXPECT_EQ(got[i].lower, c.expected[i].lower) << c.what << " #" << i;
            EXPECT_EQ(got[i].upper, c.expected[i].upper) << c.what << " #" << i;
        }
    }
}

// Order and repeats are kept, so comparing the result also checks both.
std::vector<std::string> keys(const Courses& cs) {
    std::vector<std::string> out;
    for (const Course& c : cs) out.push_back(c->nameof);
    return out;
}

// An entry is either a course or a named set, and accessing the wrong alternative is avoided by
// asking isCourse() first.
std::vector<std::string> priorityNames(const HP& hp) {
    std::vector<std::string> out;
    for (const CourseOrSet& p : hp.priorities) out.push_back(p.isCourse() ? p.course()->nameof : p.set().first);
    return out;
}

TEST(PlanrunHP, PrioritiesAreRecordThenMustHavesThenOwnEachOnce) {
    Symtree t = cfgTable();
    HP pass;
    pass.priorities = {prelkust(N("PUB"), t), prelkust(N("C1"), t)};
    // C1 is already among the record's priorities, so only C2 and PRE are added from the
    // must-haves.
    pass.musthaves = {lkustc("C1", t), lkustc("C2", t), lkustc("PRE", t)};
    SchemaDef s = root("s");
    // PUB and C2 repeat earlier entries and drop out. The doubled P("C") leaves one entry, but
    // both NULL3 entries are expected to stay, which makes eight names in all.
    s.schpriority = {N("PUB"), N("C2"), N("NULL3"), N("NULL3"), P("C"), P("C"), N("HID")};
    HP hp = planrunHP(t, pass, s);
    EXPECT_EQ(priorityNames(hp),
              (std::vector<std::string>{"PUB", "C1", "C2", "PRE", "NULL3", "NULL3", "<C>", "HID"}));
    // The substring entry accepts the courses whose key contains its text.
    const CourseSet& sub = hp.priorities[6].set().second;
    // Index 6 is the <C> entry in the list above: "C1" contains "C" and "PRE" does not.
    EXPECT_TRUE(sub(lkustc("C1", t)));
    EXPECT_FALSE(sub(lkustc("PRE", t)));

    // Without own priorities: the record's, then its must-haves, once each.
    EXPECT_EQ(priorityNames(planrunHP(t, pass, root("s"))), (std::vector<std::string>{"PUB", "C1", "C2", "PRE"}));
}

TEST(PlanrunHP, OtherFieldsAreThePassRecords) {
    Symtree t = cfgTable();
    HP pass = recordWithLimits(t);
    pass.totalC = 48;
    pass.exclusives = std::vector<std::string>{"a", "b"};
    HP hp = planrunHP(t, pass, root("s"));
    EXPECT_EQ(hp.totalC, 48);
    EXPECT_EQ(hp.exclusives, pass.exclusives);
}

TEST(PlanrunInputs, PriorsAndBlocksResolvedTheRestAsTheConfigurationHoldsThem) {
    Symtree t = cfgTable();
    SchemaDef s = root("s");
    // A prior course named twice must come out twice, unlike a repeated P("C") among the
    // priorities.
    s.schpriors = {"C2", "C2"};
    s.schblocks = {SchemaBlock{"PUB", 5, {"C1"}}, SchemaBlock{"HID", 2, {}}};
    s.schcourses = {{N("C1"), P("ab")}, {N("NULL2")}};
    s.schsomewhere = {"C2"};
    s.schnowhere = {P("X")};
    PlanRunInputs in = planrunInputs(t, OptionSet{Options::Debug}, HP{}, When{"s2", 2025},
                                     PrintFile::unopened("base"), s, "report");
    EXPECT_EQ(keys(in.priorCourses), (std::vector<std::string>{"C2", "C2"}));
    // The block checks below index both entries, so a wrong count has to end the test here.
    ASSERT_EQ(in.priorBlocks.size(), 2u);
    EXPECT_TRUE(isBlockC(in.priorBlocks[0]));
    EXPECT_EQ(in.priorBlocks[0]->nameof, "PUB");
    EXPECT_EQ(credit(in.priorBlocks[0]), 5);
    EXPECT_EQ(keys(exempts(in.priorBlocks[0])), std::vector<std::string>{"C1"});
    EXPECT_TRUE(exempts(in.priorBlocks[1]).empty());
    EXPECT_TRUE(in.opts(Options::Debug));
    // These three are compared with the schema's own fields, so course names and text patterns
    // must arrive unresolved and in the same order.
    EXPECT_EQ(in.choiceSemNames, s.schcourses);
    EXPECT_EQ(in.somewhereNames, s.schsomewhere);
    EXPECT_EQ(in.nowhereNames, s.schnowhere);
    EXPECT_EQ(in.schemaText, "report");
    EXPECT_EQ(in.start, (When{"s2", 2025}));
    EXPECT_EQ(in.printFile, PrintFile::unopened("base"));
}

}  // namespace
}  // namespace vt
