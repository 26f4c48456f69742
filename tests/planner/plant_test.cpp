/*
 * Builds small plan trees by hand and checks how they are printed, compared, cleared of their
 * flags and counted, then how partial trees are tested for futility, converted into plans and
 * pruned. Children sit in lazy sequences, so several tests check when a child is produced as well
 * as what it is: a failure deep in a tree must wait, and pruning must not force the subtrees.
 * Placeholder courses equal nothing, themselves included, and both equality and pruning depend on
 * that.
 */
#include <gtest/gtest.h>

#include "core/failure.h"
#include "fixture.h"
#include "planner/plant.h"

namespace vt {
namespace {
using namespace vt::testing;

Plants kids(std::vector<Plant> v) { return Plants::fromVector(std::move(v)); }
Plant period(bool flag, std::string msg, Courses cs, std::vector<Plant> ks = {}) {
    return mkPlant(flag, std::move(msg), std::move(cs), kids(std::move(ks)));
}

TEST(PlantText, EveryVariantInItsForm) {
    Course a = course("A"), b = course("B");
    EXPECT_EQ(showPlant(period(false, "", {})), "\nNot Validated Plan <>[]");
    EXPECT_EQ(showPlant(mkEndPlant(true, 12, SetTriples{})), "\n[] Credit 12 Elective []\n");
    // The depth of 3 leaves no mark on a bad node, while the suspension below is indented by its
    // depth of 2.
    EXPECT_EQ(dplant(3, {}, mkBadPlant("why")), "\nBadPlant why\n");
    EXPECT_EQ(dplant(2, {}, mkSPlant(period(true, "", {a}))), "\n\t\tSuspension\n");
    EXPECT_EQ(tabs(0), "");

    SetTriples sets{{"part\"A", 4, {"A", "B"}}, {"x", -2, {}}};
    Plant tree = period(true, "m", {a}, {period(false, "", {b}, {mkEndPlant(false, 4, sets)}), mkBadPlant("no")});
    // Each period prints only its own courses, but the end node prints those of the whole path
    // from the root, hence [[A],[B]]. Its set names are quoted with inner quotes escaped, and the
    // bad sibling follows unindented.
    EXPECT_EQ(showPlant(tree),
              "\nValidated Plan <m>[[A]]"
              "\n\tNot Validated Plan <>[[B]]"
              "\n[[A],[B]] Credit 4 Elective [(\"part\\\"A\",4,[\"A\",\"B\"]),(\"x\",-2,[])]\n"
              "\nBadPlant no\n");
    EXPECT_EQ(showVPairText(false, mkBadPlant("r")), "(False,\nBadPlant r\n)");
    EXPECT_EQ(showIntList({3, -1, 0}), "[3,-1,0]");
}

TEST(PlantEquality, ComparesFieldsAndChildren) {
    Course a = course("A"), b = course("B");
    Plant t1 = period(true, "", {a}, {period(false, "", {b}, {mkEndPlant(true, 4, SetTriples{})})});
    Plant t2 = period(true, "", {a}, {period(false, "", {b}, {mkEndPlant(true, 4, SetTriples{})})});
    Plant t3 = period(true, "", {a}, {period(false, "", {b}, {mkEndPlant(true, 5, SetTriples{})})});
    EXPECT_TRUE(eqPlant(t1, t2));
    EXPECT_FALSE(eqPlant(t1, t3));
    EXPECT_FALSE(eqPlant(mkEndPlant(true, 4, SetTriples{}), mkBadPlant("x")));
    // The same tree is compared with itself, so a shortcut that takes identical nodes as equal
    // would break this: the placeholder inside must make the answer false.
    Plant withDummy = period(true, "", {Dummy("", "", 4, Courses{})});
    EXPECT_FALSE(eqPlant(withDummy, withDummy));
    EXPECT_TRUE(eqPlant(mkSPlant(t1), mkSPlant(t2)));
}

TEST(PlantFalsify, ClearsEveryFlagKeepsTheRest) {
    Course a = course("A");
    Plant t = period(true, "msg", {a}, {period(true, "", {a}, {mkEndPlant(true, 4, SetTriples{})}), mkBadPlant("b")});
    Plant f = falsify(t);
    EXPECT_FALSE(pflag(f));
    EXPECT_EQ(pmsg(f), "msg");
    EXPECT_EQ(names(pcourses(f)), std::vector<std::string>{"A"});
    std::vector<Plant> ks = pkids(f).toVector();
    ASSERT_EQ(ks.size(), 2u);
    EXPECT_FALSE(pflag(ks[0]));
    EXPECT_FALSE(eflag(pkids(ks[0]).head()));
    EXPECT_EQ(reason(ks[1]), "b");
    Plant bad = mkBadPlant("b");
    // A bad node has no flag to clear, so the very same node comes back, not a copy.
    EXPECT_EQ(falsify(bad).get(), bad.get());

    try {
        falsify(mkSPlant(t));
        FAIL();
    } catch (const Fatal& e) {
        EXPECT_STREQ(e.what(), "weird Plant in falsify: \nSuspension\n");
    }
    // A suspended node deep in the tree fails only when that child is produced.
    Plant deep = falsify(period(true, "", {a}, {mkSPlant(t)}));
    // The falsify call above returned normally; the failure comes only here, when the first child
    // is asked for.
    EXPECT_THROW(pkids(deep).head(), Fatal);
}

TEST(PlantFields, WrongVariantNamesTheField) {
    try {
        pflag(mkBadPlant("x"));
        FAIL();
    } catch (const Fatal& e) {
        EXPECT_STREQ(e.what(), "No match in record selector pflag");
    }
}

TEST(PlantCount, AllAndValidatedOnly) {
    Course a = course("A");
    Plant inner = period(true, "", {a}, {mkEndPlant(true, 0, SetTriples{})});
    Plant cleared = period(false, "", {a}, {inner, inner});
    Plants forest = kids({cleared, period(true, "", {a}, {inner, mkSPlant(inner)}), mkBadPlant("x")});
    // The 6 are five periods (the cleared root, its two inner ones, the second root and its inner
    // one) plus the suspension. End and bad nodes add nothing.
    EXPECT_EQ(numplants(false, 0, forest), 6);
    // Below a cleared flag nothing counts, even with flags set beneath it; a suspension counts once.
    EXPECT_EQ(numplants(true, 0, forest), 3);
    // The second argument is a starting count, returned unchanged for an empty forest.
    EXPECT_EQ(numplants(true, 7, Plants()), 7);
}

TEST(PartialPlants, FutileAndSubsequence) {
    PPlant bad = mkBadPPlant("b");
    // Futile means no children at all, or a bad node as the only child. Two bad children are
    // already enough to make the answer false, and so is a single end node.
    EXPECT_TRUE(futilePP(mkPPlant(std::string(), {}, 0, PPlants())));
    EXPECT_TRUE(futilePP(mkPPlant(std::string(), {}, 0, PPlants::fromVector({bad}))));
    EXPECT_FALSE(futilePP(mkPPlant(std::string(), {}, 0, PPlants::fromVector({bad, bad}))));
    EXPECT_FALSE(futilePP(mkPPlant(std::string(), {}, 0, PPlants::fromVector({mkEndPPlant(1, {})}))));
    EXPECT_FALSE(futilePP(bad));
    // Only the first two children are looked at.
    int produced = 0;
    // The first element is the seed itself, so reaching the second child costs one call of the
    // function; a second call would mean a third child was produced.
    PPlants endless = iterate(bad, [&](const PPlant& p) { ++produced; return p; });
    EXPECT_FALSE(futilePP(mkPPlant(std::string(), {}, 0, endless)));
    EXPECT_LE(produced, 1);

    Course a = course("A"), b = course("B");
    EXPECT_TRUE(subseq({}, {a}));
    EXPECT_FALSE(subseq({a}, {}));
    EXPECT_TRUE(subseq({a, b}, {a, course("C"), b}));
    EXPECT_FALSE(subseq({a, b}, {b, a}));
    // Each element needs a match of its own, so one A cannot serve for two.
    EXPECT_FALSE(subseq({a, a}, {a}));
}

TEST(PartialPlants, ConversionMakesPlaceholderAndMessage) {
    Course a = course("A");
    PPlant end = mkEndPPlant(90, {{"s1", 10}, {"s2", 20}});
    Plant p = pp2p(mkPPlant(std::string("lbl"), {a}, 6, PPlants::fromVector({end, mkBadPPlant("r")})));
    // The message is the label followed by the unspecified credit in brackets; with an empty label
    // and no credit it is still "(0)", as below.
    EXPECT_EQ(pmsg(p), "lbl(6)");
    // The 6 unspecified credits become one placeholder course after A. With 0 credits no
    // placeholder is added, so the second conversion keeps A alone.
    ASSERT_EQ(pcourses(p).size(), 2u);
    EXPECT_TRUE(isDummy(pcourses(p)[1]));
    EXPECT_EQ(credit(pcourses(p)[1]), 6);
    std::vector<Plant> ks = pkids(p).toVector();
    EXPECT_EQ(ecredit(ks[0]), 90);
    EXPECT_EQ(esets(ks[0]), (SetTriples{{"s1", 10, {}}, {"s2", 20, {}}}));
    EXPECT_FALSE(eflag(ks[0]));  // never validated: a defined false
    EXPECT_EQ(reason(ks[1]), "r");
    Plant q = pp2p(mkPPlant(std::string(), {a}, 0, PPlants()));
    EXPECT_EQ(pmsg(q), "(0)");
    EXPECT_EQ(pcourses(q).size(), 1u);
}

TEST(PartialPlants, PruningDropsDominatedLaterSiblings) {
    Course a = course("A"), b = course("B"), c = course("C");
    auto pp = [](Courses cs, std::int64_t n) { return mkPPlant(std::string(), std::move(cs), n, PPlants()); };
    auto kept = [](const PPlants& s) {
        std::vector<std::string> out;
        for (const PPlant& p : s) {
            std::string t = isPPlant(p) ? "" : "*";
            for (const Course& c : ppcourses(p)) t += c->nameof;
            out.push_back(t + "/" + std::to_string(isPPlant(p) ? ppunspec(p) : -1));
        }
        return out;
    };
    EXPECT_TRUE(lPP(PPlants()).isEmpty());
    // Same courses, same credit: the later one goes; a later superset stays; an empty list goes
    // under an earlier sibling leaving as much credit unspecified.
    PPlants s = PPlants::fromVector({pp({a, b}, 2), pp({a, b}, 2), pp({a, b, c}, 2), pp({b, a}, 0), pp({}, 4), pp({}, 2)});
    // A later sibling goes when its courses are a subsequence of an earlier one's and its
    // unspecified credit is no greater. BA/0 stays because order matters, and the empty list with
    // 4 stays because 4 exceeds the 2 of those before it; with 2 it goes.
    EXPECT_EQ(kept(lPP(s)), (std::vector<std::string>{"AB/2", "ABC/2", "BA/0", "/4"}));
    // Placeholders are never equal to anything, so they protect their sibling.
    Course d = Dummy("", "", 2, Courses{});
    EXPECT_EQ(lPP(PPlants::fromVector({pp({a, d}, 2), pp({a, d}, 2)})).length(), 2u);
    // End and bad siblings survive and do not shield a later dominated one.
    PPlant end = mkEndPPlant(1, {});
    PPlants t = PPlants::fromVector({pp({a}, 2), end, pp({a}, 2)});
    // The end node and the first A/2 remain; the second A/2 is still compared with the first
    // across the end node.
    EXPECT_EQ(lPP(t).length(), 2u);
    // B is a subsequence of A, B in both calls, so the credit decides: 3 against 3 leaves nothing,
    // 3 against 2 keeps one.
    EXPECT_EQ(okPP({pp({a, b}, 3)}, pp({b}, 3)).size(), 0u);
    EXPECT_EQ(okPP({pp({a, b}, 2)}, pp({b}, 3)).size(), 1u);
    // pptrim prunes below the root.
    PPlant root = mkPPlant(std::string(), {}, 0, PPlants::fromVector({mkPPlant(std::string(), {}, 0, s)}));
    // The six siblings two levels down shrink to the same four as above.
    EXPECT_EQ(ppkids(ppkids(pptrim(root)).head()).length(), 4u);
    // Dominance reads courses and credit only: no candidate's children are produced.
    int produced = 0;
    // Shared by all three candidates, so the counter rises if the children of any of them are
    // forced.
    PPlants untouched = PPlants::defer([&] { ++produced; return PPlants(); });
    auto lazyPP = [&](Courses cs, std::int64_t n) { return mkPPlant(std::string(), std::move(cs), n, untouched); };
    PPlants three = PPlants::fromVector({lazyPP({a}, 2), lazyPP({a}, 2), lazyPP({}, 3)});
    PPlant trimmed = pptrim(mkPPlant(std::string(), {}, 0, three));
    // The second A/2 goes; the empty list stays, since its 3 credits exceed 2.
    EXPECT_EQ(ppkids(trimmed).length(), 2u);
    EXPECT_EQ(produced, 0);
}

TEST(Wash, CourseStaysSetBecomesItsTest) {
    Course a = course("A");
    EXPECT_TRUE(wash(CourseOrSet{a}).isCourse());
    // The set's name is dropped and its membership test is kept, which then accepts A.
    CourseOrTest t = wash(CourseOrSet{NamedSet{"s", memberOf({"A"})}});
    ASSERT_FALSE(t.isCourse());
    EXPECT_TRUE(t.test()(a));
}

}  // namespace
}  // namespace vt
