/*
 * Exercises the course and set table, the name lookups layered on it and a handful of small list
 * helpers. Most table tests build the five-entry tree from fixture() and compare a lookup result,
 * a dump or a failure text. Insertion takes a tree and returns the resulting one, so nested incst
 * and inpst calls insert from the inside out. Messages are compared word for word, including the
 * function name they mention, so routing a lookup through another function breaks tests here.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "catalogue/elements.h"
#include "catalogue/helpers.h"
#include "catalogue/symtab.h"
#include "core/failure.h"
#include "fixtures.h"

namespace vt {
namespace {
using namespace vt::testing;

// The membership test accepts names that begin with the set's own name, since rfind(name, 0) can
// only match at position 0: set("HIDDEN", false) accepts HIDDEN-1. The name is captured by value
// because the test outlives this call.
SS set(const std::string& name, bool pub) {
    return SS{pub, name, [name](const Course& c) { return c->nameof.rfind(name, 0) == 0; }};
}

// COURSE-B becomes the root with COURSE-A on its left and HIDDEN on its right; COURSE-C goes left
// of HIDDEN and the set COURSE left of COURSE-A. Five entries leave six empty places, which gives
// the 11 dump lines counted below.
Symtree fixture() {
    // Inserted out of order on purpose: the dump shows the shape the order gives.
    Symtree t = Nsym();
    t = incst(plain("COURSE-B"), t);
    t = incst(plain("COURSE-A"), t);
    t = inpst(set("HIDDEN", false), t);
    t = incst(plain("COURSE-C"), t);
    t = inpst(set("COURSE", true), t);
    return t;
}

TEST(Symtab, EmptyTable) {
    Symtree t = Nsym();
    EXPECT_EQ(fatalText([&] { lkust("X", t); }), "can't find X in lkust");
    EXPECT_EQ(fatalText([&] { lkustall("X", t); }), "can't find X in lkustall");
    EXPECT_EQ(fatalText([&] { snam(t); }), "no name for Nsym in snam");
    EXPECT_FALSE(lkustx("X", t));
    EXPECT_FALSE(lkustallM("X", t));
    EXPECT_TRUE(outsetnams(OptionSet{Options::PowerUser}, t).empty());
    EXPECT_EQ(showsymtree(t), "Null\n");
}

TEST(Symtab, DumpFollowsInsertionOrder) {
    // The innermost call runs first, so COURSE-B becomes the root and the other two go to its
    // sides.
    Symtree t = incst(plain("COURSE-C"), incst(plain("COURSE-A"), incst(plain("COURSE-B"), Nsym())));
    EXPECT_EQ(showsymtree(t),
              "Course: COURSE-B\n"
              "  Course: COURSE-A\n"
              "    Null\n"
              "    Null\n"
              "  Course: COURSE-C\n"
              "    Null\n"
              "    Null\n");
    EXPECT_EQ(showsymtree(incst(plain("ONE"), Nsym())), "Course: ONE\n  Null\n  Null\n");
    std::string dump = showsymtree(fixture());
    EXPECT_EQ(std::count(dump.begin(), dump.end(), '\n'), 11);
    // Four blanks mean two levels down: COURSE is a prefix of COURSE-B and COURSE-A and sorts
    // before both.
    EXPECT_NE(dump.find("    Public Set: COURSE\n"), std::string::npos);
    EXPECT_NE(dump.find("Hidden Set: HIDDEN\n"), std::string::npos);
}

TEST(Symtab, LookupsByKind) {
    Symtree t = fixture();
    EXPECT_EQ(lkustc("COURSE-A", t)->nameof, "COURSE-A");
    EXPECT_EQ(lkust("HIDDEN", t).set().first, "HIDDEN");
    EXPECT_TRUE(lkust("HIDDEN", t).set().second(plain("HIDDEN-1")));
    EXPECT_FALSE(lkustall("HIDDEN", t).set().pub);
    EXPECT_TRUE(lkustss("COURSE", t).pub);
    EXPECT_TRUE(lkustx("COURSE-C", t)->isCourse());
    struct Case {
        std::function<void()> f;
        const char* text;
    };
    // A name of the wrong kind is reported by the function called, an absent name by the lookup
    // beneath it: lkust for lkustc and lkustp, lkustall for lkustss. Matching is exact, so neither
    // other case nor the bare prefix COURSE- finds a course.
    const Case cases[] = {
        {[&] { lkustc("HIDDEN", t); }, "found Set when looking for Course in lkustc: HIDDEN"},
        {[&] { lkustp("COURSE-A", t); }, "found Course when looking for Set in lkustp: COURSE-A"},
        {[&] { lkustss("COURSE-A", t); }, "found Course when looking for Set in lkustss: COURSE-A"},
        {[&] { lkustc("course-a", t); }, "can't find course-a in lkust"},
        {[&] { lkustp("NOPE", t); }, "can't find NOPE in lkust"},
        {[&] { lkustss("NOPE", t); }, "can't find NOPE in lkustall"},
        {[&] { lkustc("COURSE-", t); }, "can't find COURSE- in lkust"},
    };
    for (const Case& c : cases) EXPECT_EQ(fatalText(c.f), c.text);
}

TEST(Symtab, ClashesAreReportedWhereTheyLie) {
    // Courses and sets share one name space, so equal names clash across kinds. The message names
    // the insertion that came second.
    EXPECT_EQ(fatalText([] { lkustx("A", inpst(set("A", true), incst(plain("A"), Nsym()))); }),
              "name clash in inpst: A");
    EXPECT_EQ(fatalText([] { lkustx("S", incst(plain("S"), inpst(set("S", true), Nsym()))); }),
              "name clash in incst: S");
    // A clash below the root shows only when the walk descends to it.
    Symtree t = incst(plain("A"), incst(plain("A"), incst(plain("M"), Nsym())));
    // Z sorts after the root M, so the walk goes right and misses both A entries on the left.
    // Building the tree did not fail either: a duplicate stays unnoticed until a lookup reaches
    // it.
    EXPECT_TRUE(lkustx("Z", t) == std::nullopt);
    EXPECT_EQ(fatalText([&] { lkustx("A", t); }), "name clash in incst: A");
}

TEST(Symtab, CaseAndPrefixOrder) {
    // Upper case sorts before lower case and a prefix before the longer name, so ABC goes right of
    // AB and abc right of ABC.
    Symtree t = incst(plain("abc"), incst(plain("ABC"), incst(plain("AB"), Nsym())));
    EXPECT_EQ(showsymtree(t), "Course: AB\n  Null\n  Course: ABC\n    Null\n    Course: abc\n      Null\n      Null\n");
}

TEST(Symtab, ShowstrlistWritesItemsUntilAFailingName) {
    Symtree t = fixture();
    EXPECT_EQ(showstrlist(t, {}), "");
    EXPECT_EQ(showstrlist(t, {"COURSE-A"}), "[COURSE-A]");
    EXPECT_EQ(showstrlist(t, {"COURSE-A", "HIDDEN"}), "[COURSE-A, Block \"HIDDEN\"]");
    std::ostringstream out;
    EXPECT_THROW(showstrlist(out, t, {"COURSE-A", "COURSE-B", "GONE"}), Fatal);
    // What was written before the failure stays in the stream. No comma follows COURSE-B, so GONE
    // is looked up before its separator is written.
    EXPECT_EQ(out.str(), "[COURSE-A, COURSE-B");
}

TEST(Symtab, VisibleSetsInNameOrder) {
    Symtree t = fixture();
    auto names = [](const std::vector<NamedSet>& v) {
        std::vector<std::string> out;
        for (const auto& s : v) out.push_back(s.first);
        return out;
    };
    EXPECT_EQ(names(outsetnams(OptionSet{}, t)), std::vector<std::string>{"COURSE"});
    // HIDDEN was inserted before COURSE yet comes second, so the order is that of the names.
    EXPECT_EQ(names(outsetnams(OptionSet{Options::PowerUser}, t)), (std::vector<std::string>{"COURSE", "HIDDEN"}));
}

TEST(Elements, NullNames) {
    Symtree t = fixture();
    struct Case {
        std::string name;
        std::optional<std::int64_t> credit;
    };
    // The number may follow NULL directly or after a blank, with a minus sign but no plus, and
    // text after the digits is ignored. Both int64 limits are read exactly; a number beyond them
    // counts as no credit value instead of being clamped.
    const Case cases[] = {
        {"NULL6", 6}, {"NULL 6", 6}, {"NULL-3", -3}, {"NULL6x", 6}, {"NULL", std::nullopt},
        {"NULLx", std::nullopt}, {"NULL+3", std::nullopt}, {"NULLIFY", std::nullopt},
        {"NULL99999999999999999999", std::nullopt}, {"NULL-9223372036854775808", INT64_MIN},
        {"NULL9223372036854775807", INT64_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.credit) {
            CourseOrSet r = prelkust(SchName::name(c.name), t);
            ASSERT_TRUE(r.isCourse());
            EXPECT_TRUE(isNullC(r.course()));
            EXPECT_EQ(r.course()->nameof, c.name);
            EXPECT_EQ(credit(r.course()), *c.credit);
            EXPECT_TRUE(incs(r.course()).empty());
            EXPECT_TRUE(pcs(r.course()).empty());
            EXPECT_TRUE(cterms(r.course())("anything", -7));
            EXPECT_TRUE(prelkustallM(c.name, t).has_value());
            EXPECT_TRUE(lkustf(c.name, t));
        } else {
            EXPECT_EQ(fatalText([&] { prelkust(SchName::name(c.name), t); }), "no credit value in NULL schema element");
            EXPECT_EQ(fatalText([&] { prelkustall(c.name, t); }), "no credit value in NULL schema element");
            // Here the missing credit value becomes an empty result, where prelkust and
            // prelkustall fail.
            EXPECT_FALSE(prelkustallM(c.name, t).has_value());
        }
    }
    // The NULL prefix is case sensitive, so null6 takes the ordinary lookup and fails as an absent
    // name.
    EXPECT_EQ(fatalText([&] { prelkust(SchName::name("null6"), t); }), "can't find null6 in lkust");
    EXPECT_EQ(fatalText([&] { prelkustall("null6", t); }), "can't find null6 in lkustall");
    EXPECT_FALSE(lkustf("null6", t));
}

TEST(Elements, PatternsAndNames) {
    Symtree t = fixture();
    // A pattern yields a set named by the pattern in angle brackets, which tests for containment
    // in the course name. The empty pattern is contained in any name.
    CourseOrSet any = prelkust(SchName::pattern(""), t);
    EXPECT_EQ(any.set().first, "<>");
    EXPECT_TRUE(any.set().second(unspecified(3)));
    CourseOrSet b = prelkust(SchName::pattern("SE-B"), t);
    EXPECT_EQ(b.set().first, "<SE-B>");
    EXPECT_TRUE(b.set().second(lkustc("COURSE-B", t)));
    EXPECT_FALSE(b.set().second(lkustc("COURSE-A", t)));
    EXPECT_EQ(prelkust(SchName::name("COURSE-A"), t).course()->nameof, "COURSE-A");
}

TEST(Elements, SubstringIsContainment) {
    struct Case {
        const char *pattern, *text;
        bool want;
    };
    // The row "ab" in "aab" needs a restart: after the first a the next character does not fit,
    // and the search must begin again one place on.
    const Case cases[] = {
        {"", "", true}, {"a", "", false}, {"ab", "aab", true}, {"b", "abc", true},
        {"abc", "ab", false}, {"ab", "xaby", true}, {"AB", "ab", false},
    };
    for (const Case& c : cases) EXPECT_EQ(substring(c.pattern, c.text), c.want) << c.pattern << " in " << c.text;
}

TEST(Elements, PrionamedKeepsSetEntriesInOrder) {
    HP hp;
    EXPECT_TRUE(prionamed(hp).empty());
    // The course entry is dropped, while the repeated S stays twice.
    hp.priorities = {CourseOrSet{plain("A")}, CourseOrSet{NamedSet{"S", {}}}, CourseOrSet{NamedSet{"<x>", {}}},
                     CourseOrSet{NamedSet{"S", {}}}};
    EXPECT_EQ(prionamed(hp), (std::vector<std::string>{"S", "<x>", "S"}));
}

TEST(Helpers, Psinc) {
    using Test = std::function<bool(const Course&)>;
    auto is = [](const std::string& k) { return Test([k](const Course& c) { return c->nameof == k; }); };
    Course a = plain("COURSE-A"), b = plain("COURSE-B");
    EXPECT_TRUE(psinc<Course>({}, {}));
    EXPECT_FALSE(psinc<Course>({is("COURSE-A")}, {}));
    // Tests are used up in order along the list: b is skipped, a meets the first test and the last
    // b the second. With {b, a} nothing is left for the second test, and one element cannot meet
    // two tests.
    EXPECT_TRUE(psinc<Course>({is("COURSE-A"), is("COURSE-B")}, {b, a, b}));
    EXPECT_FALSE(psinc<Course>({is("COURSE-A"), is("COURSE-B")}, {b, a}));
    EXPECT_FALSE(psinc<Course>({is("COURSE-A"), is("COURSE-A")}, {a}));
    EXPECT_TRUE(psinc<Course>({is("COURSE-A"), is("COURSE-A")}, {a, b, a}));
}

TEST(Helpers, Tdiffsets) {
    SetLimit lim{"S", {}, 12, kNoUpperLimit};
    EXPECT_TRUE(tdiffsets({}, {}).isEmpty());
    // The lower limit 12 less the 8 reached leaves 4; with 14 reached the result stops at 0
    // instead of -2.
    EXPECT_EQ(tdiffsets({"S"}, {{lim, 8}}).toVector(), std::vector<std::int64_t>{4});
    EXPECT_EQ(tdiffsets({"S"}, {{lim, 14}}).toVector(), std::vector<std::int64_t>{0});
    // One result per requested name, in the order asked and with repeats; T does not match the
    // limit's name and gives 0.
    EXPECT_EQ(tdiffsets({"T", "S", "S"}, {{lim, 8}}).toVector(), (std::vector<std::int64_t>{0, 4, 4}));
    Seq<std::int64_t> bad = tdiffsets({"S"}, {});  // fails only when inspected
    EXPECT_EQ(fatalText([&] { bad.isEmpty(); }), "(setlims hp,xsofars) exhausted in tdiffsets");
}

TEST(Helpers, SmallOnes) {
    EXPECT_EQ(tdiff(5, 5), 0);
    EXPECT_EQ(tdiff(3, 5), 0);
    EXPECT_EQ(tdiff(7, 5), 2);
    HP hp;
    hp.ctxpre = "#";
    EXPECT_EQ(outCred(hp, 6), "#6");
    EXPECT_EQ(purgeargs({"-g", "-d", "-g", "-d"}), std::vector<std::string>{"-g"});
    // Empty input gives an empty result from thd and ttl, not a failure.
    EXPECT_TRUE(thd(std::vector<std::vector<int>>{}).empty());
    EXPECT_TRUE(ttl(std::vector<int>{}).empty());
    EXPECT_EQ(ttl(std::vector<int>{1, 2}), std::vector<int>{2});
    EXPECT_EQ(zeroes().takeVector(3), (std::vector<std::int64_t>{0, 0, 0}));
    hp.mutexsets = {CourseSet{}, CourseSet{}};
    EXPECT_EQ(mutex0(hp).size(), 2u);
    EXPECT_EQ(mutex0(hp)[1].second, 0);
    std::variant<int, std::string> left = 3, right = std::string("r");
    EXPECT_EQ(getLeft(left), 3);
    EXPECT_EQ(fatalText([&] { getLeft(right); }), "attempt to getLeft Right");
    EXPECT_EQ(fatalText([&] { getRight(left); }), "attempt to getRight Left");
}

}  // namespace
}  // namespace vt
