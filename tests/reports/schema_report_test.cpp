/*
 * Checks the configuration report written by dschema, both whole and through its section writers
 * dsblock, dschpriortotal, dschcourses, dschtotals and dschlists. A small symbol table with two
 * courses and four sets supplies the credits, memberships and visibility that the expected texts
 * rest on, and three option sets select how much is shown. Ordinary cases compare the collected
 * text. Failure cases go through writtenBeforeStop, because a Fatal must leave the text before it
 * in the stream, and the exact cut-off point shows when each name is looked up.
 */
#include "reports/schema_report.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "catalogue/fixtures.h"
#include "core/failure.h"

namespace vt {
namespace {

using namespace vt::testing;
using Strs = std::vector<std::string>;
// Stands for an absent upper limit in a SchemaTotal and for the empty last argument of dschema.
constexpr auto none = std::nullopt;

// Builds a set's membership test. A block of credit carries the name of its set, so it is judged
// by that name alone and the course list is not consulted: accepts({"COURSE-A"}, true, "SET-Q")
// takes COURSE-A and blocks of SET-Q, but no block of SET-P. The captures are copies because the
// returned function outlives the arguments.
CourseSet accepts(Strs names, bool blocksOfSet = false, std::string set = "") {
    return [names, blocksOfSet, set](const Course& c) {
        if (isBlockC(c)) return blocksOfSet && c->nameof == set;
        return std::find(names.begin(), names.end(), c->nameof) != names.end();
    };
}

// COURSE-A (4), COURSE-B (0); SET-H hidden {A}; SET-P public {A, B}; SET-Q public {A, SET-Q blocks};
// SET-N public, empty.
Symtree table() {
    // The insertions are deliberately out of name order, while the reports list SET-H, SET-N,
    // SET-P, SET-Q. Each call's result has to be assigned back for the next insertion to build on
    // it.
    Symtree t = Nsym();
    t = incst(plain("COURSE-B", 0), t);
    t = inpst(SS{true, "SET-P", accepts({"COURSE-A", "COURSE-B"})}, t);
    t = incst(plain("COURSE-A", 4), t);
    t = inpst(SS{false, "SET-H", accepts({"COURSE-A"})}, t);
    t = inpst(SS{true, "SET-Q", accepts({"COURSE-A"}, true, "SET-Q")}, t);
    t = inpst(SS{true, "SET-N", accepts({})}, t);
    return t;
}

HP hp() {
    HP h;
    h.ctxpre = "#";
    return h;
}

// With no options the report leaves out the parent, the set limits, the priorities and hidden
// sets. InfoOnly adds the set limits but still hides hidden sets; PowerUser shows all of these.
const OptionSet kPlain{};
const OptionSet kPower{Options::PowerUser};
const OptionSet kInfo{Options::InfoOnly};

SchemaDef named(std::string n) {
    SchemaDef s;
    s.schname = std::move(n);
    return s;
}

// Suits reports that are expected to finish: if dschema throws, the partial text is lost with the
// local stream.
std::string report(const SchemaDef& s, const OptionSet& opts, const HP& h = hp()) {
    std::ostringstream out;
    dschema(out, h, opts, table(), s, std::nullopt);
    return out.str();
}

// Runs the writer, expecting it to stop with `failure`; gives what was written before.
template <class F>
std::string writtenBeforeStop(F write, const std::string& failure) {
    // The stream lives outside the try block so that the text written before the exception can
    // still be returned. Only Fatal is caught; another kind of exception escapes and fails the
    // test.
    std::ostringstream out;
    try {
        write(out);
        // Reached only when write returns normally. It records the failure without leaving the
        // function, so the caller's comparison of the text still runs.
        ADD_FAILURE() << "no failure";
    } catch (const Fatal& f) {
        EXPECT_EQ(std::string(f.what()), failure);
    }
    return out.str();
}

TEST(SchemaReport, AnEmptyRootConfiguration) {
    EXPECT_EQ(report(named("CFG-A"), kPlain),
              "Configuration ... CFG-A\n"
              "Itemised Prior Study ... [(no prior study)] = #0\n"
              "Block Credit ... (none)\n"
              "Total Credit for Prior Study = #0\n"
              "Prescribed Study by Semester/Term: (none)\n"
              "Additional Course/units to be found somewhere in generated plans ... (none)\n"
              "Course/units or sets to be found nowhere in generated plans ... (none)\n");
    // Power-user mode lists every set, even at zero credit. With no contributing course the row
    // ends in a space after "#0".
    EXPECT_EQ(report(named("CFG-A"), kPower),
              "Configuration ... CFG-A\n"
              "Extends ... (none)\n"
              "Itemised Prior Study ... [(no prior study)] = #0\n"
              "Block Credit ... (none)\n"
              "Total Credit for Prior Study = #0\n"
              "from course/unit sets:\n"
              "... SET-H: #0 \n"
              "... SET-N: #0 \n"
              "... SET-P: #0 \n"
              "... SET-Q: #0 \n"
              "Prescribed Study by Semester/Term: (none)\n"
              "Credit Limits for Sets (further to any underlying this Instance): (none)\n"
              "Additional Course/units to be found somewhere in generated plans ... (none)\n"
              "Course/units or sets to be found nowhere in generated plans ... (none)\n"
              "Additional Course/units or sets to be prioritised in generated plans ...  (none)\n");
    // An empty name is printed as it is, leaving the space after the dots.
    EXPECT_EQ(report(named(""), kInfo),
              "Configuration ... \n"
              "Itemised Prior Study ... [(no prior study)] = #0\n"
              "Block Credit ... (none)\n"
              "Total Credit for Prior Study = #0\n"
              "Prescribed Study by Semester/Term: (none)\n"
              "Credit Limits for Sets (further to any underlying this Instance): (none)\n"
              "Additional Course/units to be found somewhere in generated plans ... (none)\n"
              "Course/units or sets to be found nowhere in generated plans ... (none)\n");
}

TEST(SchemaReport, ExtendsNamesTheDirectParentInPowerUserModeOnly) {
    SchemaDef s = named("K");
    s.sschname = "no such parent";
    // The two expected lines are 20 and 27 characters long, hence 47. The parent's name is printed
    // without needing a configuration of that name to exist.
    EXPECT_EQ(report(s, kPower).substr(0, 47), "Configuration ... K\nExtends ... no such parent\n");
    EXPECT_EQ(report(s, kPlain).find("Extends"), std::string::npos);
}

TEST(SchemaReport, PriorStudyCreditBySet) {
    SchemaDef s = named("C");
    // The courses give 4 + 0 = 4 and the block adds 2, so the total is 6. SET-Q accepts its own
    // block and reaches 4 + 2 = 6, while SET-P counts just the courses and stays at 4.
    s.schpriors = {"COURSE-A", "COURSE-B"};
    s.schblocks = {{"SET-Q", 2, {}}};
    EXPECT_EQ(report(s, kPlain),
              "Configuration ... C\n"
              "Itemised Prior Study ... [COURSE-A] [COURSE-B] = #4\n"
              "Block Credit ...\n... for SET-Q = #2\n"
              "Total Credit for Prior Study = #6\n"
              "from course/unit sets:\n"
              "... SET-P: #4 [COURSE-A, COURSE-B]\n"
              "... SET-Q: #6 [COURSE-A, Block \"SET-Q\"]\n"
              "Prescribed Study by Semester/Term: (none)\n"
              "Additional Course/units to be found somewhere in generated plans ... (none)\n"
              "Course/units or sets to be found nowhere in generated plans ... (none)\n");
    std::string power = report(s, kPower);
    // Hidden SET-H and the empty SET-N now have rows too; the plain report above omitted both.
    EXPECT_NE(power.find("from course/unit sets:\n"
                         "... SET-H: #4 [COURSE-A]\n"
                         "... SET-N: #0 \n"
                         "... SET-P: #4 [COURSE-A, COURSE-B]\n"),
              std::string::npos)
        << power;
}

TEST(SchemaReport, RepeatedPriorsAndBlocksCountEachTime) {
    SchemaDef s = named("C");
    // Nothing is merged: the priors give 4 + 4 = 8, the blocks 2 + 1 + 5 = 8, and the total is 16.
    s.schpriors = {"COURSE-A", "COURSE-A"};
    s.schblocks = {{"SET-Q", 2, {"COURSE-B"}}, {"SET-Q", 1, {}}, {"SET-P", 5, {}}};
    std::string r = report(s, kPlain);
    EXPECT_NE(r.find("Itemised Prior Study ... [COURSE-A] [COURSE-A] = #8\n"), std::string::npos) << r;
    EXPECT_NE(r.find("Block Credit ...\n... for SET-Q from: COURSE-B = #2\n... for SET-Q = #1\n... for SET-P = #5\n"),
              std::string::npos)
        << r;
    EXPECT_NE(r.find("Total Credit for Prior Study = #16\n"), std::string::npos) << r;
    // The block of 5 for SET-P is in the total but not in this row, because SET-P's membership
    // test rejects blocks. SET-Q takes its own two, giving 8 + 2 + 1 = 11.
    EXPECT_NE(r.find("... SET-P: #8 [COURSE-A, COURSE-A]\n"), std::string::npos) << r;
    EXPECT_NE(r.find("... SET-Q: #11 [COURSE-A, COURSE-A, Block \"SET-Q\", Block \"SET-Q\"]\n"), std::string::npos)
        << r;
}

TEST(SchemaReport, PriorStudyOfZeroCreditIsShownOutsidePowerUserMode) {
    SchemaDef s = named("C");
    s.schpriors = {"COURSE-B"};
    std::string r = report(s, kPlain);
    // A row depends on having a contributing course, not on its credit: SET-P appears with #0
    // because COURSE-B belongs to it. "Prescribed" following directly proves that SET-N and SET-Q,
    // which have no contributor, get no row.
    EXPECT_NE(r.find("Total Credit for Prior Study = #0\nfrom course/unit sets:\n... SET-P: #0 [COURSE-B]\n"
                     "Prescribed"),
              std::string::npos)
        << r;
}

TEST(SchemaReport, BlockCredit) {
    auto blocks = [](const std::vector<SchemaBlock>& bs, const OptionSet& opts, const HP& h) {
        std::ostringstream out;
        dsblock(out, h, opts, table(), bs);
        return out.str();
    };
    std::vector<SchemaBlock> hidden{{"SET-H", 3, {"COURSE-A"}}, {"SET-H", 1, {}}};
    // "(none)" is kept for an empty list of blocks. Here blocks exist but are all hidden, so the
    // heading stands alone.
    EXPECT_EQ(blocks(hidden, kPlain, hp()), "Block Credit ...\n");
    EXPECT_EQ(blocks(hidden, kPower, hp()), "Block Credit ...\n... for SET-H from: COURSE-A = #3\n... for SET-H = #1\n");
    HP bare;
    // COURSE-C and COURSE-D are not in the table, so the source courses of a block must be printed
    // without a lookup.
    EXPECT_EQ(blocks({{"SET-P", 4, {"COURSE-C", "COURSE-D"}}}, kPlain, bare),
              "Block Credit ...\n... for SET-P from: COURSE-C, COURSE-D = 4\n");
    HP framed;
    framed.ctxpre = "<";
    framed.ctxpost = " units>";
    // Prefix and suffix enclose the signed number, so the minus sign comes after "<".
    EXPECT_EQ(blocks({{"SET-P", -4, {}}}, kPlain, framed), "Block Credit ...\n... for SET-P = <-4 units>\n");
}

TEST(SchemaReport, PrescribedStudyByTerm) {
    std::ostringstream out;
    std::vector<std::vector<SchName>> periods{{SchName::name("COURSE-A"), SchName::name("COURSE-B")},
                                              {},
                                              {SchName::name("SET-C"), SchName::pattern("TEXT"), SchName::pattern("")}};
    // Seven empty periods bring the count to ten, so the next one is number 11 and tests two-digit
    // numbering. Empty periods keep their line, since the number is the position in the list.
    for (int i = 0; i < 7; ++i) periods.push_back({});
    // dschcourses receives no symbol table, so these names can only be printed as they stand,
    // including the comma and space.
    periods.push_back({SchName::name("NULL6"), SchName::name("a b, c")});
    dschcourses(out, periods);
    EXPECT_EQ(out.str(),
              "Prescribed Study by Semester/Term:\n"
              "... study period 1- courses - [COURSE-A] [COURSE-B] \n"
              "... study period 2- courses - \n"
              "... study period 3- courses - [SET-C] <TEXT> <> \n"
              "... study period 4- courses - \n... study period 5- courses - \n... study period 6- courses - \n"
              "... study period 7- courses - \n... study period 8- courses - \n... study period 9- courses - \n"
              "... study period 10- courses - \n"
              "... study period 11- courses - [NULL6] [a b, c] \n");
}

TEST(SchemaReport, SetCreditLimitsPickOutWhatTheConfigurationTightensOrAdds) {
    HP h = hp();
    // SET-A is entered twice on purpose. A limit of 24 to 24 must be compared with the first entry
    // and count as unchanged; against the second, 0 to 99, both bounds would be printed.
    h.setlims = {{"SET-A", {}, 24, 24}, {"SET-B", {}, 6, 8}, {"SET-C", {}, 12, kNoUpperLimit},
                 {"SET-H", {}, 0, 20}, {"SET-A", {}, 0, 99}};
    Symtree t = Nsym();
    for (const char* n : {"SET-C", "SET-A", "SET-B", "SET-N"}) t = inpst(SS{true, n, accepts({})}, t);
    t = inpst(SS{false, "SET-H", accepts({})}, t);
    // Only bounds that differ from the underlying ones are expected. SET-B changes 6..8 to 6..7,
    // so just the upper is shown; SET-C first raises the lower from 12 to 18, then in its second
    // entry adds the upper 50. SET-N has no underlying limit, so even a lower bound of 0 is
    // reported.
    std::vector<SchemaTotal> totals{{"SET-A", 24, 24}, {"SET-B", 6, 7}, {"SET-C", 18, none},
                                    {"SET-H", 4, 10},  {"SET-N", 0, none}, {"SET-C", 12, 50}};
    auto section = [&](const OptionSet& opts, const std::vector<SchemaTotal>& ts) {
        std::ostringstream out;
        dschtotals(out, h, opts, t, ts);
        return out.str();
    };
    EXPECT_EQ(section(kInfo, totals),
              "Credit Limits for Sets (further to any underlying this Instance):\n"
              "... for set SET-B: upper = #7\n"
              "... for set SET-C: lower = #18\n"
              "... for set SET-N: lower = #0\n"
              "... for set SET-C: upper = #50\n");
    EXPECT_EQ(section(kPower, totals),
              "Credit Limits for Sets (further to any underlying this Instance):\n"
              "... for set SET-B: upper = #7\n"
              "... for set SET-C: lower = #18\n"
              "... for set SET-H: lower = #4; upper = #10\n"
              "... for set SET-N: lower = #0\n"
              "... for set SET-C: upper = #50\n");
    // Without InfoOnly or PowerUser the section writes nothing at all, and the unknown set name
    // causes no failure.
    EXPECT_EQ(section(kPlain, {{"NOT-A-SET", 1, none}}), "");
    // One limit is unchanged and the other belongs to a hidden set, so nothing remains to show.
    // Unlike the block section, this one then says "(none)".
    EXPECT_EQ(section(kInfo, {{"SET-A", 24, 24}, {"SET-H", 5, none}}),
              "Credit Limits for Sets (further to any underlying this Instance): (none)\n");
    EXPECT_EQ(section(kInfo, {{"SET-N", 3, 9}}),
              "Credit Limits for Sets (further to any underlying this Instance):\n... for set SET-N: lower = #3; upper = #9\n");
}

TEST(SchemaReport, RequiredExcludedAndPrioritisedLists) {
    SchemaDef s = named("L");
    // This list is printed without a lookup: a set gets the same brackets as a course, and UNKNOWN
    // passes.
    s.schsomewhere = {"COURSE-A", "SET-P", "UNKNOWN"};
    // Here the form depends on the kind of entry: courses in square brackets, sets bare, patterns
    // in angle brackets. SET-H drops out unless in power-user mode, NULL6 is accepted without
    // being in the table, and the repeated COURSE-A is printed twice.
    s.schnowhere = {SchName::name("COURSE-A"), SchName::name("SET-P"), SchName::name("SET-H"),
                    SchName::pattern("TEXT"), SchName::name("NULL6"), SchName::name("COURSE-A")};
    s.schpriority = {SchName::name("SET-H"), SchName::name("COURSE-B")};
    auto lists = [&](const OptionSet& opts) {
        std::ostringstream out;
        dschlists(out, opts, table(), s.schsomewhere, s.schnowhere, s.schpriority);
        return out.str();
    };
    EXPECT_EQ(lists(kPlain),
              "Additional Course/units to be found somewhere in generated plans ... [COURSE-A] [SET-P] [UNKNOWN] \n"
              "Course/units or sets to be found nowhere in generated plans ...[COURSE-A] SET-P <TEXT> [NULL6] "
              "[COURSE-A] \n");
    EXPECT_EQ(lists(kPower),
              "Additional Course/units to be found somewhere in generated plans ... [COURSE-A] [SET-P] [UNKNOWN] \n"
              "Course/units or sets to be found nowhere in generated plans ...[COURSE-A] SET-P SET-H <TEXT> [NULL6] "
              "[COURSE-A] \n"
              "Additional Course/units or sets to be prioritised in generated plans ... SET-H [COURSE-B] \n");

    // With its only entry hidden, the list must read as "(none)" rather than end after the dots.
    s.schnowhere = {SchName::name("SET-H")};
    s.schpriority = {SchName::name("NOT-KNOWN")};
    EXPECT_EQ(lists(kInfo),
              "Additional Course/units to be found somewhere in generated plans ... [COURSE-A] [SET-P] [UNKNOWN] \n"
              "Course/units or sets to be found nowhere in generated plans ... (none)\n");
}

// ---- failures leave the text before them written -------------------------------------------

TEST(SchemaReportFailure, APriorNameThatIsNoCourseStopsAfterTheItems) {
    SchemaDef s = named("F");
    s.schpriors = {"COURSE-A", "SET-P"};
    std::string written = writtenBeforeStop(
        [&](std::ostream& out) { dschema(out, hp(), kPlain, table(), s, none); },
        "found Set when looking for Course in lkustc: SET-P");
    // The item names are written before any is resolved, so SET-P still appears among them. The
    // credit prefix is out as well when the sum fails, which is why the text ends in "#".
    EXPECT_EQ(written, "Configuration ... F\nItemised Prior Study ... [COURSE-A] [SET-P] = #");
}

TEST(SchemaReportFailure, ABadBlockStopsAfterTheEarlierBlocks) {
    SchemaDef s = named("F");
    s.schblocks = {{"SET-P", 1, {}}, {"COURSE-A", 1, {}}, {"SET-Q", 1, {}}};
    std::string written = writtenBeforeStop(
        [&](std::ostream& out) { dschema(out, hp(), kPlain, table(), s, none); },
        "found Course when looking for Set in lkustss: COURSE-A");
    // There is no line break after the first block: the break belongs to the start of the next
    // item and is written only once that item's set has been found. SET-Q, after the bad block, is
    // not reached.
    EXPECT_EQ(written,
              "Configuration ... F\nItemised Prior Study ... [(no prior study)] = #0\nBlock Credit ...\n... for SET-P = #1");
    s.schblocks = {{"GONE", 1, {}}};
    // A first block that fails leaves the heading without even its line break, for the same
    // reason.
    EXPECT_EQ(writtenBeforeStop([&](std::ostream& out) { dsblock(out, hp(), kPlain, table(), s.schblocks); },
                                "can't find GONE in lkustall"),
              "Block Credit ...");
}

TEST(SchemaReportFailure, ANullPriorFailsInTheTotals) {
    std::ostringstream out;
    // The excluded list accepts NULL6, but as a prior it has to be found as a course, so the total
    // fails after its prefix is written.
    EXPECT_EQ(writtenBeforeStop([&](std::ostream& o) { dschpriortotal(o, hp(), table(), {"NULL6"}, {}); },
                                "can't find NULL6 in lkust"),
              "Total Credit for Prior Study = #");
}

TEST(SchemaReportFailure, AnUnknownExcludedNameStopsWithTheEarlierItemsWritten) {
    SchemaDef s = named("F");
    s.schnowhere = {SchName::name("COURSE-A"), SchName::name("GONE"), SchName::name("COURSE-B")};
    std::string written = writtenBeforeStop(
        [&](std::ostream& out) { dschema(out, hp(), kPlain, table(), s, none); }, "can't find GONE in lkustall");
    const std::string tail = "Course/units or sets to be found nowhere in generated plans ...[COURSE-A] ";
    // Must stop the test when the text is too short: the unsigned subtraction below would wrap
    // round and substr would throw.
    ASSERT_GE(written.size(), tail.size());
    EXPECT_EQ(written.substr(written.size() - tail.size()), tail);
    EXPECT_EQ(written.find("Configuration ... F\n"), 0u);

    // NULL6 passes in this list, whereas a NULL name with no number after it stops the report with
    // a message of its own.
    s.schnowhere = {SchName::name("NULLx")};
    writtenBeforeStop([&](std::ostream& out) { dschema(out, hp(), kPlain, table(), s, none); },
                      "no credit value in NULL schema element");
}

TEST(SchemaReportFailure, PriorityNamesAreResolvedOnlyInPowerUserMode) {
    SchemaDef s = named("F");
    s.schpriority = {SchName::name("GONE")};
    EXPECT_NO_THROW(report(s, kPlain));
    EXPECT_NO_THROW(report(s, kInfo));
    // The same definition that passed in the other two modes fails here, since only this mode
    // writes the priorities.
    writtenBeforeStop([&](std::ostream& out) { dschema(out, hp(), kPower, table(), s, none); },
                      "can't find GONE in lkustall");
}

TEST(SchemaReportFailure, ALimitOnACourseStopsTheLimitSection) {
    SchemaDef s = named("F");
    s.schtotals = {{"SET-P", 3, none}, {"COURSE-A", 1, none}};
    std::string written = writtenBeforeStop(
        [&](std::ostream& out) { dschema(out, hp(), kInfo, table(), s, none); },
        "found Course when looking for Set in lkustss: COURSE-A");
    const std::string tail =
        "Credit Limits for Sets (further to any underlying this Instance):\n... for set SET-P: lower = #3";
    // SET-P has no underlying limit in hp(), so its lower bound of 3 is written before COURSE-A is
    // rejected. Again no line break follows the last complete item.
    EXPECT_EQ(written.substr(written.size() - tail.size()), tail);
    // The plain report skips the limit section, so the bad entry goes unnoticed there.
    EXPECT_NO_THROW(report(s, kPlain));
}

TEST(SchemaReportFailure, HandingTheReportOnComputesNothing) {
    SchemaDef s = named("F");
    s.schpriors = {"GONE"};
    SchemaReport r{hp(), kPlain, table(), s, none};
    std::function<void(std::ostream&)> writer;
    // Making the writer must succeed even though the prior is unknown: the lookup belongs to the
    // moment the writer is called, when the heading and item names are already in the stream.
    ASSERT_NO_THROW(writer = schemaReportWriter(r));
    std::string written = writtenBeforeStop(writer, "can't find GONE in lkust");
    EXPECT_EQ(written, "Configuration ... F\nItemised Prior Study ... [GONE] = #");
    std::ostringstream again;
    // Writing the same report directly must fail as well, so the failure does not depend on going
    // through the writer.
    EXPECT_THROW(writeSchemaReport(again, r), Fatal);
}

}  // namespace
}  // namespace vt
