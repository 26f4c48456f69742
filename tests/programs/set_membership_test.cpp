// Membership of the built-in named sets for entries that are not catalogue records: prior-study
// blocks (counted through the sets that include the set they were declared for), course values
// that only share a record's key, and unspecified-credit and pseudo-course entries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "programs/bcompsc/edition.h"

namespace vt {
namespace {

const OfferTest anyTerm = [](const std::string&, std::int64_t) { return true; };

Course block(const std::string& setName) {
    return BlockC(setName, setName, Lazy<CourseSet>(CourseSet{}), 2, Courses{}, Lazy<Courses>(Courses{}));
}

struct Row {
    const char* entry;        // what the entry is
    Course course;
    std::string expected;     // one letter per set of kSets: 1 member, 0 not
};

struct NamedTest {
    const char* name;
    const CourseSet& (*set)();
};
const std::vector<NamedTest> kSets = {
    {"Free Elective", vekSet_125}, {"nonBCompSc", vekSet_14}, {"electives", vekSet_12}, {"AllCourses", vekSet_4},
    {"partA", vekSet_5},           {"A y1", vekSet_6},         {"partB", vekSet_9},     {"B essence", vekSet_10},
    {"partC", vekSet_11},          {"partD", vekSet_13},
};

TEST(EditionSets, MembershipOfBlocksForeignValuesAndNonCourses) {
    auto sameKey = [](int n) {
        const Course& r = vekCourse(n);
        return PlainCourse("copy", r->nameof, credit(r), Lazy<Courses>(Courses{}),
                           Lazy<std::vector<PC>>(std::vector<PC>{}), anyTerm, std::nullopt, std::nullopt,
                           Lazy<Courses>(Courses{}), Lazy<Courses>(Courses{}));
    };
    //                                                       FE nB el All A  Ay1 B  Bes C  D
    const std::vector<Row> rows = {
        {"block Free Elective", block("Free Elective"), "1111000000"},
        {"block nonBCompSc", block("nonBCompSc"), "0100000000"},
        {"block electives", block("electives"), "0011000000"},
        {"block AllCourses", block("AllCourses"), "0001000000"},
        {"block partA", block("partA"), "0001100000"},
        {"block A y1", block("A y1 Calculus & Algebra"), "0001110000"},
        {"block partB", block("partB"), "0001001000"},
        {"block B essence", block("B essence"), "0001001100"},
        {"block partC", block("partC"), "0001000010"},
        {"block partD", block("partD"), "0011000001"},
        {"block level 1", block("level 1"), "0000000000"},
        {"placeholder", vekCourse(131), "1111000000"},
        {"value with a placeholder's key", sameKey(137), "1111000000"},
        {"value with a compulsory course's key", sameKey(35), "0001100000"},
        {"value with an A y1 key", sameKey(85), "0001110000"},
        {"value with a B essence key", sameKey(75), "0001001100"},
        {"value with a part C key", sameKey(97), "0001000010"},
        {"value with a part D key", sameKey(83), "0011000001"},
        {"record outside every part", vekCourse(27), "0000000000"},
        {"pre-university record", vekCourse(121), "0000000000"},
        {"value with an unknown key", PlainCourse("X", "ZZZZ9999", 2, Lazy<Courses>(Courses{}),
                                                  Lazy<std::vector<PC>>(std::vector<PC>{}), anyTerm,
                                                  std::nullopt, std::nullopt, Lazy<Courses>(Courses{}),
                                                  Lazy<Courses>(Courses{})),
         "0000000000"},
        {"unspecified credit", Dummy("", "", 8, Lazy<Courses>(Courses{})), "0000000000"},
        {"pseudo-course", NullC("NULL8", "NULL8", 8, Lazy<Courses>(Courses{}), Lazy<std::vector<PC>>(std::vector<PC>{}),
                                anyTerm, Lazy<Courses>(Courses{}), Lazy<Courses>(Courses{})),
         "0000000000"},
    };
    for (const Row& r : rows) {
        std::string got;
        for (const NamedTest& s : kSets) got += s.set()(r.course) ? '1' : '0';
        EXPECT_EQ(got, r.expected) << r.entry;
    }
}

}  // namespace
}  // namespace vt
