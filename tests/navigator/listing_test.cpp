// Plan listings and the plan-tree printer.
#include <gtest/gtest.h>

#include <sstream>

#include "navigator/listing.h"
#include "navigator/nav_fixture.h"

namespace vt::navtest {
namespace {

// Feeds small hand-built plans to osemsx, osems and dplanc and compares the exact text they write.
// The listing tests pair each term's courses with a sequence of terms. The printer tests build a
// plan tree with several kinds of leaf and expect the courses of the nodes above a leaf to come
// before it.
TEST(Listing, OneLinePerTermAcrossTheYear) {
    Harness h;
    Courses t3 = coursesOf({"C"});
    t3.push_back(testing::nullCourseOf(4));
    std::vector<Courses> plan = {coursesOf({"A", "B"}), {}, t3};
    std::ostringstream o;
    osemsx(*h.hp, o, h.terms(), plan, false);
    // Each total sums its own term: A and B at 2 credits give #4, the empty term gives #0, and C's
    // 2 is the whole third total because the null course adds nothing.
    EXPECT_EQ(o.str(), "2020/s1: [A] [B] = #4\n2020/s2: = #0\n2021/s1: [C] [NULL4] = #2\n");
    std::ostringstream s;
    osems(*h.hp, s, h.terms(), plan, true);
    EXPECT_EQ(s.str(), "\n" + o.str() + "SUSPENDED\n");
    std::ostringstream e;
    osemsx(*h.hp, e, Seq<When>(), {}, false);
    EXPECT_EQ(e.str(), "") << "an empty plan reads no term";
}

TEST(PlanTreePrinter, OneBlockPerLeafWithTheTermsAbove) {
    Plant end = mkEndPlant(Lazy<bool>(false), 8,
                           Lazy<SetTriples>(SetTriples{{"SET-1", 8, {"A", "B"}}, {"SET-2", 0, {}}}));
    Plant tree = mid({"A", "B"}, row({mid({}, row({mid({"C"}, row({end})), mkBadPlant("why"),
                                                    mkSPlant(mid({"D"}, Plants()))}))}));
    std::ostringstream o;
    dplanc(o, false, {}, OptionSet{}, tree);
    // The suspended leaf prints neither the path above it nor its course D, while the two leaves
    // before it repeat the whole path.
    EXPECT_EQ(o.str(),
              "[[A],[B]]\n[]\n[[C]]\nElective [(\"SET-1\",8,[\"A\",\"B\"]),(\"SET-2\",0,[])]\n\n"
              "[[A],[B]]\n[]\nBadPlant why\n\nSUSPENDED node\n\n");
}

TEST(PlanTreePrinter, TheFilterSkipsUnflaggedPlantsAndWhatIsBelowThem) {
    Plant end = mkEndPlant(Lazy<bool>(true), 2, Lazy<SetTriples>(SetTriples{}));
    auto asked = std::make_shared<int>(0);
    Plants counted(Plants::Gen([asked, end] {
        ++*asked;
        return Plants::Step::yield(end, Plants());
    }));
    Plant tree = mid({"A"}, row({mid({"B"}, counted, false), mid({"C"}, row({end}))}));
    std::ostringstream o;
    dplanc(o, true, {}, OptionSet{}, tree);
    EXPECT_EQ(o.str(), "[[A]]\n[[C]]\nElective []\n\n");
    // Zero shows that the generator below the unflagged B never ran: the filter decides before the
    // children are asked for.
    EXPECT_EQ(*asked, 0);
    dplanc(o, true, {}, OptionSet{}, mid({"X"}, Plants()));
    EXPECT_EQ(o.str(), "[[A]]\n[[C]]\nElective []\n\n") << "a Plant without children writes nothing";
}

}  // namespace
}  // namespace vt::navtest
