/*
 * Runs checkschema on small configurations against the catalogue from cfgTable() and compares the
 * whole report. Each parameterised row starts from an empty root configuration named cfg, lets a
 * function fill the lists under test and states the exact text expected, so a missing, extra or
 * reordered line fails the row. An empty report means that no problem was found. The rows depend
 * on the catalogue's contents, such as HID being hidden and EMPTY having no members.
 */
#include "configuration/check.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "cfg_fixtures.h"

namespace vt {
namespace {

using namespace vt::testing;

struct CheckCase {
    const char* what;
    // Changes the fresh configuration in place; lists it leaves alone stay empty and add no line
    // to the report.
    std::function<void(SchemaDef&)> fill;
    // True runs the check with PowerUser, which makes hidden sets acceptable in #courses and as
    // #block names.
    bool power;
    std::string expected;
};

// Names the row when a case fails.
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.what; }

class CheckSchema : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckSchema, ReportsEachKindOfProblemOnItsOwnLine) {
    const CheckCase& c = GetParam();
    SchemaDef s = root("cfg");
    c.fill(s);
    OptionSet opts = c.power ? OptionSet{Options::PowerUser} : OptionSet{};
    EXPECT_EQ(checkschema(cfgTable(), opts, s), c.expected);
}

// These line openings have the name cfg built in, so they fit only the schema made in the test
// body above. Rows that expect several kinds of problem join them in this numeric order.
const std::string kLine1 = "set(s) of courses in #priors of configuration cfg: ";
const std::string kLine2 = "unknown course name(s) in #priors of configuration cfg: ";
const std::string kLine3 = "non-set(s) given as #block name(s) in configuration cfg: ";
const std::string kLine4 = "non-course(s) listed as #block credit basis in configuration cfg: ";
const std::string kLine5 = "non-member course of block listed as #block credit basis in configuration cfg: ";
const std::string kLine6 = "course name(s) in #priors overlap with course name(s) in #block(s) in configuration cfg: ";
const std::string kLine7 = "undefined course name(s) in configuration cfg #courses lists: ";
const std::string kLine8 = "non-set(s) given as set names in configuration cfg #totalfrom limits: ";
const std::string kLine9 = "non-course(s) listed as #somewhere in configuration cfg: ";
const std::string kLine10 = "unknown names for course(s) or set(s) listed as #nowhere in configuration cfg: ";
const std::string kLine11 = "unknown names for course(s) or set(s) listed as #priority in configuration cfg: ";

INSTANTIATE_TEST_SUITE_P(
    Cases, CheckSchema,
    ::testing::Values(
        CheckCase{"empty", [](SchemaDef&) {}, false, ""},
        CheckCase{"all acceptable",
                  [](SchemaDef& s) {
                      // Shows what passes without PowerUser: a credit basis that is a member of
                      // its block, a NULL name with a credit value, a pattern that matches
                      // nothing, and the hidden set in #totalfrom and #nowhere. The prior C1 does
                      // not overlap, because the block's basis is C2.
                      s.schpriors = {"C1"};
                      s.schblocks = {{"PUB", 4, {"C2"}}};
                      s.schcourses = {{N("C1"), N("PUB"), N("NULL6"), P("zz")}};
                      s.schtotals = {{"HID", 0, 3}};
                      s.schsomewhere = {"C2"};
                      s.schnowhere = {N("HID"), P("q")};
                      s.schpriority = {N("C1")};
                  },
                  false, ""},
        CheckCase{"priors: set then absent, course fine",
                  [](SchemaDef& s) { s.schpriors = {"PUB", "XX", "C1", "HID", "XX"}; }, false,
                  kLine1 + "[\"PUB\",\"HID\"]\n" + kLine2 + "[\"XX\"]\n"},
        CheckCase{"NULL names outside #courses are absent",
                  [](SchemaDef& s) {
                      // NULL6 is not in the catalogue, so these lists treat it as absent. Being
                      // both a prior and a credit basis, it also brings the overlap line, but not
                      // the non-member line, which is kept for known courses.
                      s.schpriors = {"NULL6"};
                      s.schblocks = {{"NULL6", 1, {}}, {"PUB", 1, {"NULL6"}}};
                      s.schtotals = {{"NULL6", 0, std::nullopt}};
                      s.schsomewhere = {"NULL6"};
                      s.schnowhere = {N("NULL6")};
                      s.schpriority = {N("NULL6")};
                  },
                  false,
                  kLine2 + "[\"NULL6\"]\n" + kLine3 + "[(\"NULL6\",1,[])]\n" + kLine4 +
                      "[\"NULL6\"]\n" + kLine6 + "[\"NULL6\"]\n" + kLine8 + "[\"NULL6\"]\n" + kLine9 +
                      "[\"NULL6\"]\n" + kLine10 + "[Left \"NULL6\"]\n" + kLine11 + "[Left \"NULL6\"]\n"},
        CheckCase{"#courses: NULL forms, NULL-prefixed course, hidden set, absent once",
                  [](SchemaDef& s) {
                      // NULL-2 passes because it has a credit value. NULLIFY is refused although
                      // the catalogue has such a course, as the NULL prefix takes precedence. YY
                      // stands in two lists and is reported once.
                      s.schcourses = {{N("NULL"), N("NULLx"), N("NULL+3"), N("NULL-2"), N("NULLIFY"), N("HID")},
                                      {N("YY"), P("nomatch")},
                                      {N("YY")}};
                  },
                  false, kLine7 + "[Left \"NULL\",Left \"NULLx\",Left \"NULL+3\",Left \"NULLIFY\",Left \"HID\",Left \"YY\"]\n"},
        CheckCase{"hidden set in #courses and as #block name accepted in power-user mode",
                  [](SchemaDef& s) {
                      s.schcourses = {{N("HID")}};
                      s.schblocks = {{"HID", 2, {"C1"}}};
                  },
                  true, ""},
        CheckCase{"blocks: bad names listed once per equal block, basis checks only for visible sets",
                  [](SchemaDef& s) {
                      // The bases of the C1 and HID blocks go unreported, since those block names
                      // are already refused. Equal blocks collapse into one entry, but HID with 3
                      // differs from HID with 2. QQ occurs under PUB and EMPTY and is listed once.
                      s.schblocks = {{"C1", 2, {"ZZ"}},      {"HID", 2, {"PUB"}}, {"HID", 2, {"PUB"}},
                                     {"HID", 3, {"PUB"}},    {"PUB", 2, {"PUB", "QQ", "C1"}},
                                     {"EMPTY", 1, {"C1", "QQ"}}};
                  },
                  false,
                  kLine3 + "[(\"C1\",2,[\"ZZ\"]),(\"HID\",2,[\"PUB\"]),(\"HID\",3,[\"PUB\"])]\n" + kLine4 +
                      "[\"PUB\",\"QQ\"]\n" + kLine5 + "[\"C1\"]\n"},
        CheckCase{"overlap keeps repeats and counts blocks with bad names",
                  [](SchemaDef& s) {
                      // Both C1 priors meet the basis C1, so C1 appears twice. C2 is a prior and a
                      // block name, which is no overlap: only the basis lists are compared.
                      s.schpriors = {"C1", "C2", "C1"};
                      s.schblocks = {{"C2", 1, {"C1"}}};
                  },
                  false, kLine3 + "[(\"C2\",1,[\"C1\"])]\n" + kLine6 + "[\"C1\",\"C1\"]\n"},
        CheckCase{"#totalfrom: courses and absent names, hidden sets fine",
                  [](SchemaDef& s) {
                      // The two C1 entries have different limits but give one name in the report.
                      s.schtotals = {{"C1", 0, std::nullopt}, {"HID", 1, 2}, {"ZZ", 0, 1}, {"C1", 3, std::nullopt}};
                  },
                  false, kLine8 + "[\"C1\",\"ZZ\"]\n"},
        CheckCase{"#somewhere: sets and absent names once",
                  [](SchemaDef& s) { s.schsomewhere = {"PUB", "ZZ", "ZZ", "C1"}; }, false,
                  kLine9 + "[\"PUB\",\"ZZ\"]\n"},
        CheckCase{"#nowhere and #priority: absent names only, patterns never",
                  [](SchemaDef& s) {
                      // ZZ is reported as a name, marked Left, but passes as a pattern; the known
                      // set and course pass too.
                      s.schnowhere = {N("ZZ"), P("ZZ"), N("HID"), N("C1"), N("ZZ")};
                      s.schpriority = {N("QQ"), P("")};
                  },
                  false, kLine10 + "[Left \"ZZ\"]\n" + kLine11 + "[Left \"QQ\"]\n"},
        CheckCase{"names are quoted with escapes",
                  [](SchemaDef& s) { s.schsomewhere = {"a\"b\\c\td\xc3\xa9" "1"}; }, false,
                  kLine9 + "[\"a\\\"b\\\\c\\td\\233\\&1\"]\n"}));

TEST(CheckSchemaName, EveryLineNamesTheConfigurationAsWritten) {
    // The blank shows that the configuration name is printed without quotes, unlike the course
    // names in the list.
    SchemaDef s = root("My Cfg");
    s.schpriors = {"XX"};
    EXPECT_EQ(checkschema(cfgTable(), {}, s), "unknown course name(s) in #priors of configuration My Cfg: [\"XX\"]\n");
}

}  // namespace
}  // namespace vt
