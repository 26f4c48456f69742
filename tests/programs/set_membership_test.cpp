// Membership of the built-in named sets for entries that are not catalogue records: prior-study
// blocks (counted through the sets that include the set they were declared for), course values
// that only share a record's key, and unspecified-credit and pseudo-course entries.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "catalogue/prefixrule.h"
#include "planner/plant.h"
#include "planner/run.h"
#include "programs/bcompsc/edition.h"
#include "programs/preset_run.h"

namespace vt {
namespace {

const OfferTest anyTerm = [](const std::string&, std::int64_t) { return true; };

Course block(const std::string& setName, std::int64_t credit = 2) {
    return BlockC(setName, setName, Lazy<CourseSet>(CourseSet{}), credit, Courses{}, Lazy<Courses>(Courses{}));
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
    {"partC", vekSet_11},          {"partD", vekSet_13},       {"level 1", vekSet_7},   {"level 3+", vekSet_8},
    {kPrefixSet15, vekSet_15},     {kPrefixSet16, vekSet_16},  {kPrefixSet17, vekSet_17},
};

TEST(EditionSets, MembershipOfBlocksForeignValuesAndNonCourses) {
    auto withKey = [](const std::string& key) {
        return PlainCourse("copy", key, 2, Lazy<Courses>(Courses{}), Lazy<std::vector<PC>>(std::vector<PC>{}), anyTerm,
                           std::nullopt, std::nullopt, Lazy<Courses>(Courses{}), Lazy<Courses>(Courses{}));
    };
    auto sameKey = [&](int n) { return withKey(vekCourse(n)->nameof); };
    auto pseudo = [](const std::string& text) {
        return NullC(text, text, 2, Lazy<Courses>(Courses{}), Lazy<std::vector<PC>>(std::vector<PC>{}), anyTerm,
                     Lazy<Courses>(Courses{}), Lazy<Courses>(Courses{}));
    };
    // Columns: FE nB el All A Ay1 B Bes C D, then level 1, level 3+ and the three prefix sets.
    const std::vector<Row> rows = {
        {"block Free Elective", block("Free Elective"), "111100000010000"},
        {"block nonBCompSc", block("nonBCompSc"), "010000000000000"},
        {"block electives", block("electives"), "001100000000000"},
        {"block AllCourses", block("AllCourses"), "000100000000000"},
        {"block partA", block("partA"), "000110000000000"},
        {"block A y1", block("A y1 Calculus & Algebra"), "000111000010000"},
        {"block partB", block("partB"), "000100100000000"},
        {"block B essence", block("B essence"), "000100110000000"},
        {"block partC", block("partC"), "000100001000000"},
        {"block partD", block("partD"), "001100000100000"},
        {"block level 1", block("level 1"), "000000000010000"},
        {"placeholder", vekCourse(131), "111100000010000"},
        {"value with a placeholder's key", sameKey(137), "111100000010000"},
        {"value with a compulsory course's key", sameKey(35), "000110000010000"},
        {"value with an A y1 key", sameKey(85), "000111000010000"},
        {"value with a B essence key", sameKey(75), "000100110000001"},
        {"value with a part C key", sameKey(97), "000100001001000"},
        {"value with a part D key", sameKey(83), "001100000110000"},
        {"record outside every part", vekCourse(27), "000000000001100"},
        {"pre-university record", vekCourse(121), "000000000000000"},
        {"value with an unknown key", PlainCourse("X", "ZZZZ9999", 2, Lazy<Courses>(Courses{}),
                                                  Lazy<std::vector<PC>>(std::vector<PC>{}), anyTerm,
                                                  std::nullopt, std::nullopt, Lazy<Courses>(Courses{}),
                                                  Lazy<Courses>(Courses{})),
         "000000000000000"},
        {"unspecified credit", Dummy("", "", 8, Lazy<Courses>(Courses{})), "000000000000000"},
        {"pseudo-course", NullC("NULL8", "NULL8", 8, Lazy<Courses>(Courses{}), Lazy<std::vector<PC>>(std::vector<PC>{}),
                                anyTerm, Lazy<Courses>(Courses{}), Lazy<Courses>(Courses{})),
         "000000000000000"},
        {"placeholder of credit 4", vekCourse(134), "111100000011000"},
        {"block level 3+", block("level 3+"), "000000000001000"},
        {"block first prefix set", block(kPrefixSet15), "000000000000100"},
        {"block second prefix set", block(kPrefixSet16), "000000000000010"},
        {"block third prefix set", block(kPrefixSet17), "000000000000001"},
        {"pseudo-course NULL3", pseudo("NULL3"), "000000000001000"},
        {"pseudo-course NULL12", pseudo("NULL12"), "000000000010000"},
        {"pseudo-course NULL2", pseudo("NULL2"), "000000000000000"},
        {"key beginning with a digit", withKey(std::string("1") + kPrefixSet15), "000000000010000"},
        {"prefix in lower case", withKey("calv3110"), "000000000001000"},
        {"prefix followed by a letter", withKey(std::string(kPrefixSet15) + "X3110"), "000000000001000"},
        {"prefix followed by a non-ASCII letter", withKey(std::string(kPrefixSet15) + "\u00e93110"), "000000000001000"},
        {"prefix followed by a non-letter", withKey(std::string(kPrefixSet15) + "-3110"), "000000000001100"},
    };
    for (const Row& r : rows) {
        std::string got;
        for (const NamedTest& s : kSets) got += s.set()(r.course) ? '1' : '0';
        EXPECT_EQ(got, r.expected) << r.entry;
    }
}

// A block's credit comes from a configuration and may be as large as a script can write it: a
// credit rule stops the run instead of letting its sum wrap round.
TEST(EditionRules, ACreditSumBeyondTheRangeStopsTheRun) {
    const std::int64_t huge = std::numeric_limits<std::int64_t>::max();
    struct Case {
        const char* what;
        const CreditRule& rule;
        Courses list;
        std::string failure;
    };
    const std::vector<Case> cases = {
        {"first rule", vekRule_0(), {block("partA", huge), vekCourse(35)}, "credit arithmetic overflow in setCredit"},
        {"second rule", vekRule_2(), {block("partB", huge), vekCourse(18)}, "credit arithmetic overflow in setCredit"},
        {"prefix rule", vekRule_3(), {block(kPrefixSet15, huge), vekCourse(21)}, "credit arithmetic overflow in setCredit"},
        {"48-credit rule", creditRule48(), {block("partC", huge), vekCourse(35)}, "credit arithmetic overflow in credits"},
    };
    for (const Case& c : cases) {
        try {
            c.rule(c.list);
            ADD_FAILURE() << c.what << ": no failure";
        } catch (const Fatal& f) {
            EXPECT_EQ(std::string(f.what()), c.failure) << c.what;
        }
    }
}

// The main rule judges every complete plan and sums its sets in one pass; it answers as its two
// halves, which read the plan set by set: on the complete plans the program generates for every
// preset (those the rule passes and those it fails), and on lists of blocks, copies of records,
// placeholders and pseudo-courses, including a sum beyond the range in a set the rule reads and
// one in a set it never reaches.
TEST(EditionRules, TheMainRuleAnswersAsItsHalvesSetBySet) {
    auto bySets = [](const Courses& xs) { return vekRule_0()(xs) && vekRule_2()(xs); };
    // The rule asked of a list as its first cut entries read once, then the rest: as a count asks
    // it of the plans that share their courses so far. The same view serves two rests in turn, and
    // one carried on from a shorter start (as a level carries it to the levels below) answers alike.
    auto splitAt = [](const Courses& xs, std::size_t cut) {
        const Courses start(xs.begin(), xs.begin() + static_cast<std::ptrdiff_t>(cut));
        const Courses rest(xs.begin() + static_cast<std::ptrdiff_t>(cut), xs.end());
        const RuleAfterRef after = ruleAfter(vekRule_mainrule(), start);
        const bool first = (*after)(rest);
        EXPECT_EQ((*after)(rest), first);
        const std::size_t half = cut / 2;
        const RuleAfterRef carried =
            ruleAfter(vekRule_mainrule(), Courses(xs.begin(), xs.begin() + static_cast<std::ptrdiff_t>(half)))
                ->then(Courses(xs.begin() + static_cast<std::ptrdiff_t>(half), xs.begin() + static_cast<std::ptrdiff_t>(cut)));
        EXPECT_EQ((*carried)(rest), first);
        return first;
    };
    std::size_t passed = 0, failed = 0;
    for (const std::string& preset : presets::names()) {
        PlanRun run(presets::prepare(preset, When{"s1", 2024}));
        // The complete plans in the order the final phase makes them, as validation sees them:
        // the prior courses, then the courses of each term.
        Courses plan = run.rulePriors();
        std::size_t seen = 0;
        auto walk = [&](auto&& self, const Plants& level) -> void {
            for (const Plant& p : level) {
                if (seen >= 300) return;
                if (isEndPlant(p)) {
                    ++seen;
                    // The plan, and the plan with one entry swapped for another record (any, a
                    // few part D courses, a free elective), which moves credit between sets: most
                    // generated plans pass the rule.
                    std::vector<Courses> variants(4, plan);
                    variants[1][seen % plan.size()] = vekCourses()[seen % vekCourses().size()];
                    for (int k = 0; k < 3; ++k) variants[2][(seen + k) % plan.size()] = vekCourse(105 + k);
                    variants[3][seen % plan.size()] = vekCourse(131);
                    for (const Courses* xs : {&variants[0], &variants[1], &variants[2], &variants[3]}) {
                        const bool expected = bySets(*xs);
                        EXPECT_EQ(vekRule_mainrule()(*xs), expected) << preset << " plan " << seen;
                        for (std::size_t cut : {xs->size() / 2, xs->size() > 4 ? xs->size() - 4 : 0})
                            EXPECT_EQ(splitAt(*xs, cut), expected) << preset << " plan " << seen << " cut " << cut;
                        ++(expected ? passed : failed);
                    }
                } else if (isPlant(p)) {
                    const std::size_t before = plan.size();
                    plan.insert(plan.end(), pcourses(p).begin(), pcourses(p).end());
                    self(self, pkids(p));
                    plan.resize(before);
                }
            }
        };
        walk(walk, run.phase2Plants());
    }
    EXPECT_GT(passed, 0u);
    EXPECT_GT(failed, 0u);

    const std::int64_t huge = std::numeric_limits<std::int64_t>::max();
    const std::vector<Courses> lists = {
        {},
        {block("partA", 24), block("A y1 Calculus & Algebra", 2), vekCourse(131), vekCourse(35)},
        {vekCourse(35), vekCourse(35), Dummy("", "", 8, Lazy<Courses>(Courses{})), block("level 3+", 12)},
        {block("level 1", huge), block("level 1", huge)},  // never read: the first condition fails
    };
    for (std::size_t i = 0; i < lists.size(); ++i) {
        EXPECT_EQ(vekRule_mainrule()(lists[i]), bySets(lists[i])) << i;
        for (std::size_t cut = 0; cut <= lists[i].size(); ++cut) EXPECT_EQ(splitAt(lists[i], cut), bySets(lists[i])) << i;
    }
    // A sum beyond the range fails, wherever the list is cut.
    const Courses beyond{block("partA", huge), vekCourse(35)};
    for (std::size_t cut = 0; cut <= beyond.size() + 1; ++cut) {
        try {
            if (cut > beyond.size()) vekRule_mainrule()(beyond);
            else splitAt(beyond, cut);
            ADD_FAILURE() << "no failure " << cut;
        } catch (const Fatal& f) {
            EXPECT_EQ(std::string(f.what()), "credit arithmetic overflow in setCredit") << cut;
        }
    }
}

}  // namespace
}  // namespace vt
