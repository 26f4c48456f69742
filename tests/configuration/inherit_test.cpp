/*
 * Checks how configurations take over content from superschemas and how user configurations join
 * the built-in ones. A root is resolved by schbase against the limits in HP; schinhs looks for a
 * parent by name in a list and merges the child into the parent's resolved lists, and schinhall
 * does so for a whole list. A parent has to stand after its child, and scomb delivers that order
 * by returning presets and users reversed. Many results are compared as complete rendered text, so
 * the order inside a list counts too.
 */
#include "configuration/inherit.h"

#include <gtest/gtest.h>

#include "cfg_fixtures.h"
#include "configuration/combine.h"
#include "core/failure.h"

namespace vt {
namespace {

using namespace vt::testing;
using Strs = std::vector<std::string>;
using Els = std::vector<SchName>;
constexpr auto none = std::nullopt;

HP hpWith(std::vector<SetLimit> lims) {
    HP hp;
    hp.setlims = std::move(lims);
    return hp;
}

TEST(Schbase, MergesOwnLimitsIntoTheProgramLimitsAndKeepsEverythingElse) {
    HP hp = hpWith({{"A", {}, 6, kNoUpperLimit}, {"B", {}, 0, 20}});
    SchemaDef r = root("R");
    r.schpriors = {"C1", "C1"};
    auto plain = schbase(hp, r);
    ASSERT_FALSE(plain.failed());
    EXPECT_EQ(showSchemaDef(plain.value()),
              "(\"R\",Nothing,[\"C1\",\"C1\"],[],[],[(\"A\",6,Nothing),(\"B\",0,Just 20)],[],[],[])");

    // B's 2 to 10 lies within the program's 0 to 20 and replaces it in place; Z has no program
    // limit and goes to the end with its own bounds.
    r.schtotals = {{"B", 2, 10}, {"Z", 1, none}};
    auto merged = schbase(hp, r);
    ASSERT_FALSE(merged.failed());
    EXPECT_EQ(showSchemaDef(merged.value()),
              "(\"R\",Nothing,[\"C1\",\"C1\"],[],[],[(\"A\",6,Nothing),(\"B\",2,Just 10),(\"Z\",1,Nothing)],[],[],[])");

    EXPECT_EQ(showSchemaDef(schbase(HP{}, r).value()),
              "(\"R\",Nothing,[\"C1\",\"C1\"],[],[],[(\"B\",2,Just 10),(\"Z\",1,Nothing)],[],[],[])");

    r.schtotals = {{"A", 5, none}};
    auto bad = schbase(hp, r);
    ASSERT_TRUE(bad.failed());
    EXPECT_EQ(bad.message(), "lower limit for set: A(5) in configuration: R below prevailing limit (6)");
}

// Calling schbase on a child breaks its precondition and throws Fatal, whereas a bad limit comes
// back as a failed result. FAIL() is reached if the call returns normally.
TEST(Schbase, RefusesAConfigurationWithASuperschema) {
    try {
        schbase(HP{}, child("K", "P"));
        FAIL();
    } catch (const Fatal& f) {
        EXPECT_STREQ(f.what(), "attempt to schbase schema: \"K\" with superschema: \"P\"");
    }
}

// Parent entries come first, new child entries after them. SET-X takes the child's credit 10,
// accepted because it is not below 8, and its bases join to COURSE-A, COURSE-B. In the first
// period NULL12 pushes out the inherited NULL6 while COURSE-A keeps its place. PUB narrows from
// 0..30 to 3..20 in P; K raises the lower limit to 4 and, giving no upper one, keeps 20. The
// pattern p1 stays twice in the priorities, unlike repeated priors.
TEST(Schinhs, MergesEveryFieldWithTheSuperschemasEffectiveLists) {
    HP hp = hpWith({{"PUB", {}, 0, 30}});
    SchemaDef p = root("P");
    p.schpriors = {"C1", "C1", "PRE"};
    p.schblocks = {{"SET-X", 8, {"COURSE-A"}}, {"SET-Y", 4, {}}};
    p.schcourses = {{N("COURSE-A"), N("NULL6"), P("PAT-X")}, {N("D")}, {N("E")}};
    p.schtotals = {{"PUB", 3, 20}};
    p.schsomewhere = {"S1"};
    p.schnowhere = {N("n1")};
    p.schpriority = {P("p1")};
    SchemaDef k = child("K", "P");
    k.schpriors = {"C2", "C1"};
    k.schblocks = {{"SET-X", 10, {"COURSE-B", "COURSE-A"}}, {"SET-Z", 2, {}}};
    k.schcourses = {{N("NULL12"), N("COURSE-B"), N("COURSE-A")}};
    k.schtotals = {{"PUB", 4, none}};
    k.schsomewhere = {"S2", "S1", "S2"};
    k.schnowhere = {N("n1"), N("n2")};
    k.schpriority = {P("p1")};

    auto r = schinhs(hp, k, {k, p});
    ASSERT_FALSE(r.failed()) << r.message();
    EXPECT_EQ(showSchemaDef(r.value()),
              "(\"K\",Just (Just \"P\"),[\"C1\",\"PRE\",\"C2\"],"
              "[(\"SET-X\",10,[\"COURSE-A\",\"COURSE-B\"]),(\"SET-Y\",4,[]),(\"SET-Z\",2,[])],"
              "[[Left \"COURSE-A\",Right \"PAT-X\",Left \"NULL12\",Left \"COURSE-B\"],[Left \"D\"],[Left \"E\"]],"
              "[(\"PUB\",4,Just 20)],[\"S1\",\"S2\"],[Left \"n1\",Left \"n2\"],[Right \"p1\",Right \"p1\"])");
}

// An empty child does not get a plain copy: the priors C1, C1 shrink to one C1, while the
// somewhere list S, S keeps its repeat.
TEST(Schinhs, AChildWithoutContentTakesTheParentsEffectiveListsUnderItsOwnName) {
    SchemaDef p = root("P");
    p.schpriors = {"C1", "C1"};
    p.schsomewhere = {"S", "S"};
    auto r = schinhs(HP{}, child("K", "P"), {p});
    ASSERT_FALSE(r.failed());
    EXPECT_EQ(showSchemaDef(r.value()), "(\"K\",Just (Just \"P\"),[\"C1\"],[],[],[],[\"S\",\"S\"],[],[])");
}

// With an empty parent list the child's is taken as written. Against a parent that has entries, as
// in MergesEveryField above, S2, S1, S2 adds S2 once.
TEST(Schinhs, OwnSomewhereRepeatsStayWhenTheParentHasNone) {
    SchemaDef k = child("K", "P");
    k.schsomewhere = {"S", "S"};
    auto r = schinhs(HP{}, k, {root("P")});
    ASSERT_FALSE(r.failed());
    EXPECT_EQ(r.value().schsomewhere, (Strs{"S", "S"}));
}

struct InhFailCase {
    const char* what;
    std::vector<SchemaDef> list;  // the first is resolved against the rest
    std::string failure;
};

// Names the row when a case fails.
void PrintTo(const InhFailCase& c, std::ostream* os) { *os << c.what; }

class SchinhsFailure : public ::testing::TestWithParam<InhFailCase> {};

TEST_P(SchinhsFailure, ReportsTheFirstProblemUpTheChainFirst) {
    const auto& c = GetParam();
    HP hp = hpWith({{"PUB", {}, 6, 30}});
    // The front element is left out of the list that is searched, so the row where K extends K
    // finds no parent. A row needs at least one element.
    std::vector<SchemaDef> rest(c.list.begin() + 1, c.list.end());
    auto r = schinhs(hp, c.list.front(), rest);
    ASSERT_TRUE(r.failed());
    EXPECT_EQ(r.message(), c.failure);
}

SchemaDef withBlock(SchemaDef s, std::string set, std::int64_t credit) {
    s.schblocks.push_back({std::move(set), credit, {}});
    return s;
}
SchemaDef withTotal(SchemaDef s, std::string set, std::int64_t lo) {
    s.schtotals.push_back({std::move(set), lo, none});
    return s;
}

// In the grandparent row K's credit 1 is below P's 8 and G's limit 2 is below 6; G is resolved
// first, so its message is returned. In "blocks before limits" both problems belong to K, and the
// block check comes first. Names must match exactly: neither "p" nor "P " serves as P.
INSTANTIATE_TEST_SUITE_P(
    Cases, SchinhsFailure,
    ::testing::Values(
        InhFailCase{"parent missing", {child("K", "P")}, "unable to find superschema: P of schema: K"},
        InhFailCase{"parent differs in case or by a blank", {child("K", "P"), root("p"), root("P ")},
                    "unable to find superschema: P of schema: K"},
        InhFailCase{"itself", {child("K", "K")}, "unable to find superschema: K of schema: K"},
        InhFailCase{"grandparent missing named with the parent", {child("K", "P"), child("P", "G")},
                    "unable to find superschema: G of schema: P"},
        InhFailCase{"block credit less", {withBlock(child("K", "P"), "X", 7), withBlock(root("P"), "X", 8)},
                    "block credit for set: X less in schema K than in superschema P"},
        InhFailCase{"grandparent limits before child blocks",
                    {withBlock(child("K", "P"), "X", 1), withBlock(child("P", "G"), "X", 8),
                     withTotal(root("G"), "PUB", 2)},
                    "lower limit for set: PUB(2) in configuration: G below prevailing limit (6)"},
        InhFailCase{"blocks before limits",
                    {withTotal(withBlock(child("K", "P"), "X", 1), "PUB", 1), withBlock(root("P"), "X", 8)},
                    "block credit for set: X less in schema K than in superschema P"},
        InhFailCase{"child limits", {withTotal(child("K", "P"), "PUB", 1), root("P")},
                    "lower limit for set: PUB(1) in configuration: K below prevailing limit (6)"}));

// The search for a parent continues down the list from the configuration found last. In G, P, P
// the first P is taken and G stands ahead of it, so the chain breaks; the second P, a root, is not
// tried instead. In P, G, P the same search reaches G.
TEST(Schinhs, TheParentIsTheFirstOfItsNameAndItsChainIsSoughtAfterIt) {
    SchemaDef p1 = child("P", "G");
    SchemaDef p2 = root("P");
    SchemaDef g = root("G");
    g.schpriors = {"from-G"};
    // G stands before the first P: not a candidate for P's chain.
    auto r = schinhs(HP{}, child("K", "P"), {g, p1, p2});
    ASSERT_TRUE(r.failed());
    EXPECT_EQ(r.message(), "unable to find superschema: G of schema: P");
    auto ok = schinhs(HP{}, child("K", "P"), {p1, g, p2});
    ASSERT_FALSE(ok.failed());
    EXPECT_EQ(ok.value().schpriors, Strs{"from-G"});
}

struct CrsCase {
    const char* what;
    Els own, parent, result;
};

// Names the row when a case fails.
void PrintTo(const CrsCase& c, std::ostream* os) { *os << c.what; }

class Crsinh : public ::testing::TestWithParam<CrsCase> {};

TEST_P(Crsinh, MergesOnePeriod) {
    const auto& c = GetParam();
    EXPECT_EQ(crsinh(c.own, c.parent), c.result);
}

// An own NULL name removes the NULL names gathered so far, earlier own ones included: A, then A
// NULL3, then A NULL4. With an empty parent no merge takes place and both stay. A pattern is added
// even if the parent has the same one, and it never stands for a name of equal text.
INSTANTIATE_TEST_SUITE_P(
    Cases, Crsinh,
    ::testing::Values(
        CrsCase{"own empty inherits", {}, {N("A")}, {N("A")}},
        CrsCase{"parent empty: own as written, two NULLs stay", {N("NULL3"), N("NULL4")}, {}, {N("NULL3"), N("NULL4")}},
        CrsCase{"later own NULL removes the earlier", {N("NULL3"), N("NULL4")}, {N("A")}, {N("A"), N("NULL4")}},
        CrsCase{"any NULL text counts", {N("NULLx")}, {N("NULL6"), N("B"), N("NULL")}, {N("B"), N("NULLx")}},
        CrsCase{"name already there keeps its place", {N("A"), N("B")}, {N("B"), N("A")}, {N("B"), N("A")}},
        CrsCase{"pattern twice", {P("A")}, {P("A")}, {P("A"), P("A")}},
        CrsCase{"a name is not matched by a pattern", {N("A")}, {P("A")}, {P("A"), N("A")}},
        CrsCase{"null lower case is a name", {N("null6")}, {N("NULL6")}, {N("NULL6"), N("null6")}}));

// Periods are paired by position, and C, which has no partner, is kept. Swapping the arguments
// turns B, X into X, B, because the second argument's entries come first.
TEST(Crsinhs, PairsPeriodsAndKeepsTheLongersTail) {
    std::vector<Els> parent{{N("A")}, {N("B")}, {N("C")}};
    std::vector<Els> own{{}, {N("X")}};
    EXPECT_EQ(crsinhs(own, parent), (std::vector<Els>{{N("A")}, {N("B"), N("X")}, {N("C")}}));
    EXPECT_EQ(crsinhs(parent, own), (std::vector<Els>{{N("A")}, {N("X"), N("B")}, {N("C")}}));
    EXPECT_EQ(crsinhs({}, parent), parent);
}

// The own X joins the first parent X, as equal credit (8 against 8) is enough, and B follows the
// parent's A. The second parent X keeps its credit 1, and Z goes last.
TEST(Blkinhs, ReplacesInPlaceJoinsBasesAndAppendsNewSets) {
    auto r = blkinhs("K", "P", {{"X", 8, {"B", "A"}}, {"Z", 2, {}}}, {{"X", 8, {"A"}}, {"Y", 4, {}}, {"X", 1, {}}});
    ASSERT_FALSE(r.failed());
    EXPECT_EQ(showSchemaBlocks(r.value()), "[(\"X\",8,[\"A\",\"B\"]),(\"Y\",4,[]),(\"X\",1,[]),(\"Z\",2,[])]");
    // Without parent blocks there is nothing to merge into, so the repeated own set stays as two
    // blocks.
    auto own = blkinhs("K", "P", {{"X", 1, {}}, {"X", 1, {}}}, {});
    EXPECT_EQ(showSchemaBlocks(own.value()), "[(\"X\",1,[]),(\"X\",1,[])]");
}

TEST(Schinhall, ResolvesEachAgainstTheFollowingOnesAndReportsTheFailureNearestTheEnd) {
    EXPECT_TRUE(schinhall(HP{}, {}).value().empty());
    auto ok = schinhall(HP{}, {child("C", "B"), child("B", "A"), root("A")});
    ASSERT_FALSE(ok.failed());
    EXPECT_EQ(names(ok.value()), (Strs{"C", "B", "A"}));

    // X and Y both lack their parent; Y is nearer the end and is the one reported.
    auto bad = schinhall(HP{}, {child("X", "Q"), child("Y", "R"), root("A")});
    ASSERT_TRUE(bad.failed());
    EXPECT_EQ(bad.message(), "unable to find superschema: R of schema: Y");
    auto last = schinhall(HP{}, {root("A"), child("Z", "A")});
    EXPECT_EQ(last.message(), "unable to find superschema: A of schema: Z");
}

// S0 has 19999 ancestors, and the prior of the last must reach it. One call frame per ancestor
// would make stack use grow with the chain.
TEST(Schinhall, LongChainsResolveWithoutDeepRecursion) {
    std::vector<SchemaDef> list;
    const int n = 20000;
    for (int i = 0; i < n - 1; ++i) list.push_back(child("S" + std::to_string(i), "S" + std::to_string(i + 1)));
    list.push_back(root("S" + std::to_string(n - 1)));
    list.back().schpriors = {"base"};
    auto r = schinhs(HP{}, list.front(), list);
    ASSERT_FALSE(r.failed());
    EXPECT_EQ(r.value().schpriors, Strs{"base"});
}

// ---- combination --------------------------------------------------------------------------

struct CombCase {
    const char* what;
    std::vector<SchemaDef> builtins, users;
    // Without a value users see all presets; a list narrows that to the presets it names, and an
    // empty list hides them all. Hidden presets still appear in the result.
    std::optional<Strs> selectable;
    bool power;
    // The success marker is not the empty string because the last row expects a failure whose
    // message is empty.
    std::string failure;  // "-" for success
    Strs result;
};

// Names the row when a case fails.
void PrintTo(const CombCase& c, std::ostream* os) { *os << c.what; }

class Scomb : public ::testing::TestWithParam<CombCase> {};

TEST_P(Scomb, JoinsUserAndBuiltInConfigurations) {
    const auto& c = GetParam();
    auto r = scomb(superok, c.builtins, c.users, c.selectable, c.power);
    if (c.failure == "-") {
        ASSERT_FALSE(r.failed()) << r.message();
        EXPECT_EQ(names(r.value()), c.result);
    } else {
        ASSERT_TRUE(r.failed());
        EXPECT_EQ(r.message(), c.failure);
    }
}

const std::vector<SchemaDef> kPresets{root("P1"), child("P2", "P1"), child("P3", "P1"), child("P4", "P3")};

// With just P1 selectable a user may define P2, and the result holds two, the user's ahead of the
// built-in one; power-user mode turns this back into a name clash. U cannot extend the hidden P3,
// and the unknown "nonesuch" causes no complaint. Presets are checked before users, so P2
// extending Q is reported although A occurs twice.
INSTANTIATE_TEST_SUITE_P(
    Cases, Scomb,
    ::testing::Values(
        CombCase{"presets alone", kPresets, {}, none, false, "-", {"P4", "P3", "P2", "P1"}},
        CombCase{"user then presets, reversed", kPresets, {root("A"), child("B", "P2"), child("C", "B")}, none, false,
                 "-", {"C", "B", "A", "P4", "P3", "P2", "P1"}},
        CombCase{"named like a visible preset", kPresets, {root("P2")}, none, false,
                 "multiple configurations named: P2", {}},
        CombCase{"named like an unlisted preset", kPresets, {root("P2")}, Strs{"P1"}, false, "-",
                 {"P2", "P4", "P3", "P2", "P1"}},
        CombCase{"the same in power-user mode", kPresets, {root("P2")}, Strs{"P1"}, true,
                 "multiple configurations named: P2", {}},
        CombCase{"extends an unlisted preset", kPresets, {child("U", "P3")}, Strs{"P1", "nonesuch"}, false,
                 "undefined superschema in schema: U", {}},
        CombCase{"exclusives empty: only earlier user configurations", kPresets, {root("A"), child("B", "A"),
                 child("C", "P1")}, Strs{}, false, "undefined superschema in schema: C", {}},
        CombCase{"a preset fault wins", {root("P1"), child("P2", "Q")}, {root("A"), root("A")}, none, false,
                 "undefined superschema in schema: P2", {}},
        CombCase{"no presets: empty failure text", {}, {root("A"), root("A")}, none, false, "", {}}));

}  // namespace
}  // namespace vt
