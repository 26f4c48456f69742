// The configuration checks: offerings along the #courses lines and their follow-on courses,
// prescribed prior study, and the overload listing.
#include <gtest/gtest.h>

#include "planner/problems.h"
#include "run_fixture.h"

namespace vt::runtest {
namespace {

// The first line of courses belongs to the start term and each later line to the term after it;
// past s2 the walk goes on with s1 of the next year.
TEST(OfferProblems, LinesAndFollowOnsAreTestedTermByTerm) {
    Catalogue cat;
    Course x = plain("X", 2, always(), Courses{}, {}, Courses{cat.D});
    Course y = plain("Y", 2, always(), Courses{}, {}, Courses{cat.D});
    struct Case {
        When start;
        std::vector<Courses> lines;
        std::string text;
    };
    // An empty line still takes up a term: from 2021/s2 the second line falls in 2022/s1, where D
    // is not offered. In the row with A on the third line that term is 2022/s1 again, which suits
    // A. NULL elements and an empty list give no text.
    for (const Case& k : {
             Case{When{"s2", 2021}, {{}, {cat.D}}, "schema choice course: D not offered in: 2022/s1\n"},
             Case{When{"s1", 2021}, {{cat.D}, {}, {cat.A}}, "schema choice course: D not offered in: 2021/s1\n"},
             // a follow-on after the last line still takes its term
             Case{When{"s2", 2021}, {{x}}, "schema choice course: D not offered in: 2022/s1\n"},
             Case{When{"s1", 2021}, {{x}}, ""},
             // carried from two courses, and named on the next line as well: tested as often
             Case{When{"s2", 2021}, {{x, y}, {cat.D}},
                  "schema choice course: D not offered in: 2022/s1\n"
                  "schema choice course: D not offered in: 2022/s1\n"
                  "schema choice course: D not offered in: 2022/s1\n"},
             Case{When{"s1", 2021}, {{nullCourse("NULL4", 4)}}, ""},
             Case{When{"s1", 2021}, {}, ""},
         }) {
        EXPECT_EQ(choiceOfferProblems(cat.hp, k.start, k.lines), k.text);
    }
}

// The cyclic courses are offered in any term, so the report comes from meeting a course again: P
// in 2021/s1, Q in 2021/s2, then P a second time in 2022/s1. L follows itself and is met again one
// term after the start.
TEST(OfferProblems, AFollowOnCycleIsReportedOnceAndEndsTheWalk) {
    Catalogue cat;
    CourseArena arena;
    auto holder = std::make_shared<Courses>();
    // The follow-on list is read through the holder when asked for, so P can be put in after both
    // records exist.
    Course q = cyclic(arena, "Q", Courses{}, Lazy<Courses>([holder] { return *holder; }));
    Course p = cyclic(arena, "P", Courses{}, Courses{q});
    holder->push_back(p);
    EXPECT_EQ(choiceOfferProblems(cat.hp, When{"s1", 2021}, {{p}}), "schema choice course: P not offered in: 2022/s1\n");
    auto selfHolder = std::make_shared<Courses>();
    Course loop = cyclic(arena, "L", Courses{}, Lazy<Courses>([selfHolder] { return *selfHolder; }));
    selfHolder->push_back(loop);
    EXPECT_EQ(choiceOfferProblems(cat.hp, When{"s1", 2021}, {{loop}}),
              "schema choice course: L not offered in: 2021/s2\n");
}

// A course prescribed on two lines is reported twice, and the NULL element beside it adds nothing.
TEST(PriorProblems, EveryPrescribedCourseAlreadyDoneGivesALine) {
    Catalogue cat;
    EXPECT_EQ(choicePriorProblems({cat.C}, {{cat.C}, {}, {cat.C, nullCourse("NULL2", 2)}}),
              "schema choice course: C in prior study\nschema choice course: C in prior study\n");
    EXPECT_EQ(choicePriorProblems({}, {{cat.C}}), "");
}

// The totals come from the Sofars argument, in the order of the set limits, and not from the
// listed courses: core shows #6 although A alone carries 2 credits.
TEST(OverloadProblem, ListsEveryOverloadedSetWithItsMembers) {
    Catalogue cat;
    HP hp = cat.hp;
    hp.setlims.push_back(SetLimit{"open", members({"A"}), 0, kNoUpperLimit});
    Course block = BlockC("pa\"rt", "pa\"rt", Lazy<CourseSet>(members({})), 2, Courses{cat.B}, Courses{});
    CourseSet extraOrBlock = [](const Course& c) { return isBlockC(c) || members({"C", "D", "E"})(c); };
    hp.setlims[1].limset = extraOrBlock;
    Courses commits{cat.A, block, cat.C, cat.D};
    EXPECT_EQ(overloadProblem(hp, commits, Sofars{6, 6, 2}),
              "course/unit sets overloaded:\n... core = #6 [A]\n... extra = #6 [Block \"pa\\\"rt\", C, D]\n");
    // A total equal to its upper limit, here 4 of 4, is no overload, and the set without upper
    // limit accepts 1000.
    EXPECT_EQ(overloadProblem(hp, commits, Sofars{4, 4, 1000}), "");
}

TEST(ConfigProblems, MutualIncompatibilityIsFoundFromEitherSideAndOnItself) {
    Catalogue cat;
    EXPECT_TRUE(mutuallyIncompatible({cat.C, cat.E}));
    EXPECT_TRUE(mutuallyIncompatible({cat.E, cat.C}));
    EXPECT_FALSE(mutuallyIncompatible({cat.A, cat.C}));
    CourseArena arena;
    auto holder = std::make_shared<Courses>();
    Course self = cyclic(arena, "S", Lazy<Courses>([holder] { return *holder; }), Courses{});
    holder->push_back(self);
    EXPECT_TRUE(mutuallyIncompatible({self}));
}

}  // namespace
}  // namespace vt::runtest
