/*
 * Pins down how course records compare, sort, fail on absent fields, answer membership questions
 * and print, with smaller checks on term order, option sets and quoted text. The courses come
 * mostly from the shared builders, whose defaults leave a test to spell out just the fields it is
 * about. Expected failures go through fatalText, which turns a thrown Fatal into its text so that
 * it can be compared like a result. Larger groups of cases sit in local tables that a single loop
 * checks.
 */
#include <gtest/gtest.h>

#include "catalogue/course.h"
#include "catalogue/params.h"
#include "catalogue/text.h"
#include "core/failure.h"
#include "fixtures.h"

namespace vt {
namespace {
using namespace vt::testing;

// The key alone decides equality between plain courses: a and a2 differ in credit, inner courses
// and display text yet count as one. The other variants equal nothing, not even themselves, so n
// stays unequal to a although both carry COURSE-A.
TEST(CourseIdentity, OnlyPlainCoursesWithEqualKeysAreEqual) {
    Course a = plain("COURSE-A", 6, {}, "Shown A");
    Course a2 = plain("COURSE-A", 12, {plain("X")}, "Other display");
    Course d = unspecified(12);
    Course n = NullC("COURSE-A", "COURSE-A", 6, Courses{}, std::vector<PC>{}, always(), Courses{}, Courses{});
    Course b = block("SET", 6, {a});

    EXPECT_TRUE(eqCourse(a, a2));
    EXPECT_EQ(compareCourse(a, a2), 0);
    EXPECT_FALSE(eqCourse(d, d));
    EXPECT_FALSE(eqCourse(n, n));
    EXPECT_FALSE(eqCourse(b, b));
    EXPECT_FALSE(eqCourse(a, n));
    EXPECT_FALSE(eqCourse(n, a));

    // Records that equal nothing are never found, merged or removed.
    EXPECT_FALSE(elemCourse(d, {d}));
    // Both copies of d stay because neither equals the other, while a2 merges into a: 2 + 1 = 3.
    EXPECT_EQ(nubCourses({d, d, a, a2}).size(), 3u);
    // The d on the right finds no match, so d stays; the a on the right takes away one of a and
    // a2. That leaves 2.
    EXPECT_EQ(diffCourses({d, a, a2}, {d, a}).size(), 2u);
    EXPECT_EQ(diffCourses({a, a2}, {a}).size(), 1u);  // one occurrence per member removed
}

TEST(CourseOrder, OrdersPlainCoursesByKeyAndRefusesTheOthers) {
    Course a = plain("COURSE-A"), b = plain("COURSE-B"), blk = block("S", 6, {});
    EXPECT_TRUE(leCourse(a, a));
    EXPECT_TRUE(leCourse(a, b));
    EXPECT_FALSE(leCourse(b, a));
    EXPECT_EQ(compareCourse(b, a), 1);
    const std::string refusal = "attempt to order an Unspecified/Null/Block course";
    // The refusal must come from either side, so the block is tried as the left and as the right
    // argument.
    EXPECT_EQ(fatalText([&] { leCourse(blk, a); }), refusal);
    EXPECT_EQ(fatalText([&] { leCourse(a, blk); }), refusal);
    Courses mixed{b, unspecified(3)};
    EXPECT_EQ(fatalText([&] { sortCourses(mixed); }), refusal);
    // Keys sort by character code: a key comes before its own extensions (AB, ABC), and capitals
    // come before small letters, which puts abc last.
    Courses cs{b, plain("ABC"), plain("abc"), plain("AB"), a};
    sortCourses(cs);
    EXPECT_EQ(showCourseList(cs), "[[AB],[ABC],[COURSE-A],[COURSE-B],[abc]]");
}

// Reading a field that a variant lacks raises Fatal with the selector's name, while cSY and cFY
// answer with an empty optional instead. Each read is wrapped in a function so that it runs inside
// fatalText and not while the table is built; a read that returned normally would give "<no
// failure>" and miss the expected text.
TEST(CourseFields, MissingFieldStopsTheRunButSafeAccessorsDoNot) {
    Course d = unspecified(12);
    Course n = null(6);
    struct Case {
        std::function<void()> read;
        const char* text;
    };
    const Case cases[] = {
        {[&] { csy(d); }, "No match in record selector csy"},
        {[&] { cfy(n); }, "No match in record selector cfy"},
        {[&] { pcs(d); }, "No match in record selector pcs"},
        {[&] { cterms(block("S", 1, {})); }, "No match in record selector cterms"},
        {[&] { nexts(d); }, "No match in record selector nexts"},
        {[&] { nevers(d); }, "No match in record selector nevers"},
        {[&] { setof(n); }, "No match in record selector setof"},
        {[&] { exempts(plain("A")); }, "No match in record selector exempts"},
    };
    for (const Case& c : cases) EXPECT_EQ(fatalText(c.read), c.text);
    EXPECT_FALSE(cSY(d).has_value());
    EXPECT_FALSE(cFY(n).has_value());
    // The null record was built with credit 6 but counts as 0 here, whereas the unspecified one
    // counts with its own 12.
    EXPECT_EQ(ocredit(n), 0);
    EXPECT_EQ(ocredit(d), 12);
    EXPECT_NO_THROW(pcs(n));
}

TEST(CourseFields, ABlockSetIsLookedUpOnlyWhenRead) {
    int lookups = 0;
    // The thunk both counts and throws, so an early read shows up either way. Printing needs just
    // the name, credit and basis courses; the count of 1 after setof confirms that showCourse did
    // not run it.
    Course b = BlockC("S", "S", Lazy<CourseSet>(Lazy<CourseSet>::Thunk([&]() -> CourseSet {
                          ++lookups;
                          throw Fatal("can't find S in lkust");
                      })),
                      6, Courses{}, Courses{});
    EXPECT_EQ(lookups, 0);
    EXPECT_EQ(showCourse(b), "[Block S (credit= 6): ]");
    EXPECT_THROW(setof(b), Fatal);
    EXPECT_EQ(lookups, 1);
}

TEST(CourseMembership, ABlockIsSeenThroughItsBasisCourses) {
    Course a = plain("COURSE-A");
    Course d = plain("COURSE-D", 6, {a});
    // One basis course in the list is enough: Z is not among the inner courses of d, but a is.
    EXPECT_TRUE(elemX(block("S", 6, {plain("Z"), a}), incs, d));
    EXPECT_FALSE(elemX(block("S", 6, {}), incs, d));
    EXPECT_TRUE(elemX(a, incs, d));
    EXPECT_FALSE(elemX(unspecified(6), incs, d));
    // A block without basis courses looks in no list, so a list that fails is never read.
    Course broken = PlainCourse("B", "B", 6, Lazy<Courses>(Lazy<Courses>::Thunk([]() -> Courses {
                                    throw Fatal("can't find X in lkust");
                                })),
                                std::vector<PC>{}, always(), std::nullopt, std::nullopt, Courses{}, Courses{});
    EXPECT_FALSE(elemX(block("S", 6, {}), incs, broken));
    // The counterpart to the line above: a plain course has to look in the list, so the failure of
    // the thunk comes through.
    EXPECT_THROW(elemX(a, incs, broken), Fatal);
}

// showCourse prints the display text of a plain course (Shown, not K), while showPC prints the key
// (KEY, not Display). Basis courses are joined by "; " and list members by a bare comma. A rule
// has no text of its own and appears as the fixed words "set or rule".
TEST(CourseText, FormsOfEveryVariant) {
    Course a = plain("COURSE-A"), b = plain("COURSE-B");
    struct Case {
        std::string got, want;
    };
    const Case cases[] = {
        {showCourse(plain("K", 6, {}, "Shown")), "[Shown]"},
        {showCourse(unspecified(12)), "[Unspecified: 12]"},
        {showCourse(Dummy("", "x", -3, Courses{})), "[Unspecified: x-3]"},
        {showCourse(null(0)), "[NULL0]"},
        {showCourse(block("SET", 8, {a, b})), "[Block SET (credit= 8): COURSE-A; COURSE-B]"},
        {showCourse(block("SET", 8, {})), "[Block SET (credit= 8): ]"},
        {showCourseList({a, b}), "[[COURSE-A],[COURSE-B]]"},
        {showCourseList({}), "[]"},
        {showPC(PC{}), "PC [] []"},
        {showPC(PC{{Named(a)}, {CreditRuled([](const Courses&) { return true; })}}), "PC [COURSE-A] [set or rule]"},
        {showPC(PC{{Named(plain("KEY", 6, {}, "Display")), Named(b)}, {}}), "PC [KEY,COURSE-B] []"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

// The answer is true when both names occur and the first place of a is not after the first place
// of b. In {b, a, b} the first b is at 0 and a at 1, so a before b is false despite the later b. A
// name that is absent gives false even when compared with itself.
TEST(Terms, MonotOrdersByFirstOccurrence) {
    const std::vector<std::string> seq{"s1", "s2"};
    struct Case {
        std::vector<std::string> seq;
        std::string a, b;
        bool want;
    };
    const Case cases[] = {
        {seq, "s1", "s2", true},  {seq, "s1", "s1", true},  {seq, "s2", "s2", true},
        {seq, "s2", "s1", false}, {seq, "s1", "s3", false}, {seq, "s3", "s1", false},
        {{}, "s1", "s1", false},  {{"a", "b", "a"}, "a", "a", true}, {{"b", "a", "b"}, "a", "b", false},
    };
    for (const Case& c : cases) EXPECT_EQ(monot(c.seq, c.a, c.b), c.want) << c.a << " " << c.b;
}

TEST(Terms, TextAndEquality) {
    EXPECT_EQ(showWhen(When{"s2", 2021}), "When \"s2\" 2021");
    EXPECT_EQ(showWhen(When{"a\"b\\", -4}), "When \"a\\\"b\\\\\" (-4)");
    // The extra parentheses keep the commas inside the braces from splitting the macro's argument.
    EXPECT_FALSE((When{"s1", 2021} == When{"s1", 2022}));
    EXPECT_TRUE((When{"s1", 2021} == When{"s1", 2021}));
}

TEST(Options, MembershipTest) {
    OptionSet o{Options::Debug, Options::Windows};
    EXPECT_TRUE(o(Options::Debug));
    EXPECT_FALSE(o(Options::PowerUser));
    EXPECT_TRUE(o.with(Options::PowerUser)(Options::PowerUser));
    EXPECT_FALSE(o.without(Options::Windows)(Options::Windows));
}

// Control characters print by name and characters beyond ASCII as a decimal code, so c3 a9 becomes
// \233. The empty escape \& goes in where the next character would change the meaning: before a
// digit after \233, and between \SO and H, since \SOH is another name. \SO before A needs none. A
// lone ff byte prints as 255.
TEST(QuotedText, EscapesAsTheRecordFormsExpect) {
    struct Case {
        std::string in, want;
    };
    // Some literals are split because a hex escape would swallow a following digit or A. Explicit
    // lengths matter for the row that starts with a zero byte, which would otherwise end the
    // string at once.
    const Case cases[] = {
        {"", "\"\""},
        {"plain", "\"plain\""},
        {"a\"b", "\"a\\\"b\""},
        {"a\\b", "\"a\\\\b\""},
        {"tab\there", "\"tab\\there\""},
        {std::string("\x7f", 1), "\"\\DEL\""},
        {"\xc3\xa9" "1", "\"\\233\\&1\""},
        {"\xc3\xa9x", "\"\\233x\""},
        {std::string("\x0eH", 2), "\"\\SO\\&H\""},
        {std::string("\x0e" "A", 2), "\"\\SOA\""},
        {std::string("\0\x1b\x07", 3), "\"\\NUL\\ESC\\a\""},
        {"\xff", "\"\\255\""},
    };
    for (const Case& c : cases) EXPECT_EQ(showString(c.in), c.want);
}

}  // namespace
}  // namespace vt
