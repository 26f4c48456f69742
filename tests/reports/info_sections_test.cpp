// The sections of the information-only report, on small catalogues that show each rule; the
// built-in program's sections are compared whole in inforun_test.cpp.
#include <gtest/gtest.h>

#include <sstream>

#include "catalogue/fixtures.h"
#include "reports/closure.h"
#include "reports/listings.h"
#include "reports/relations.h"
#include "reports/requirements.h"

namespace vt {
namespace {

using namespace vt::testing;

// Builds a plain course whose relations are the only thing that varies, with the key as its name
// too. The lists may be given as values or as lazy ones; the lazy form lets a record name another
// that is assigned later.
Course withRelations(const std::string& key, Lazy<Courses> incs, Lazy<std::vector<PC>> pcs, Lazy<Courses> nexts,
                     Lazy<Courses> nevers = Courses{}) {
    return PlainCourse(key, key, 6, std::move(incs), std::move(pcs), always(), std::nullopt, std::nullopt,
                       std::move(nexts), std::move(nevers));
}

// Accepts every list of courses. The tests need only its presence: the relationship summary shows
// it as "<credit ruled>", and the priority closure gives no warning for it.
const CreditRule kRule = [](const Courses&) { return true; };

// ---- requirements and limits -------------------------------------------------------------------

struct ReqFixture {
    // Table and lists that differ on purpose: C-A belongs to the hidden set HID and C-B to the
    // public set PUB, and the flag in the table entry decides which is which. The sets inside the
    // limits and priorities have no members, so C-A and C-B can't come from them.
    Course a = plain("C-A"), b = plain("C-B");
    Symtree table = inpst(SS{false, "HID", members({"C-A"})},
                          inpst(SS{true, "PUB", members({"C-B"})}, incst(b, incst(a, Nsym()))));
    HP hp;
    ReqFixture() {
        hp.ctxpre = "#";
        // The repeated b shows that the list is written as it stands, neither sorted nor freed of
        // repeats.
        hp.musthaves = {b, a, b};
        // The limits try both ends of the range. An upper limit equal to kNoUpperLimit is written
        // as "unlimited", but one less is written as a number, and so is a lower limit of
        // kNoUpperLimit itself.
        hp.setlims = {SetLimit{"PUB", members({}), 2, kNoUpperLimit}, SetLimit{"HID", members({}), 0, 4},
                      SetLimit{"PUB", members({}), kNoUpperLimit, kNoUpperLimit - 1}};
        // GONE is not in the table. As a priority it is left out in both modes, without a failure,
        // unlike a limit with an unknown name, which stops the run.
        hp.priorities = {CourseOrSet{a}, CourseOrSet{NamedSet{"HID", members({})}},
                         CourseOrSet{NamedSet{"GONE", members({})}}, CourseOrSet{NamedSet{"PUB", members({})}}};
    }
    std::string write(const OptionSet& opts) const {
        std::ostringstream out;
        // The same hp serves as both arguments, so these tests do not tell apart which of the two
        // a section reads.
        outreqs(out, hp, hp, table, opts);
        return out.str();
    }
};

TEST(Requirements, HiddenSetsOnlyInPowerUserMode) {
    ReqFixture f;
    const std::string head =
        "\nCOURSES/UNITS TO BE FOUND SOMEWHERE IN ALL GENERATED PLANS ... : \n"
        "[C-B] [C-A] [C-B] \n"
        "\n"
        "Underlying CREDIT LIMITS FOR SETS:\n"
        "... for set PUB: lower = #2; upper = unlimited\n";
    const std::string last = "... for set PUB: lower = #9223372036854775807; upper = #9223372036854775806\n\n\n";
    EXPECT_EQ(f.write({}), head + last + "PRIORITY COURSES & SETS:\nC-A\nPUB\n\n");
    EXPECT_EQ(f.write({Options::PowerUser}), head + "... for set HID: lower = #0; upper = #4\n" + last +
                                                 "PRIORITY COURSES & SETS:\nC-A\nHID\nPUB\n\n");
}

// The three headings and the blank lines around them stay when there is nothing to list.
TEST(Requirements, EmptyLists) {
    ReqFixture f;
    f.hp.musthaves.clear();
    f.hp.setlims.clear();
    f.hp.priorities.clear();
    EXPECT_EQ(f.write({}),
              "\nCOURSES/UNITS TO BE FOUND SOMEWHERE IN ALL GENERATED PLANS ... : \n"
              "\n\n"
              "Underlying CREDIT LIMITS FOR SETS:\n\n\n"
              "PRIORITY COURSES & SETS:\n\n");
}

// The set of every limit is looked up before anything else about it, in every mode.
TEST(Requirements, ALimitThatNamesNoSetStopsTheRun) {
    for (const OptionSet& opts : {OptionSet{}, OptionSet{Options::PowerUser}}) {
        for (auto [name, failure] : {std::pair{"C-A", "found Course when looking for Set in lkustss: C-A"},
                                     std::pair{"NOSUCH", "can't find NOSUCH in lkustall"}}) {
            ReqFixture f;
            // The bad limit goes in second, after the first one for PUB, so the output shows how
            // far the report came. C-A is in the table but as a course, and NOSUCH is not there at
            // all, which gives the two different messages.
            f.hp.setlims.insert(f.hp.setlims.begin() + 1, SetLimit{name, members({}), 0, 1});
            std::ostringstream out;
            EXPECT_EQ(fatalText([&] { outreqs(out, f.hp, f.hp, f.table, opts); }), failure);
            // The text stops without a newline: the one that ends a limit's line is written only
            // once the lookup for the next limit has succeeded.
            EXPECT_TRUE(out.str().ends_with("Underlying CREDIT LIMITS FOR SETS:\n... for set PUB: lower = #2; "
                                            "upper = unlimited"));
        }
    }
}

// ---- catalogue listings ------------------------------------------------------------------------

TEST(Listings, SetsListOnlyTheUniverseInNameOrder) {
    HP hp;  // no credit framing
    // X is there twice and must be listed twice. The lower-case a comes last because names are
    // compared by character code, giving B, X, X, Y, a.
    hp.universe = {plain("Y"), plain("X"), plain("a"), plain("B", 2), plain("X")};
    hp.preuniverse = {plain("PRE2", 0), plain("PRE1", 0)};
    // ALL also accepts PRE1, but that course is only in the pre-universe, so it must not appear
    // among the set's courses.
    const std::vector<NamedSet> sets = {{"ALL", members({"X", "Y", "PRE1"})}, {"NONE", members({})}};
    std::ostringstream out;
    outlistings(out, sets, hp);
    EXPECT_EQ(out.str(),
              "\nPUBLIC SET VALUES:\n\n"
              "Course/unit set named: \"ALL\" contains courses/units named: \nX\nX\nY\n\n"
              "Course/unit set named: \"NONE\" contains courses/units named: \n\n"
              "\n"
              "UNIVERSE OF COURSE UNIT/MODULE NAMES\nB 2\nX 6\nX 6\nY 6\na 6\n"
              "\n"
              "\nPRE-UNIVERSITY COURSES/UNITS AVAILABLE FOR PRIOR RECOGNITION\nPRE1 0\nPRE2 0\n");
    hp.universe.clear();
    hp.preuniverse.clear();
    std::ostringstream empty;
    outlistings(empty, {}, hp);
    EXPECT_EQ(empty.str(),
              "\nPUBLIC SET VALUES:\n\n\nUNIVERSE OF COURSE UNIT/MODULE NAMES\n\n"
              "\nPRE-UNIVERSITY COURSES/UNITS AVAILABLE FOR PRIOR RECOGNITION\n");
}

// The universe holds two courses so that the sort has a pair to compare; the unspecified one has
// no place in the name order and stops the run.
TEST(Listings, OnlyPlainCoursesCanBeSorted) {
    HP hp;
    hp.universe = {plain("X"), unspecified(2)};
    std::ostringstream out;
    EXPECT_EQ(fatalText([&] { outlistings(out, {}, hp); }), "attempt to order an Unspecified/Null/Block course");
    hp.ctxpre = "<";
    hp.ctxpost = ">";
    // A line for a single course needs no sorting. The credit is put between ctxpre and ctxpost,
    // and a negative one keeps its sign: -4 gives "<-4>".
    EXPECT_EQ(courseline(hp, plain("Q", -4)), "Q <-4>");
}

// ---- course relationship summary ---------------------------------------------------------------

TEST(Relations, TheWorkedExample) {
    // The three records refer to one another, as catalogue records do; like the edition's records
    // they live for the whole process.
    static Course a, b, c;
    // b and c are still empty records here. The lambdas are run only when the summary asks for the
    // lists, by which time all three records have been assigned.
    a = withRelations("COURSE-A", lazy([&] { return Courses{c}; }), std::vector<PC>{},
                      lazy([&] { return Courses{b}; }));
    b = withRelations("COURSE-B", Courses{}, lazy([&] {
                          return std::vector<PC>{PC{{Named(a)}, {}}, PC{{CreditRuled(kRule)}, {Named(c)}}};
                      }),
                      Courses{});
    // An empty alternative still gives a line, "Pre: [] Comp: []", whereas COURSE-A, with no
    // alternatives at all, has no such line.
    c = withRelations("COURSE-C", lazy([&] { return Courses{a}; }), std::vector<PC>{PC{}}, Courses{});
    Symtree t = Nsym();
    // The courses go in as b, a, c but are reported by name, and the two sets added next are
    // passed over.
    for (Course x : {b, a, c}) t = incst(x, t);
    t = inpst(SS{true, "SET-Z", members({})}, inpst(SS{false, "ASET", members({})}, t));
    std::ostringstream out;
    relsummary(out, t);
    EXPECT_EQ(out.str(),
              "\n"
              "COURSE/UNIT RELATIONSHIP SUMMARY\n"
              "--------------------------------\n"
              "Course Name: COURSE-A\n"
              "Incs: [\"COURSE-C\"]\n"
              "Nexts: [\"COURSE-B\"]\n"
              "Nevers: []\n"
              "----------------\n"
              "Course Name: COURSE-B\n"
              "Incs: []\n"
              "Pre: [\"COURSE-A\"] Comp: []\n"
              "Pre: [\"<credit ruled>\"] Comp: [\"COURSE-C\"]\n"
              "Nexts: []\n"
              "Nevers: []\n"
              "----------------\n"
              "Course Name: COURSE-C\n"
              "Incs: [\"COURSE-A\"]\n"
              "Pre: [] Comp: []\n"
              "Nexts: []\n"
              "Nevers: []\n"
              "----------------\n");
    // A table with sets alone gives the heading and nothing else.
    std::ostringstream none;
    relsummary(none, inpst(SS{true, "S", members({})}, Nsym()));
    EXPECT_EQ(none.str(), "\nCOURSE/UNIT RELATIONSHIP SUMMARY\n--------------------------------\n");
}

TEST(Relations, ListsKeepTheirOrderAndRepeats) {
    // The quote in the name shows that names are written as quoted strings with escapes: X"1 comes
    // out as "X\"1".
    Course x = plain("X\"1"), y = plain("Y");
    Course c = withRelations("C", Courses{y, x, y}, std::vector<PC>{PC{{Named(y)}, {}}, PC{{Named(y)}, {}}},
                             Courses{x}, Courses{y, y});
    EXPECT_EQ(showrels(c),
              "Course Name: C\nIncs: [\"Y\",\"X\\\"1\",\"Y\"]\nPre: [\"Y\"] Comp: []\nPre: [\"Y\"] Comp: []\n"
              "Nexts: [\"X\\\"1\"]\nNevers: [\"Y\",\"Y\"]\n");
}

// ---- symbol table and priority closure ---------------------------------------------------------

TEST(SymbolTableSection, OnlyInDebugMode) {
    // The order of insertion fixes the shape of the tree. COURSE-M goes in first and is the root,
    // COURSE-B sorts before it and goes left, SET-A sorts after it and goes right. The dump writes
    // a node, then its left and right subtrees two spaces further in, with Null for an empty one.
    Symtree t = inpst(SS{true, "SET-A", members({})}, incst(plain("COURSE-B"), incst(plain("COURSE-M"), Nsym())));
    auto section = [](const OptionSet& opts, const Symtree& table) {
        std::ostringstream out;
        dsymtab(out, opts, table);
        return out.str();
    };
    EXPECT_EQ(section({Options::Debug}, t),
              "\nSymbol Table:\n"
              "Course: COURSE-M\n"
              "  Course: COURSE-B\n"
              "    Null\n"
              "    Null\n"
              "  Public Set: SET-A\n"
              "    Null\n"
              "    Null\n"
              "\n");
    EXPECT_EQ(section({Options::Debug}, Nsym()), "\nSymbol Table:\nNull\n\n");
    // Other modes, even power user and verbose together, write nothing at all, not even the
    // heading.
    EXPECT_EQ(section({Options::PowerUser, Options::Verbose}, t), "");
}

std::string closure(const HP& hp) {
    std::ostringstream out;
    prioclosure(out, hp);
    return out.str();
}

TEST(PriorityClosure, TheWorkedExample) {
    Course a, b = plain("COURSE-B"), c = plain("COURSE-C"), d = plain("COURSE-D"), e;
    // With A, B and E as the priority courses, A's first alternative asks for B and C before and D
    // alongside. B is a priority, so only C and D are reported. The credit rule in the second
    // alternative names no course and gives no warning.
    a = withRelations("COURSE-A", Courses{}, lazy([&] {
                          return std::vector<PC>{PC{{Named(b), Named(c)}, {Named(d)}}, PC{{CreditRuled(kRule)}, {}}};
                      }),
                      Courses{});
    // Each alternative has its own warning, and a side with nothing missing is left out of it. The
    // first lacks only the corequisite C, as A is a priority; the second lacks D and C, named in
    // the order of the record.
    e = withRelations("COURSE-E", Courses{}, lazy([&] {
                          return std::vector<PC>{PC{{Named(a)}, {Named(c)}}, PC{{Named(d), Named(c)}, {}}};
                      }),
                      Courses{});
    HP hp;
    hp.universe = {a, b, c, d, e};
    hp.priorities = {CourseOrSet{a}, CourseOrSet{NamedSet{"BE", members({"COURSE-B", "COURSE-E"})}}};
    EXPECT_EQ(closure(hp),
              "\n"
              "REPORT ON CLOSURE OF PRIORITIES UNDER PRE/COMP\n"
              "Warning ... unprioritised Pre/Comp for priority course/unit: COURSE-A ... Prereqs: [COURSE-C] "
              "Coreqs: [COURSE-D]\n"
              "Warning ... unprioritised Pre/Comp for priority course/unit: COURSE-E ... Coreqs: [COURSE-C]\n"
              "Warning ... unprioritised Pre/Comp for priority course/unit: COURSE-E ... Prereqs: "
              "[COURSE-D,COURSE-C]\n");

    // With no priorities there is no course to check, and with a set that accepts every course
    // nothing can be missing. Both end in the same message.
    hp.priorities.clear();
    EXPECT_EQ(closure(hp), "\nREPORT ON CLOSURE OF PRIORITIES UNDER PRE/COMP\nNo issues identified\n");
    hp.priorities = {CourseOrSet{NamedSet{"ALL", [](const Course&) { return true; }}}};
    EXPECT_EQ(closure(hp), "\nREPORT ON CLOSURE OF PRIORITIES UNDER PRE/COMP\nNo issues identified\n");
}

// Membership is in the priority courses of the universe, not in what the priorities accept.
TEST(PriorityClosure, PriorityCoursesComeFromTheUniverse) {
    Course outside = plain("OUTSIDE"), p;
    // outside is given as a priority but is not in the universe, so it counts as missing all the
    // same, once for each time it is named.
    p = withRelations("P", Courses{}, lazy([&] {
                          return std::vector<PC>{PC{{Named(outside), Named(outside)}, {Named(null(2))}}};
                      }),
                      Courses{});
    HP hp;
    // P stands twice in the universe, and its warning is written twice.
    hp.universe = {p, p};
    hp.priorities = {CourseOrSet{p}, CourseOrSet{outside}};
    const std::string line =
        "Warning ... unprioritised Pre/Comp for priority course/unit: P ... Prereqs: [OUTSIDE,OUTSIDE] Coreqs: "
        "[NULL2]\n";
    EXPECT_EQ(closure(hp), "\nREPORT ON CLOSURE OF PRIORITIES UNDER PRE/COMP\n" + line + line);
}

}  // namespace
}  // namespace vt
