/*
 * Checks, mostly by tables, how lists of configuration records, element names and set limits are
 * combined, searched and merged. In the two tables that carry a failure text, an empty one means
 * success and the result is compared, while any other must equal the returned message to the
 * letter. Records are compared by name and limits by their text form, so order counts in both.
 * Rows share no state and can be moved or run alone, but within a row the order of the input
 * decides the outcome.
 */
#include "configuration/listops.h"

#include <gtest/gtest.h>

#include "cfg_fixtures.h"
#include "configuration/combine.h"
#include "configuration/setlimits.h"

namespace vt {
namespace {

using namespace vt::testing;
using Strs = std::vector<std::string>;

// ---- scomb2 ---------------------------------------------------------------------------------

struct Scomb2Case {
    // A bare pointer, kept for as long as the registered case lives, so give it a string literal.
    const char* what;
    // Taken front to back: a record sees the accepted names and the records before it, but not
    // itself or later ones.
    std::vector<SchemaDef> schemas;
    // Names admitted before the list starts. They serve as superschemas, and a new record may not
    // reuse them.
    NameSet accepted;
    std::string failure;  // empty: success
    // Names in the reverse of input order, the last record first. Failure rows leave it empty
    // because it is not read there.
    Strs result;
};

// Names the row when a case fails.
void PrintTo(const Scomb2Case& c, std::ostream* os) { *os << c.what; }

class Scomb2 : public ::testing::TestWithParam<Scomb2Case> {};

TEST_P(Scomb2, AcceptsUniqueNamesAndEarlierSuperschemasOnly) {
    const auto& c = GetParam();
    auto r = scomb2(superok, c.schemas, c.accepted);
    if (c.failure.empty()) {
        // ASSERT leaves the test at once, so value() is asked for only after a success.
        ASSERT_FALSE(r.failed()) << r.message();
        EXPECT_EQ(names(r.value()), c.result);
    } else {
        ASSERT_TRUE(r.failed());
        EXPECT_EQ(r.message(), c.failure);
    }
}

// The first faulty record decides the message. With X, Y extending Q, X the check stops at Y,
// before the second X is reached. Where one record has both faults, as X extending Q after an
// earlier X, the name clash is reported. In the success row, B finds P among the accepted names
// and C then finds B, giving C, B. Name comparison respects case, so b extending B fails although
// a and A stand side by side.
INSTANTIATE_TEST_SUITE_P(
    Cases, Scomb2,
    ::testing::Values(
        Scomb2Case{"none", {}, {"A"}, "", {}},
        Scomb2Case{"three roots reversed", {root("A"), root("B"), root("C")}, {}, "", {"C", "B", "A"}},
        Scomb2Case{"extends an accepted or earlier one", {child("B", "P"), child("C", "B")}, {"P"}, "", {"C", "B"}},
        Scomb2Case{"duplicate", {root("X"), root("Y"), root("X")}, {}, "multiple configurations named: X", {}},
        Scomb2Case{"undefined superschema before the duplicate",
                   {root("X"), child("Y", "Q"), root("X")}, {}, "undefined superschema in schema: Y", {}},
        Scomb2Case{"clash with an accepted name", {root("P")}, {"P"}, "multiple configurations named: P", {}},
        Scomb2Case{"duplicate wins over undefined superschema", {root("X"), child("X", "Q")}, {},
                   "multiple configurations named: X", {}},
        Scomb2Case{"extends itself", {child("S", "S")}, {}, "undefined superschema in schema: S", {}},
        Scomb2Case{"extends a later one", {child("A", "B"), root("B")}, {}, "undefined superschema in schema: A", {}},
        Scomb2Case{"case matters", {root("a"), root("A"), child("b", "B")}, {}, "undefined superschema in schema: b",
                   {}}));

// ---- nwinhs ---------------------------------------------------------------------------------

struct NwCase {
    const char* what;
    // Same order as the arguments of nwinhs; the result starts with the inherited elements,
    // untouched.
    std::vector<SchName> own, inherited, result;
};

// Names the row when a case fails.
void PrintTo(const NwCase& c, std::ostream* os) { *os << c.what; }

class Nwinhs : public ::testing::TestWithParam<NwCase> {};

TEST_P(Nwinhs, AddsOwnElementsAfterTheInheritedOnes) {
    const auto& c = GetParam();
    // Equality covers the kind of element as well as its text, which the last row depends on.
    EXPECT_EQ(nwinhs(c.own, c.inherited), c.result);
}

// Own names are dropped when already present, including those just added: own a, b, b after
// inherited a adds one b. An empty inherited list is the exception, since own a, a then comes back
// unchanged. Patterns are added even when an equal one is there.
INSTANTIATE_TEST_SUITE_P(
    Cases, Nwinhs,
    ::testing::Values(NwCase{"own empty", {}, {N("a"), N("a")}, {N("a"), N("a")}},
                      NwCase{"inherited empty keeps own repeats", {N("a"), N("a")}, {}, {N("a"), N("a")}},
                      NwCase{"names once", {N("a"), N("b"), N("b")}, {N("a")}, {N("a"), N("b")}},
                      NwCase{"inherited repeats stay", {N("b")}, {N("a"), N("a")}, {N("a"), N("a"), N("b")}},
                      NwCase{"patterns always added", {P("x")}, {P("x")}, {P("x"), P("x")}},
                      NwCase{"a name and a pattern of one text are different", {N("x")}, {P("x")}, {P("x"), N("x")}}));

// ---- lookschema -----------------------------------------------------------------------------

TEST(Lookschema, FindsTheFirstOfThatNameOnly) {
    SchemaDef first = root("A");
    first.schpriors = {"first"};
    // Two records named A, told apart by the priors of the first; B in front shows that the search
    // goes past other names.
    std::vector<SchemaDef> list{root("B"), first, root("A")};
    auto found = lookschema("A", list);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->schpriors, Strs{"first"});
    EXPECT_FALSE(lookschema("a", list));
    EXPECT_FALSE(lookschema("A", {}));
}

// ---- tfinhs ---------------------------------------------------------------------------------

using Totals = std::vector<SchemaTotal>;
// Shortens the rows: the third member of a SchemaTotal when there is no upper limit.
constexpr auto none = std::nullopt;

struct TfCase {
    const char* what;
    // Clauses of the configuration itself, then the limits already in force that they are merged
    // into.
    Totals own, prevailing;
    std::string failure;
    Totals result;
};

// Names the row when a case fails.
void PrintTo(const TfCase& c, std::ostream* os) { *os << c.what; }

class Tfinhs : public ::testing::TestWithParam<TfCase> {};

// Joins the text forms without a separator. Both sides of a comparison go through it, so a
// mismatch prints as readable limits.
std::string show(const Totals& ts) {
    std::string s;
    for (const auto& t : ts) s += showSchemaTotal(t);
    return s;
}

TEST_P(Tfinhs, MergesOwnLimitsIntoThePrevailingOnes) {
    const auto& c = GetParam();
    // The name "fast" only has to match the one written in the expected messages.
    auto r = tfinhs("fast", c.own, c.prevailing);
    if (c.failure.empty()) {
        ASSERT_FALSE(r.failed()) << r.message();
        EXPECT_EQ(show(r.value()), show(c.result));
    } else {
        ASSERT_TRUE(r.failed());
        EXPECT_EQ(r.message(), c.failure);
    }
}

// Clauses apply in order, each against the outcome of the one before. For A, 5 over 0 gives 5, so
// a following 3 fails against 5, not 0. A lower limit of 0 is exempt from that test and replaces
// the minimum, so 0 over 12 gives 0. An absent upper limit keeps the prevailing one: C with none
// over 10 stays 10. When nothing prevails, the own limits pass unmerged, repeats and a 9 to 2
// range included.
INSTANTIATE_TEST_SUITE_P(
    Cases, Tfinhs,
    ::testing::Values(
        TfCase{"no own limits", {}, {{"A", 3, 9}}, "", {{"A", 3, 9}}},
        TfCase{"no prevailing limits: own as written", {{"A", 9, 2}, {"A", 1, none}}, {}, "", {{"A", 9, 2}, {"A", 1, none}}},
        TfCase{"lower 0 replaces the prevailing minimum", {{"core", 0, 20}}, {{"core", 12, none}}, "", {{"core", 0, 20}}},
        TfCase{"equal lower accepted", {{"core", 6, none}}, {{"core", 6, 10}}, "", {{"core", 6, 10}}},
        TfCase{"lower below prevailing", {{"core", 3, none}}, {{"core", 6, none}},
               "lower limit for set: core(3) in configuration: fast below prevailing limit (6)", {}},
        TfCase{"upper equal, smaller, absent", {{"A", 0, 10}, {"B", 0, 4}, {"C", 0, none}},
               {{"A", 0, 10}, {"B", 0, 10}, {"C", 0, 10}}, "", {{"A", 0, 10}, {"B", 0, 4}, {"C", 0, 10}}},
        TfCase{"upper above prevailing", {{"core", 0, 11}}, {{"core", 0, 10}},
               "upper limit for set: core in configuration: fast above prevailing limit", {}},
        TfCase{"prevailing without maximum takes any", {{"A", 0, 99}, {"B", 0, none}}, {{"A", 0, none}, {"B", 0, none}},
               "", {{"A", 0, 99}, {"B", 0, none}}},
        TfCase{"both limits wrong: the lower is reported", {{"core", 1, 50}}, {{"core", 6, 10}},
               "lower limit for set: core(1) in configuration: fast below prevailing limit (6)", {}},
        TfCase{"new sets appended in clause order", {{"Y", 1, none}, {"A", 4, none}, {"X", 2, none}},
               {{"A", 0, none}, {"B", 0, none}}, "", {{"A", 4, none}, {"B", 0, none}, {"Y", 1, none}, {"X", 2, none}}},
        TfCase{"a set named twice: second tested against the first", {{"A", 5, none}, {"A", 3, none}}, {{"A", 0, none}},
               "lower limit for set: A(3) in configuration: fast below prevailing limit (5)", {}},
        TfCase{"5 then 0 leaves 0", {{"A", 5, none}, {"A", 0, none}}, {{"A", 0, none}}, "", {{"A", 0, none}}},
        TfCase{"only the first prevailing entry of a name merges", {{"A", 4, none}}, {{"A", 1, none}, {"A", 2, none}},
               "", {{"A", 4, none}, {"A", 2, none}}},
        TfCase{"case differs: appended", {{"a", 0, none}}, {{"A", 7, none}}, "", {{"A", 7, none}, {"a", 0, none}}},
        TfCase{"negative numbers in the message", {{"A", -5, none}}, {{"A", -2, none}},
               "lower limit for set: A(-5) in configuration: fast below prevailing limit (-2)", {}}));

TEST(SetlimsTotals, TheLargestUpperLimitMeansNone) {
    // A carries the constant that stands for no upper limit and must come out as none; B keeps its
    // 12. The empty middle member has no counterpart in the totals.
    std::vector<SetLimit> lims{{"A", {}, 3, kNoUpperLimit}, {"B", {}, 0, 12}};
    EXPECT_EQ(show(setlimsTotals(lims)), show(Totals{{"A", 3, none}, {"B", 0, 12}}));
}

}  // namespace
}  // namespace vt
